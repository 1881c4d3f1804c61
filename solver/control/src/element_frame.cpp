// The checks and stops of the element packages' shared frame.

#include "solver/element_frame.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include "solver/solver.hpp"

namespace kolv {

// Gathers the files, band, increments and flags of one element call into the pass that an element
// package works on, and stops the run when a record is missing or an equation number is too high.
// The pass takes its iteration number from STEPVAR and the rest from the call and CONTROL.
FramePass frame_pass(Solver& s, const ElementCall& call) {
  FramePass pass{s.scratch_unit(call.IU9), s.scratch_unit(call.IU10), s.scratch_unit(call.IU11), call.band, call.DU};
  pass.NEQ = call.NEQ;
  pass.element = call.element;
  pass.IFLAG = call.IFLAG;
  pass.IACT = call.IACT;
  pass.ITER = s.STEPVAR.ITER;
  pass.NREMIT = s.CONTROL.NREMIT;
  return pass;
}

void element_record_missing(Solver& s, int element) {
  error_stop(s, {" THE RECORD OF ELEMENT " + std::to_string(element), " IS MISSING IN T9.TMP"});
}

void element_state_missing(Solver& s, int element) {
  error_stop(s, {" THE STATE RECORD OF ELEMENT " + std::to_string(element), " IS MISSING IN THE STATE FILE"});
}

// The smaller of NEQ and the length of DU is the limit: NEQ = 200 with 180 increments allows
// equations up to 180.
void check_equations(Solver& s, const FramePass& pass, std::span<const int> LM) {
  // DU holds one increment for each of the NEQ equations.
  const int equations = std::min(pass.NEQ, static_cast<int>(std::min<std::size_t>(pass.DU.size(), INT_MAX)));
  for (const int e : LM) {
    // Only the upper end is tested here; zero and negative numbers pass.
    if (e > equations) {
      error_stop(s, {" THE EQUATIONS OF ELEMENT " + std::to_string(pass.element) + " DO NOT FIT THE BAND",
                     " EQUATION " + std::to_string(e) + " IS ABOVE THE " + std::to_string(equations) +
                         " EQUATIONS OF THE PASS"});
    }
  }
}

}  // namespace kolv
