#pragma once
// The tests of each solution for freedoms without stiffness: a node that can move without
// resistance (a missing support or connection) and a load that falls on a freedom no element
// stiffens stop the run with a message naming the node, the freedom and the step.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kolv {

struct Solver;
struct BandSystem;

// A freedom of a node: the node number and the freedom, 1 x, 2 y, 3 rotation, 4 and 5 the two
// bond-slip freedoms; node 0 when no node has the equation. A mid-side node that the preprocessor
// added (a user number above NCORN) is named, where an element places it, by the two corner nodes
// it lies between (corner_a and corner_b, 0 when not known).
struct NodeFreedom {
  int node = 0;
  int freedom = 0;
  int corner_a = 0;
  int corner_b = 0;
};

// The user's node and the freedom of an equation: the internal node n and freedom k with
// ID(n, k) = equation, and with JRENUM 1 the user node whose renumbering entry in JNT is n.
NodeFreedom node_freedom_of_equation(int equation, int NUMNP, std::span<const std::int32_t> ID, int JRENUM,
                                     std::span<const std::int32_t> JNT);

// For a mid-side node the preprocessor added (user number above NCORN), the user's numbers of the
// two corners it lies between, from the first continuum element of "T9.TMP" that holds it at a
// mid-side position; the freedom is left as it is when no element holds it.
void name_mid_side_node(Solver& s, NodeFreedom& where, int JRENUM, std::span<const std::int32_t> JNT);

// The message lines (at most 60 columns) of a mechanism found at a freedom, at a load step and
// iteration; the equation stands in for a freedom that no node has.
std::vector<std::string> mechanism_message(const NodeFreedom& where, int equation, int KSTEP, int ITER);

// The nodal loads (their record numbers, from 1) on nodes that no element of the model names, where
// the preprocessor has fixed every freedom: the load vector would drop them. Kept in the loop state;
// read once the load records are in.
void find_loads_without_element(Solver& s);
// A load of those that is not zero at step KSTEP stops the run with the message of a load on a
// freedom without stiffness, naming the user's node, the freedom and the step.
void stop_if_load_without_element(Solver& s, int KSTEP, int JRENUM, std::span<const std::int32_t> JNT);

// Whether the assembled diagonal of an equation is more than 1e12 times the smallest of the model
// (the equations whose diagonal the small-diagonal rule replaced aside): a stiffness so far above
// the rest that the stiffness of what holds it is lost in the rounding of the elimination.
bool stiffness_far_above_the_rest(const BandSystem& band, int equation);
// The message lines (at most 60 columns) of a lost pivot at such a stiffness.
std::vector<std::string> stiffness_message(const NodeFreedom& where, int equation, int KSTEP, int ITER);

// The message lines (at most 60 columns) of a load on a freedom without stiffness at a load step.
std::vector<std::string> dropped_load_message(const NodeFreedom& where, int equation, int KSTEP);

// The loads the user applies at a step (NEQ values): the nodal loads of the load-time curves and the
// edge loads of the continuum elements active at the step (computed by the registered edge-load
// routine); with only, the edge loads of the equations marked there alone.
std::vector<double> user_loads(Solver& s, int step, const std::vector<char>* only = nullptr);

// The equation of the first freedom whose diagonal the small-diagonal rule replaced and that
// carries a load the user applies at the step of STEPVAR: a nodal load, or an edge load of an
// element active at the step (computed by the registered edge-load routine); 0 when there is none.
// The released forces of removed elements are no such load.
int dropped_load_equation(Solver& s, const BandSystem& band);

// After MATSOL: a load of the user on a freedom without stiffness (dropped_load_equation) stops the
// run naming the user's node and freedom and the load step; then, when MATSOL has just factorised
// (KKK not 2) and a pivot is weak (weak_pivot_equation), the error stop naming the user's node and
// freedom of the lowest such equation, the load step and the iteration of STEPVAR.
void stop_if_mechanism(Solver& s, int KKK, const BandSystem& band, int NUMNP, std::span<const std::int32_t> ID,
                       int JRENUM, std::span<const std::int32_t> JNT);

}  // namespace kolv
