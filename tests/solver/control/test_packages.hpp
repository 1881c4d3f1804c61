#pragma once
// Element packages for the solver's tests, registered through the seam of the element pass: a
// continuum package that only keeps the files in step (its elements add nothing), and a linear
// spring on truss records.

#include "solver/element_packages.hpp"

namespace kolv::solver_test {

// Kind 1: reads the element's record and copies a state of one word through; no force, no
// stiffness.
void inert_continuum_package(Solver& s, const ElementCall& call);

// Kind 3: a linear spring between the two nodes of a plain truss record, of stiffness E*A/XL0 along
// the line of its nodes. Its state holds the accumulated displacements of its four degrees of
// freedom; each pass adds DU, assembles -K u as its force and, while KFORM is 0, its stiffness K.
// A dummy or inactive spring copies its state through.
void spring_package(Solver& s, const ElementCall& call);

// The packages of a model of springs (kind 3 only).
ElementPackages spring_packages();

}  // namespace kolv::solver_test
