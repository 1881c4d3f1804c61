// BELEM_A: the nonlinear axisymmetric shell strip, and the integration of the strip that the elastic
// strip shares with it. The main body is integrated over its layers (two points each) along the
// axis at the points of the beam rule with the radius in the weight; the meridional bars along the
// axis; the hoop bars at up to six points along the strip, each a ring at its radius.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "beam/beam_kernel_steps.hpp"
#include "shell_strip/shell_strip_steps.hpp"
#include "solver/array_utilities.hpp"
#include "solver/beam_section_laws.hpp"
#include "solver/material_point.hpp"
#include "solver/section_stress_update.hpp"
#include "solver/soil_model.hpp"

namespace kolv {

namespace {

using namespace beam_steps;

constexpr int plane_stress = 2;

void add_strain(float& strain, double e0) { strain = to_single(static_cast<double>(strain) + e0); }

// Tangent entries of the 2 by 2 bar law into the upper-left corner of the 3 by 3 one, the rest 0.
void widen(const Tangent2& D2, Tangent3& D) {
  D.fill(0.0);
  D(1, 1) = D2(1, 1);
  D(2, 1) = D2(2, 1);
  D(1, 2) = D2(1, 2);
  D(2, 2) = D2(2, 2);
}

// The axial entry of the 2 by 2 bar law alone, the rest 0: a hoop bar is uniaxial.
void hoop_tangent(const Tangent2& D2, Tangent3& D) {
  D.fill(0.0);
  D(1, 1) = D2(1, 1);
}

// Row j of B times U over the NDOF freedoms.
double row_times(const ShellRows& B, int row, const Vec9& U, int NDOF) {
  double sum = 0.0;
  for (int j = 1; j <= NDOF; ++j) sum += B(row, j) * U[static_cast<std::size_t>(j - 1)];
  return sum;
}

}  // namespace

void MODLB_A(BeamKernelContext& c, int MODE, int p, int r, double de1, double de2, double dg, float k, Tangent3& D,
             int m, int mr, double cfac, Tangent3* stiffness) {
  Solver& s = c.s;
  MATCUR& mc = s.MATCUR;
  BSTATE& st = c.state;
  if (MODE == 1) {
    const MaterialRow& row = s.MATTAB.BMAT[m];
    mc.load(row);
    mc.E = static_cast<double>(row[0]) * cfac;
    int code = static_cast<int>(st.sptm(1, p, r)) + 1;
    Vec4 SIG = {st.sptm(2, p, r), st.sptm(4, p, r), st.sptm(3, p, r), 0.0};
    Vec4 EPS = {st.epsm(1, p, r), st.epsm(3, p, r), st.epsm(2, p, r), 0.0};
    Vec4 DEPS = {de1, de2, dg, 0.0};
    double TLIM = st.sptm(5, p, r);
    const int code_before = code;
    const Vec4 SIG_before = SIG;
    const Vec4 DEPS_whole = DEPS;
    // The step's increment in sub-increments, as at the points of the layered beams: a wall point
    // integrates the whole increment of its step from the step's start.
    const int NLOPT = s.CONTROL.NLOPT;
    const int n = section_sub_increments(code, mc.E, NLOPT, s.SUBINC.DEMAX, s.SUBINC.NSUBMAX, DEPS);
    Matrix4 D4;
    for (int i = 0; i < n; ++i) section_stress_update(mc, code, EPS, DEPS, SIG, plane_stress, D4, NLOPT, TLIM, k);
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) D(i, j) = D4(i, j);
    }
    if (stiffness != nullptr) {
      *stiffness = D;
      // A wall point that yields or is cut off answers unloading with its elastic matrix; so does
      // one that the step's increment took through the elastic region to the far side of its
      // yield surface.
      const bool reversed = code == yield_shear && code_before == yield_shear &&
                            turns_inward(mc, SIG_before, DEPS_whole, plane_stress);
      if ((c.step.kept_stiffness && softened_point(mc, code)) || reversed) {
        const Matrix4 elastic = elastic_tangent(mc, plane_stress);
        for (int i = 1; i <= 3; ++i) {
          for (int j = 1; j <= 3; ++j) (*stiffness)(i, j) = elastic(i, j);
        }
      }
    }
    st.sptm(1, p, r) = static_cast<float>(code - 1);
    st.sptm(2, p, r) = to_single(SIG[0]);
    st.sptm(3, p, r) = to_single(SIG[2]);
    st.sptm(4, p, r) = to_single(SIG[1]);
    st.sptm(5, p, r) = to_single(TLIM);
    st.epsm(1, p, r) = to_single(EPS[0]);
    st.epsm(2, p, r) = to_single(EPS[2]);
    st.epsm(3, p, r) = to_single(EPS[1]);
    return;
  }
  const MaterialRow& row = s.MATTAB.RMAT[mr];
  mc.load(row);
  mc.E = static_cast<double>(row[0]) * cfac;
  Tangent2 D2;
  Tangent2 S2;
  Tangent2* bar_stiffness = stiffness != nullptr ? &S2 : nullptr;
  if (MODE == 2) {
    double sigma = st.sptr(2, p, r);
    double tau = st.sptr(3, p, r);
    int IYLD = static_cast<int>(st.sptr(1, p, r)) + 1;
    bar_point_law(c, mr, mc.E, de1, dg, k, sigma, tau, IYLD, D2, bar_stiffness);
    widen(D2, D);
    if (stiffness != nullptr) widen(S2, *stiffness);
    st.sptr(1, p, r) = static_cast<float>(IYLD - 1);
    st.sptr(2, p, r) = to_single(sigma);
    st.sptr(3, p, r) = to_single(tau);
    add_strain(st.epsr(1, p, r), de1);
    add_strain(st.epsr(2, p, r), dg);
    return;
  }
  // A hoop bar: point r of layer p is kept at point r + 2 of row p, uniaxial in the hoop direction.
  const int point = r + 2;
  double sigma = st.sptr(5, point, p);
  double tau = 0.0;
  int IYLD = static_cast<int>(st.sptr(4, point, p)) + 1;
  bar_point_law(c, mr, mc.E, de2, 0.0, k, sigma, tau, IYLD, D2, bar_stiffness);
  hoop_tangent(D2, D);
  if (stiffness != nullptr) hoop_tangent(S2, *stiffness);
  st.sptr(4, point, p) = static_cast<float>(IYLD - 1);
  st.sptr(5, point, p) = to_single(sigma);
  add_strain(st.epsr(3, point, p), de2);
}

namespace shell_steps {

void integrate_strip(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int IDC, bool elastic) {
  Solver& s = c.s;
  BeamRecord& r = c.record;
  BSTATE& st = c.state;
  ElementStep& step = c.step;
  const INTRULE& rules = s.INTRULE;
  const int NDOF = r.NDOF;
  const int NGPB = r.NGPB;
  const int KFORM = step.KFORM;
  const float k = r.SHRK;
  const double L = r.XLEN;
  const double C = r.COSA;
  const double S = r.SINA;
  const double rI = r.XI;
  const double rJ = static_cast<double>(r.XI) + static_cast<double>(r.XLEN) * static_cast<double>(r.COSA);
  const auto radius = [rI, rJ](double xi) { return (1.0 - xi) * rI + xi * rJ; };
  const int NL = r.NLAY[0] + r.NLAY[1] + r.NLAY[2];
  const double depth = static_cast<double>(r.THZ[0]) + r.THZ[1] + r.THZ[2];
  const double top = r.YTOP;
  // The elastic strip with a shear factor not above 0 takes its main-body stiffness in closed form.
  const bool closed_form = elastic && k <= 0.0F;
  const auto law = elastic ? MODLB_AE : MODLB_A;
  const BeamTemperature& T = c.temperature;
  clear_kernel_output(c, F, K);

  ShellRows B1;
  Tangent3 D;
  // The tangent the stiffness is formed with; D forms the stresses of the temperature change.
  Tangent3 stiffness;
  double c1 = 1.0;
  double c0 = 1.0;
  for (int l = 1; l <= NL; ++l) {
    double yc = 0.0;
    double t = 0.0;
    int m = 0;
    double b = 0.0;
    BMPOINT(c, l, yc, t, m, b);
    const double h = t / 2.0;
    // The modulus factor now and the stiffness factor of the step before, from the strip's history.
    c1 = 1.0;
    c0 = 1.0;
    const int history = static_cast<int>(r.IHISB);
    if (history >= 1) {
      look_up_history(c, history);
      c1 = step.HVAL[0];
      c0 = step.HVALO[0];
    }

    const int fibre = l == 1 ? 2 * NL + 1 : l == NL ? 2 * NL + 2 : 0;
    if (fibre != 0) {
      const double yf = l == 1 ? top - depth : top;
      const double e0 = thermal_strain(T, yf, true);
      for (int i = 1; i <= NGPB; ++i) {
        const double xi = row_position(rules, i, NGPB);
        BMTXB_A(B1, xi, yf, NDOF, L, C, S, rI, rJ, 1);
        law(c, 1, fibre, i, row_times(B1, 1, U, NDOF) - e0, row_times(B1, 2, U, NDOF) - e0, row_times(B1, 3, U, NDOF),
            k, D, m, r.MATR, c1, nullptr);
        add_strain(st.epsm(1, fibre, i), e0);
        add_strain(st.epsm(3, fibre, i), e0);
      }
    }

    for (int side = 1; side <= 2; ++side) {
      const double y = side == 1 ? yc - h / std::sqrt(3.0) : yc + h / std::sqrt(3.0);
      const int p = 2 * (l - 1) + side;
      const double e0 = thermal_strain(T, y, true);
      const double e1 = thermal_strain(T, y, false);
      for (int i = 1; i <= NGPB; ++i) {
        const double xi = row_position(rules, i, NGPB);
        BMTXB_A(B1, xi, y, NDOF, L, C, S, rI, rJ, 1);
        const double history_weight = elastic ? 1.0 : static_cast<double>(step.HVAL[1]);
        const double w = L * history_weight * h * row_weight(rules, i, NGPB) * radius(xi);
        law(c, 1, p, i, row_times(B1, 1, U, NDOF) - e0, row_times(B1, 2, U, NDOF) - e0, row_times(B1, 3, U, NDOF), k, D,
            m, r.MATR, c1, &stiffness);
        add_strain(st.epsm(1, p, i), e0);
        add_strain(st.epsm(3, p, i), e0);
        const double ss = st.sptm(2, p, i);
        const double tau = st.sptm(3, p, i);
        const double sh = st.sptm(4, p, i);
        const double area = radius(xi) * h;
        st.sfor(1, i) = to_single(st.sfor(1, i) + y * area * ss);
        st.sfor(2, i) = to_single(st.sfor(2, i) + area * ss);
        st.sfor(3, i) = to_single(st.sfor(3, i) + area * tau);
        st.sfor(4, i) = to_single(st.sfor(4, i) + y * h * sh);
        st.sfor(5, i) = to_single(st.sfor(5, i) + h * sh);
        // The stress of the current temperature change: its strain acts in the meridional and in the
        // hoop direction alike.
        const double ss_free = ss - (D(1, 1) + D(1, 2)) * e1;
        const double sh_free = sh - (D(2, 1) + D(2, 2)) * e1;
        const double tau_free = tau - (D(3, 1) + D(3, 2)) * e1;
        for (int j = 1; j <= NDOF; ++j) {
          F[static_cast<std::size_t>(j - 1)] -= (B1(1, j) * ss_free + B1(2, j) * sh_free + B1(3, j) * tau_free) * w;
        }
        if (KFORM == 0 && !closed_form) ELSTF_A(NDOF, B1, stiffness, K, w, c0, 1);
      }
    }
  }
  if (closed_form && KFORM == 0) ELSTF_AE(c, K, c1, c0);

  if (r.NBAR != 0 && r.IBAR >= 1 && r.IBAR <= material_capacity) {
    const PointCurve& curve = s.MATTAB.CURV[r.IBAR];
    const auto position = [&](int j) {
      return top - depth / 2.0 + static_cast<double>(curve[static_cast<std::size_t>(j - 1)][0]);
    };
    // Meridional bars along the axis, their area without the radius.
    if (static_cast<int>(curve[4][0]) != 0) {
      for (int j = 1; j <= 2; ++j) {
        const double A = curve[static_cast<std::size_t>(j - 1)][1];
        if (A <= 0.0) continue;
        const double y = position(j);
        const double e0 = thermal_strain(T, y, true);
        const double e1 = thermal_strain(T, y, false);
        for (int i = 1; i <= NGPB; ++i) {
          const double xi = row_position(rules, i, NGPB);
          const double w = A * L * row_weight(rules, i, NGPB);
          BMTXB_A(B1, xi, y, NDOF, L, C, S, rI, rJ, 2);
          MODLB_A(c, 2, j, i, row_times(B1, 1, U, NDOF) - e0, 0.0, 0.0, k, D, 0, r.MATR, 1.0, &stiffness);
          add_strain(st.epsr(1, j, i), e0);
          const double sigma = st.sptr(2, j, i);
          const double tau = st.sptr(3, j, i);
          st.sfor(1, i) = to_single(st.sfor(1, i) + y * A * sigma);
          st.sfor(2, i) = to_single(st.sfor(2, i) + A * sigma);
          st.sfor(3, i) = to_single(st.sfor(3, i) + A * tau);
          const double free = sigma - D(1, 1) * e1;
          for (int d = 1; d <= NDOF; ++d) F[static_cast<std::size_t>(d - 1)] -= B1(1, d) * free * w;
          if (KFORM == 0) ELSTF_A(NDOF, B1, stiffness, K, w, 1.0, 2);
        }
      }
    }
    // Hoop bars: each layer a ring spread over n points along the strip, its area shared by them.
    int n = static_cast<int>(curve[4][1]);
    if (n >= 1) {
      std::array<double, hoop_point_capacity> XI{};
      std::array<double, 2> areas = {curve[2][1], curve[3][1]};
      n = RXI_A(n, XI, areas);
      for (int j = 3; j <= 4; ++j) {
        const double A = areas[static_cast<std::size_t>(j - 3)];
        if (A <= 0.0) continue;
        const double y = position(j);
        const double e0 = thermal_strain(T, y, true);
        const double e1 = thermal_strain(T, y, false);
        for (int q = 1; q <= n; ++q) {
          const double xi = (XI[static_cast<std::size_t>(q - 1)] + 1.0) / 2.0;
          const double w = radius(xi) * A;
          BMTXB_A(B1, xi, y, NDOF, L, C, S, rI, rJ, 3);
          MODLB_A(c, 3, j, q, 0.0, row_times(B1, 1, U, NDOF) - e0, 0.0, k, D, 0, r.MATR, 1.0, &stiffness);
          add_strain(st.epsr(3, q + 2, j), e0);
          const double free = st.sptr(5, q + 2, j) - D(1, 1) * e1;
          for (int d = 1; d <= NDOF; ++d) F[static_cast<std::size_t>(d - 1)] -= B1(1, d) * free * w;
          if (KFORM == 0) ELSTF_A(NDOF, B1, stiffness, K, w, 1.0, 3);
        }
      }
    }
  }

  if (NDOF == 9) TRNSF(K, F, NDOF, KFORM == 0 ? 1 : 3);
  if (NDOF == 6 && r.ITYPB == 0) return;
  if (std::abs(r.ITYPB) < 11) {
    condense_freedoms(c, K, F, IDC, CondensedForces::stored);
  } else {
    keep_spring(c, K, F);
  }
}

}  // namespace shell_steps

void BELEM_A(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int /*IBMPT*/, int IDC) {
  shell_steps::integrate_strip(c, U, F, K, IDC, false);
}

}  // namespace kolv
