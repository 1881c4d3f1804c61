#pragma once
// Chapter 6 of a checked deck for each beam type, as the reader echoes it: card 6.2, the beam
// materials and `sections` sections numbered 1, 2, ..., each a simple one of its type. The material
// cards are those of a nonlinear analysis (NLOPT 1, the checked deck's default).

#include <string>
#include <vector>

namespace kolv::test {

inline std::vector<std::string> beam_chapter(int KTYPEB, int point_code, int NBLT, int sections = 1) {
  std::vector<std::string> r = {std::to_string(KTYPEB) + " " + std::to_string(point_code) + " " + std::to_string(NBLT)};
  const auto add = [&r](std::initializer_list<std::string> lines) { r.insert(r.end(), lines); };
  const std::string count = std::to_string(sections);
  switch (NBLT) {
    case 0:
      add({"20000.0 0.2 30.0 10.0 0.5 0.0 2.0 3.0", "10000.0 0.3 400.0", "200000.0 0.3 500.0", count});
      for (int s = 1; s <= sections; ++s) add({std::to_string(s) + " 0 0 2 4 0 0.0 1.0 1.0E30 1.0E30", "0.5 1.0"});
      break;
    case 1:
      add({"1", "1 1 0", "30000.0 0.2", count});
      for (int s = 1; s <= sections; ++s) {
        add({std::to_string(s) + " 0 0 0.0 0.3 1.0 1.0E30 1.0E30", "1 4 0.2 1.0", "0 0 0.0 0.0", "0 0 0.0 0.0", "0"});
      }
      break;
    case 2:
      add({count});
      for (int s = 1; s <= sections; ++s) {
        add({std::to_string(s) + " 0 0 0 0.0 1.0", "0.5 0.5 1.0 1.0 0.083333336 30000.0 0.2"});
      }
      break;
    case 3:
      add({count, "30000.0 0.2 0.0 0.0 1.0 1.0 1.0 1.0", "200000.0 0.3 0.0"});
      for (int s = 1; s <= sections; ++s) {
        add({std::to_string(s) + " 0 0 0 0.0 1.0 1.0E30 1.0E30", "0.3 0.05 0.001 0.05 0.001", "0.0 0.0 0.0 0.0 0.0"});
      }
      break;
    default:
      break;
  }
  return r;
}

}  // namespace kolv::test
