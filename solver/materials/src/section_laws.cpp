// The laws of a section point of the layered beams and shell strips: the cracking and crushing
// law of a main-body point and the von Mises law of a bar point, and the division of a section
// point's increment into sub-increments.

#include "solver/section_laws.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "solver/array_utilities.hpp"
#include "solver/material_point.hpp"
#include "solver/soil_model.hpp"

namespace kolv {

namespace {

bool linear_material(int NLOPT) { return NLOPT == 0 || NLOPT == 2; }

}  // namespace

void set_tangent(Tangent2& D, double D11, double D21, double D12, double D22) {
  D(1, 1) = D11;
  D(2, 1) = D21;
  D(1, 2) = D12;
  D(2, 2) = D22;
}

std::array<double, 2> cracking_moduli(const MATCUR& mc, int KTYPEB, float k) {
  const double Eb = KTYPEB == 2 ? mc.E / (1.0 - mc.NU * mc.NU) : mc.E;
  return {Eb, std::fabs(static_cast<double>(k)) * Eb / (2.0 * (1.0 + mc.NU))};
}

int section_sub_increments(int code, double E, int NLOPT, float DEMAX, int NSUBMAX, Vec4& DEPS) {
  if (code == yield_tension_cut || E == 0.0 || linear_material(NLOPT) || !(DEMAX > 0.0F)) return 1;
  double largest = 0.0;
  for (const double d : DEPS) largest = std::max(largest, std::fabs(d));
  const int n = sub_increment_count(largest, DEMAX, NSUBMAX);
  for (double& d : DEPS) d = to_single(d / n);
  return n;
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
