// The nodal loads of "KVQ7DT.DAT" with their time axis and curve table, and the external load vector
// of a step.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "load_curve_errors.hpp"
#include "solver/codes.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {


// Reads the nodal loads with their time axis and curve table, and builds the external load vector
// of a step. SLOAD clears RLOAD, has the input read and checked while IFLAG is 0, then adds each
// load, scaled by its curve at time KSTEP, to the equation that ID gives for its node and freedom.
// The checks made while reading are what let later steps index ID and LDTAB straight from the
// stored records. Input errors end the run through the error stop; arrays too short for their
// counts throw instead.
[[noreturn]] void load_error(Solver& s, int k, const std::string& detail) {
  error_stop(s, {" ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT", " NODAL LOAD " + std::to_string(k) + ": " + detail});
}

// Both ends are allowed. With last at 0 no value passes, so a load cannot name a curve when NUMLH
// is 0.
void require_in(Solver& s, int k, const char* name, int value, int last) {
  if (value >= 1 && value <= last) return;
  load_error(s, k, std::string(name) + " " + std::to_string(value) + " IS NOT IN 1 TO " + std::to_string(last));
}

// The load records, the time axis and the curve values, curve by curve.
void read_nodal_loads(Solver& s, int NLOAD, int NUMNP, std::span<std::int32_t> LOADI, LogicalArray<float> LOADV,
                      std::span<float> LDTAB, std::span<float> TIMES, int NUMLH, int NUMSP) {
  const auto words = static_cast<std::size_t>(s.layout.LOADI_words);
  const auto rows = static_cast<std::size_t>(NUMLH) + 1;
  const auto points = static_cast<std::size_t>(std::max(NUMSP, 0));
  const auto curves = static_cast<std::size_t>(std::max(NUMLH, 0));
  // Tested before the first record is read, so a wrong size stops the run with none of the arrays
  // partly filled.
  if (LOADI.size() < words * static_cast<std::size_t>(NLOAD) || LOADV.size() < static_cast<std::size_t>(NLOAD) ||
      TIMES.size() < points || LDTAB.size() < rows * points) {
    throw std::out_of_range("SLOAD: load arrays shorter than their counts");
  }
  for (int k = 1; k <= NLOAD; ++k) {
    int node = 0;
    int freedom = 0;
    int curve = 0;
    float P = 0.0F;
    read_input(s, "NODAL LOAD " + std::to_string(k), {&node, &freedom, &curve, &P});
    require_in(s, k, "NODE", node, NUMNP);
    require_in(s, k, "DEGREE OF FREEDOM", freedom, freedoms_per_node);
    require_in(s, k, "LOAD-TIME CURVE", curve, NUMLH);
    const std::size_t at = static_cast<std::size_t>(k - 1) * words;
    LOADI[at] = node;
    LOADI[at + 1] = freedom;
    LOADI[at + 2] = curve;
    LOADV(k) = P;
  }
  const ReadResult axis = read_free(s.KVQ7DT, TIMES.first(points));
  if (!axis) input_error(s, "TIME AXIS OF THE LOAD-TIME CURVES", axis);
  std::vector<float> values(curves * points);
  const ReadResult table = read_free(s.KVQ7DT, std::span<float>(values));
  if (!table) input_error(s, "VALUES OF THE LOAD-TIME CURVES", table);
  for (std::size_t c = 0; c < curves; ++c) {
    // The file gives whole curves one after another, while LDTAB keeps the values of one time
    // point together, with a stride of NUMLH + 1. With NUMLH = 2 and NUMSP = 3, the last value of
    // curve 2 moves from values[5] to LDTAB[7].
    for (std::size_t j = 0; j < points; ++j) LDTAB[j * rows + c] = values[c * points + j];
  }
}

}  // namespace

void SLOAD(Solver& s, int NEQ, int IFLAG, int NLOAD, int KSTEP, int NUMNP, LogicalArray<const std::int32_t> ID,
           std::span<std::int32_t> LOADI, std::span<float> LOADV, std::span<float> LDTAB, std::span<float> TIMES,
           LogicalArray<double> RLOAD, int NUMLH, int NUMSP) {
  const auto equations = static_cast<std::size_t>(std::max(NEQ, 0));
  if (RLOAD.size() < equations) throw std::out_of_range("SLOAD: RLOAD shorter than NEQ");
  // The solution overwrites RLOAD with the correction, so every pass must start from zero, also
  // when there are no loads.
  std::fill_n(RLOAD.begin(), equations, 0.0);
  if (NLOAD <= 0) return;
  // SOLVE sets IFLAG to 1 after its first pass; later passes reuse the stored records and do not
  // read the file again.
  if (IFLAG == 0) read_nodal_loads(s, NLOAD, NUMNP, LOADI, LOADV, LDTAB, TIMES, NUMLH, NUMSP);

  const auto words = static_cast<std::size_t>(s.layout.LOADI_words);
  const auto rows = static_cast<std::size_t>(NUMLH) + 1;
  const auto N = static_cast<std::size_t>(NUMNP);
  const std::span<const float> axis = TIMES.first(static_cast<std::size_t>(std::max(NUMSP, 0)));
  const float t = static_cast<float>(KSTEP);
  // The interval is searched once, when the first load on a free degree of freedom needs it.
  std::size_t i = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(NLOAD); ++k) {
    const auto node = static_cast<std::size_t>(LOADI[k * words]);
    const auto freedom = static_cast<std::size_t>(LOADI[k * words + 1]);
    const int curve = LOADI[k * words + 2];
    // ID is counted from 1 here, one block of NUMNP entries per freedom: with NUMNP = 4, node 3
    // and freedom 2 give entry 7.
    const std::int32_t e = ID((freedom - 1) * N + node);
    if (e <= 0) continue;
    // 0 stands for not searched yet; a found interval must be at least 1, since its ends are
    // points i - 1 and i.
    if (i == 0) {
      const std::optional<std::size_t> interval = curve_interval(axis, t);
      if (!interval) step_outside_time_axis(s, curve, KSTEP, axis);
      i = *interval;
    }
    const auto c = static_cast<std::size_t>(curve - 1);
    const float v0 = LDTAB[(i - 1) * rows + c];
    const float v1 = LDTAB[i * rows + c];
    const float t0 = axis[i - 1];
    const float t1 = axis[i];
    // The differences in single precision, products, quotient and sums in double precision.
    const double P = LOADV[k];
    double& r = RLOAD(e);
    // Loads on the same equation add up. With P = 10, values 0.2 and 0.6 at times 0 and 4, and
    // step 1, this adds 2 and the slope term below adds 1.
    r = r + P * static_cast<double>(v0);
    // On an interval of length 0 the step lies on its first point.
    if (t1 != t0) {
      r = r + static_cast<double>(t - t0) * (static_cast<double>(v1 - v0) * P / static_cast<double>(t1 - t0));
    }
  }
}

}  // namespace kolv
