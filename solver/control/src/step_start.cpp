// The bookkeeping of the state at the start of a load step.

#include "solver/step_start.hpp"

#include <algorithm>

#include "solver/codes.hpp"

namespace kolv {

// Tracks where the state at the start of a load step lies and sums the corrections since the last
// commit. A pass with ITER 1 commits; the first later pass keeps the state, and from then on
// start_channel gives T16. begin comes first, then begin_pass and end_pass around a pass, sharing
// one plan.
void StepStart::begin(int NEQ) {
  W_.assign(static_cast<std::size_t>(std::max(NEQ, 0)), 0.0);
  in_states_ = true;
}

StartPlan StepStart::plan(int ITER, int IFLAG) const {
  StartPlan p;
  p.commit = ITER == 1;
  p.keep = !p.commit && in_states_;
  p.read = IFLAG != 0 && !in_states_;
  p.LAGO = p.commit ? 2 : 1;
  return p;
}

StartPlan StepStart::begin_pass(int ITER, int IFLAG) {
  const StartPlan p = plan(ITER, IFLAG);
  if (p.touches_file()) file.rewind();
  return p;
}

// The flag flips after the pass, so start_channel still names the old place while the pass runs.
void StepStart::end_pass(const StartPlan& p) {
  if (p.commit) {
    in_states_ = true;
    std::fill(W_.begin(), W_.end(), 0.0);
  } else if (p.keep) {
    in_states_ = false;
  }
}

void StepStart::add_correction(std::span<const float> DU) {
  const std::size_t n = std::min(W_.size(), DU.size());
  for (std::size_t i = 0; i < n; ++i) W_[i] += static_cast<double>(DU[i]);
}

int StepStart::start_channel(int latest_states) const { return in_states_ ? latest_states : unit::T16; }

}  // namespace kolv
