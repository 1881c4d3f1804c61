// KolvQ7, the solver.
#include <iostream>

#include "kolv/console.hpp"
#include "solver/solver.hpp"

int main() {
  kolv::Console console(std::cin, std::cout);
  return kolv::solver_main(console, std::cerr);
}
