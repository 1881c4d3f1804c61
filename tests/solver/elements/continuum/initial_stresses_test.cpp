// Initial stresses by the first two steps (NKOTYP 1 and 2) in a soil column of the straight-meridian
// model on lateral rollers under its own weight, with and without cohesion, dry and under a water
// table, under both iteration schemes. The steps take the material as elastic, so the stresses are
// those of the weight whether or not zero stress lies on the yield surface: the vertical stress is
// the unit weight times the depth, the lateral ones K0 times the effective vertical stress plus the
// pore pressure (NKOTYP 2) or nu/(1 - nu) times the vertical stress (NKOTYP 1). A state inside the
// surface then stays as set: a later step that changes nothing moves nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "continuum_models.hpp"

namespace {

using kolv::solver_test::ContinuumModel;

constexpr int layers = 4;
constexpr double H = layers;
constexpr double E = 10000.0;
constexpr double nu = 0.3;
constexpr double gamma = 20.0;        // unit weight of the soil
constexpr double gamma_w = 10.0;      // pore-water factor: the unit weight of water
constexpr double K0 = 0.5;            // inside the surface for M 1.2: above (3 - M)/(3 + 2M) = 1/3
constexpr double M = 1.2;             // the compression meridian of a friction angle of 30 degrees
constexpr double constrained = E * (1 - nu) / ((1 + nu) * (1 - 2 * nu));
// The settlement of the top under the weight: the scale of the displacements of the run.
constexpr double settlement = gamma * H * H / (2 * constrained);

struct InitialStressCase {
  const char* name;
  float C;  // constant part of the strength; 0 puts zero stress at the apex of the surface
  int NKOTYP;
  int ISCHEME;
  bool water;  // a water table at the top of the column
};

void PrintTo(const InitialStressCase& c, std::ostream* os) { *os << c.name; }

// A column of unit-square elements, its base fixed and its sides on rollers: nodes 2k+1 and 2k+2
// at height k, element k between heights k-1 and k. Nonlinear analysis; step 3 changes nothing.
ContinuumModel soil_column(const InitialStressCase& c) {
  ContinuumModel model;
  model.NLOPT = 1;
  model.NSTEP = 3;
  model.NKOTYP = c.NKOTYP;
  model.ISCHEME = c.ISCHEME;
  model.NITER = 20;
  model.TOL = 1.0e-6F;
  model.GY0 = -1.0F;
  model.print_steps = {1, 2, 3};
  for (int k = 0; k <= layers; ++k) {
    model.nodes.push_back({0.0, static_cast<double>(k), true, k == 0});
    model.nodes.push_back({1.0, static_cast<double>(k), true, k == 0});
  }
  for (int k = 1; k <= layers; ++k) {
    ContinuumModel::Element e{{2 * k - 1, 2 * k, 2 * k + 2, 2 * k + 1, 0, 0, 0, 0}};
    e.unit_weight = gamma;
    model.elements.push_back(e);
  }
  ContinuumModel::Material soil;
  // Straight meridian q = C + M p, circular section, no tensile strength (the reader's 1.0E-10).
  soil.values = {static_cast<float>(E), static_cast<float>(nu), 1.0F, c.C, static_cast<float>(M), 0.0F, 1.0F,
                 100.0F, 100.0F, 1.0e-10F, static_cast<float>(K0)};
  if (c.water) {
    soil.pore_water = static_cast<float>(gamma_w);
    model.water_level = static_cast<float>(H);
  }
  model.materials = {soil};
  return model;
}

class InitialStresses : public kolv::solver_test::ContinuumRun,
                        public ::testing::WithParamInterface<InitialStressCase> {};

TEST_P(InitialStresses, AreThoseOfTheWeightWhetherOrNotZeroStressLiesOnTheSurface) {
  const InitialStressCase& c = GetParam();
  ASSERT_EQ(run(soil_column(c)), 0) << err.str() << console_text();

  // Steps 1 and 2 print their stresses (step 1's are those the initial-stress pass set), step 3
  // its stresses and displacements.
  const auto stresses = kolv::test::read_stress_file(result("CONTSS.DAT"));
  ASSERT_EQ(stresses.size(), 3U);
  for (std::size_t j = 0; j < 3; ++j) {
    SCOPED_TRACE("step " + std::to_string(j + 1));
    ASSERT_EQ(stresses[j].elements.size(), static_cast<std::size_t>(layers));
    for (int k = 1; k <= layers; ++k) {
      SCOPED_TRACE("element " + std::to_string(k));
      const auto& points = stresses[j].elements[static_cast<std::size_t>(k - 1)].points;
      ASSERT_EQ(points.size(), 4U);
      // Linear elements in uniaxial strain carry the exact stress of their mid-height.
      const double vertical = -gamma * (H - (k - 0.5));
      // The pore pressure at the two heights of the integration points, two points at each.
      std::vector<double> expected_lateral;
      for (double y : {k - 0.5 - 0.5 / std::sqrt(3.0), k - 0.5 + 0.5 / std::sqrt(3.0)}) {
        const double pp = c.water ? -(H - y) * gamma_w : 0.0;
        const double lateral = c.NKOTYP == 2 ? K0 * (vertical - pp) + pp : nu / (1 - nu) * vertical;
        expected_lateral.insert(expected_lateral.end(), 2, lateral);
      }
      std::vector<double> horizontal;
      std::vector<double> out_of_plane;
      for (const auto& p : points) {
        // The stresses print with four significant digits.
        EXPECT_NEAR(p.stress[1], vertical, 5e-4 * std::fabs(vertical));
        EXPECT_NEAR(p.stress[2], 0.0, 1e-6 * gamma);
        EXPECT_EQ(p.flag, 0.0);
        horizontal.push_back(p.stress[0]);
        out_of_plane.push_back(p.stress[3]);
      }
      std::sort(horizontal.begin(), horizontal.end());
      std::sort(out_of_plane.begin(), out_of_plane.end());
      std::sort(expected_lateral.begin(), expected_lateral.end());
      for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(horizontal[i], expected_lateral[i], 5e-4 * std::fabs(expected_lateral[i]));
        EXPECT_NEAR(out_of_plane[i], expected_lateral[i], 5e-4 * std::fabs(expected_lateral[i]));
      }
    }
  }

  // The displacements of the first two steps are discarded and the state is in balance: step 3
  // moves nothing.
  const auto displacements = kolv::test::read_displacement_file(result("DISPLT.DAT"));
  ASSERT_FALSE(displacements.empty());
  EXPECT_EQ(displacements.back().step, 3.0);
  for (const auto& node : displacements.back().nodes) {
    EXPECT_NEAR(node[0], 0.0, 1e-4 * settlement);
    EXPECT_NEAR(node[1], 0.0, 1e-4 * settlement);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, InitialStresses,
    ::testing::Values(InitialStressCase{"CohesionlessLateralCoefficientSchemeZero", 0.0F, 2, 0, false},
                      InitialStressCase{"CohesionlessLateralCoefficientSchemeMinusOne", 0.0F, 2, -1, false},
                      InitialStressCase{"CohesionlessElasticSchemeZero", 0.0F, 1, 0, false},
                      InitialStressCase{"CohesionlessElasticSchemeMinusOne", 0.0F, 1, -1, false},
                      InitialStressCase{"CohesiveLateralCoefficientSchemeZero", 5.0F, 2, 0, false},
                      InitialStressCase{"CohesiveLateralCoefficientSchemeMinusOne", 5.0F, 2, -1, false},
                      InitialStressCase{"CohesiveElasticSchemeZero", 5.0F, 1, 0, false},
                      InitialStressCase{"CohesiveElasticSchemeMinusOne", 5.0F, 1, -1, false},
                      // Below the water table a point of zero total stress carries an effective
                      // tension, which the tension cut-off would cut under the material law.
                      InitialStressCase{"CohesionlessUnderWaterSchemeZero", 0.0F, 2, 0, true},
                      InitialStressCase{"CohesionlessUnderWaterSchemeMinusOne", 0.0F, 2, -1, true},
                      InitialStressCase{"CohesiveUnderWaterSchemeZero", 5.0F, 2, 0, true},
                      InitialStressCase{"CohesiveUnderWaterSchemeMinusOne", 5.0F, 2, -1, true}),
    [](const ::testing::TestParamInfo<InitialStressCase>& info) { return std::string(info.param.name); });

}  // namespace
