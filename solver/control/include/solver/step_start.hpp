#pragma once
// The state at the start of a load step. Within a step every element integrates its state from the
// state at the start of the step with the corrections applied since then, never from the state of
// the last iteration, so that the converged state does not depend on the path of the iterations.
//
// The first pass of a step (ITER 1) applies the last correction of the step before and ends that
// step's integration: its new states are the start of the new step (commit), and the corrections
// start anew. The pass after it keeps those states on the start file "T16.TMP" (keep); the later
// passes of the step read them there (read). Until the start is kept, the state of the last pass is
// the start. The history values of a pass lag one step behind it, two in the first pass of a step,
// which integrates the step before.

#include <cstddef>
#include <span>
#include <vector>

#include "kolv/record_file.hpp"

namespace kolv {

// What one element pass does with the start of the step.
struct StartPlan {
  bool commit = false;  // the new states are the start of the next step's integration
  bool keep = false;    // the states at the start of the step go to the start file, one per element
  bool read = false;    // the start comes from the start file (else the state of the last pass is it)
  int LAGO = 1;         // the history values of the pass are those of step KSTEP - LAGO
  // Whether the pass reads or writes the start file.
  bool touches_file() const { return keep || read; }
};

class StepStart {
 public:
  // The start file "T16.TMP", channel 16: one state record per element, in element order.
  RecordFile file;

  // A run of NEQ equations begins: no correction, the start in the states.
  void begin(int NEQ);
  // The plan of a pass of iteration ITER; IFLAG 0 in the first pass of the run.
  StartPlan plan(int ITER, int IFLAG) const;
  // The plan, with the start file rewound when the pass touches it.
  StartPlan begin_pass(int ITER, int IFLAG);
  // After the pass: a commit puts the start in the new states and the corrections to zero; a pass
  // that kept the start leaves it in the start file.
  void end_pass(const StartPlan& plan);
  // A correction of the step is applied.
  void add_correction(std::span<const float> DU);
  // The corrections applied since the start of the step's integration, NEQ values.
  std::span<const double> corrections() const { return W_; }
  // The channel that holds the states at the start of the step: the states the last pass wrote
  // (latest_states) until the start is kept, the start file afterwards.
  int start_channel(int latest_states) const;

 private:
  std::vector<double> W_;
  bool in_states_ = true;
};

}  // namespace kolv
