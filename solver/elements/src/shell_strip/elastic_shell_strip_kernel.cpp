// BELEM_AE: the linear-elastic axisymmetric shell strip. Its points follow the elastic plane-stress
// law; with a shear factor not above 0 its main-body stiffness is formed once in closed form from
// the section's membrane, bending and shear rigidities.

#include <cmath>

#include "beam/beam_kernel_steps.hpp"
#include "shell_strip/shell_strip_steps.hpp"
#include "solver/array_utilities.hpp"

namespace kolv {

namespace {

// The plane-stress modulus and the shear modulus of a BMAT row with the modulus factor c; loads the
// row into the current material constants, Young's modulus scaled.
struct ElasticModuli {
  double E = 0.0;   // E c
  double nu = 0.0;
  double Ebar = 0.0;  // E c / (1 - nu^2)
};

ElasticModuli load_moduli(BeamKernelContext& c, int m, double cfac) {
  MATCUR& mc = c.s.MATCUR;
  const MaterialRow& row = c.s.MATTAB.BMAT[m];
  mc.load(row);
  mc.E = static_cast<double>(row[0]) * cfac;
  return {mc.E, mc.NU, mc.E / (1.0 - mc.NU * mc.NU)};
}

}  // namespace

void MODLB_AE(BeamKernelContext& c, int, int p, int r, double de1, double de2, double dg, float k, Tangent3& D, int m,
              int, double cfac, Tangent3* stiffness) {
  const ElasticModuli e = load_moduli(c, m, cfac);
  const double Gs = std::fabs(static_cast<double>(k)) * e.E / (2.0 * (1.0 + e.nu));
  D.fill(0.0);
  D(1, 1) = e.Ebar;
  D(2, 1) = e.nu * e.Ebar;
  D(1, 2) = e.nu * e.Ebar;
  D(2, 2) = e.Ebar;
  D(3, 3) = Gs;
  if (stiffness != nullptr) *stiffness = D;
  BSTATE& st = c.state;
  st.sptm(2, p, r) = to_single(st.sptm(2, p, r) + e.Ebar * (de1 + e.nu * de2));
  st.sptm(4, p, r) = to_single(st.sptm(4, p, r) + e.Ebar * (e.nu * de1 + de2));
  st.sptm(3, p, r) = to_single(st.sptm(3, p, r) + Gs * dg);
  st.epsm(1, p, r) = to_single(st.epsm(1, p, r) + de1);
  st.epsm(3, p, r) = to_single(st.epsm(3, p, r) + de2);
  st.epsm(2, p, r) = to_single(st.epsm(2, p, r) + dg);
}

void ELSTF_AE(BeamKernelContext& c, Matrix9& K, double c1, double c0) {
  const BeamRecord& r = c.record;
  const INTRULE& rules = c.s.INTRULE;
  const ElasticModuli e = load_moduli(c, r.MATZ[0], c1);
  const double t = static_cast<double>(r.THZ[0]) + r.THZ[1] + r.THZ[2];
  const double C = e.Ebar * t;
  const double bending = C * t * t / 12.0;
  // Rigidities of (meridional membrane strain, hoop membrane strain, meridional curvature, hoop
  // curvature, shear). The meridional strain falls with y times the meridional curvature while the
  // hoop strain rises with y times the hoop curvature, so the two curvatures couple with -nu.
  ColumnMatrix<5, 5> Dr;
  Dr(1, 1) = C;
  Dr(2, 2) = C;
  Dr(1, 2) = e.nu * C;
  Dr(2, 1) = e.nu * C;
  Dr(3, 3) = bending;
  Dr(4, 4) = bending;
  Dr(3, 4) = -e.nu * bending;
  Dr(4, 3) = -e.nu * bending;
  Dr(5, 5) = std::fabs(static_cast<double>(r.SHRK)) * (1.0 - e.nu) * C / 2.0;
  const int NDOF = r.NDOF;
  const int NGPB = r.NGPB;
  const double L = r.XLEN;
  const double rI = r.XI;
  const double rJ = static_cast<double>(r.XI) + static_cast<double>(r.XLEN) * static_cast<double>(r.COSA);
  ResultantRows Br;
  for (int i = 1; i <= NGPB; ++i) {
    const double xi = beam_steps::row_position(rules, i, NGPB);
    // The weight with the radius itself: 0 at an end on the axis.
    const double w = L * ((1.0 - xi) * rI + xi * rJ) * beam_steps::row_weight(rules, i, NGPB);
    BMTXB_AE(Br, xi, NDOF, L, r.COSA, r.SINA, rI, rJ, 1);
    for (int a = 1; a <= NDOF; ++a) {
      std::array<double, 5> DB{};
      for (int m = 1; m <= 5; ++m) {
        for (int n = 1; n <= 5; ++n) DB[static_cast<std::size_t>(m - 1)] += Dr(m, n) * Br(n, a);
      }
      for (int b = a; b <= NDOF; ++b) {
        double sum = 0.0;
        for (int m = 1; m <= 5; ++m) sum += Br(m, b) * DB[static_cast<std::size_t>(m - 1)];
        K(b, a) += c0 * w * sum;
        K(a, b) = K(b, a);
      }
    }
  }
}

void BELEM_AE(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int /*IBMPT*/, int IDC) {
  shell_steps::integrate_strip(c, U, F, K, IDC, true);
}

}  // namespace kolv
