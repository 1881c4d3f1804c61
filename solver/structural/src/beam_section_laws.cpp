// MODLB and its laws: the cracking and crushing law of the main body, the von Mises law of the bars.

#include "solver/beam_section_laws.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "kolv/format.hpp"
#include "solver/array_utilities.hpp"
#include "solver/material_point.hpp"
#include "solver/section_stress_update.hpp"
#include "solver/soil_model.hpp"

namespace kolv {

namespace {

constexpr double no_tension_limit = 1e20;  // bars under the stress-point update are never cut off

bool linear_material(int NLOPT) { return NLOPT == 0 || NLOPT == 2; }

// The row's constants with Young's modulus scaled by the first history value of the previous step.
void load_scaled(MATCUR& mc, const MaterialRow& row, const STEPVAR& step) {
  mc.load(row);
  mc.E = static_cast<double>(row[0]) * static_cast<double>(step.HVALO[0]);
}

void set_tangent(Tangent2& D, double D11, double D21, double D12, double D22) {
  D(1, 1) = D11;
  D(2, 1) = D21;
  D(1, 2) = D12;
  D(2, 2) = D22;
}

[[noreturn]] void zero_yield_stress_stop(Solver& s, int NEL, int material) {
  static const Format head("('0*** Error',' Yield stress 0 of bar material (',I2,')')");
  static const Format where("(' in beam element (',I5,')')");
  std::vector<std::string> records = format_records(head, std::initializer_list<FormatItem>{material});
  const std::vector<std::string> element = format_records(where, std::initializer_list<FormatItem>{NEL});
  records.insert(records.end(), element.begin(), element.end());
  error_stop(s, records);
}

// The (axial, shear) entries of a 4 by 4 matrix of the stress-point update under the beam condition:
// the top-left corner for KTYPEB 3, rows and columns 1 and 3 otherwise.
void beam_entries(Tangent2& D, const Matrix4& D4, int KTYPEB, double ratio) {
  if (KTYPEB == 3) {
    set_tangent(D, ratio * D4(1, 1), ratio * D4(2, 1), ratio * D4(1, 2), ratio * D4(2, 2));
  } else {
    set_tangent(D, ratio * D4(1, 1), ratio * D4(3, 1), ratio * D4(1, 3), ratio * D4(3, 3));
  }
}

// Whether a point of the stress-point update gives a kept stiffness its elastic matrix.
bool elastic_for_kept_stiffness(const BeamKernelContext& c, const MATCUR& mc, int code) {
  return c.step.kept_stiffness && softened_point(mc, code);
}

// The elastic moduli (axial, shear) of the cracking and crushing law under the beam condition.
std::array<double, 2> cracking_moduli(const MATCUR& mc, int KTYPEB, float k) {
  const double Eb = KTYPEB == 2 ? mc.E / (1.0 - mc.NU * mc.NU) : mc.E;
  return {Eb, std::fabs(static_cast<double>(k)) * Eb / (2.0 * (1.0 + mc.NU))};
}

void main_body_point(BeamKernelContext& c, int p, int r, double de, double dg, float k, Tangent2& D, int m,
                     Tangent2* stiffness) {
  Solver& s = c.s;
  MATCUR& mc = s.MATCUR;
  BSTATE& st = c.state;
  const int KTYPEB = s.CONTROL.KTYPEB;
  const int NLOPT = s.CONTROL.NLOPT;
  load_scaled(mc, s.MATTAB.BMAT[m], c.step);

  int code = static_cast<int>(st.sptm(1, p, r)) + 1;
  Vec4 SIG = {st.sptm(2, p, r), KTYPEB == 2 ? st.sptm(4, p, r) : 0.0F, st.sptm(3, p, r), 0.0};
  double TLIM = st.sptm(5, p, r);
  Vec4 EPS = {st.epsm(1, p, r), 0.0, st.epsm(2, p, r), 0.0};
  Vec4 DEPS = {de, 0.0, dg, 0.0};

  const int code_before = code;
  const Vec4 SIG_before = SIG;
  const Vec4 DEPS_whole = DEPS;
  const int n = section_sub_increments(code, mc.E, s.CONTROL.NLOPT, s.SUBINC.DEMAX, s.SUBINC.NSUBMAX, DEPS);
  const float HVALO1 = c.step.HVALO[0];
  const double ratio = HVALO1 == 0.0F ? 0.0 : static_cast<double>(c.step.HVAL[0]) / static_cast<double>(HVALO1);

  const bool cracking = mc.YTYPE == 1.0 && mc.CUTN == 0.0 && mc.CUTS == 0.0;
  Matrix4 D4;
  for (int i = 0; i < n; ++i) {
    if (cracking) {
      NDMATB(mc, code, EPS, DEPS, SIG, KTYPEB, D, NLOPT, TLIM, ratio, k);
    } else {
      section_stress_update(mc, code, EPS, DEPS, SIG, KTYPEB, D4, NLOPT, TLIM, k);
    }
  }
  if (!cracking) {
    // The uniaxial update returns its (axial, shear) tangent in the top-left corner; the others keep
    // the shear in row and column 3.
    beam_entries(D, D4, KTYPEB, ratio);
  }
  if (stiffness != nullptr) {
    *stiffness = D;
    if (cracking && c.step.kept_stiffness && mc.E != 0.0) {
      // The cracking and crushing law is stiffest on its elastic branch: a crushed or cracked point
      // answers a return to it with the elastic moduli.
      const auto [Eb, Gb] = cracking_moduli(mc, KTYPEB, k);
      set_tangent(*stiffness, ratio * Eb, 0.0, 0.0, ratio * Gb);
    } else if (!cracking && (elastic_for_kept_stiffness(c, mc, code) ||
                             (code == yield_shear && code_before == yield_shear &&
                              turns_inward(mc, SIG_before, DEPS_whole, KTYPEB)))) {
      // A point that a kept stiffness takes elastic, or that the step's increment took through the
      // elastic region to the far side of its yield surface.
      beam_entries(*stiffness, elastic_tangent(mc, KTYPEB), KTYPEB, ratio);
    }
  }
  st.sptm(1, p, r) = static_cast<float>(code - 1);
  st.sptm(2, p, r) = to_single(SIG[0]);
  st.sptm(3, p, r) = to_single(SIG[2]);
  st.sptm(4, p, r) = to_single(SIG[1]);
  st.sptm(5, p, r) = to_single(TLIM);
  st.epsm(1, p, r) = to_single(EPS[0]);
  st.epsm(2, p, r) = to_single(EPS[2]);
}

void von_mises_bar(BeamKernelContext& c, int p, int r, double de, double dg, float k, Tangent2& D, int mr,
                   Tangent2* stiffness) {
  BSTATE& st = c.state;
  load_scaled(c.s.MATCUR, c.s.MATTAB.RMAT[mr], c.step);
  double sigma = st.sptr(2, p, r);
  double tau = st.sptr(3, p, r);
  int IYLD = static_cast<int>(st.sptr(1, p, r)) + 1;
  bar_point_law(c, mr, c.s.MATCUR.E, de, dg, k, sigma, tau, IYLD, D, stiffness);
  st.sptr(1, p, r) = static_cast<float>(IYLD - 1);
  st.sptr(2, p, r) = to_single(sigma);
  st.sptr(3, p, r) = to_single(tau);
  st.epsr(1, p, r) = to_single(static_cast<double>(st.epsr(1, p, r)) + de);
  st.epsr(2, p, r) = to_single(static_cast<double>(st.epsr(2, p, r)) + dg);
}

void plane_stress_bar(BeamKernelContext& c, int p, int r, double de, double dg, float k, Tangent2& D, int mr,
                      Tangent2* stiffness) {
  Solver& s = c.s;
  MATCUR& mc = s.MATCUR;
  BSTATE& st = c.state;
  load_scaled(mc, s.MATTAB.RMAT[mr], c.step);
  int code = static_cast<int>(st.sptr(1, p, r)) + 1;
  Vec4 SIG = {st.sptr(2, p, r), 0.0, st.sptr(3, p, r), 0.0};
  Vec4 EPS = {st.epsr(1, p, r), 0.0, st.epsr(2, p, r), 0.0};
  Vec4 DEPS = {de, 0.0, dg, 0.0};
  double TLIM = no_tension_limit;
  Matrix4 D4;
  section_stress_update(mc, code, EPS, DEPS, SIG, 2, D4, s.CONTROL.NLOPT, TLIM, k);
  set_tangent(D, D4(1, 1), D4(3, 1), D4(1, 3), D4(3, 3));
  if (stiffness != nullptr) {
    *stiffness = D;
    if (elastic_for_kept_stiffness(c, mc, code)) beam_entries(*stiffness, elastic_tangent(mc, 2), 2, 1.0);
  }
  st.sptr(1, p, r) = static_cast<float>(code - 1);
  st.sptr(2, p, r) = to_single(SIG[0]);
  st.sptr(3, p, r) = to_single(SIG[2]);
  st.epsr(1, p, r) = to_single(EPS[0]);
  st.epsr(2, p, r) = to_single(EPS[2]);
}

}  // namespace

int section_sub_increments(int code, double E, int NLOPT, float DEMAX, int NSUBMAX, Vec4& DEPS) {
  if (code == yield_tension_cut || E == 0.0 || linear_material(NLOPT) || !(DEMAX > 0.0F)) return 1;
  double largest = 0.0;
  for (const double d : DEPS) largest = std::max(largest, std::fabs(d));
  const int n = sub_increment_count(largest, DEMAX, NSUBMAX);
  for (double& d : DEPS) d = to_single(d / n);
  return n;
}

void bar_point_law(BeamKernelContext& c, int mr, double E, double de, double dg, float k, double& sigma, double& tau,
                   int& IYLD, Tangent2& D, Tangent2* stiffness) {
  Solver& s = c.s;
  const MaterialRow& row = s.MATTAB.RMAT[mr];
  const double sy = row[5];
  const double nu = row[1];
  const double YTYPE = row[2];
  const int NLOPT = s.CONTROL.NLOPT;
  if (!linear_material(NLOPT) && YTYPE != -1.0 && sy == 0.0) zero_yield_stress_stop(s, c.record.NEL, mr);
  if (E == 0.0) {
    // A bar material not present: no stiffness and the stress as it stands.
    set_tangent(D, 0.0, 0.0, 0.0, 0.0);
    if (stiffness != nullptr) *stiffness = D;
    return;
  }
  VMISE(IYLD, de, dg, sigma, tau, E, nu, sy, D, NLOPT, YTYPE, k);
  if (stiffness == nullptr) return;
  *stiffness = D;
  if (c.step.kept_stiffness && IYLD == 2) {
    // A yielding bar unloads elastically.
    set_tangent(*stiffness, E, 0.0, 0.0, std::fabs(static_cast<double>(k)) * E / (2.0 * (1.0 + nu)));
  }
}

void MODLB(BeamKernelContext& c, int MODE, int p, int r, double de, double dg, float k, Tangent2& D, int m,
           int mr, Tangent2* stiffness) {
  switch (MODE) {
    case 1: main_body_point(c, p, r, de, dg, k, D, m, stiffness); break;
    case 2: von_mises_bar(c, p, r, de, dg, k, D, mr, stiffness); break;
    default: plane_stress_bar(c, p, r, de, dg, k, D, mr, stiffness); break;
  }
}

void NDMATB(const MATCUR& mc, int& IYLD, Vec4& EPS, const Vec4& DEPS, Vec4& SIG, int KTYPEB, Tangent2& D,
            int NLOPT, double& TLIM, double c, float k) {
  const auto [Eb, Gb] = cracking_moduli(mc, KTYPEB, k);
  const double phi = std::asin(3.0 * mc.M / (mc.M + 6.0));
  const double ch = (3.0 - std::sin(phi)) * (mc.C + mc.K) / (6.0 * std::cos(phi));
  const double e = EPS[0] + DEPS[0];
  const double g = EPS[2] + DEPS[2];
  EPS = {e, 0.0, g, 0.0};
  double sigma = 0.0;
  double tau = 0.0;
  double Et = 0.0;
  double Gt = 0.0;
  MATBSS(NLOPT, Eb, Gb, TLIM, ch, phi, e, g, IYLD, sigma, tau, Et, Gt);
  SIG = {sigma, 0.0, tau, 0.0};
  set_tangent(D, c * Et, 0.0, 0.0, c * Gt);
}

void MATBSS(int NL, double E, double G, double& TLIM, double ch, double phi, double e, double g, int& IYLD,
            double& sigma, double& tau, double& Et, double& Gt) {
  if (NL == 0) {
    sigma = E * e;
    tau = G * g;
    Et = E;
    Gt = G;
    return;
  }
  const double sin_phi = std::sin(phi);
  const double cos_phi = std::cos(phi);
  double T = TLIM;
  if (E == 0.0) {
    // Material not present: its strengths are reached at no strain, and it carries nothing.
    sigma = 0.0;
    Et = 0.0;
  } else {
    const double fc = 2.0 * ch * cos_phi / (1.0 - sin_phi);
    const double et = 2.0 * ch * cos_phi / ((1.0 + sin_phi) * E);
    if (e < -fc / E) {
      sigma = -fc;
      Et = 0.0;
    } else if (e < 0.0) {
      sigma = E * e;
      Et = E;
    } else if (e < et) {
      sigma = TLIM * e / et;
      Et = TLIM / et;
    } else {
      // Cracked: the tension limit is lost for good.
      TLIM = 0.0;
      T = 0.0;
      sigma = 0.0;
      Et = 0.0;
    }
  }
  const double tau_max = std::max(0.0, (1.0 + sin_phi) * T / (2.0 * cos_phi) - std::tan(phi) * sigma);
  // tau_max / G > |g|, written without the division so that a section without shear stiffness
  // keeps a defined state.
  if (tau_max > G * std::fabs(g)) {
    IYLD = 1;
    tau = G * g;
    Gt = G;
  } else {
    IYLD = 2;
    tau = std::copysign(tau_max, g);
    Gt = 0.0;
  }
  if (std::fabs(g) < 1e-20) tau = 0.0;
}

double von_mises_fraction(double sigma, double tau, double dse, double dte, double sy) {
  const double f0 = sigma * sigma + 3.0 * tau * tau - sy * sy;
  const double B = dse * dse + 3.0 * dte * dte;
  const double beta = (dse * sigma + 3.0 * dte * tau) / B;
  return std::sqrt(beta * beta - f0 / B) - beta;
}

void VMISE(int& IYLD, double de, double dg, double& sigma, double& tau, double E, double nu, double sy,
           Tangent2& D, int NLOPT, double YTYPE, float k) {
  const double G = std::fabs(static_cast<double>(k)) * E / (2.0 * (1.0 + nu));
  const double dse = E * de;
  const double dte = G * dg;
  const double s1 = sigma + dse;
  const double t1 = tau + dte;
  if (linear_material(NLOPT) || YTYPE == -1.0 || s1 * s1 + 3.0 * t1 * t1 - sy * sy < 0.0) {
    sigma = s1;
    tau = t1;
    IYLD = 1;
    set_tangent(D, E, 0.0, 0.0, G);
    return;
  }
  double de_rest = de;
  double dg_rest = dg;
  if (sigma * sigma + 3.0 * tau * tau - sy * sy < 0.0) {
    // From inside the surface: the part of the increment up to it is elastic.
    const double a = von_mises_fraction(sigma, tau, dse, dte, sy);
    sigma += a * dse;
    tau += a * dte;
    de_rest = de * (1.0 - a);
    dg_rest = dg * (1.0 - a);
  } else if (dse * sigma + 3.0 * dte * tau < 0.0) {
    // From the surface into it and out past its far side (a reversal within one increment): the
    // part of the increment across the elastic range is elastic, the rest yields on the far side.
    const double a = von_mises_fraction(sigma, tau, dse, dte, sy);
    if (a > 0.0 && a < 1.0) {
      sigma += a * dse;
      tau += a * dte;
      de_rest = de * (1.0 - a);
      dg_rest = dg * (1.0 - a);
    }
  }
  IYLD = 2;
  von_mises_flow(sigma, tau, E * de_rest, G * dg_rest, E, G, sy);
  VDPMX(sigma, tau, E, nu, sy, D, k);
}

void von_mises_flow(double& sigma, double& tau, double dse, double dte, double E, double G, double sy) {
  // With x = sigma and y = sqrt(3) tau the surface is the circle of radius R = sy, and the elastic
  // stress rates over the increment (time t from 0 to 1) are a = dse and b = sqrt(3) dte. The
  // plastic strain flows along the normal (2 sigma, 6 tau), so that on the circle the point turns
  // towards the angle theta* of (A, B) = (6 G a, 2 E b), where it flows in the direction of the
  // strain. With phi = theta* - theta the angle still to go and Q(theta) = 2E cos^2 + 6G sin^2,
  //   dphi/dt = -M sin(phi) / (R Q),  M = |(A, B)|,
  // and H(phi) = Q(theta*) ln tan(|phi|/2) + 2 (E - 3G) cos(2 theta* - phi) falls by M/R over the
  // increment. In u = ln tan(|phi|/2) H rises at the rate Q, between 2E and 6G, so that a safeguarded
  // Newton iteration on u finds the end to rounding. The result of an increment is then that of any
  // split of it into pieces.
  const double R = std::fabs(sy);
  const double a = dse;
  const double b = std::sqrt(3.0) * dte;
  const double A = 6.0 * G * a;
  const double B = 2.0 * E * b;
  const double M = std::hypot(A, B);
  const double x0 = sigma;
  const double y0 = std::sqrt(3.0) * tau;
  if (M == 0.0 || R == 0.0 || (x0 == 0.0 && y0 == 0.0)) return;
  const double c_star = A / M;
  const double s_star = B / M;
  // The signed angle from the point to theta*.
  const double phi0 = std::atan2(s_star * x0 - c_star * y0, c_star * x0 + s_star * y0);
  const double sign = phi0 < 0.0 ? -1.0 : 1.0;
  const double psi0 = std::fabs(phi0);
  const double cos2_star = c_star * c_star - s_star * s_star;
  const double sin2_star = 2.0 * s_star * c_star;
  const double P = E + 3.0 * G;
  const double Delta = E - 3.0 * G;
  const double Q_star = P + Delta * cos2_star;
  // H at u, with psi = 2 atan(e^u); and its rate Q at the angle theta* - sign psi.
  const auto H = [&](double u, double& rate) {
    const double psi = 2.0 * std::atan(std::exp(u));
    const double c = std::cos(psi);
    const double s = std::sin(psi);
    // cos(2 theta* - sign psi) and cos(2 theta* - 2 sign psi).
    const double cos_one = cos2_star * c + sign * sin2_star * s;
    const double cos_two = cos2_star * (c * c - s * s) + sign * sin2_star * 2.0 * s * c;
    rate = P + Delta * cos_two;
    return Q_star * u + 2.0 * Delta * cos_one;
  };
  double psi1 = 0.0;
  if (psi0 > 0.0) {
    const double u0 = std::log(std::tan(psi0 / 2.0));
    double rate = 0.0;
    const double drop = M / R;
    const double goal = H(u0, rate) - drop;
    const double fast = std::max(2.0 * E, 6.0 * G);
    const double slow = std::min(2.0 * E, 6.0 * G);
    // H falls by drop over a stretch of u between drop/fast and drop/slow.
    double high = u0 - drop / fast;
    double low = u0 - drop / slow;
    double u = u0 - drop / Q_star;
    const double eps = 2.0 * std::numeric_limits<double>::epsilon();
    for (int i = 0; i < 100; ++i) {
      const double f = H(u, rate) - goal;
      if (f == 0.0) break;
      if (f > 0.0) {
        high = u;
      } else {
        low = u;
      }
      double next = u - f / rate;
      if (!(next > low && next < high)) next = 0.5 * (low + high);
      const bool done = std::fabs(next - u) <= eps * std::max(1.0, std::fabs(u));
      u = next;
      if (done) break;
    }
    psi1 = 2.0 * std::atan(std::exp(u));
  }
  // The end point: theta1 = theta* - sign psi1 on the circle.
  const double c1 = std::cos(psi1);
  const double s1 = std::sin(psi1);
  // (Adding 0 turns a negative zero into a plain one.)
  sigma = R * (c_star * c1 + sign * s_star * s1) + 0.0;
  tau = R * (s_star * c1 - sign * c_star * s1) / std::sqrt(3.0) + 0.0;
}

void VDPMX(double sigma, double tau, double E, double nu, double sy, Tangent2& D, float k) {
  // Components in the order x, xy, y, z.
  constexpr int x = 0, xy = 1, y = 2, z = 3;
  const double G2 = E / (1.0 + nu);
  const double b = 1.5 / (sy * sy);
  const std::array<double, 4> dev = {2.0 * sigma / 3.0, tau, -sigma / 3.0, -sigma / 3.0};
  const double diagonal = (1.0 - nu) / (1.0 - 2.0 * nu);
  const double between = nu / (1.0 - 2.0 * nu);
  std::array<std::array<double, 4>, 4> M{};
  for (const int i : {x, y, z}) {
    for (const int j : {x, y, z}) M[i][j] = G2 * ((i == j ? diagonal : between) - b * dev[i] * dev[j]);
    M[i][xy] = G2 * (-b * dev[i] * tau);
    M[xy][i] = M[i][xy];
  }
  M[xy][xy] = G2 * (0.5 - b * tau * tau);
  // The lateral directions are stress-free: eliminate z, then y.
  for (const int out : {z, y}) {
    for (int i = 0; i < out; ++i) {
      for (int j = 0; j < out; ++j) M[i][j] -= M[i][out] * M[out][j] / M[out][out];
    }
  }
  const double shear = std::fabs(static_cast<double>(k));
  set_tangent(D, M[x][x], shear * M[x][xy], shear * M[x][xy], M[xy][xy]);
}

}  // namespace kolv
