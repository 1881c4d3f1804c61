#pragma once
// The error stops of the load-time curves, shared by the curve lookup and the nodal loads.

#include <span>

namespace kolv {

struct Solver;

// A curve number outside 1 to NUMLH: the error stop naming the curve and the step.
void check_curve_number(Solver& s, int curve, int NUMLH, int KSTEP);
// A step that lies outside the time axis: the error stop naming the curve, the step and the axis.
[[noreturn]] void step_outside_time_axis(Solver& s, int curve, int KSTEP, std::span<const float> TIMES);

}  // namespace kolv
