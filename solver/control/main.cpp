// KolvQ7, the solver.
#include <iostream>

#include "kolv/console.hpp"
#include "solver/beam_package.hpp"
#include "solver/solver.hpp"

int main() {
  kolv::Console console(std::cin, std::cout);
  // The element packages and the stress output register here as they are built (continuum and joint
  // elements: CELPC, beams: BELPC, trusses: TELPC, stress output: SPRINT); a model with an element
  // whose package is missing stops before its first load step with a message naming it.
  kolv::ElementPackages packages;
  packages.BELPC = kolv::beam_element_package();
  return kolv::solver_main(console, std::cerr, packages);
}
