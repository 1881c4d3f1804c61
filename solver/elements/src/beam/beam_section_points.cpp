// The sampling points of a beam: the layers of its section, the strain-displacement rows along the
// axis, the stiffness of one point, and the deformed axis.

#include <cmath>

#include "solver/beam_kernel.hpp"

namespace kolv {

namespace {
std::size_t at(int i) { return static_cast<std::size_t>(i - 1); }
}  // namespace

// The layers are numbered from the bottom of the section up: zone 0 lies lowest and zone 2 ends at
// YTOP. The call for l = 1 must come first because it fills w.tz, and with LAYMOD other than 0 the
// calls must run in rising l, since a later layer of a zone stands on the y kept in w.y.
void BMPOINT(BeamKernelContext& c, int l, double& y, double& t, int& m, double& b) {
  BeamRecord& r = c.record;
  BeamWork& w = c.work;
  const auto& N = r.NLAY;
  if (l == 1) {
    for (int k = 0; k < 3; ++k) {
      if (N[k] > 0) {
        w.tz[k] = static_cast<double>(r.THZ[k]) / N[k];
      } else {
        // A zone without layers takes no room among the layers.
        w.tz[k] = 0.0;
        // The zero stays in the record, so a caller that needs the full depth must read THZ before
        // it asks for layer 1.
        r.THZ[k] = 0.0F;
      }
    }
  }
  // With NLAY 2, 3, 2 layer 6 gives z = 2 and i = 6 - 2 - 3 = 1.
  int z = 0;
  int i = l;
  if (l > N[0] + N[1]) {
    z = 2;
    i = l - N[0] - N[1];
  } else if (l > N[0]) {
    z = 1;
    i = l - N[0];
  }
  const double T1 = r.THZ[0];
  const double T2 = r.THZ[1];
  const double T3 = r.THZ[2];
  const double top = r.YTOP;
  if (r.LAYMOD == 0) {
    // The layers are the Gauss points of the zone.
    const double a = static_cast<double>(r.THZ[static_cast<std::size_t>(z)]) / 2.0;
    const double centre_depth = z == 2 ? T3 / 2.0 : z == 1 ? T3 + T2 / 2.0 : T3 + T2 + T1 / 2.0;
    const int n = N[static_cast<std::size_t>(z)];
    const INTRULE& rules = c.s.INTRULE;
    y = top - centre_depth + static_cast<double>(rules.XG5[at(n)][at(i)]) * a;
    t = a * static_cast<double>(rules.WG5[at(n)][at(i)]);
  } else {
    const double h = w.tz[static_cast<std::size_t>(z)];
    if (i == 1) {
      y = z == 0 ? top - (T1 + T2 + T3) + h / 2.0 : z == 1 ? top - T3 - T2 + h / 2.0 : top - T3 + h / 2.0;
    } else {
      y = w.y + h;
    }
    w.y = y;
    t = h;
  }
  m = r.MATZ[static_cast<std::size_t>(z)];
  b = r.WZ[static_cast<std::size_t>(z)];
}

void BMTXB(StrainRows& B, double XI, double Y, int NDOF, double L) {
  const double bend = (6.0 - 12.0 * XI) * Y / (L * L);
  B(1, 2) = bend;
  B(1, 3) = (4.0 - 6.0 * XI) * Y / L;
  B(1, 5) = -bend;
  B(1, 6) = (2.0 - 6.0 * XI) * Y / L;
  // With 6 freedoms row 2 stays as it was passed in, and ELSTF reads it over all NDOF columns, so
  // its content must be set beforehand.
  if (NDOF != 9) {
    B(1, 1) = -1.0 / L;
    B(1, 4) = 1.0 / L;
    return;
  }
  B(1, 1) = (4.0 * XI - 3.0) / L;
  B(1, 4) = (4.0 * XI - 1.0) / L;
  B(1, 7) = (4.0 - 8.0 * XI) / L;
  B(1, 8) = -Y / L;
  B(1, 9) = Y / L;
  for (int j = 1; j <= 7; ++j) B(2, j) = 0.0;
  B(2, 8) = 1.0 - XI;
  B(2, 9) = XI;
}

void ELSTF(int NDOF, const StrainRows& B, const Tangent2& D, Matrix9& K, double w) {
  for (int i = 1; i <= NDOF; ++i) {
    const double axial = D(1, 1) * B(1, i) + D(1, 2) * B(2, i);
    const double shear = D(2, 1) * B(1, i) + D(2, 2) * B(2, i);
    for (int j = i; j <= NDOF; ++j) {
      // Only the upper half accumulates and the lower is overwritten from it, so K must come in
      // symmetric.
      K(i, j) += w * (B(1, j) * axial + B(2, j) * shear);
      K(j, i) = K(i, j);
    }
  }
}

void NEWANG(float& COSA, float& SINA, float XI, float YI, float C, float S, float& L, const Vec9& U) {
  const double xi = static_cast<double>(XI) + U[0];
  const double yi = static_cast<double>(YI) + U[1];
  // L is still the old length here and is replaced only below. With C = 1, S = 0, L = 4 and end j
  // moved 3 across the axis, the new length is 5 and the cosines are 0.8 and 0.6.
  const double xj = static_cast<double>(XI) + static_cast<double>(C) * L + U[3];
  const double yj = static_cast<double>(YI) + static_cast<double>(S) * L + U[4];
  const double dx = xj - xi;
  const double dy = yj - yi;
  const double length = std::sqrt(dx * dx + dy * dy);
  L = static_cast<float>(length);
  COSA = static_cast<float>(dx / length);
  SINA = static_cast<float>(dy / length);
}

}  // namespace kolv
