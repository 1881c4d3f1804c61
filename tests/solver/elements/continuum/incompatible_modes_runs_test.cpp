// Four-node quadrilaterals with incompatible modes in yielding ground: a trench excavated in two
// lifts beside the symmetry line of a block of Mohr-Coulomb ground under its own weight, unsupported
// 4 m deep: about the height at which a vertical cut in this ground stands (4 c tan(45 + phi/2) /
// unit weight = 3.5 m by Rankine's wedge), so that the ground yields beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "soil_models.hpp"

namespace {

using kolv::solver_test::ContinuumModel;
using kolv::solver_test::ElementKind;

class IncompatibleModesRuns : public kolv::solver_test::ContinuumRun {
 protected:
  bool converged() const { return console_text().find("WITHOUT CONVERGENCE") == std::string::npos; }
};

// The block: 12 wide and 8 deep in 1 m four-node elements with incompatible modes, the symmetry line
// (x = 0) and the far side on rollers, the base fixed; unit weight 20, E 20000, nu 0.3, phi 30
// degrees, c 10, K0 0.6. Steps 1 and 2 set the initial stresses; step 3 removes the trench's upper
// 2 m (x < 3), step 4 its next 2 m, each over four iterations.
ContinuumModel trench(int ISCHEME, int NITER, float TOL, int& top_corner) {
  constexpr int nx = 12;
  constexpr int ny = 8;
  const kolv::solver_test::MappedMesh mesh = kolv::solver_test::mapped_mesh(
      nx, ny, ElementKind::quad4, [](double u, double v) -> std::array<double, 2> { return {12.0 * u, 8.0 * v}; });
  ContinuumModel model;
  model.KTYPE = 1;
  model.NLOPT = 1;
  model.NKOTYP = 2;
  model.NSTEP = 4;
  model.NREMIT = 4;
  model.NITER = NITER;
  model.ISCHEME = ISCHEME;
  model.TOL = TOL;
  model.INCOMP = 1;
  model.GY0 = -1.0F;
  model.nodes = mesh.nodes;
  for (auto& n : model.nodes) {
    n.fix_x = n.x == 0.0 || n.x == 12.0 || n.y == 0.0;
    n.fix_y = n.y == 0.0;
  }
  model.elements = mesh.elements;
  for (auto& e : model.elements) e.unit_weight = 20.0;
  ContinuumModel::Material soil = kolv::solver_test::mohr_coulomb(20000.0F, 0.3F, 30.0, 10.0, 1.0e6F);
  soil.values[10] = 0.6F;
  model.materials = {soil};
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const int e = j * nx + i + 1;
      if (i < 3 && j >= 6) model.activity.push_back({e, 1, 3});
      if (i < 3 && j >= 4 && j < 6) model.activity.push_back({e, 1, 4});
    }
  }
  model.print_steps = {3, 4};
  top_corner = 0;
  for (std::size_t n = 0; n < model.nodes.size(); ++n) {
    if (model.nodes[n].x == 3.0 && model.nodes[n].y == 8.0) top_corner = static_cast<int>(n) + 1;
  }
  return model;
}

// Before the modes were balanced, scheme -1 stopped in the first lift with "Singular Incompatible
// Modes for Element (   33)" (the modes' block of the points' tangents singular), while scheme 0
// ran; with c 15 both ran and ended 2 % apart, each converged, as the modes followed the stiffness
// of the last formation. The converged state must not depend on the scheme.
TEST_F(IncompatibleModesRuns, TrenchInYieldingGroundRunsUnderEitherSchemeToTheSameState) {
  std::vector<std::vector<kolv::test::DisplacementStep>> displacements;
  for (const int scheme : {-1, 0}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    int corner = 0;
    const ContinuumModel model = trench(scheme, scheme == 0 ? 1000 : 60, 1e-6F, corner);
    ASSERT_EQ(run(model), 0) << err.str() << console_text();
    EXPECT_TRUE(converged()) << console_text();
    displacements.push_back(kolv::test::read_displacement_file(result("DISPLT.DAT")));
    ASSERT_EQ(displacements.back().size(), 2U);
    // The ground yields beside the trench, and the trench's wall moves in.
    int yielding = 0;
    for (const auto& step : kolv::test::read_stress_file(result("CONTSS.DAT"))) {
      for (const auto& element : step.elements) {
        for (const auto& point : element.points) yielding += point.flag != 0.0 ? 1 : 0;
      }
    }
    EXPECT_GT(yielding, 0);
    EXPECT_LT(displacements.back()[1].nodes.at(static_cast<std::size_t>(corner - 1))[0], 0.0);
  }
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE("print step " + std::to_string(k + 3));
    const auto& a = displacements[0][k].nodes;
    const auto& b = displacements[1][k].nodes;
    double largest = 0.0;
    for (const auto& u : b) largest = std::max({largest, std::fabs(u[0]), std::fabs(u[1])});
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t n = 0; n < a.size(); ++n) {
      EXPECT_NEAR(a[n][0], b[n][0], 1e-2 * largest) << "node " << n + 1;
      EXPECT_NEAR(a[n][1], b[n][1], 1e-2 * largest) << "node " << n + 1;
    }
  }
}

}  // namespace
