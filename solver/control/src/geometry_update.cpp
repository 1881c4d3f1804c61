// The geometry of the deformed mesh: the axis of a beam from its two nodes.

#include <cmath>
#include <stdexcept>

#include "solver/element_input.hpp"

namespace kolv {

void NEWCD(std::span<const float> X, std::span<const float> Y, int NUMNP, int I, int J, float& XLEN, float& COSA,
           float& SINA, float& XI, float& YI) {
  if (I < 1 || J < 1 || I > NUMNP || J > NUMNP || static_cast<std::size_t>(NUMNP) > X.size() ||
      static_cast<std::size_t>(NUMNP) > Y.size()) {
    throw std::out_of_range("NEWCD: node outside the coordinate arrays");
  }
  const auto i = static_cast<std::size_t>(I - 1);
  const auto j = static_cast<std::size_t>(J - 1);
  const float dx = X[j] - X[i];
  const float dy = Y[j] - Y[i];
  XLEN = std::sqrt(dx * dx + dy * dy);
  COSA = dx / XLEN;
  SINA = dy / XLEN;
  XI = X[i];
  YI = Y[i];
}

}  // namespace kolv
