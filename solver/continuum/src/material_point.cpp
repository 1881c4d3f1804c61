// MATPC: the material point driver of the continuum elements.

#include "solver/material_point.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "solver/array_utilities.hpp"
#include "solver/soil_model.hpp"

namespace kolv {

namespace {

bool linear_material(int NLOPT) { return NLOPT == 0 || NLOPT == 2; }

// Stores the effective stress with the pore pressure added to its normal components (words SXX to
// SZZ, in the order of the stress vector).
void store_total_stress(std::span<float, 9> record, const Vec4& SIG, double pp) {
  const Vec4 total = {SIG[0] + pp, SIG[1] + pp, SIG[2], SIG[3] + pp};
  VVCOPY(record.subspan(point_word::SXX, 4), total, 4);
}

}  // namespace

int sub_increment_count(double m, float DEMAX, int NSUBMAX) {
  const int largest = std::max(NSUBMAX, 1);
  const double ratio = m / static_cast<double>(DEMAX);
  // Compared before rounding, so that a huge or undefined ratio never reaches the conversion.
  if (!(ratio < static_cast<double>(largest))) return largest;
  return std::clamp(static_cast<int>(std::round(ratio)), 1, largest);
}

void non_finite_stop(Solver& s, std::string_view what, const MaterialPointName& point) {
  static const Format head("('0*** Error',1X,A,' is not finite in Element (',I5,')')");
  static const Format integration_point("(' at integration point (',I1,',',I1,')')");
  static const Format corner_point("(' at corner point ',I1)");
  std::vector<std::string> records = format_records(head, std::initializer_list<FormatItem>{what, point.NEL});
  const std::vector<std::string> where =
      point.K == 0 ? format_records(integration_point, std::initializer_list<FormatItem>{point.I, point.J})
                   : format_records(corner_point, std::initializer_list<FormatItem>{point.K});
  records.insert(records.end(), where.begin(), where.end());
  error_stop(s, records);
}

void MATPC(Solver& s, const MaterialPointName& point, const MaterialPointInput& in, PointState state, float YPT,
           const std::array<double, 5>& DE, Matrix4& D, int NKOARG, Matrix4* stiffness) {
  using namespace point_word;
  const int KTYPE = s.CONTROL.KTYPE;
  const int NLOPT = s.CONTROL.NLOPT;
  std::span<float, 9> record = state.record;

  // Pore pressure below the water table (none at the level itself).
  const float level = s.WTAB[0];
  const float pp_single = YPT < level ? -(level - YPT) * in.pore_water_factor : 0.0F;
  record[PPORE] = pp_single;
  const double pp = pp_single;

  int IYLD = static_cast<int>(record[YFLAG]) + 1;

  MATCUR& mc = s.MATCUR;
  mc.load(in.material);
  mc.E = static_cast<double>(in.material[0]) * static_cast<double>(in.HVALO1);

  // The increment; the stored strain takes it at once.
  Vec4 DEPS = {DE[0], DE[1], DE[2] + DE[3], KTYPE == 0 ? DE[4] : 0.0};
  Vec4 EPS{};
  Vec4 strain_after{};
  for (std::size_t i = 0; i < 4; ++i) {
    EPS[i] = state.strain[i];
    strain_after[i] = EPS[i] + DEPS[i];
  }
  VVCOPY(state.strain, strain_after, 4);
  if (in.heated) {
    const double thermal = in.EPST0;
    DEPS[0] -= thermal;
    DEPS[1] -= thermal;
    DEPS[3] -= thermal;
  }

  Vec4 SIG = {record[SXX] - pp, record[SYY] - pp, static_cast<double>(record[SXY]), record[SZZ] - pp};
  double tension_limit = record[TLIM];

  if (NKOARG > 0) {
    // Initial-stress pass: one elastic update with the whole increment.
    MAT2D(mc, IYLD, EPS, DEPS, SIG, KTYPE, D, 0, tension_limit, 1.0);
    store_total_stress(record, SIG, pp);
    if (NKOARG == 2) {
      const double k0 = in.material[10];
      const Vec4 lateral = {k0 * SIG[1], SIG[1], 0.0, k0 * SIG[1]};
      store_total_stress(record, lateral, pp);
    }
    if (stiffness != nullptr) *stiffness = D;
  } else {
    int n = 1;
    const float DEMAX = s.SUBINC.DEMAX;
    if (IYLD != yield_tension_cut && mc.E != 0.0 && !linear_material(NLOPT) && DEMAX > 0.0F) {
      double m = 0.0;
      for (double d : DEPS) m = std::max(m, std::fabs(d));
      n = sub_increment_count(m, DEMAX, s.SUBINC.NSUBMAX);
      for (double& d : DEPS) d /= n;
    }
    for (int k = 0; k < n; ++k) MAT2D(mc, IYLD, EPS, DEPS, SIG, KTYPE, D, NLOPT, tension_limit, 1.0);

    // At a new step the stresses were formed with the modulus of the previous step; the tangent of
    // this iteration carries the modulus of the current one.
    const double r = in.ITER != 1                ? 1.0
                     : in.HVALO1 == 0.0F         ? 0.0
                                                 : static_cast<double>(in.HVAL1) / static_cast<double>(in.HVALO1);
    if (r != 1.0) {
      for (double& d : D.v) d *= r;
    }
    if (stiffness != nullptr) {
      // A kept stiffness must not be softer than the point's response to unloading: a yielding or
      // cut point gives it its elastic matrix, with the same modulus ratio.
      if (in.kept_stiffness && softened_point(mc, IYLD)) {
        *stiffness = elastic_tangent(mc, KTYPE);
        if (r != 1.0) {
          for (double& d : stiffness->v) d *= r;
        }
      } else {
        *stiffness = D;
      }
    }
    store_total_stress(record, SIG, pp);
  }
  record[TLIM] = static_cast<float>(tension_limit);
  record[YFLAG] = static_cast<float>(IYLD - 1);

  for (std::size_t w : {SXX, SYY, SXY, SZZ}) {
    if (!std::isfinite(record[w])) non_finite_stop(s, "Stress", point);
  }
}

}  // namespace kolv
