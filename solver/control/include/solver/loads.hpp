#pragma once
// Nodal loads, load-time curves and body-force factors. A load-time curve is a table of values at a
// common time axis in step units; the load step is its time. The table LDTAB(NUMLH+1, NUMSP) is held
// column by column: the value of curve c at time point j is LDTAB[(j-1)*(NUMLH+1) + c-1] (the last
// row is not used).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "solver/logical_array.hpp"

namespace kolv {

struct Solver;
struct CONTROL;

// The time interval i (from 1) of the axis that holds step value t: the first i, searching upward,
// with TIMES(i) <= t <= TIMES(i+1). None when t lies outside the axis or the axis has fewer than
// two points.
std::optional<std::size_t> curve_interval(std::span<const float> TIMES, float t);

// VAL := value of curve c at step KSTEP, interpolated linearly in its interval, in single precision.
// The number of time points is the length of TIMES. A curve outside 1 to NUMLH, or a step outside
// the time axis, ends the run with an error stop naming the curve and the step.
void PLOAD(Solver& s, float& VAL, int KSTEP, LogicalArray<const float> LDTAB, LogicalArray<const float> TIMES,
           int NUMLH, int curve);
// As PLOAD, on the table that SIZES locates in RB (LDTOFF, TIMOFF, NUMLH2, NUMSP2).
void GET_FR_TM(Solver& s, int KSTEP, int curve, float& VAL);

// The external nodal loads of step KSTEP: RLOAD(1..NEQ) := 0, then for every load on a free
// degree of freedom its magnitude times its curve's value at the step. With IFLAG 0 (the first
// element pass of the analysis) the loads, the time axis and the curve table are read first from
// "KVQ7DT.DAT"; nothing is read when NLOAD is 0. LOADI holds the words of each load (node, degree
// of freedom, curve; five words a load in the fixed-capacity build, as the work-array layout says).
void SLOAD(Solver& s, int NEQ, int IFLAG, int NLOAD, int KSTEP, int NUMNP, LogicalArray<const std::int32_t> ID,
           std::span<std::int32_t> LOADI, std::span<float> LOADV, std::span<float> LDTAB, std::span<float> TIMES,
           LogicalArray<double> RLOAD, int NUMLH, int NUMSP);

// Body-force factors for the profile values PX, PY of an element: FX = GX0 + FXT*PX when ICX > 0,
// else GX0; FY likewise with GY0, FYT and ICY.
void GET_FR_XY(const CONTROL& C, float PX, float PY, float& FX, float& FY);
// The x and y body-force profile values at a coordinate a, for the profile (V1, V2, V3, V4, X1, X2):
// V1 below X1, the straight line from V2 at X1 to V3 at X2 between them (0 when X1 and X2 coincide),
// V4 above X2.
void GET_YFRX(const CONTROL& C, float a, float& value);
void GET_YFRY(const CONTROL& C, float a, float& value);

}  // namespace kolv
