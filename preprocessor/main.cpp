// MervaQ7, the preprocessor.
#include <iostream>

#include "kolv/console.hpp"
#include "preprocessor/preprocessor.hpp"

int main() {
  kolv::Console console(std::cin, std::cout);
  return kolv::preprocessor_main(console, std::cerr);
}
