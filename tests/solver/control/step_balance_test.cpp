// The measures that decide whether a load step has converged and how a step that has not ends: the
// out-of-balance load against the force scale, the rate at which the corrections shrink, the error
// they leave, and the judgement of a step that ends at its iteration limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/collapse.hpp"
#include "solver/solver.hpp"

namespace {

using kolv::StepEnd;
using kolv::StepMeasures;
using kolv::StepMotion;

TEST(ForceBalance, NormsLeaveTheReplacedEquationsOut) {
  // Residual (3, 4, 100) against the scale (6, 8, 1000): equation 3 had no stiffness, so it carries
  // nothing and its load was dropped: |(3, 4)| = 5 against |(6, 8)| = 10.
  const std::vector<double> residual = {3.0, -4.0, 100.0};
  const std::vector<double> scale = {6.0, 8.0, 1000.0};
  const std::vector<int> replaced = {3};
  const kolv::ForceBalance b = kolv::force_balance(residual, scale, replaced);
  EXPECT_DOUBLE_EQ(b.residual, 5.0);
  EXPECT_DOUBLE_EQ(b.scale, 10.0);
  const kolv::ForceBalance all = kolv::force_balance(residual, scale, {});
  EXPECT_DOUBLE_EQ(all.residual, std::sqrt(9.0 + 16.0 + 10000.0));
}

TEST(ContractionRate, IsTheGeometricMeanOfTheLastFiveRatios) {
  struct Case {
    std::vector<float> corrections;
    double rate;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& c : std::vector<Case>{
           {{}, 0.0},
           {{1.0F}, 0.0},
           {{1.0F, 0.5F}, 0.5},
           // Only the last five ratios count: the first correction (the step's load) is left out.
           {{100.0F, 1.0F, 0.5F, 0.25F, 0.125F, 0.0625F, 0.03125F}, 0.5},
           {{1.0F, 0.9F, 0.81F}, 0.9},
           {{1.0F, 2.0F, 4.0F}, 2.0},
           {{0.0F, 1.0F}, inf},
           {{0.0F, 0.0F}, 0.0},
       }) {
    const double rate = kolv::contraction_rate(c.corrections);
    if (std::isinf(c.rate)) {
      EXPECT_TRUE(std::isinf(rate));
    } else {
      EXPECT_NEAR(rate, c.rate, 1e-6) << c.corrections.size() << " corrections";
    }
  }
}

TEST(BalanceConfirms, NeedsTheForceTestAndTheErrorLeftWithinTheTolerance) {
  struct Case {
    const char* what;
    double residual;
    double scale;
    std::vector<float> corrections;
    float TOL;
    float tested;
    bool converged;
  };
  for (const Case& c : std::vector<Case>{
           {"in balance, corrections halving", 1e-4, 1.0, {1.0F, 0.5F}, 1e-3F, 4e-4F, true},
           // The correction is within TOL, but at a rate of 0.9 the error left is ten times it.
           {"slow contraction", 1e-4, 1.0, {1.0F, 0.9F, 0.81F}, 1e-3F, 4e-4F, false},
           {"slow contraction, correction small enough", 1e-4, 1.0, {1.0F, 0.9F, 0.81F}, 1e-3F, 9e-5F, true},
           // A small correction where a large out-of-balance load remains: a collapse mechanism or a
           // soft region that the displacements hide.
           {"out of balance", 0.02, 1.0, {1.0F, 0.1F}, 1e-3F, 1e-4F, false},
           // The force tolerance is TOL, but not below what single-precision stresses in balance
           // leave (1e-5).
           {"force test at its floor", 5e-6, 1.0, {1.0F, 1e-9F}, 1e-7F, 1e-8F, true},
           {"above the floor", 2e-5, 1.0, {1.0F, 1e-9F}, 1e-7F, 1e-8F, false},
           {"nothing loaded", 0.0, 0.0, {1.0F, 0.5F}, 1e-3F, 1e-4F, true},
           {"a load where nothing carries", 1.0, 0.0, {1.0F, 0.5F}, 1e-3F, 1e-4F, false},
           {"corrections that do not shrink", 1e-4, 1.0, {1.0F, 1.0F, 1.0F}, 1e-3F, 1e-4F, false},
           // At the resolution of the displacements the rate says nothing.
           {"at the resolution of single precision", 1e-4, 1.0, {1.0F, 1.0F, 1.0F}, 1e-3F, 1e-6F, true},
           // An absolute tolerance: the force test takes 1e-3.
           {"absolute tolerance", 5e-4, 1.0, {1.0F, 0.1F}, -1e-3F, 1e-4F, true},
       }) {
    StepMeasures m;
    m.residual = c.residual;
    m.scale = c.scale;
    m.corrections = c.corrections;
    EXPECT_EQ(kolv::balance_confirms(m, c.TOL, c.tested), c.converged) << c.what;
  }
}

TEST(StepEnd, IsACollapseWhereTheStepRunsAwayFarFromBalanceOrCreepsOn) {
  // A step of load 10 in a model 10 wide, that had moved 0.1 before it.
  struct Case {
    const char* what;
    double residual;
    std::vector<float> corrections;
    std::vector<float> turns;
    double moved;    // the step's motion
    double largest;  // its largest component
    StepEnd end;
  };
  const std::vector<float> straight(6, 0.99F);
  const std::vector<float> wandering = {0.99F, -0.5F, 0.2F, 0.9F, -0.7F, 0.3F};
  // Corrections shrinking by 0.1 % an iteration, and by 1 %.
  std::vector<float> creeping;
  std::vector<float> slow;
  for (int k = 0; k < 7; ++k) {
    creeping.push_back(0.01F * static_cast<float>(std::pow(0.999, k)));
    slow.push_back(0.01F * static_cast<float>(std::pow(0.99, k)));
  }
  for (const Case& c : std::vector<Case>{
           {"close to balance", 2.0, slow, straight, 0.05, 0.05, StepEnd::near_balance},
           // Creeping with a fifth of its load out of balance: the load the step adds is small against
           // what the model cannot carry, and the iterations push the model along without end.
           {"creeps on near balance", 2.0, creeping, straight, 0.07, 0.05, StepEnd::collapse},
           {"a hundredth out of balance is balance", 0.1, creeping, straight, 0.07, 0.05, StepEnd::near_balance},
           {"ran away by the model's extent", 3.0, {0.01F, 1.0F, 6.0F}, wandering, 7.0, 6.0, StepEnd::collapse},
           {"ran away against the displacements before", 3.0, {0.01F, 0.3F, 0.5F}, wandering, 1.2, 0.5,
            StepEnd::collapse},
           {"creeps on", 4.0, creeping, straight, 0.07, 0.05, StepEnd::collapse},
           // The same corrections wandering: not a collapse that can be told, yet far from balance.
           {"wanders far from balance", 6.0, creeping, wandering, 0.07, 0.05, StepEnd::far_from_balance},
           {"wanders, less far", 4.0, creeping, wandering, 0.07, 0.05, StepEnd::near_balance},
           // Shrinking by 1 % an iteration the corrections still promise several times the motion
           // made, but a slow iteration that converges does so too over few iterations.
           {"settles slowly far from balance", 6.0, slow, straight, 0.07, 0.05, StepEnd::far_from_balance},
           {"settles slowly", 4.0, slow, straight, 0.07, 0.05, StepEnd::near_balance},
           {"an out-of-balance load that is not a number", std::numeric_limits<double>::quiet_NaN(), slow, straight,
            0.07, 0.05, StepEnd::collapse},
       }) {
    StepMeasures m;
    m.load = 10.0;
    m.residual = c.residual;
    m.start_displacement = 0.1;
    m.corrections = c.corrections;
    m.turns = c.turns;
    EXPECT_EQ(kolv::judge_step_end(m, StepMotion{c.moved, c.largest, 10.0}), c.end) << c.what;
  }
  // A step from rest moves what it must: only half the model's extent is a run-away.
  StepMeasures from_rest;
  from_rest.load = 10.0;
  from_rest.residual = 6.0;
  from_rest.corrections = {0.001F, 0.3F, 0.2F};
  from_rest.turns = wandering;
  EXPECT_EQ(kolv::judge_step_end(from_rest, StepMotion{3.0, 2.0, 10.0}), StepEnd::far_from_balance);
  EXPECT_EQ(kolv::judge_step_end(from_rest, StepMotion{8.0, 6.0, 10.0}), StepEnd::collapse);
}

TEST(MessageLines, BreakAtBlanksWithinTheWidth) {
  const std::vector<std::string> lines =
      kolv::message_lines("THE MODEL CANNOT CARRY THE LOAD OF LOAD STEP 11 (A COLLAPSE OF THE GROUND OR STRUCTURE): "
                          "AFTER 100 ITERATIONS");
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], " THE MODEL CANNOT CARRY THE LOAD OF LOAD STEP 11 (A COLLAPSE");
  EXPECT_EQ(lines[1], " OF THE GROUND OR STRUCTURE): AFTER 100 ITERATIONS");
  EXPECT_EQ(kolv::message_figure(0.909090909), "0.9091");
  EXPECT_EQ(kolv::message_figure(1.5e-7), "1.5E-07");
}

}  // namespace
