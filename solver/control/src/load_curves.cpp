// Load-time curves: the interval of a step on the time axis and the value of a curve there.

#include <stdexcept>
#include <string>

#include "kolv/format.hpp"
#include "load_curve_errors.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// Gives the value of a load curve at a step by linear interpolation between time points. GET_FR_TM
// cuts the value table and the time axis out of s.RB, using the offsets and counts in s.SIZES,
// which must be set beforehand. PLOAD then checks the curve number, finds the interval and
// interpolates. A bad curve number or step ends in the error stop, while a table that does not fit
// its array throws out_of_range.
std::span<const float> part_of(const std::vector<float>& RB, int first, std::int64_t length) {
  if (first < 1 || length < 0 || static_cast<std::size_t>(first - 1) + static_cast<std::size_t>(length) > RB.size()) {
    throw std::out_of_range("load-time table outside RB");
  }
  return std::span<const float>(RB).subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(length));
}

}  // namespace

// The result counts from 1, and a shared point belongs to the earlier interval: on the axis 0, 5,
// 10, time 5 gives 1, time 7 gives 2 and time 12 gives nothing. Fewer than two points give nothing
// either.
std::optional<std::size_t> curve_interval(std::span<const float> TIMES, float t) {
  for (std::size_t i = 0; i + 1 < TIMES.size(); ++i) {
    if (TIMES[i] <= t && t <= TIMES[i + 1]) return i + 1;
  }
  return std::nullopt;
}

void check_curve_number(Solver& s, int curve, int NUMLH, int KSTEP) {
  if (curve >= 1 && curve <= NUMLH) return;
  error_stop(s, {" ERROR IN THE LOAD-TIME CURVES",
                 " CURVE " + std::to_string(curve) + " IS NOT IN 1 TO " + std::to_string(NUMLH) + " (STEP " +
                     std::to_string(KSTEP) + ")"});
}

void step_outside_time_axis(Solver& s, int curve, int KSTEP, std::span<const float> TIMES) {
  std::string axis = " ITS TIME AXIS HAS FEWER THAN TWO POINTS";
  // The end points are read only when there are two or more, so an empty axis is never asked for
  // its front.
  if (TIMES.size() >= 2) {
    axis = " ITS TIME AXIS RUNS FROM " + short_real(TIMES.front()) + " TO " + short_real(TIMES.back());
  }
  error_stop(s, {" ERROR IN THE LOAD-TIME CURVES",
                 " CURVE " + std::to_string(curve) + " HAS NO VALUE AT STEP " + std::to_string(KSTEP), axis});
}

void PLOAD(Solver& s, float& VAL, int KSTEP, LogicalArray<const float> LDTAB, LogicalArray<const float> TIMES,
           int NUMLH, int curve) {
  check_curve_number(s, curve, NUMLH, KSTEP);
  const float t = static_cast<float>(KSTEP);
  const std::optional<std::size_t> interval = curve_interval(TIMES, t);
  if (!interval) step_outside_time_axis(s, curve, KSTEP, TIMES);
  const std::size_t i = *interval;
  // Each time point takes NUMLH + 1 words. With NUMLH 3, curve 2 on interval 2 lies at entries 6
  // and 10.
  const auto rows = static_cast<std::size_t>(NUMLH) + 1;
  if (LDTAB.size() < rows * TIMES.size()) throw std::out_of_range("load-time table shorter than its axis");
  // With values 10 at time 0 and 30 at time 5, step 2 gives 10 + 2 * (20 / 5) = 18.
  const float v0 = LDTAB((i - 1) * rows + curve);
  const float v1 = LDTAB(i * rows + curve);
  const float t0 = TIMES(i);
  const float t1 = TIMES(i + 1);
  // On an interval of length 0 the step lies on its first point.
  VAL = t1 == t0 ? v0 : v0 + (t - t0) * ((v1 - v0) / (t1 - t0));
}

void GET_FR_TM(Solver& s, int KSTEP, int curve, float& VAL) {
  const SIZES& z = s.SIZES;
  // The 64-bit count keeps the product with NUMSP2 from overflowing an int before part_of tests
  // it.
  const std::int64_t rows = std::int64_t{z.NUMLH2} + 1;
  const std::span<const float> LDTAB = part_of(s.RB, z.LDTOFF, rows * z.NUMSP2);
  const std::span<const float> TIMES = part_of(s.RB, z.TIMOFF, z.NUMSP2);
  PLOAD(s, VAL, KSTEP, LDTAB, TIMES, z.NUMLH2, curve);
}

}  // namespace kolv
