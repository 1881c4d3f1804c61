#pragma once
// The test of each new factorisation for a mechanism: a node that can move without resistance
// (a missing support or connection) stops the run with a message naming it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kolv {

struct Solver;
struct BandSystem;

// A freedom of a node: the node number and the freedom, 1 x, 2 y, 3 rotation, 4 and 5 the two
// bond-slip freedoms; node 0 when no node has the equation.
struct NodeFreedom {
  int node = 0;
  int freedom = 0;
};

// The user's node and the freedom of an equation: the internal node n and freedom k with
// ID(n, k) = equation, and with JRENUM 1 the user node whose renumbering entry in JNT is n.
NodeFreedom node_freedom_of_equation(int equation, int NUMNP, std::span<const std::int32_t> ID, int JRENUM,
                                     std::span<const std::int32_t> JNT);

// The message lines (at most 60 columns) of a mechanism found at a freedom, at a load step and
// iteration; the equation stands in for a freedom that no node has.
std::vector<std::string> mechanism_message(const NodeFreedom& where, int equation, int KSTEP, int ITER);

// After MATSOL: when it has just factorised (KKK not 2) and a pivot is weak (weak_pivot_equation),
// the error stop naming the user's node and freedom of the lowest such equation, the load step and
// the iteration of STEPVAR.
void stop_if_mechanism(Solver& s, int KKK, const BandSystem& band, int NUMNP, std::span<const std::int32_t> ID,
                       int JRENUM, std::span<const std::int32_t> JNT);

}  // namespace kolv
