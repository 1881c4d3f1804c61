#pragma once
// Shape-function values and their derivatives by local node position 1 to 8 of a continuum element
// (index 0 unused), in double precision: the working table from which the shape routines of the
// continuum elements and of truss hosts build their functions.

#include <array>
#include <cstddef>

namespace kolv {

struct PositionFunctions {
  std::array<double, 9> f{};
  std::array<double, 9> dxi{};
  std::array<double, 9> deta{};

  void set(int p, double value, double by_xi, double by_eta) {
    const auto i = static_cast<std::size_t>(p);
    f[i] = value;
    dxi[i] = by_xi;
    deta[i] = by_eta;
  }
  // Function p := function p + c times function q.
  void add(int p, double c, int q) {
    const auto i = static_cast<std::size_t>(p);
    const auto j = static_cast<std::size_t>(q);
    f[i] += c * f[j];
    dxi[i] += c * dxi[j];
    deta[i] += c * deta[j];
  }
};

}  // namespace kolv
