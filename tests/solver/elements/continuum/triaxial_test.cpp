// A one-element triaxial test in axisymmetry on the straight-meridian soil model: a cylindrical
// sample under a confining pressure, then an axial load raised step by step. The elastic steps give
// the homogeneous closed-form stresses, strains and factors of safety; the step whose load exceeds
// the strength finds no equilibrium and is named a collapse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "continuum_models.hpp"

namespace {

using kolv::solver_test::ContinuumModel;

constexpr double E = 1000.0;
constexpr double nu = 0.25;
constexpr double K = 10.0;   // constant part of the deviatoric strength
constexpr double M = 0.6;    // pressure coefficient of the straight meridian (C = 0)
constexpr double ECC = 0.8;  // the compression meridian has g = 1 whatever the eccentricity
constexpr double confining = 20.0;
// The axial stress at failure under that confining pressure: q = K + M p with q = s1 - s3 and
// p = (s1 + 2 s3)/3, compression positive.
constexpr double failure = (K + confining * (1.0 + 2.0 * M / 3.0)) / (1.0 - M / 3.0);  // 47.5

class Triaxial : public kolv::solver_test::ContinuumRun {};

TEST_F(Triaxial, ElasticStepsFollowTheClosedFormAndTheOverloadIsNamedACollapse) {
  // The sample: radius 1, height 1, on the axis; the bottom on rollers.
  ContinuumModel model;
  model.KTYPE = 0;
  model.NLOPT = 1;
  model.NSTEP = 4;
  model.NITER = 10;
  model.print_steps = {1, 2, 3, 4};
  model.nodes = {{0.0, 0.0, true, true}, {1.0, 0.0, false, true}, {1.0, 1.0}, {0.0, 1.0, true, false}};
  model.elements = {ContinuumModel::Element{{1, 2, 3, 4, 0, 0, 0, 0}}};
  ContinuumModel::Material soil;
  soil.values = {static_cast<float>(E), static_cast<float>(nu), 1.0F, 0.0F, static_cast<float>(M),
                 static_cast<float>(K), static_cast<float>(ECC), 1.0F, 1.0F, 1.0e6F, 0.0F};
  model.materials = {soil};
  // Per radian: the confining pressure on the mantle (half of its area R H to each node) and the
  // axial stress on the top face (R^2/6 at the axis, R^2/3 at the rim). Curve 1 holds the
  // confining pressure from step 1 on, curve 2 the axial stress above it: 0, 10, 20, 30 at steps 1
  // to 4 (and at the extra pass).
  model.loads = {{2, 1, -confining / 2.0, 1}, {3, 1, -confining / 2.0, 1}, {4, 2, -confining / 6.0, 1},
                 {3, 2, -confining / 3.0, 1}, {4, 2, -1.0 / 6.0, 2},        {3, 2, -1.0 / 3.0, 2}};
  model.times = {0.0F, 1.0F, 2.0F, 3.0F, 4.0F, 5.0F};
  model.curves = {{0.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F}, {0.0F, 0.0F, 10.0F, 20.0F, 30.0F, 30.0F}};
  // Step 4 asks for an axial stress of 50, above the strength of 47.5: under the kept stiffness the
  // corrections push the sample along its flow without end, with a fifth of the step's load out of
  // balance, and the run stops with the collapse (before, the step ended at its iteration limit and
  // the run went on with status 0).
  ASSERT_GT(50.0, failure);
  ASSERT_EQ(run(model), 1) << err.str() << console_text();
  const std::string message = message_file();
  EXPECT_NE(message.find(" THE MODEL CANNOT CARRY THE LOAD OF LOAD STEP 4 (A COLLAPSE"), std::string::npos) << message;
  EXPECT_NE(message.find("THE LAST CONVERGED STEP IS 3,"), std::string::npos) << message;

  const auto steps = kolv::test::read_stress_file(result("CONTSS.DAT"));
  ASSERT_EQ(steps.size(), 3U);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    const double axial = confining + 10.0 * (k - 1);
    const double p = (axial + 2.0 * confining) / 3.0;
    const double q = axial - confining;
    const double safety = q == 0.0 ? 10.0 : std::min((K + M * p) / q, 10.0);
    const double er = (-confining + nu * (confining + axial)) / E;
    const double ey = (-axial + 2.0 * nu * confining) / E;
    const auto& element = steps[static_cast<std::size_t>(k - 1)].elements.at(0);
    ASSERT_EQ(element.points.size(), 4U);
    for (const auto& point : element.points) {
      EXPECT_EQ(point.flag, 0.0);
      EXPECT_NEAR(point.stress[0], -confining, 1e-3 * confining);
      EXPECT_NEAR(point.stress[1], -axial, 1e-3 * confining);
      EXPECT_NEAR(point.stress[2], 0.0, 1e-3 * confining);
      EXPECT_NEAR(point.stress[3], -confining, 1e-3 * confining);
      EXPECT_NEAR(point.safety, safety, 0.006);
      EXPECT_NEAR(point.strain[0], er, 1e-3 * std::fabs(ey));
      EXPECT_NEAR(point.strain[1], ey, 1e-3 * std::fabs(ey));
    }
  }
}

}  // namespace
