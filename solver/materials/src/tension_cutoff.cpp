// The tension cut-off on the principal stresses of a material point.

#include <algorithm>
#include <cmath>

#include "solver/yield_surface.hpp"

namespace kolv {

namespace {

// A principal stress counts as tension only above this fraction of the point's largest principal
// magnitude: a stress that is zero in theory (the free lateral stress of a point under vertical
// load, say) comes out as rounding noise of either sign, and a cracked point (TLIM 0) must not be
// cut by that noise.
constexpr double tension_rounding = 1.0e-6;
// A crack closes only under a compression of this fraction of the point's largest principal
// magnitude: within a step's tolerance the stress across an open crack scatters about 0.
constexpr double crack_closing = 1.0e-3;

}  // namespace

void CUTEN(int& IYLD, int& ICUT, Matrix4& D, Vec4& stress, double CUTN, double CUTS, double& TLIM) {
  tension_cutoff(IYLD, ICUT, D, stress, CUTN, CUTS, TLIM, 1);
}

void tension_cutoff(int& IYLD, int& ICUT, Matrix4& D, Vec4& stress, double CUTN, double CUTS, double& TLIM,
                    int KTYPE) {
  ICUT = 0;
  // Tension positive from here on.
  const double ux = -stress[0];
  const double uy = -stress[1];
  const double uxy = -stress[2];
  const double uz = -stress[3];
  const double a = ux - uy != 0.0 ? 0.5 * std::atan(2.0 * uxy / (ux - uy)) : 0.7854;
  const auto normal_at = [&](double angle) {
    return (ux + uy) / 2.0 + (ux - uy) / 2.0 * std::cos(2.0 * angle) + uxy * std::sin(2.0 * angle);
  };
  double P1 = normal_at(a);
  double P2 = normal_at(a + 1.5708);
  double P3 = uz;
  const double noise = tension_rounding * std::max({std::fabs(P1), std::fabs(P2), std::fabs(P3)});
  // A point cut off before stays cut while its crack is open: a principal stress left at 0 by the
  // cut counts as tension until a compression closes the crack.
  const bool cut_before = IYLD == 3;
  const double closing = crack_closing * std::max({std::fabs(P1), std::fabs(P2), std::fabs(P3)});
  // A direction whose stress the point's condition holds at zero is no crack: the out-of-plane
  // direction of plane stress and uniaxial stress, and for uniaxial stress also the in-plane principal
  // direction nearer the released y axis (the y axis itself when there is no shear). It counts as
  // tension only above the rounding noise, open crack or not.
  const bool held1 = KTYPE == 3 && std::cos(a) * std::cos(a) < std::sin(a) * std::sin(a);
  const bool held2 = KTYPE == 3 && !held1;
  const bool held3 = KTYPE >= 2;
  const auto tensile_in = [noise, closing, cut_before](double P, bool held) {
    return cut_before && !held ? P >= -closing : P > noise;
  };
  const bool open1 = tensile_in(P1, held1);
  const bool open2 = tensile_in(P2, held2);
  const bool open3 = tensile_in(P3, held3);
  // A positive limit is reached at equality; a limit of 0 (a cracked point) by any tension above
  // the rounding noise.
  const auto reaches_limit = [&](double P, bool open) {
    return open && (TLIM > 0.0 ? P >= TLIM : cut_before || P > TLIM);
  };
  if (!reaches_limit(P1, open1) && !reaches_limit(P2, open2) && !reaches_limit(P3, open3)) return;

  ICUT = 1;
  if (IYLD != 2) IYLD = 3;
  TLIM = 0.0;
  D(1, 3) /= CUTS;
  D(2, 3) /= CUTS;
  D(3, 3) /= CUTS;
  D(3, 4) /= CUTS;
  // Every tensile direction is cut, whatever the limit was. The normal entries of the upper
  // triangle are each divided once when either of their directions is cut.
  bool cut1 = false;
  bool cut2 = false;
  if (open1) {
    P1 = 0.0;
    cut1 = true;
    D(1, 1) /= CUTN;
    D(1, 2) /= CUTN;
    D(1, 4) /= CUTN;
  }
  if (open2) {
    P2 = 0.0;
    cut2 = true;
    D(2, 2) /= CUTN;
    D(2, 4) /= CUTN;
    if (!cut1) D(1, 2) /= CUTN;
  }
  // Both in-plane directions cut release the out-of-plane direction, whatever its sign.
  if ((cut1 && cut2) || open3) {
    P3 = 0.0;
    D(4, 4) /= CUTN;
    if (!cut1) D(1, 4) /= CUTN;
    if (!cut2) D(2, 4) /= CUTN;
  }
  for (int j = 1; j <= 4; ++j) {
    for (int i = j + 1; i <= 4; ++i) D(i, j) = D(j, i);
  }

  // D is taken to be in the principal frame and brought back to the x-y frame: D := T' D T.
  const double cs = std::cos(a);
  const double sn = std::sin(a);
  Matrix4 T;
  T(1, 1) = cs * cs;
  T(1, 2) = sn * sn;
  T(1, 3) = cs * sn;
  T(2, 1) = sn * sn;
  T(2, 2) = cs * cs;
  T(2, 3) = -cs * sn;
  T(3, 1) = -2.0 * cs * sn;
  T(3, 2) = 2.0 * cs * sn;
  T(3, 3) = cs * cs - sn * sn;
  T(4, 4) = 1.0;
  Matrix4 DT;
  XMMULT(D.v, 4, 4, T.v, 4, 4, 1.0, DT.v);
  for (int j = 1; j <= 4; ++j) {
    for (int i = 1; i <= 4; ++i) {
      double sum = 0.0;
      for (int k = 1; k <= 4; ++k) sum += T(k, i) * DT(k, j);
      D(i, j) = sum;
    }
  }

  if (KTYPE == 3) {
    // Uniaxial stress holds sy = sz = 0, under which any shear stress is a principal tension: a cut
    // leaves the axial stress alone, unless its own direction was cut, and no shear.
    const bool axial_cut = held1 ? cut2 : cut1;
    stress = {axial_cut ? 0.0 : -ux, 0.0, 0.0, 0.0};
    return;
  }
  stress[0] = -(P1 * cs * cs + P2 * sn * sn);
  stress[1] = -(P1 * sn * sn + P2 * cs * cs);
  stress[2] = -((P1 - P2) * cs * sn);
  stress[3] = -P3;
}

}  // namespace kolv
