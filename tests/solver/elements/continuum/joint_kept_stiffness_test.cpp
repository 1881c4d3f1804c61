// Joints whose points slip or stand open and then stick or close again: under scheme 0 the kept
// stiffness takes ks, or the slope of the curve's closing segment, and the step converges to the
// closed-form answer, as it does under scheme -1 and with the first load split into steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "continuum_models.hpp"

namespace {

using kolv::solver_test::ContinuumModel;

// A joint 1.0 long and 0.1 thick (b) between the fixed nodes 1 and 2 and the nodes 3 and 4, beside
// a linear continuous joint on the same nodes (kn 100, ks 100). The first joint's curve is flat in
// tension (it carries nothing once open) and closes with slope 100/0.01 = 10000 below X3 = 0.
struct JointCase {
  const char* name;
  float code;         // of the first joint: 1 continuous, 2 strut and shear, 3 strut
  bool sheared;       // loaded along the joint (x), else across it (y)
  std::vector<float> factors;  // of the load 3 at steps 1 to 3
  double expected;    // displacement of nodes 3 and 4 at step 3
};

void PrintTo(const JointCase& c, std::ostream* os) { *os << c.name; }

// Sheared: the first joint (ks 300, cohesion 1, no friction) slips at step 1 under 3, where the
// linear one carries 2 at a shear strain of 0.02; under 1 both stick: the strain 1/400 and the
// displacement b/400. Opened by 3 at step 1 (strain 0.03), then pressed by 3: 10000 u + 100 u = -3,
// the displacement -0.3 b/10100. Kept with the closing slope, the stiffness crosses the open
// stretch slowly (the linear joint's 100 of 10100 per iteration, about 50 iterations) and is exact
// once the joint is closed; kept with the open tangent it would overshoot a hundredfold.
const JointCase joint_cases[] = {
    {"SlippingContinuousJoint", 1.0F, true, {1.0F, 1.0F / 3.0F, 1.0F / 3.0F}, 0.1 / 400.0},
    {"SlippingStrutAndShearJoint", 2.0F, true, {1.0F, 1.0F / 3.0F, 1.0F / 3.0F}, 0.1 / 400.0},
    {"OpenedContinuousJoint", 1.0F, false, {1.0F, -1.0F, -1.0F}, -0.3 / 10100.0},
    {"OpenedStrutAndShearJoint", 2.0F, false, {1.0F, -1.0F, -1.0F}, -0.3 / 10100.0},
    {"OpenedStrutJoint", 3.0F, false, {1.0F, -1.0F, -1.0F}, -0.3 / 10100.0},
};

class JointKeptStiffness : public kolv::solver_test::ContinuumRun,
                           public ::testing::WithParamInterface<JointCase> {};

TEST_P(JointKeptStiffness, StepThatSticksOrClosesAgainConverges) {
  // Under scheme 0 (the kept stiffness) and scheme -1 (a new tangent in every iteration), and under
  // scheme -1 with the load of step 1 in three steps: every way ends at the closed form, since each
  // step's state is integrated from the state at its start. (Under scheme 0 a step that only opens
  // the joint further crosses the open stretch a hundredth at a time.)
  const JointCase& c = GetParam();
  for (const auto& [scheme, split] : {std::pair{0, false}, std::pair{-1, false}, std::pair{-1, true}}) {
    {
      SCOPED_TRACE(std::string("scheme ") + std::to_string(scheme) + (split ? ", first load in three steps" : ""));
      ContinuumModel m;
      m.NLOPT = 1;
      m.NITER = 100;
      m.ISCHEME = scheme;
      m.TOL = 1e-6F;
      m.nodes = {{0, 0, true, true}, {1, 0, true, true}, {1, 0.1, !c.sheared, c.sheared}, {0, 0.1, !c.sheared, c.sheared}};
      m.elements = {ContinuumModel::Element{{1, 2, 3, 4, 0, 0, 0, 0}, 1},
                    ContinuumModel::Element{{1, 2, 3, 4, 0, 0, 0, 0}, 2}};
      for (auto& e : m.elements) e.unit_weight = -1.0;  // a joint element
      ContinuumModel::Material nonlinear;
      nonlinear.values = {c.code, 1000.0F, 300.0F, 0.1F, 0.0F, 1.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F};
      nonlinear.curve = {-0.02F, -0.01F, 0.0F, 0.01F, -300.0F, -100.0F, 0.0F, 0.0F};
      ContinuumModel::Material linear;
      linear.values = {0.0F, 100.0F, 100.0F, 0.1F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F};
      m.materials = {nonlinear, linear};
      const int dof = c.sheared ? 1 : 2;
      m.loads = {{3, dof, 1.5}, {4, dof, 1.5}};
      std::vector<float> factors = c.factors;
      if (split) factors.insert(factors.begin(), {c.factors[0] / 3.0F, 2.0F * c.factors[0] / 3.0F});
      m.NSTEP = static_cast<int>(factors.size());
      m.times = {0};
      m.curves = {{0}};
      for (std::size_t k = 0; k <= factors.size(); ++k) {
        m.times.push_back(static_cast<float>(k + 1));
        m.curves[0].push_back(factors[std::min(k, factors.size() - 1)]);
      }
      ASSERT_EQ(run(m), 0) << err.str() << console_text();
      EXPECT_EQ(console_text().find("WITHOUT CONVERGENCE"), std::string::npos) << console_text();
      const int d = c.sheared ? 0 : 1;
      for (const int n : {3, 4}) EXPECT_NEAR(displacement(n, d), c.expected, 1e-4 * std::abs(c.expected)) << "node " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Joints, JointKeptStiffness, ::testing::ValuesIn(joint_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
