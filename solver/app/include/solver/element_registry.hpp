#pragma once
// The composition root of the solver: every element package of the program with the writers of its
// stress and history output, and the edge loads and yield tests the control library asks of them.

#include "solver/element_packages.hpp"

namespace kolv {

// The packages of the three element kinds (continuum and joint elements, beams and shell strips,
// trusses), each with its pass, its stress block writer and its history writer.
ElementPackages element_packages();

}  // namespace kolv
