// The checks and stops of the element packages' shared frame.

#include "solver/element_frame.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include "solver/solver.hpp"

namespace kolv {

// Gives an element call its scratch units and stops the run with a message when its data cannot be
// used. The fourth unit is a null pointer unless the call's plan touches that file, so users must
// test it.
FrameFiles frame_files(Solver& s, const ElementCall& call) {
  return {s.scratch_unit(call.IU9), s.scratch_unit(call.IU10), s.scratch_unit(call.IU11),
          call.plan.touches_file() ? &s.scratch_unit(call.IU16) : nullptr};
}

void element_record_missing(Solver& s, int element) {
  error_stop(s, {" THE RECORD OF ELEMENT " + std::to_string(element), " IS MISSING IN T9.TMP"});
}

void element_state_missing(Solver& s, int element) {
  error_stop(s, {" THE STATE RECORD OF ELEMENT " + std::to_string(element), " IS MISSING IN THE STATE FILE"});
}

void element_start_missing(Solver& s, int element) {
  error_stop(s, {" THE STATE OF ELEMENT " + std::to_string(element),
                 " AT THE START OF THE STEP IS MISSING IN T16.TMP"});
}

void check_equations(Solver& s, const ElementCall& call, std::span<const int> LM) {
  // DU (and W, when given) hold one increment for each of the NEQ equations.
  std::size_t held = call.DU.size();
  if (!call.W.empty()) held = std::min(held, call.W.size());
  // The size is capped at INT_MAX before it is narrowed to int. With NEQ 100 but only 90
  // increments held, the limit is 90 and equation 91 stops the run.
  const int equations = std::min(call.NEQ, static_cast<int>(std::min<std::size_t>(held, INT_MAX)));
  for (const int e : LM) {
    // Only the upper bound is tested here; zero and negative equation numbers pass.
    if (e > equations) {
      error_stop(s, {" THE EQUATIONS OF ELEMENT " + std::to_string(call.element) + " DO NOT FIT THE BAND",
                     " EQUATION " + std::to_string(e) + " IS ABOVE THE " + std::to_string(equations) +
                         " EQUATIONS OF THE PASS"});
    }
  }
}

}  // namespace kolv
