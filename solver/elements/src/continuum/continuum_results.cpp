// The continuum block of the stress output: yield flags, stresses, factors of safety and strains of
// the integration points ("..\CONTSS.DAT") and of the corner points ("..\CONTSSN.DAT"); joint
// elements in the layouts of their formulations. The history block ("..\THSTR.DAT") is the point
// pair of the first integration point, made by the same code.

#include <span>
#include <string>

#include "continuum/non_finite_stop.hpp"
#include "kolv/format.hpp"
#include "solver/codes.hpp"
#include "solver/continuum_package.hpp"
#include "solver/continuum_state.hpp"
#include "solver/factor_of_safety.hpp"
#include "solver/joint_laws.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// The two records of a point pair.
const Format stress_record("(7X,I2,F6.0,3X,4(E11.4,3X),F5.2)");
const Format strain_record("(18X,3(E11.4,3X))");

// One point: its stress record (number, yield flag, stresses as stored, factor of safety) and its
// strain record (exx, eyy, gxy). A continuous joint's factor is its shear reserve.
void write_point(Solver& s, TextWriter& out, int number, std::span<const float, 9> point,
                 std::span<const float, 4> strain, std::span<const float> material, const MaterialPointName& name,
                 bool joint) {
  using namespace point_word;
  float FS = 0.0F;
  if (joint) {
    FS = joint_shear_reserve(material, s.CONTROL.NLOPT, point[SYY], point[SXY]);
  } else {
    // The effective stress, compression positive, and the tension limit of the point.
    const float pp = point[PPORE];
    const Vec4 effective = {pp - point[SXX], pp - point[SYY], -point[SXY], pp - point[SZZ]};
    FACSAF(s.MATCUR, s.CONTROL.NLOPT, material, effective, FS, -static_cast<double>(point[TLIM]), name);
  }
  out.write(stress_record, {number, point[YFLAG], point[SXX], point[SYY], point[SXY], point[SZZ], FS});
  out.write(strain_record, {strain[0], strain[1], strain[2]});
}

// The point pair of a two-strut joint (model code 2 or 3), the same at every point: the mean
// normal stress (and, for code 2, the mean tangential stress) of point (1, 1), and the strains of
// its strut 1.
void write_strut_joint_point(TextWriter& out, int number, const CSTATE& state, int model) {
  const std::span<const float, 9> point = state.point(1, 1);
  const std::span<const float, 4> strain = state.point_strain(1, 1);
  const float AVN = point[joint_word::AVN];
  if (model == 2) {
    out.write(stress_record, {number, 0.0F, 0.0F, AVN, point[joint_word::AVT], 0.0F, 0.0F});
    out.write(strain_record, {0.0F, strain[1], strain[0]});
  } else {
    out.write(stress_record, {number, 0.0F, 0.0F, AVN, 0.0F, 0.0F, 0.0F});
    out.write(strain_record, {0.0F, strain[0], 0.0F});
  }
}

// The material row of an element and its layout: the joint layouts belong to joint elements, chosen
// by the joint's model code as the joint kernel chooses its formulation; a continuum element's
// first material value is its modulus, whatever its value.
struct ElementLayout {
  std::span<const float> material;
  bool joint = false;
  int model = 0;
};

ElementLayout layout_of(Solver& s, const ContinuumRecord& r) {
  ElementLayout layout;
  layout.material = s.MATTAB.CMAT[r.IMAT];
  layout.joint = r.JCODE < 0.0F;
  layout.model = layout.joint ? static_cast<int>(layout.material[0]) : 0;
  return layout;
}

void blank_records(TextWriter& out, int n) {
  for (int i = 0; i < n; ++i) out.write_free({"  "});
}

}  // namespace

namespace {

void write_continuum_block(Solver& s, const StressBlockCall& call) {
  static const Format element_number("(I5)");
  const ContinuumRecord& r = s.ELREC.continuum;
  TextWriter& points = s.result_unit(unit::CONTSS);
  TextWriter& corners = s.result_unit(unit::CONTSSN);
  int a = call.dummy ? s.ELREC.IPTLAST : r.IPT;
  if (a == 0) a = r.NGP;

  points.write(element_number, {call.element});
  if (call.inactive) {
    blank_records(points, 2 * a * a);
    corners.write(element_number, {call.element});
    blank_records(corners, 8);
    return;
  }
  CSTATE state;
  unpack(call.state, state);
  const ElementLayout layout = layout_of(s, r);
  if (layout.model == 2 || layout.model == 3) {
    for (int c = 1; c <= a * a; ++c) write_strut_joint_point(points, c, state, layout.model);
    corners.write(element_number, {call.element});
    for (int k = 1; k <= 4; ++k) write_strut_joint_point(corners, k, state, layout.model);
    return;
  }
  int c = 0;
  for (int i = 1; i <= a; ++i) {
    for (int j = 1; j <= a; ++j) {
      ++c;
      write_point(s, points, c, state.point(i, j), state.point_strain(i, j), layout.material,
                  MaterialPointName{call.element, 0, i, j}, layout.joint);
    }
  }
  corners.write(element_number, {call.element});
  for (int k = 1; k <= 4; ++k) {
    write_point(s, corners, k, state.corner(k), state.corner_strain(k), layout.material,
                MaterialPointName{call.element, k, 0, 0}, layout.joint);
  }
}

void write_continuum_history(Solver& s, const StressBlockCall& call) {
  TextWriter& out = s.THSTR;
  if (call.inactive) {
    out.write(stress_record, {1, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F});
    out.write(strain_record, {0.0F, 0.0F, 0.0F});
    return;
  }
  CSTATE state;
  unpack(call.state, state);
  const ElementLayout layout = layout_of(s, s.ELREC.continuum);
  if (layout.model == 2 || layout.model == 3) {
    write_strut_joint_point(out, 1, state, layout.model);
    return;
  }
  write_point(s, out, 1, state.point(1, 1), state.point_strain(1, 1), layout.material,
              MaterialPointName{call.element, 0, 1, 1}, layout.joint);
}

}  // namespace

bool continuum_points_plastic(const ContinuumRecord& record, std::span<const std::byte> state) {
  if (record.NEL < 1 || record.JCODE < 0.0F) return false;
  CSTATE st;
  unpack(state, st);
  // Points a rule does not use stay elastic.
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      if (st.point(i, j)[point_word::YFLAG] != 0.0F) return true;
    }
  }
  return false;
}

// A point whose stress or factor of safety is not finite ends the run with the error stop.
void continuum_block(Solver& s, const StressBlockCall& call) {
  stopping_at_non_finite_points(s, [&] { write_continuum_block(s, call); });
}

void continuum_history(Solver& s, const StressBlockCall& call) {
  stopping_at_non_finite_points(s, [&] { write_continuum_history(s, call); });
}

}  // namespace kolv
