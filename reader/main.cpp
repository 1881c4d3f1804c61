// DkolvQ7, the input-deck reader.
#include <iostream>

#include "kolv/console.hpp"
#include "reader/reader.hpp"

int main() {
  kolv::Console console(std::cin, std::cout);
  return kolv::reader_main(console, std::cerr);
}
