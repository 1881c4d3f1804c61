// The continuum block of the stress output: yield flags, stresses, factors of safety and strains of
// the integration points ("..\CONTSS.DAT") and of the corner points ("..\CONTSSN.DAT"); the
// continuum block of the history output, its first integration point ("..\THSTR.DAT").

#include <array>
#include <span>
#include <string>

#include "kolv/format.hpp"
#include "solver/continuum_package.hpp"
#include "solver/continuum_state.hpp"
#include "solver/factor_of_safety.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

constexpr int CONTSS = 4;
constexpr int CONTSSN = 40;

// The stress record (number, yield flag, four stresses, factor of safety) and the strain record
// (three strains) of one point.
void write_point_records(TextWriter& out, int number, float flag, const std::array<float, 4>& stress, float FS,
                         const std::array<float, 3>& strain) {
  static const Format stress_record("(7X,I2,F6.0,3X,4(E11.4,3X),F5.2)");
  static const Format strain_record("(18X,3(E11.4,3X))");
  out.write(stress_record, {number, flag, stress[0], stress[1], stress[2], stress[3], FS});
  out.write(strain_record, {strain[0], strain[1], strain[2]});
}

// One point: yield flag, stresses as stored and factor of safety, and strains exx, eyy, gxy.
void write_point(Solver& s, TextWriter& out, int number, std::span<const float, 9> point,
                 std::span<const float, 4> strain, std::span<const float> material, const MaterialPointName& name) {
  using namespace point_word;
  // The effective stress, compression positive, and the tension limit of the point.
  const float pp = point[PPORE];
  const Vec4 effective = {pp - point[SXX], pp - point[SYY], -point[SXY], pp - point[SZZ]};
  float FS = 0.0F;
  FACSAF(s, s.CONTROL.NLOPT, material, effective, FS, -static_cast<double>(point[TLIM]), name);
  write_point_records(out, number, point[YFLAG], {point[SXX], point[SYY], point[SXY], point[SZZ]}, FS,
                      {strain[0], strain[1], strain[2]});
}

// The joint layouts belong to joint elements; a continuum element's first material value is its
// modulus, whatever its value.
void refuse_joint(Solver& s, const ContinuumRecord& r, int element) {
  if (r.JCODE >= 0.0F) return;
  error_stop(s, {" THE STRESS OUTPUT OF JOINT ELEMENTS IS NOT BUILT YET",
                 " ELEMENT " + std::to_string(element) + " OF THE MODEL NEEDS IT"});
}

void blank_records(TextWriter& out, int n) {
  for (int i = 0; i < n; ++i) out.write_free({"  "});
}

}  // namespace

void continuum_block(Solver& s, const StressBlockCall& call) {
  static const Format element_number("(I5)");
  const ContinuumRecord& r = s.ELREC.continuum;
  TextWriter& points = s.result_unit(CONTSS);
  TextWriter& corners = s.result_unit(CONTSSN);
  int a = call.dummy ? s.ELREC.IPTLAST : r.IPT;
  if (a == 0) a = r.NGP;

  points.write(element_number, {call.element});
  if (call.inactive) {
    blank_records(points, 2 * a * a);
    corners.write(element_number, {call.element});
    blank_records(corners, 8);
    return;
  }
  refuse_joint(s, r, call.element);
  CSTATE state;
  unpack(call.state, state);
  const std::span<const float> material = s.MATTAB.CMAT[r.IMAT];
  int c = 0;
  for (int i = 1; i <= a; ++i) {
    for (int j = 1; j <= a; ++j) {
      ++c;
      write_point(s, points, c, state.point(i, j), state.point_strain(i, j), material,
                  MaterialPointName{call.element, 0, i, j});
    }
  }
  corners.write(element_number, {call.element});
  for (int k = 1; k <= 4; ++k) {
    write_point(s, corners, k, state.corner(k), state.corner_strain(k), material,
                MaterialPointName{call.element, k, 0, 0});
  }
}

void continuum_history(Solver& s, const StressBlockCall& call) {
  TextWriter& out = s.THSTR;
  if (call.inactive) {
    write_point_records(out, 1, 0.0F, {}, 0.0F, {});
    return;
  }
  const ContinuumRecord& r = s.ELREC.continuum;
  refuse_joint(s, r, call.element);
  CSTATE state;
  unpack(call.state, state);
  write_point(s, out, 1, state.point(1, 1), state.point_strain(1, 1), s.MATTAB.CMAT[r.IMAT],
              MaterialPointName{call.element, 0, 1, 1});
}

}  // namespace kolv
