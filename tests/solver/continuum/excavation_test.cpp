// An excavation stage: a soil column of two elements on lateral rollers under its own weight; the
// upper element is removed at step 2 and its forces are released over NREMIT = 4 iterations. Before
// and after the removal the column's displacements and stresses follow the closed form of a
// column under its own weight (uniaxial strain); during the removal step the interface moves by
// equal quarters; the removed element prints as inactive.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../result_files.hpp"
#include "continuum_models.hpp"

namespace {

using kolv::solver_test::ContinuumModel;

constexpr double E = 1000.0;
constexpr double nu = 0.25;
constexpr double constrained = E * (1 - nu) / ((1 + nu) * (1 - 2 * nu));  // 1200
constexpr double weight = 12.0;                                             // unit weight: weight/constrained = 0.01

// The settlement at height y of a column of height H on a fixed base under its own weight.
double settlement(double H, double y) { return -(weight / constrained) * (H * y - y * y / 2.0); }

class Excavation : public kolv::solver_test::ContinuumRun {};

TEST_F(Excavation, RemovesTheUpperElementOverItsRemovalIterations) {
  ContinuumModel model;
  model.KTYPE = 1;
  model.NSTEP = 2;
  model.NITER = 5;
  model.NREMIT = 4;
  model.GY0 = -1.0F;
  model.print_steps = {1, 2};
  // Nodes 1, 2 at the base, 3, 4 at height 1, 5, 6 at the top (height 2); all on lateral rollers.
  model.nodes = {{0.0, 0.0, true, true}, {1.0, 0.0, true, true}, {1.0, 1.0, true, false},
                 {0.0, 1.0, true, false}, {1.0, 2.0, true, false}, {0.0, 2.0, true, false}};
  ContinuumModel::Element lower{{1, 2, 3, 4, 0, 0, 0, 0}};
  lower.unit_weight = weight;
  ContinuumModel::Element upper{{4, 3, 5, 6, 0, 0, 0, 0}};
  upper.unit_weight = weight;
  model.elements = {lower, upper};
  model.materials = {ContinuumModel::elastic(static_cast<float>(E), static_cast<float>(nu))};
  model.activity = {{1, 1, 100}, {2, 1, 2}};  // the upper element is active at step 1 only

  // The displacement corrections of the interface (node 3, y) that each pass of element 1 applies.
  std::vector<std::tuple<int, int, float>> passes;
  s.packages.CELPC = [&passes](kolv::Solver& solver, const kolv::ElementCall& call) {
    if (call.element == 1) {
      const std::int32_t e = solver.ID()[static_cast<std::size_t>(solver.SIZES.NUMNP) + 2];
      passes.emplace_back(solver.STEPVAR.KSTEP, solver.STEPVAR.ITER, call.DU[static_cast<std::size_t>(e - 1)]);
    }
    kolv::CELPC(solver, call);
  };
  ASSERT_EQ(run(model), 0) << err.str() << console_text();

  // Step 2 runs exactly four iterations; the three corrections inside it and the one applied by
  // the first pass of the extra step release the upper element's weight by quarters.
  std::vector<std::tuple<int, int>> steps;
  for (const auto& [step, iteration, du] : passes) steps.emplace_back(step, iteration);
  EXPECT_EQ(steps, (std::vector<std::tuple<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 1}}));
  const double quarter = (settlement(1.0, 1.0) - settlement(2.0, 1.0)) / 4.0;
  for (std::size_t k = 3; k < passes.size(); ++k) {
    EXPECT_NEAR(std::get<2>(passes[k]), quarter, 1e-5 * quarter) << "pass " << k;
  }

  // The displacements of step 2: the lower element's nodes as a column of height 1; the nodes of
  // the removed element keep those of step 1.
  const auto displacements = kolv::test::read_displacement_file(result("DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), 2U);
  for (std::size_t node : {2U, 3U}) {
    EXPECT_NEAR(displacements[0].nodes[node][1], settlement(2.0, 1.0), 1e-4 * weight / constrained);
    EXPECT_NEAR(displacements[1].nodes[node][1], settlement(1.0, 1.0), 1e-4 * weight / constrained);
  }
  for (std::size_t node : {4U, 5U}) {
    EXPECT_NEAR(displacements[0].nodes[node][1], settlement(2.0, 2.0), 1e-4 * weight / constrained);
    EXPECT_EQ(displacements[1].nodes[node][1], displacements[0].nodes[node][1]);
  }

  // Element stresses: the exact stress at the element's mid-height, uniform in the element;
  // lateral stress nu/(1-nu) of the vertical one. The removed element prints blank records.
  const auto stresses = kolv::test::read_stress_file(result("CONTSS.DAT"));
  ASSERT_EQ(stresses.size(), 2U);
  const auto expect_column = [](const kolv::test::StressElement& element, double vertical) {
    ASSERT_EQ(element.points.size(), 4U);
    for (const auto& point : element.points) {
      EXPECT_FALSE(point.blank);
      EXPECT_NEAR(point.stress[1], vertical, 1e-3 * weight);
      EXPECT_NEAR(point.stress[0], vertical * nu / (1 - nu), 1e-3 * weight);
      EXPECT_NEAR(point.stress[3], vertical * nu / (1 - nu), 1e-3 * weight);
    }
  };
  expect_column(stresses[0].elements.at(0), -weight * 1.5);
  expect_column(stresses[0].elements.at(1), -weight * 0.5);
  expect_column(stresses[1].elements.at(0), -weight * 0.5);
  ASSERT_EQ(stresses[1].elements.at(1).points.size(), 4U);
  for (const auto& point : stresses[1].elements.at(1).points) EXPECT_TRUE(point.blank);
}

}  // namespace
