// The step-range test and the convergence test of the iterations.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// Decides whether the iterations of a step have settled and whether a step falls in the chosen
// step ranges. CONVCK takes its measure from correction_size, and the sign of TOL picks it: above
// 0 the ratio of two Euclidean norms, otherwise the largest absolute correction against |TOL|.
// force_balance, contraction_rate and balance_confirms serve a second test, on the residual forces
// and the error still to come. Trace lines pass through the shared MSGLIN buffer to DEB_GL.
constexpr float zero_norm = 1.0E-20F;

void convergence_trace(Solver& s, const char* format, int ITER, float value) {
  if (s.debug.DBGCONV != 1) return;
  const Format f(format);
  const FormatItem items[] = {ITER, value};
  s.MSGLIN.set(0, format_records(f, items).front());
  DEB_GL(s, 1);
}

}  // namespace

// ICONV is 0 when no ranges are set or KSTEP lies in one of them, ends included, and 1 otherwise.
// A range of 2.9 to 5.9 covers steps 2 to 5.
void CKRANGE(Solver& s, int KSTEP, int& ICONV) {
  const CONTROL& c = s.CONTROL;
  if (c.IRANGE == 0 || c.NRANGE == 0) {
    ICONV = 0;
    return;
  }
  ICONV = 1;
  if (c.IRANGE != 1) return;
  for (int k = 0; k < c.NRANGE; ++k) {
    const auto& range = c.RANGES[static_cast<std::size_t>(k)];
    // The bounds count after truncation towards zero.
    if (std::trunc(range[0]) <= static_cast<float>(KSTEP) && static_cast<float>(KSTEP) <= std::trunc(range[1])) {
      ICONV = 0;
      return;
    }
  }
}

CorrectionSize correction_size(int NEQ, std::span<const float> DU, std::span<const float> TU, float TOL) {
  const auto n = static_cast<std::size_t>(std::max(NEQ, 0));
  CorrectionSize size;
  if (TOL > 0.0F) {
    float a = 0.0F;
    float b = 0.0F;
    for (std::size_t i = 0; i < n; ++i) {
      a = a + DU[i] * DU[i];
      b = b + TU[i] * TU[i];
    }
    size.correction = std::sqrt(a);
    size.displacement = std::sqrt(b);
    return size;
  }
  // With no equations m stays -1, which CONVCK's largest-correction test accepts.
  float m = -1.0F;
  float u = 0.0F;
  for (std::size_t i = 0; i < n; ++i) {
    // A value that is not a number never compares greater: it is carried on explicitly.
    const float d = std::fabs(DU[i]);
    // The argument order matters: once m is not a number, std::max(m, d) returns m again, so
    // CONVCK still sees it.
    m = std::isnan(d) ? d : std::max(m, d);
    u = std::max(u, std::fabs(TU[i]));
  }
  size.correction = m;
  size.displacement = u;
  return size;
}

ForceBalance force_balance(std::span<const double> residual, std::span<const double> scale,
                           std::span<const int> replaced_equations) {
  const std::size_t n = std::min(residual.size(), scale.size());
  std::vector<char> replaced;
  if (!replaced_equations.empty()) {
    replaced.assign(n, 0);
    for (const int e : replaced_equations) {
      // Equation numbers count from 1; those outside 1 to n are skipped.
      if (e >= 1 && static_cast<std::size_t>(e) <= n) replaced[static_cast<std::size_t>(e - 1)] = 1;
    }
  }
  double r = 0.0;
  double f = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!replaced.empty() && replaced[i] != 0) continue;
    r += residual[i] * residual[i];
    f += scale[i] * scale[i];
  }
  return {std::sqrt(r), std::sqrt(f)};
}

double contraction_rate(std::span<const float> corrections) {
  const std::size_t n = corrections.size();
  if (n < 2) return 0.0;
  const std::size_t m = std::min<std::size_t>(5, n - 1);
  const double last = corrections[n - 1];
  const double earlier = corrections[n - 1 - m];
  if (!(earlier > 0.0)) return last > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
  // This is the mean factor per iteration over the last m steps: corrections 1, 0.5, 0.25 give m =
  // 2 and (0.25 / 1)^(1/2) = 0.5.
  return std::pow(last / earlier, 1.0 / static_cast<double>(m));
}

double force_tolerance(float TOL) {
  return TOL > 0.0F ? std::max(static_cast<double>(TOL), 1.0E-5) : 1.0E-3;
}

bool balance_confirms(const StepMeasures& m, float TOL, float tested_value) {
  const bool balanced =
      m.scale > 0.0 ? m.residual <= force_tolerance(TOL) * m.scale : m.residual == 0.0;
  if (!balanced) return false;
  const double value = tested_value;
  if (TOL > 0.0F && value <= 1.0E-6) return true;
  const double rate = contraction_rate(m.corrections);
  // The negated comparison also refuses a rate that is not a number, and it keeps the divisor
  // below positive.
  if (!(rate < 1.0)) return false;
  // The corrections still to come are summed as a geometric series: a value of 0.001 at rate 0.5
  // counts as 0.002.
  return value / (1.0 - rate) <= std::fabs(static_cast<double>(TOL));
}

void balance_trace(Solver& s, int ITER, const StepMeasures& m) {
  const float ratio = m.scale > 0.0 ? static_cast<float>(m.residual / m.scale) : 0.0F;
  convergence_trace(s, "(' ITERATION NO. = ',I5,' FORCE RATIO = ',E12.5)", ITER, ratio);
}

void CONVCK(Solver& s, int NEQ, std::span<const float> DU, std::span<const float> TU, int ITER, int NITER, float TOL,
            int& ICONV, int ISCHEME) {
  ICONV = 0;
  if (NITER <= 1 || (ISCHEME == -1 && ITER <= 2)) return;
  const CorrectionSize size = correction_size(NEQ, DU, TU, TOL);
  if (TOL > 0.0F) {
    const float a = size.correction;
    const float b = size.displacement;
    if (!std::isfinite(a) || !std::isfinite(b)) not_finite(s, "THE NORM OF THE DISPLACEMENTS", s.STEPVAR.KSTEP, ITER);
    // A displacement norm near zero gives no usable ratio, so ICONV stays 0 and the iterations go
    // on.
    if (b <= zero_norm) return;
    const float r = a / b;
    convergence_trace(s, "(' ITERATION NO. = ',I5,' RATIO (DU/U) = ',E12.5)", ITER, r);
    if (TOL >= r) ICONV = 1;
    return;
  }
  const float m = size.correction;
  if (!std::isfinite(m)) not_finite(s, "THE DISPLACEMENT CORRECTION", s.STEPVAR.KSTEP, ITER);
  convergence_trace(s, "(' ITERATION NO. = ',I5,' MAX UI = ',E12.5)", ITER, m);
  if (std::fabs(TOL) >= m) ICONV = 1;
}

void not_finite(Solver& s, const std::string& what, int KSTEP, int ITER) {
  error_stop(s, {" " + what + " IS NOT FINITE",
                 " AT LOAD STEP " + std::to_string(KSTEP) + ", ITERATION " + std::to_string(ITER)});
}

}  // namespace kolv
