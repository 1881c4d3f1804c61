// BELEM_E: the linear-elastic beam kernel, with links (type code 3) and one-component springs
// (type codes 11 to 13 and -11 to -13). With a positive shear factor the section is integrated over
// its layers like the layered kernel; otherwise the stiffness is the closed form and the end forces
// accumulate K U.

#include <cmath>
#include <cstdlib>

#include "beam/beam_kernel_steps.hpp"
#include "solver/array_utilities.hpp"
#include "solver/codes.hpp"

namespace kolv {

namespace {

using namespace beam_steps;

constexpr int plate_rule = 2;  // beam condition 2: a plate strip in plane strain

bool is_spring(int ITYPB) { return spring_freedom(ITYPB) != 0; }

// The modulus of the closed form: the section's E times the modulus factor f, under the plate rule
// the plate modulus E/(1 - nu^2). The section law gives the layer points the same modulus, so the
// end forces (K U) and the section forces integrated over the layers come out of one stiffness.
double closed_form_modulus(const BeamKernelContext& c, float f) {
  const BeamRecord& r = c.record;
  double E = static_cast<double>(r.BPROP[5]) * static_cast<double>(f);
  if (c.s.CONTROL.KTYPEB == plate_rule) {
    const double nu = r.BPROP[6];
    E /= 1.0 - nu * nu;
  }
  return E;
}

}  // namespace

void MODLB_E(BeamKernelContext& c, int k, int p, double de, double dg, Tangent2& D, int m, float s) {
  MATCUR& mc = c.s.MATCUR;
  const MaterialRow& row = c.s.MATTAB.BMAT[m];
  mc.load(row);
  double E = static_cast<double>(row[0]) * static_cast<double>(c.step.HVALO[0]);
  if (c.s.CONTROL.KTYPEB == plate_rule) E /= 1.0 - mc.NU * mc.NU;
  const double G = std::fabs(static_cast<double>(s)) * E / (2.0 * (1.0 + mc.NU));
  D(1, 1) = E;
  D(2, 1) = 0.0;
  D(1, 2) = 0.0;
  D(2, 2) = G;
  BSTATE& st = c.state;
  st.sptm(1, k, p) = static_cast<float>(static_cast<int>(st.sptm(1, k, p)));
  st.sptm(2, k, p) = to_single(st.sptm(2, k, p) + E * de);
  st.sptm(3, k, p) = to_single(st.sptm(3, k, p) + G * dg);
  st.sptm(4, k, p) = 0.0F;
  st.epsm(1, k, p) = to_single(st.epsm(1, k, p) + de);
  st.epsm(2, k, p) = to_single(st.epsm(2, k, p) + dg);
}

void BMSTIF(BeamKernelContext& c, Matrix9& K, float f) {
  const BeamRecord& r = c.record;
  K.fill(0.0);
  const double E = closed_form_modulus(c, f);
  const double A = r.BPROP[3];
  const double I = r.BPROP[4];
  const double nu = r.BPROP[6];
  const double L = r.XLEN;
  const double EA = E * A / L;
  const double EI = E * I / L;
  const auto mirror = [&K] {
    for (int j = 1; j <= 9; ++j) {
      for (int i = j + 1; i <= 9; ++i) K(i, j) = K(j, i);
    }
  };
  if (r.ITYPB == link_type) {
    const MaterialRow& row = c.s.MATTAB.BMAT[r.MATZ[0]];
    const double k1 = row[4];
    const double k2 = row[5];
    const double k3 = row[6];
    K(1, 1) = K(4, 4) = k1;
    K(2, 2) = K(5, 5) = k2;
    K(3, 3) = K(6, 6) = k3;
    K(1, 4) = -k1;
    K(2, 5) = -k2;
    K(3, 6) = -k3;
    mirror();
    return;
  }
  if (is_spring(r.ITYPB)) {
    const int d = spring_freedom(r.ITYPB);
    const int component = d > 3 ? d - 3 : d;
    K(d, d) = component == 1 ? EA : component == 2 ? 12.0 * EI / (L * L) : 4.0 * EI;
    return;
  }
  K(2, 2) = K(5, 5) = 12.0 * EI / (L * L);
  K(2, 3) = K(2, 6) = 6.0 * EI / L;
  K(2, 5) = -12.0 * EI / (L * L);
  K(3, 3) = K(6, 6) = 4.0 * EI;
  K(3, 5) = K(5, 6) = -6.0 * EI / L;
  K(3, 6) = 2.0 * EI;
  if (r.NDOF != 9) {
    K(1, 1) = K(4, 4) = EA;
    K(1, 4) = -EA;
  } else {
    // The shear stiffness takes the magnitude of the shear factor, as the section law does.
    const double d = E / (2.0 * (1.0 + nu)) * L * std::fabs(static_cast<double>(r.SHRK)) * A;
    K(1, 1) = K(4, 4) = static_cast<double>(2.3333333F) * EA;
    K(7, 7) = static_cast<double>(5.3333335F) * EA;
    K(1, 4) = static_cast<double>(0.33333334F) * EA;
    K(1, 7) = K(4, 7) = -static_cast<double>(2.6666667F) * EA;
    K(3, 9) = K(6, 8) = EI;
    K(3, 8) = K(6, 9) = -EI;
    K(8, 8) = K(9, 9) = d / 3.0 + EI;
    K(8, 9) = d / 6.0 - EI;
  }
  mirror();
}

void BMFORCE(BeamKernelContext& c, const Vec9& U, const Matrix9& K, float f) {
  const BeamRecord& r = c.record;
  BSTATE& st = c.state;
  Vec9 dF{};
  if (r.ITYPB == link_type) {
    for (int i = 1; i <= 3; ++i) {
      const double relative = U[static_cast<std::size_t>(i - 1)] - U[static_cast<std::size_t>(i + 2)];
      dF[static_cast<std::size_t>(i - 1)] = K(i, i) * relative;
      dF[static_cast<std::size_t>(i + 2)] = -K(i + 3, i + 3) * relative;
    }
  } else if (is_spring(r.ITYPB)) {
    const int d = spring_freedom(r.ITYPB);
    dF[static_cast<std::size_t>(d - 1)] = K(d, d) * U[static_cast<std::size_t>(d - 1)];
  } else {
    // Over all the freedoms: the internal ones couple to the end forces too.
    for (int i = 1; i <= 6; ++i) {
      double sum = 0.0;
      for (int j = 1; j <= r.NDOF; ++j) sum += K(i, j) * U[static_cast<std::size_t>(j - 1)];
      dF[static_cast<std::size_t>(i - 1)] = sum;
    }
  }
  for (std::size_t i = 0; i < 6; ++i) st.EFOR[i] = to_single(static_cast<double>(st.EFOR[i]) + dF[i]);
  const BeamTemperature& T = c.temperature;
  if (link_type == r.ITYPB || is_spring(r.ITYPB) || !T.heated) return;
  const double E = closed_form_modulus(c, f);
  const double A = r.BPROP[3];
  const double I = r.BPROP[4];
  auto& e = st.EFOR;
  e[3] = to_single(e[3] - T.EPST0 * A * E);
  e[0] = -e[3];
  e[5] = to_single(e[5] + T.CURVT0 * I * E);
  e[2] = to_single(-static_cast<double>(e[5]) - static_cast<double>(e[4]) * r.XLEN);
}

void BELEM_E(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int /*IBMPT*/, int IDC) {
  Solver& s = c.s;
  BeamRecord& r = c.record;
  BSTATE& st = c.state;
  const int KFORM = c.step.KFORM;
  const int ND = r.NDOF;
  const int tau = r.ITYPB;
  const double Le = r.XLEN;
  const float shear = r.SHRK;
  const bool numerical = shear > 0.0F;
  const BeamTemperature& T = c.temperature;
  clear_kernel_output(c, F, K);

  // A layer whose material follows a history takes its values; fN and fO are those of the last layer.
  float fN = 1.0F;
  float fO = 1.0F;
  const auto history = [&](int m) {
    fN = 1.0F;
    fO = 1.0F;
    const float number = s.MATTAB.BMAT[m][10];
    if (number < 1.0F) return;
    look_up_history(c, static_cast<int>(number));
    fN = c.step.HVAL[0];
    fO = c.step.HVALO[0];
  };
  const auto update = [&](int k, int p, double de, double dg, double e0, Tangent2& D, int m) {
    MODLB_E(c, k, p, de, dg, D, m, shear);
    st.epsm(1, k, p) = static_cast<float>(st.epsm(1, k, p) + e0);
    return PointStress{st.sptm(2, k, p), st.sptm(3, k, p), std::nullopt};
  };
  const auto fibre = [&](int k, int p, double de, double dg, double e0, int m) {
    Tangent2 D;
    update(k, p, de, dg, e0, D, m);
  };
  integrate_main_body(c, U, F, K, numerical, history, fibre, update);

  if (!numerical) {
    BMSTIF(c, K, fO);
    BMFORCE(c, U, K, fN);
    for (std::size_t i = 0; i < 6; ++i) F[i] = -static_cast<double>(st.EFOR[i]);
    if (T.heated) {
      const double E = closed_form_modulus(c, 1.0F);
      const double A = r.BPROP[3];
      const double I = r.BPROP[4];
      F[3] -= E * A * T.EPST * static_cast<double>(fN);
      F[0] = -F[3];
      F[5] += E * I * T.CURVT * static_cast<double>(fN);
      F[2] = -F[5] - Le * F[4];
    }
  }
  if (ND == 9) TRNSF(K, F, ND, KFORM == 0 ? 1 : 3);
  if (ND == 6 && tau == 0) return;

  if (tau == link_type) {
    for (std::size_t i = 6; i < 9; ++i) F[i] = 0.0;
    if (KFORM == 0 && numerical) {
      // The link matrix of the integrated diagonal.
      std::array<double, 6> diagonal{};
      for (int i = 1; i <= 6; ++i) diagonal[static_cast<std::size_t>(i - 1)] = K(i, i);
      K.fill(0.0);
      for (int i = 1; i <= 6; ++i) K(i, i) = diagonal[static_cast<std::size_t>(i - 1)];
      for (int i = 1; i <= 3; ++i) {
        K(i, i + 3) = -K(i, i);
        K(i + 3, i) = K(i, i + 3);
      }
    }
  } else if (std::abs(tau) >= 11) {
    keep_spring(c, K, F);
  } else {
    condense_freedoms(c, K, F, IDC, numerical ? CondensedForces::condensed : CondensedForces::none);
  }
}

}  // namespace kolv
