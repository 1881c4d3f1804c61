// KolvQ7, the solver.
#include <iostream>

#include "kolv/console.hpp"
#include "solver/solver.hpp"
#include "solver/truss_package.hpp"

int main() {
  kolv::Console console(std::cin, std::cout);
  // The element packages and the stress output register here as they are built (continuum and joint
  // elements: CELPC, beams: BELPC, trusses: TELPC, stress output: SPRINT); a model with an element
  // whose package is missing stops before its first load step with a message naming it.
  kolv::ElementPackages packages;
  packages.TELPC = [](kolv::Solver& s, const kolv::ElementCall& call) { kolv::TELPC(s, call); };
  return kolv::solver_main(console, std::cerr, packages);
}
