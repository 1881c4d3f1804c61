// KolvQ7, the solver.
#include <iostream>

#include "kolv/console.hpp"
#include "solver/beam_package.hpp"
#include "solver/continuum_package.hpp"
#include "solver/solver.hpp"
#include "solver/truss_package.hpp"

int main() {
  kolv::Console console(std::cin, std::cout);
  // The element packages register here with the block writers of their stress output as they are
  // built (continuum and joint elements: CELPC, beams: BELPC, trusses: TELPC); a model with an
  // element whose package is missing stops before its first load step with a message naming it.
  kolv::ElementPackages packages;
  kolv::register_continuum_package(packages);
  kolv::register_beam_package(packages);
  kolv::register_truss_package(packages);
  return kolv::solver_main(console, std::cerr, packages);
}
