#pragma once
// Element packages for the solver's tests, registered through the seam of the element pass: a
// continuum package that only keeps the files in step (its elements add nothing), and a linear
// spring on truss records.

#include <functional>
#include <string>
#include <vector>

#include "solver/element_packages.hpp"
#include "solver_test_support.hpp"

namespace kolv::solver_test {

// Kind 1: reads the element's record and copies a state of one word through; no force, no
// stiffness.
void inert_continuum_package(Solver& s, const ElementCall& call);

// Kind 3: a linear spring between the two nodes of a plain truss record, of stiffness E*A/XL0 along
// the line of its nodes. Its state holds the accumulated displacements of its four degrees of
// freedom; each pass takes its start and adds the increments since the start of the step,
// assembles -K u as its force and, while KFORM is 0, its stiffness K.
// A dummy or inactive spring copies its state through.
void spring_package(Solver& s, const ElementCall& call);

// The same spring, assembling a tangent of tangent_factor times its stiffness (its force stays
// k u): its iterations then approach equilibrium step by step.
ElementPackage spring_with_tangent(double tangent_factor);

// Kind 3: reads the record and copies a state of four words through; no force, no stiffness. Its
// model never converges under a relative tolerance (its displacements stay 0).
void inert_truss_package(Solver& s, const ElementCall& call);

// The packages of a model of springs (kind 3 only), with a stress-output block that writes
// nothing.
ElementPackages spring_packages();

// Each keeps the contract of the step's start: it reads its start from IU16 when the pass takes it
// from there and writes it there when the pass keeps the starts.

// A chain of three springs along x on four nodes, node 1 held, nodes 2 to 4 free in x only
// (equations 1 to 3): stiffnesses 1000, 500 and 250. A load of 10 times load-time curve 1 pulls node
// 4 in x; the curve rises from 0 at time 0 to 6 at time 6, so the load of step k is 10 k and the
// displacements are 0.01 k, 0.03 k and 0.07 k. Five load steps, output every step, print steps 1, 3
// and 5, plane strain, at most five iterations under scheme 0 with the relative tolerance 1e-3.
InputDeck spring_chain();
// Adds activity rows (element, activation step, removal step, history) behind the element records
// of the spring chain; their count ISTAGE goes into read 4.
void add_activity_rows(InputDeck& deck, const std::vector<std::string>& rows);
// Moves the nodal load of the spring chain to node n of the chain: to the held node 1 for packages
// that give no stiffness, where a load on a free node would stop the run as one that cannot be
// carried.
void move_chain_load(InputDeck& deck, int n);
// The control records of read 3, 4 and 5 in the layout of the preprocessor.
std::string control_read3(int NSTEP, int NOUTI, int NFORMI);
std::string control_read4(int NLOPT, int ISTAGE, int NREMIT, int NKOTYP, int IHTAB, int NITER, int ISCHEME, float TOL);
std::string control_read5(int IRANGE, int ITEMP, int NHTAB, int JMAX, float RELAX);

}  // namespace kolv::solver_test
