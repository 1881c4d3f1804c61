// MATPC: the material point driver of the continuum elements.

#include "solver/material_point.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "solver/array_utilities.hpp"
#include "solver/increment_subdivision.hpp"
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

// Whether the leading n by n block of D is positive semi-definite, to a tolerance of a millionth of
// the scale (an elastic stiffness), by a Cholesky factorisation.
bool positive_semidefinite(const Matrix4& D, std::size_t n, double scale) {
  const double tolerance = 1e-6 * std::fabs(scale);
  std::array<double, 16> L{};
  for (std::size_t j = 0; j < n; ++j) {
    double pivot = D.v[4 * j + j];
    for (std::size_t k = 0; k < j; ++k) pivot -= L[4 * k + j] * L[4 * k + j];
    if (!(pivot >= -tolerance)) return false;
    const double root = pivot > tolerance ? std::sqrt(pivot) : 0.0;
    L[4 * j + j] = root;
    for (std::size_t i = j + 1; i < n; ++i) {
      double v = D.v[4 * j + i];
      for (std::size_t k = 0; k < j; ++k) v -= L[4 * k + i] * L[4 * k + j];
      if (root == 0.0) {
        if (std::fabs(v) > tolerance) return false;
        L[4 * j + i] = 0.0;
      } else {
        L[4 * j + i] = v / root;
      }
    }
  }
  return true;
}

// The tangent of the point's integration over the step: the change of the stress that n
// sub-increments of `increment` give from the start with each in-plane strain component (and the
// hoop strain in axisymmetric analysis), by central differences, made symmetric; the out-of-plane
// row and column are those of the continuum tangent D. With the whole step integrated from its
// start, the iterations of a step converge only on a stiffness consistent with that integration:
// the continuum tangent at the end of the explicit sub-steps is softer or stiffer by as much as
// the plastic flow of the step turns the flow direction.
Matrix4 integration_tangent(const MATCUR& mc, const PointStart& start, const Vec4& increment, int n, int KTYPE,
                            int NLOPT, const Matrix4& D) {
  const std::size_t components = KTYPE == 0 ? 4 : 3;
  double scale = 0.0;
  for (const double d : increment) scale = std::max(scale, std::fabs(d));
  // A thousandth of a microstrain, or a millionth of the increment.
  const double h = std::max(1e-6 * scale * n, 1e-9);
  Matrix4 tangent = D;
  for (std::size_t j = 0; j < components; ++j) {
    std::array<Vec4, 2> stress{};
    for (const int side : {0, 1}) {
      MATCUR m = mc;
      int IYLD = start.IYLD;
      Vec4 EPS = start.EPS;
      Vec4 SIG = start.SIG;
      double TLIM = start.TLIM;
      Vec4 step = increment;
      step[j] += (side == 0 ? h : -h) / n;
      Matrix4 scratch;
      for (int k = 0; k < n; ++k) {
        Vec4 DEPS = step;
        MAT2D(m, IYLD, EPS, DEPS, SIG, KTYPE, scratch, NLOPT, TLIM, 1.0);
      }
      stress[static_cast<std::size_t>(side)] = SIG;
    }
    for (std::size_t i = 0; i < components; ++i) {
      tangent.v[4 * j + i] = (stress[0][i] - stress[1][i]) / (2.0 * h);
    }
  }
  for (std::size_t i = 0; i < components; ++i) {
    for (std::size_t j = i + 1; j < components; ++j) {
      const double mean = (tangent.v[4 * j + i] + tangent.v[4 * i + j]) / 2.0;
      tangent.v[4 * j + i] = mean;
      tangent.v[4 * i + j] = mean;
    }
  }
  // Far beyond the surface, as an iterate past a collapse load lands, the explicit sub-steps of a
  // huge increment give no useful derivative: a tangent that is not positive semi-definite (a
  // point cannot gain energy from a strain) yields to the continuum tangent.
  if (!positive_semidefinite(tangent, components, mc.D11)) return D;
  return tangent;
}

}  // namespace

int sub_increment_count(double m, float DEMAX, int NSUBMAX) {
  const int largest = std::max(NSUBMAX, 1);
  const double ratio = m / static_cast<double>(DEMAX);
  // Compared before rounding, so that a huge or undefined ratio never reaches the conversion.
  if (!(ratio < static_cast<double>(largest))) return largest;
  return std::clamp(static_cast<int>(std::round(ratio)), 1, largest);
}

namespace {

std::vector<std::string> non_finite_records(const std::string& what, const MaterialPointName& point) {
  static const Format head("('0*** Error',1X,A,' is not finite in Element (',I5,')')");
  static const Format integration_point("(' at integration point (',I1,',',I1,')')");
  static const Format corner_point("(' at corner point ',I1)");
  std::vector<std::string> records = format_records(head, std::initializer_list<FormatItem>{what, point.NEL});
  const std::vector<std::string> where =
      point.K == 0 ? format_records(integration_point, std::initializer_list<FormatItem>{point.I, point.J})
                   : format_records(corner_point, std::initializer_list<FormatItem>{point.K});
  records.insert(records.end(), where.begin(), where.end());
  return records;
}

}  // namespace

NonFinitePoint::NonFinitePoint(const std::string& what, const MaterialPointName& point)
    : std::runtime_error(what + " is not finite in element " + std::to_string(point.NEL)),
      records_(non_finite_records(what, point)) {}

void MATPC(MATCUR& mc, const MaterialPointSettings& settings, const MaterialPointName& point,
           const MaterialPointInput& in, PointState state, float YPT, const std::array<double, 5>& DE, Matrix4& D,
           int NKOARG, Matrix4* stiffness) {
  using namespace point_word;
  const int KTYPE = settings.KTYPE;
  const int NLOPT = settings.NLOPT;
  std::span<float, 9> record = state.record;

  // Pore pressure below the water table (none at the level itself).
  const float level = settings.water_level;
  const float pp_single = YPT < level ? -(level - YPT) * in.pore_water_factor : 0.0F;
  record[PPORE] = pp_single;
  const double pp = pp_single;

  int IYLD = static_cast<int>(record[YFLAG]) + 1;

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
    // The pass of step 1 of the initial-stress procedure forms the stiffness under which the
    // weight is solved, and the initial-stress pass that follows turns that solution into stresses
    // elastically: both take the material as elastic. Under the material law a point of zero
    // stress on the yield surface (the apex of a material without cohesion) would give a plastic
    // stiffness, and one below the water table, under the effective tension of its pore pressure,
    // a cut-off stiffness: the weight's displacements, and so the stresses, would come out too
    // large.
    const int nl = settings.weight_step ? 0 : NLOPT;
    int n = 1;
    const float DEMAX = settings.DEMAX;
    if (IYLD != yield_tension_cut && mc.E != 0.0 && !linear_material(nl) && DEMAX > 0.0F) {
      double m = 0.0;
      for (double d : DEPS) m = std::max(m, std::fabs(d));
      n = sub_increment_count(m, DEMAX, settings.NSUBMAX);
      for (double& d : DEPS) d /= n;
    }
    const PointStart start{IYLD, EPS, SIG, tension_limit};
    const Vec4 increment = DEPS;
    const Vec4 step_increment = {DEPS[0] * n, DEPS[1] * n, DEPS[2] * n, DEPS[3] * n};
    // An elastic point whose whole increment ends inside the surface and below the tension limit
    // stays inside all along (the elastic region is convex): one update takes the whole of it.
    bool whole = false;
    if (n > 1 && IYLD == yield_elastic) {
      MATCUR m = mc;
      int IYLD1 = IYLD;
      Vec4 EPS1 = EPS;
      Vec4 SIG1 = SIG;
      Vec4 DEPS1 = step_increment;
      double TLIM1 = tension_limit;
      Matrix4 D1;
      MAT2D(m, IYLD1, EPS1, DEPS1, SIG1, KTYPE, D1, nl, TLIM1, 1.0);
      if (IYLD1 == yield_elastic) {
        whole = true;
        mc = m;
        IYLD = IYLD1;
        EPS = EPS1;
        SIG = SIG1;
        tension_limit = TLIM1;
        D = D1;
      }
    }
    for (int k = 0; k < n && !whole; ++k) MAT2D(mc, IYLD, EPS, DEPS, SIG, KTYPE, D, nl, tension_limit, 1.0);
    // The stiffness of a point in plastic flow: the tangent of its integration over the step, or
    // its elastic matrix when the step's increment took it through the elastic region.
    std::optional<Matrix4> consistent;
    if (stiffness != nullptr && settings.forming && IYLD == yield_shear && !in.kept_stiffness) {
      if (start.IYLD == yield_shear && turns_inward(mc, start.SIG, step_increment, KTYPE)) {
        consistent = elastic_tangent(mc, KTYPE);
      } else {
        consistent = integration_tangent(mc, start, increment, n, KTYPE, nl, D);
      }
    }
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
        *stiffness = consistent ? *consistent : D;
        if (consistent && r != 1.0) {
          for (double& d : stiffness->v) d *= r;
        }
      }
    }
    store_total_stress(record, SIG, pp);
  }
  record[TLIM] = static_cast<float>(tension_limit);
  record[YFLAG] = static_cast<float>(IYLD - 1);

  for (std::size_t w : {SXX, SYY, SXY, SZZ}) {
    if (!std::isfinite(record[w])) throw NonFinitePoint("Stress", point);
  }
}

}  // namespace kolv
