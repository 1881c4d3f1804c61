// The strain rows of the axisymmetric shell strips, the stiffness of one point, the points of a
// hoop-bar layer and the resultant rows of the closed-form stiffness.

#include <algorithm>
#include <cmath>

#include "solver/shell_strip.hpp"

namespace kolv {

namespace {

// The radius at XI, kept off the axis of revolution.
double strain_radius(double XI, double rI, double rJ) {
  const double r = (1.0 - XI) * rI + XI * rJ;
  return std::fabs(r) < axis_radius ? axis_radius : r;
}

}  // namespace

void BMTXB_A(ShellRows& B, double XI, double Y, int NDOF, double L, double COSA, double SINA, double rI, double rJ,
             int MODE) {
  B.fill(0.0);
  const double r = strain_radius(XI, rI, rJ);
  const double g = COSA / r;
  const double h = SINA / r;
  // The hoop strain u_r / r with u_r = COSA u(XI, y) - SINA v(XI): the axial displacement through the
  // depth and the cubic transverse displacement with its slope (N' / L).
  std::array<double, 9> hoop{};
  const double xi2 = XI * XI;
  const double xi3 = xi2 * XI;
  const std::array<double, 4> N = {1.0 - 3.0 * xi2 + 2.0 * xi3, L * (XI - 2.0 * xi2 + xi3), 3.0 * xi2 - 2.0 * xi3,
                                   L * (xi3 - xi2)};
  const std::array<double, 4> slope = {(-6.0 * XI + 6.0 * xi2) / L, 1.0 - 4.0 * XI + 3.0 * xi2,
                                       (6.0 * XI - 6.0 * xi2) / L, 3.0 * xi2 - 2.0 * XI};
  constexpr std::array<int, 4> transverse = {2, 3, 5, 6};
  for (std::size_t k = 0; k < 4; ++k) {
    hoop[static_cast<std::size_t>(transverse[k] - 1)] = -N[k] * h - Y * slope[k] * g;
  }
  if (NDOF == 9) {
    hoop[0] = (1.0 - 3.0 * XI + 2.0 * xi2) * g;
    hoop[3] = (2.0 * xi2 - XI) * g;
    hoop[6] = 4.0 * (XI - xi2) * g;
    hoop[7] = (1.0 - XI) * Y * g;
    hoop[8] = XI * Y * g;
  } else {
    hoop[0] = (1.0 - XI) * g;
    hoop[3] = XI * g;
  }
  if (MODE == 3) {
    for (int j = 1; j <= NDOF; ++j) B(1, j) = hoop[static_cast<std::size_t>(j - 1)];
    return;
  }
  StrainRows beam;
  BMTXB(beam, XI, Y, NDOF, L);
  for (int j = 1; j <= NDOF; ++j) {
    B(1, j) = beam(1, j);
    if (MODE != 1) continue;
    B(2, j) = hoop[static_cast<std::size_t>(j - 1)];
    B(3, j) = beam(2, j);
  }
}

void ELSTF_A(int NDOF, const ShellRows& B, const Tangent3& D, Matrix9& K, double w1, double w2, int MODE) {
  const int rows = MODE == 1 ? 3 : MODE == 2 ? 2 : 1;
  const double w = w1 * w2;
  for (int i = 1; i <= NDOF; ++i) {
    std::array<double, 3> DB{};
    for (int m = 1; m <= rows; ++m) {
      for (int n = 1; n <= rows; ++n) DB[static_cast<std::size_t>(m - 1)] += D(m, n) * B(n, i);
    }
    for (int j = i; j <= NDOF; ++j) {
      double sum = 0.0;
      for (int m = 1; m <= rows; ++m) sum += B(m, j) * DB[static_cast<std::size_t>(m - 1)];
      K(i, j) += w * sum;
      K(j, i) = K(i, j);
    }
  }
}

int RXI_A(int n, std::array<double, hoop_point_capacity>& XI, std::array<double, 2>& A) {
  n = std::min(n, hoop_point_capacity);
  if (n < 1) return 0;
  for (double& a : A) a /= n;
  for (int k = 1; k <= n; ++k) {
    XI[static_cast<std::size_t>(k - 1)] = static_cast<double>(2 * k - 1 - n) / static_cast<double>(n);
  }
  return n;
}

void BMTXB_AE(ResultantRows& B, double XI, int NDOF, double L, double COSA, double SINA, double rI, double rJ,
              int) {
  B.fill(0.0);
  const double r = strain_radius(XI, rI, rJ);
  const double a = COSA / r;
  const double b = SINA / r;
  const double xi2 = XI * XI;
  const double xi3 = xi2 * XI;
  const double L2 = L * L;
  B(1, 1) = -1.0 / L;
  B(2, 1) = (1.0 - XI) * a;
  B(2, 2) = -(1.0 - 3.0 * xi2 + 2.0 * xi3) * b;
  B(3, 2) = (12.0 * XI - 6.0) / L2;
  B(4, 2) = -(6.0 * xi2 - 6.0 * XI) * a / L;
  B(2, 3) = -(XI - 2.0 * xi2 + xi3) * L * b;
  B(3, 3) = (6.0 * XI - 4.0) / L;
  B(4, 3) = -(1.0 - 4.0 * XI + 3.0 * xi2) * a;
  B(1, 4) = 1.0 / L;
  B(2, 4) = XI * a;
  B(2, 5) = -(3.0 * xi2 - 2.0 * xi3) * b;
  B(3, 5) = (6.0 - 12.0 * XI) / L2;
  B(4, 5) = -(6.0 * XI - 6.0 * xi2) * a / L;
  B(2, 6) = -(xi3 - xi2) * L * b;
  B(3, 6) = (6.0 * XI - 2.0) / L;
  B(4, 6) = -(3.0 * xi2 - 2.0 * XI) * a;
  if (NDOF != 9) return;
  B(1, 1) = (4.0 * XI - 3.0) / L;
  B(2, 1) = (1.0 - 3.0 * XI + 2.0 * xi2) * a;
  B(1, 4) = (4.0 * XI - 1.0) / L;
  B(2, 4) = (2.0 * xi2 - XI) * a;
  B(1, 7) = (4.0 - 8.0 * XI) / L;
  B(2, 7) = (4.0 * XI - 4.0 * xi2) * a;
  // The shear rotations: the hoop curvature is the hoop strain of the point rows per unit of y, so it
  // takes them with the sign of their axial displacement y (1 - XI) and y XI, as the meridional
  // curvature does.
  B(3, 8) = 1.0 / L;
  B(4, 8) = (1.0 - XI) * a;
  B(5, 8) = 1.0 - XI;
  B(3, 9) = -1.0 / L;
  B(4, 9) = XI * a;
  B(5, 9) = XI;
}

}  // namespace kolv
