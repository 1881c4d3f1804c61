// Excavation stages: a soil column of elements on lateral rollers under its own weight, its upper
// elements removed and their forces released over NREMIT iterations. Before and after the removal
// the column's displacements and stresses follow the closed form of a column under its own weight
// (uniaxial strain); during the removal step the interface moves by equal quarters; the removed
// element prints as inactive. After initial stresses from the first two steps the column answers
// the removal and a later surface load as the closed form says, elastic or yielding, under either
// iteration scheme.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "../../result_files.hpp"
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
      const std::int32_t e = solver.ID()(solver.SIZES.NUMNP + 3);
      passes.emplace_back(solver.STEPVAR.KSTEP, solver.STEPVAR.ITER, call.DU(e));
    }
    kolv::CELPC(solver, call);
  };
  ASSERT_EQ(run(model), 0) << err.str() << console_text();

  // Step 2 runs its four removal iterations, whose corrections release the upper element's weight
  // by quarters, and one more that finds the column in balance: its correction is nothing.
  std::vector<std::tuple<int, int>> steps;
  for (const auto& [step, iteration, du] : passes) steps.emplace_back(step, iteration);
  EXPECT_EQ(steps,
            (std::vector<std::tuple<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 1}}));
  const double quarter = (settlement(1.0, 1.0) - settlement(2.0, 1.0)) / 4.0;
  for (std::size_t k = 3; k <= 6; ++k) {
    EXPECT_NEAR(std::get<2>(passes[k]), quarter, 1e-5 * quarter) << "pass " << k;
  }
  EXPECT_NEAR(std::get<2>(passes[7]), 0.0, 1e-5 * quarter);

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

// A column of unit-square elements on lateral rollers, its base fixed: nodes 2k+1 and 2k+2 at
// height k, element k between heights k-1 and k, each of unit weight `weight` under gravity.
ContinuumModel layered_column(int layers) {
  ContinuumModel model;
  model.GY0 = -1.0F;
  for (int k = 0; k <= layers; ++k) {
    model.nodes.push_back({0.0, static_cast<double>(k), true, k == 0});
    model.nodes.push_back({1.0, static_cast<double>(k), true, k == 0});
  }
  for (int k = 1; k <= layers; ++k) {
    ContinuumModel::Element e{{2 * k - 1, 2 * k, 2 * k + 2, 2 * k + 1, 0, 0, 0, 0}};
    e.unit_weight = weight;
    model.elements.push_back(e);
  }
  model.NITER = 20;
  model.TOL = 1.0e-6F;
  return model;
}

// The closed form of the lower element of a two-element column after its initial stresses
// (vertical -weight at its mid-height times 1.5, horizontal K0 times that), the removal of the upper
// element and a surface load on it of `load` per unit width: the vertical and horizontal stress
// (compression positive), whether it yields, and the heave of its top. The straight-meridian
// surface q = C + M p with a circular section: in uniaxial strain the stress leaves the elastic path
// where it meets the surface and then slides along it with the elastic-plastic tangent of the fixed
// flow direction a = dq/ds - M/3 (1, 1, 0, 1).
struct ColumnState {
  double vertical, horizontal, heave;
  bool yielding;
};

ColumnState lower_element(double K0, double load, bool plastic, double C, double M) {
  const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu));
  const double G = E / (2 * (1 + nu));
  const double D11 = lambda + 2 * G;
  const double D12 = lambda;
  const double v0 = 0.5 * weight;                                       // after the removal
  const double h0 = K0 * 1.5 * weight - weight * D12 / D11;             // the removal elastic
  const auto surface = [&](double v, double h) { return (v - h) - (C + M * (v + 2 * h) / 3); };
  const double v = v0 + load;
  double h = h0 + load * D12 / D11;
  double heave = weight / D11 - load / D11;
  const bool yielding = plastic && surface(v, h) >= 0.0;
  if (yielding) {
    // The elastic path v0 + t, h0 + t D12/D11 meets the surface at t = s (F linear in t).
    const double s = -surface(v0, h0) / (surface(v0 + 1, h0 + D12 / D11) - surface(v0, h0));
    h = ((1 - M / 3) * v - C) / (1 + 2 * M / 3);
    // b = D a, m = a . b; the vertical tangent D11 - b_y^2/m.
    const double ax = -0.5 - M / 3, ay = 1 - M / 3;
    const double bx = D11 * ax + D12 * (ay + ax), by = D11 * ay + D12 * 2 * ax;
    const double m = 2 * ax * bx + ay * by;
    heave = weight / D11 - s / D11 - (load - s) / (D11 - by * by / m);
  }
  return {v, h, heave, yielding};
}

struct InitialStressCase {
  const char* name;
  int ISCHEME;
  bool plastic;
};

void PrintTo(const InitialStressCase& c, std::ostream* os) { *os << c.name; }

class InitialStressExcavation : public kolv::solver_test::ContinuumRun,
                                public ::testing::WithParamInterface<InitialStressCase> {};

// Initial stresses by the first two steps (K0 = 0.5), the upper element removed over four
// iterations at step 3, then a surface load of 9 per unit width in each of steps 4 to 6 on the
// remaining element. The initial displacements do not count; the removal heaves the top by
// weight/constrained, the loads settle it, and with the straight-meridian material (C 3, M 0.6) the
// element yields in steps 5 and 6. A scheme that lost the gravity displacement of step 1 would give
// zero initial stresses and count the column's own settlement in the displacements.
TEST_P(InitialStressExcavation, FollowsTheClosedFormAfterTheRemovalAndUnderLoad) {
  const InitialStressCase& c = GetParam();
  constexpr double K0 = 0.5, C = 3.0, M = 0.6, load = 9.0;
  ContinuumModel model = layered_column(2);
  model.NSTEP = 6;
  model.NKOTYP = 2;
  model.ISCHEME = c.ISCHEME;
  model.NREMIT = 4;
  ContinuumModel::Material material = ContinuumModel::elastic(static_cast<float>(E), static_cast<float>(nu));
  material.values[10] = static_cast<float>(K0);
  if (c.plastic) {
    model.NLOPT = 1;
    material.values[2] = 1.0F;  // straight meridian
    material.values[3] = static_cast<float>(C);
    material.values[4] = static_cast<float>(M);
    material.values[5] = 0.0F;
    material.values[6] = 1.0F;    // circular section
    material.values[9] = 1.0e6F;  // no tension cut within reach
  }
  model.materials = {material};
  model.activity = {{1, 1, 100}, {2, 1, 3}};
  model.loads = {{3, 2, -load / 2}, {4, 2, -load / 2}};
  model.times = {0, 1, 2, 3, 4, 5, 6, 7};
  model.curves = {{0, 0, 0, 0, 1, 2, 3, 4}};
  model.print_steps = {3, 4, 5, 6};
  ASSERT_EQ(run(model), 0) << err.str() << console_text();

  const auto displacements = kolv::test::read_displacement_file(result("DISPLT.DAT"));
  const auto stresses = kolv::test::read_stress_file(result("CONTSS.DAT"));
  ASSERT_EQ(displacements.size(), 4U);
  ASSERT_EQ(stresses.size(), 4U);
  std::vector<bool> yielding;
  for (std::size_t j = 0; j < 4; ++j) {
    SCOPED_TRACE("step " + std::to_string(j + 3));
    const ColumnState expected = lower_element(K0, load * static_cast<double>(j), c.plastic, C, M);
    yielding.push_back(expected.yielding);
    // The top of the remaining element; the nodes of the removed one never move.
    for (std::size_t node : {2U, 3U}) EXPECT_NEAR(displacements[j].nodes[node][1], expected.heave, 1e-3 * 0.01);
    for (std::size_t node : {4U, 5U}) EXPECT_EQ(displacements[j].nodes[node][1], 0.0);
    // The stresses print with two decimals.
    ASSERT_EQ(stresses[j].elements.at(0).points.size(), 4U);
    for (const auto& point : stresses[j].elements.at(0).points) {
      EXPECT_EQ(point.flag, expected.yielding ? 1.0 : 0.0);
      EXPECT_NEAR(point.stress[1], -expected.vertical, 0.006);
      EXPECT_NEAR(point.stress[0], -expected.horizontal, 0.006);
      EXPECT_NEAR(point.stress[3], -expected.horizontal, 0.006);
    }
  }
  // The plastic column yields from step 5 on, the elastic one never.
  EXPECT_EQ(yielding, (std::vector<bool>{false, false, c.plastic, c.plastic}));
}

INSTANTIATE_TEST_SUITE_P(Schemes, InitialStressExcavation,
                         ::testing::Values(InitialStressCase{"ElasticSchemeZero", 0, false},
                                           InitialStressCase{"ElasticSchemeMinusOne", -1, false},
                                           InitialStressCase{"YieldingSchemeZero", 0, true},
                                           InitialStressCase{"YieldingSchemeMinusOne", -1, true}),
                         [](const ::testing::TestParamInfo<InitialStressCase>& info) {
                           return std::string(info.param.name);
                         });

class SuccessiveRemovals : public kolv::solver_test::ContinuumRun, public ::testing::WithParamInterface<int> {};

// Two excavation stages in a row, each released over two iterations, the second the last step: the
// top element at step 3, the middle one at step 4, after elastic initial stresses. Each removal
// heaves the remaining column's top by weight/constrained per element removed; the last step has
// no later step that could make up for a correction lost in it.
TEST_P(SuccessiveRemovals, HeaveTheRemainingColumnByTheWeightRemoved) {
  ContinuumModel model = layered_column(3);
  model.NSTEP = 4;
  model.NKOTYP = 1;
  model.ISCHEME = GetParam();
  model.NREMIT = 2;
  model.materials = {ContinuumModel::elastic(static_cast<float>(E), static_cast<float>(nu))};
  model.activity = {{1, 1, 100}, {2, 1, 4}, {3, 1, 3}};
  model.print_steps = {3, 4};
  ASSERT_EQ(run(model), 0) << err.str() << console_text();
  const auto displacements = kolv::test::read_displacement_file(result("DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), 2U);
  const double heave = weight / constrained;
  for (std::size_t node : {2U, 3U}) {
    EXPECT_NEAR(displacements[0].nodes[node][1], heave, 1e-4 * heave);
    EXPECT_NEAR(displacements[1].nodes[node][1], 2 * heave, 1e-4 * heave);
  }
  for (std::size_t node : {4U, 5U}) EXPECT_NEAR(displacements[0].nodes[node][1], 2 * heave, 1e-4 * heave);
}

INSTANTIATE_TEST_SUITE_P(Schemes, SuccessiveRemovals, ::testing::Values(0, -1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "SchemeZero" : "SchemeMinusOne");
                         });

}  // namespace
