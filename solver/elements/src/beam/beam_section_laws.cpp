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
void load_scaled(MATCUR& mc, const MaterialRow& row, const ElementStep& step) {
  mc.load(row);
  mc.E = static_cast<double>(row[0]) * static_cast<double>(step.HVALO[0]);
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

}  // namespace kolv
