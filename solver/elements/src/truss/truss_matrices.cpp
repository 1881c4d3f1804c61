// TRUSS_BMATRIX, TRUSS_RLV, TRUSS_STIF and TRUSS_GRAVITY: the strain-displacement row, force vector,
// stiffness and self-weight of trusses with embedded ends and with bond slip. Each end's share is
// spread over its host's nodes by the host shape values; a plain end takes the first entry of each
// of its two groups.

#include <algorithm>

#include "solver/loads.hpp"
#include "solver/truss_package.hpp"

namespace kolv {

namespace {

constexpr std::size_t group = 8;        // freedoms of one direction at one end
constexpr std::size_t end_J = 16;       // first position of end J
constexpr std::size_t slip_first = 32;  // first slip freedom

// Adds (vx, vy) to the x and y groups of the end that starts at first, spread by its shape values
// when it has a host.
void spread(std::span<double, truss_max_freedoms> V, std::size_t first, std::int32_t host,
            const std::array<float, 8>& shape, double vx, double vy) {
  if (host == 0) {
    V[first] += vx;
    V[first + group] += vy;
    return;
  }
  for (std::size_t k = 0; k < group; ++k) {
    V[first + k] += shape[k] * vx;
    V[first + group + k] += shape[k] * vy;
  }
}

}  // namespace

int truss_freedoms(const TrussRecord& r) {
  if (r.MS != 0) return slip_truss_freedoms;
  return r.ME != 0 ? embedded_truss_freedoms : plain_truss_freedoms;
}

void TRUSS_BMATRIX(const TrussRecord& r, std::span<double, truss_max_freedoms> B, std::span<double, 4> S) {
  std::fill(B.begin(), B.end(), 0.0);
  std::fill(S.begin(), S.end(), 0.0);
  const double cx = r.work[0];
  const double cy = r.work[1];
  const double L = r.XL0;
  spread(B, 0, r.IHOST1, r.SN1, cx / L, cy / L);
  spread(B, end_J, r.IHOST2, r.SN2, -cx / L, -cy / L);
  if (r.MS != 0) {
    B[slip_first] = cx / L;
    B[slip_first + 1] = cy / L;
    B[slip_first + 2] = -cx / L;
    B[slip_first + 3] = -cy / L;
    S[0] = cx / 2.0;
    S[1] = cy / 2.0;
    S[2] = cx / 2.0;
    S[3] = cy / 2.0;
  }
}

void TRUSS_RLV(const TrussRecord& r, std::span<const double, truss_max_freedoms> B, double N,
               std::span<const double, 4> S, double TBOND, std::span<double, truss_max_freedoms> R, int ND) {
  const auto nd = static_cast<std::size_t>(ND);
  for (std::size_t i = 0; i < nd; ++i) R[i] = B[i] * r.XL0 * N;
  if (r.MS != 0) {
    for (std::size_t j = 0; j < 4; ++j) R[slip_first + j] -= r.SLIPA * TBOND * S[j];
  }
}

void TRUSS_STIF(const TrussRecord& r, std::span<const double, truss_max_freedoms> B, double EF,
                std::span<const double, 4> S, double TKSLIP,
                std::span<double, truss_max_freedoms * truss_max_freedoms> K, int ND) {
  constexpr int ld = truss_max_freedoms;
  EMMULT(B, ld, ND, 1, B, 1, ND, static_cast<double>(r.A) * r.XL0 * EF, K);
  if (r.MS != 0) {
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t i = 0; i < 4; ++i) K[(slip_first + j) * ld + slip_first + i] += r.SLIPA * TKSLIP * S[i] * S[j];
    }
  }
}

void TRUSS_GRAVITY(const TrussRecord& r, const CONTROL& control, float HVAL2,
                   std::span<double, truss_max_freedoms> R, int /*ND*/) {
  float gx = 0.0F;
  float gy = 0.0F;
  GET_FR_XY(control, r.YFRX, r.YFRY, gx, gy);
  const double weight = 0.5 * HVAL2 * r.WL * r.XL0;
  const double Wx = weight * gx;
  const double Wy = weight * gy;
  spread(R, 0, r.IHOST1, r.SN1, Wx, Wy);
  spread(R, end_J, r.IHOST2, r.SN2, Wx, Wy);
  if (r.MS != 0) {
    R[slip_first] += Wx;
    R[slip_first + 1] += Wy;
    R[slip_first + 2] += Wx;
    R[slip_first + 3] += Wy;
  }
}

}  // namespace kolv
