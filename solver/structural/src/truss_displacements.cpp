// The displacements of embedded truss ends from their hosts' nodes.

#include "solver/truss_displacements.hpp"

#include <stdexcept>

#include "solver/truss_package.hpp"

namespace kolv {

// Gathers the truss's freedoms from TU into U, then interpolates them at each end that has a host.
// Results fill ends from the front, so with a host at end J only, its displacement is in ends[0];
// the returned count tells how many entries are valid.
std::size_t embedded_end_displacements(const TrussRecord& r, std::span<const float> TU,
                                       std::array<TrussEndDisplacement, 2>& ends) {
  const int ND = truss_freedoms(r);
  if (ND == plain_truss_freedoms) return 0;
  std::array<double, truss_max_freedoms> U{};
  for (std::size_t k = 0; k < static_cast<std::size_t>(ND); ++k) {
    const std::int32_t e = r.LM[k];
    // Equation numbers start at 1; a freedom without one keeps its zero displacement.
    if (e < 1) continue;
    if (static_cast<std::size_t>(e) > TU.size()) throw std::out_of_range("truss end displacements: equation beyond TU");
    U[k] = TU[static_cast<std::size_t>(e - 1)];
  }
  const bool slip = r.MS != 0;
  std::size_t count = 0;
  const auto end = [&](std::int32_t host, std::int32_t node, const std::array<float, 8>& shape, std::size_t first,
                       std::size_t slip_first) {
    if (host == 0) return;
    double ux = 0.0;
    double uy = 0.0;
    for (std::size_t k = 0; k < 8; ++k) {
      ux += shape[k] * U[first + k];
      uy += shape[k] * U[first + 8 + k];
    }
    // The slip is relative to the host, so it adds to the interpolated host displacement.
    if (slip) {
      ux += U[slip_first];
      uy += U[slip_first + 1];
    }
    ends[count++] = {node, static_cast<float>(ux), static_cast<float>(uy)};
  };
  end(r.IHOST1, r.NODEI, r.SN1, 0, 32);
  end(r.IHOST2, r.NODEJ, r.SN2, 16, 34);
  return count;
}

}  // namespace kolv
