// The plan of the passes of a run over the start of the step: the first pass of a step ends the
// integration of the step before (its states become the start, the corrections start anew), the
// pass after it keeps the start on the start file, the later passes read it there; the start file
// is rewound exactly when a pass touches it.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "solver/codes.hpp"
#include "solver/step_start.hpp"
#include "solver_test_support.hpp"

namespace {

struct PlannedPass {
  int KSTEP;
  int ITER;
  int IFLAG;
  // The plan expected.
  bool commit;
  bool keep;
  bool read;
  int LAGO;
  // After the pass: where the start states are (the last states written, 10, or T16) and the
  // corrections since the start; then the correction the iteration applies.
  int start_channel;
  double W_after_pass;
  float DU;
};

class StepStartPlan : public kolv::solver_test::SolverTest {};

TEST_F(StepStartPlan, PassesOfARun) {
  constexpr int latest = 10;
  constexpr int T16 = kolv::unit::T16;
  // Steps 1 and 2 iterate three and two times, step 3 once, step 4 once more: a step whose start
  // was never kept commits from the states of its last pass.
  const std::vector<PlannedPass> run = {
      {1, 1, 0, true, false, false, 2, latest, 0.0, 0.5F},
      {1, 2, 1, false, true, false, 1, T16, 0.5, 0.25F},
      {1, 3, 1, false, false, true, 1, T16, 0.75, 0.125F},
      {2, 1, 1, true, false, true, 2, latest, 0.0, 1.0F},
      {2, 2, 1, false, true, false, 1, T16, 1.0, -0.5F},
      {3, 1, 1, true, false, true, 2, latest, 0.0, 2.0F},
      {4, 1, 1, true, false, false, 2, latest, 0.0, 0.0F},
  };
  kolv::StepStart start;
  start.begin(1);
  start.file.open("T16.TMP", 4, true);
  for (const PlannedPass& p : run) {
    SCOPED_TRACE("step " + std::to_string(p.KSTEP) + " iteration " + std::to_string(p.ITER));
    // One record on the start file: the pass that touches it starts from its first record.
    start.file.rewind();
    const std::array<float, 1> record{1.0F};
    start.file.write_values(std::span<const float>(record));
    const kolv::StartPlan plan = start.begin_pass(p.ITER, p.IFLAG);
    EXPECT_EQ(plan.commit, p.commit);
    EXPECT_EQ(plan.keep, p.keep);
    EXPECT_EQ(plan.read, p.read);
    EXPECT_EQ(plan.LAGO, p.LAGO);
    EXPECT_EQ(start.file.position(), plan.touches_file() ? 0U : 1U);
    start.end_pass(plan);
    EXPECT_EQ(start.start_channel(latest), p.start_channel);
    ASSERT_EQ(start.corrections().size(), 1U);
    EXPECT_EQ(start.corrections()[0], p.W_after_pass);
    const std::array<float, 1> DU{p.DU};
    start.add_correction(DU);
    EXPECT_EQ(start.corrections()[0], p.W_after_pass + static_cast<double>(p.DU));
  }
}

// A new run starts without corrections, the start in the states, whatever the run before left.
TEST_F(StepStartPlan, ANewRunStartsAfresh) {
  kolv::StepStart start;
  start.begin(2);
  start.end_pass(start.plan(1, 0));
  start.end_pass(start.plan(2, 1));
  const std::array<float, 2> DU{1.0F, -2.0F};
  start.add_correction(DU);
  start.begin(3);
  EXPECT_EQ(std::vector<double>(start.corrections().begin(), start.corrections().end()),
            (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(start.start_channel(11), 11);
  EXPECT_FALSE(start.plan(2, 1).read);
  EXPECT_TRUE(start.plan(2, 1).keep);
}

}  // namespace
