// No-tension soil (tension limit 0) in the soil and rock model, through the whole solver: a block
// under vertical pressure whose free lateral stress is zero only up to rounding, which must stay
// elastic; and a slope cut in such soil, whose state must not move once the excavation is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "../../result_files.hpp"
#include "continuum_models.hpp"

namespace {

using kolv::solver_test::ContinuumModel;
using kolv::solver_test::ElementKind;

constexpr double E = 10000.0;
constexpr double nu = 0.3;

// The soil: Mohr-Coulomb with friction angle phi = 30 degrees and cohesion c = 1000 as the straight
// meridian (YTYPE 1) q = g(theta, e) (K + C + M p), compression positive. On the compression
// meridian (g = 1, triaxial compression s1 > s2 = s3) Mohr-Coulomb reads
//   q = 6 sin(phi)/(3 - sin(phi)) p + 6 c cos(phi)/(3 - sin(phi)),
// so M = 6 sin(phi)/(3 - sin(phi)) = 1.2 and K + C = 6 c cos(phi)/(3 - sin(phi)) = 2078.46 (taken
// all as C, K = 0). The extension meridian of Mohr-Coulomb lies at the ratio
// e = (3 - sin(phi))/(3 + sin(phi)) = 0.714 of the compression one. No tensile strength (TSTR 0);
// the stiffness of a cut direction is divided by CUTN = CUTS = 10.
ContinuumModel::Material no_tension_soil(float K0) {
  const double sin_phi = std::sin(30.0 * std::numbers::pi / 180.0);
  const double cos_phi = std::cos(30.0 * std::numbers::pi / 180.0);
  const double c = 1000.0;
  const double C = 6.0 * c * cos_phi / (3.0 - sin_phi);
  const double M = 6.0 * sin_phi / (3.0 - sin_phi);
  ContinuumModel::Material m;
  m.values = {static_cast<float>(E), static_cast<float>(nu), 1.0F, static_cast<float>(C), static_cast<float>(M),
              0.0F, 0.714F, 10.0F, 10.0F, 0.0F, K0};
  return m;
}

// The node of grid point (i, j) of an nx by ny mesh of mapped_mesh, from 1.
int grid_node(int nx, int i, int j) { return j * (nx + 1) + i + 1; }

class NoTensionSoil : public kolv::solver_test::ContinuumRun {};

TEST_F(NoTensionSoil, BlockUnderVerticalPressureStaysElastic) {
  // A 4 by 3 block of unit four-node elements in plane strain, on rollers at the base (y = 0) and
  // on the left side (x = 0), the right side free; a vertical pressure on the top of 50 per step,
  // two steps. The elastic answer is uniform: sxx = sxy = 0, syy = -p, szz = nu syy, and the strains
  // exx = -nu (1 + nu) syy/E, eyy = (1 - nu^2) syy/E. sxx = 0 is the principal stress that rounding
  // makes slightly positive at some points.
  constexpr int nx = 4, ny = 3;
  const auto unit_cells = [](double u, double v) { return std::array<double, 2>{nx * u, ny * v}; };
  const auto mesh = kolv::solver_test::mapped_mesh(nx, ny, ElementKind::quad4, unit_cells);
  ContinuumModel model = kolv::solver_test::elastic_model(mesh, 1, static_cast<float>(E), static_cast<float>(nu));
  model.materials = {no_tension_soil(0.0F)};
  model.NLOPT = 1;
  model.NSTEP = 2;
  model.NITER = 10;
  model.print_steps = {1, 2};
  for (int i = 0; i <= nx; ++i) model.nodes[static_cast<std::size_t>(grid_node(nx, i, 0) - 1)].fix_y = true;
  for (int j = 0; j <= ny; ++j) model.nodes[static_cast<std::size_t>(grid_node(nx, 0, j) - 1)].fix_x = true;
  model.loads = kolv::solver_test::pressure_loads(model.nodes, mesh.sides[2], 50.0, false);
  ASSERT_EQ(run(model), 0) << err.str() << console_text();

  const auto displacements = kolv::test::read_displacement_file(result("DISPLT.DAT"));
  const auto stresses = kolv::test::read_stress_file(result("CONTSS.DAT"));
  ASSERT_EQ(displacements.size(), 2U);
  ASSERT_EQ(stresses.size(), 2U);
  for (int step = 1; step <= 2; ++step) {
    SCOPED_TRACE(step);
    const double syy = -50.0 * step;
    const double exx = -nu * (1 + nu) * syy / E;
    const double eyy = (1 - nu * nu) * syy / E;
    // Displacements to the print precision (E-format, four digits) of the largest one.
    const auto& nodes = displacements[static_cast<std::size_t>(step - 1)].nodes;
    const double reach = 1e-4 * std::fabs(eyy) * ny;
    for (int j = 0; j <= ny; ++j) {
      for (int i = 0; i <= nx; ++i) {
        const auto& d = nodes.at(static_cast<std::size_t>(grid_node(nx, i, j) - 1));
        EXPECT_NEAR(d[0], exx * i, reach) << "node " << grid_node(nx, i, j);
        EXPECT_NEAR(d[1], eyy * j, reach) << "node " << grid_node(nx, i, j);
      }
    }
    // Stresses and strains to the print precision, every point elastic.
    const auto& block = stresses[static_cast<std::size_t>(step - 1)];
    ASSERT_EQ(block.elements.size(), static_cast<std::size_t>(nx * ny));
    for (const auto& element : block.elements) {
      ASSERT_EQ(element.points.size(), 4U);
      for (const auto& point : element.points) {
        SCOPED_TRACE(element.number);
        EXPECT_EQ(point.flag, 0.0);
        EXPECT_NEAR(point.stress[0], 0.0, 1e-4 * std::fabs(syy));
        EXPECT_NEAR(point.stress[1], syy, 1e-4 * std::fabs(syy));
        EXPECT_NEAR(point.stress[2], 0.0, 1e-4 * std::fabs(syy));
        EXPECT_NEAR(point.stress[3], nu * syy, 1e-4 * std::fabs(syy));
        EXPECT_NEAR(point.strain[0], exx, 1e-4 * std::fabs(eyy));
        EXPECT_NEAR(point.strain[1], eyy, 1e-4 * std::fabs(eyy));
        EXPECT_NEAR(point.strain[2], 0.0, 1e-4 * std::fabs(eyy));
      }
    }
  }
}

TEST_F(NoTensionSoil, SlopeCutStaysPutAfterTheExcavation) {
  // A 12 by 6 body of unit four-node elements in plane strain under its own weight (unit weight
  // 20), on rollers at the base and on both sides. Steps 1 and 2 set the initial stresses by K0 =
  // 0.5; step 3 removes the elements right of x = 6 and above y = 3 over four removal iterations,
  // leaving a vertical cut 3 high whose crest is pulled into tension; steps 4 and 5 change nothing.
  // After its four removal iterations the removal step iterates on until it is in balance, so steps
  // 4 and 5 must end where step 3 ended.
  constexpr int nx = 12, ny = 6;
  const auto unit_cells = [](double u, double v) { return std::array<double, 2>{nx * u, ny * v}; };
  const auto mesh = kolv::solver_test::mapped_mesh(nx, ny, ElementKind::quad4, unit_cells);
  ContinuumModel model = kolv::solver_test::elastic_model(mesh, 1, static_cast<float>(E), static_cast<float>(nu));
  model.materials = {no_tension_soil(0.5F)};
  model.NLOPT = 1;
  model.NKOTYP = 2;
  model.NSTEP = 5;
  model.NITER = 100;
  model.NREMIT = 4;
  model.GY0 = -1.0F;
  model.print_steps = {3, 4, 5};
  for (auto& element : model.elements) element.unit_weight = 20.0;
  for (int i = 0; i <= nx; ++i) model.nodes[static_cast<std::size_t>(grid_node(nx, i, 0) - 1)].fix_y = true;
  for (int j = 0; j <= ny; ++j) {
    model.nodes[static_cast<std::size_t>(grid_node(nx, 0, j) - 1)].fix_x = true;
    model.nodes[static_cast<std::size_t>(grid_node(nx, nx, j) - 1)].fix_x = true;
  }
  // Element (i, j) of the grid is number j nx + i + 1; it is removed when its centre lies at
  // x > 6 and y > 3.
  for (int j = 3; j < ny; ++j) {
    for (int i = 6; i < nx; ++i) model.activity.push_back({j * nx + i + 1, 0, 3});
  }
  ASSERT_EQ(run(model), 0) << err.str() << console_text();
  EXPECT_EQ(console_text().find("WITHOUT CONVERGENCE"), std::string::npos) << console_text();

  const auto displacements = kolv::test::read_displacement_file(result("DISPLT.DAT"));
  const auto stresses = kolv::test::read_stress_file(result("CONTSS.DAT"));
  ASSERT_EQ(displacements.size(), 3U);
  ASSERT_EQ(stresses.size(), 3U);
  double largest = 0.0;
  for (const auto& d : displacements[0].nodes) largest = std::max({largest, std::fabs(d[0]), std::fabs(d[1])});
  ASSERT_GT(largest, 0.0);
  const double overburden = 20.0 * ny;  // the vertical stress at the base

  // Displacements within a fraction of the largest displacement of step 3, stresses within that
  // fraction of the overburden; the flags may change at as many points as allowed.
  const auto expect_close = [&](std::size_t a, std::size_t b, double fraction, int allowed_flips) {
    int flips = 0;
    SCOPED_TRACE("print steps " + std::to_string(a + 3) + " and " + std::to_string(b + 3));
    ASSERT_EQ(displacements[b].nodes.size(), displacements[a].nodes.size());
    for (std::size_t n = 0; n < displacements[a].nodes.size(); ++n) {
      for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_NEAR(displacements[b].nodes[n][c], displacements[a].nodes[n][c], fraction * largest) << "node " << n + 1;
      }
    }
    ASSERT_EQ(stresses[b].elements.size(), stresses[a].elements.size());
    for (std::size_t e = 0; e < stresses[a].elements.size(); ++e) {
      const auto& before = stresses[a].elements[e];
      const auto& after = stresses[b].elements[e];
      ASSERT_EQ(after.points.size(), before.points.size());
      for (std::size_t k = 0; k < before.points.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "element " << before.number << " point " << k + 1);
        EXPECT_EQ(after.points[k].blank, before.points[k].blank);
        flips += after.points[k].flag != before.points[k].flag;
        for (std::size_t c = 0; c < 4; ++c) {
          EXPECT_NEAR(after.points[k].stress[c], before.points[k].stress[c], fraction * overburden);
        }
      }
    }
    EXPECT_LE(flips, allowed_flips);
  };
  // The removal step ends in balance: the steps that change nothing move nothing, and the cracked
  // zone stays (but for a point or two whose crack closes within the tolerance of the iterations).
  expect_close(0, 1, 1e-3, 2);
  expect_close(1, 2, 1e-3, 0);

  // The crest of the cut is genuinely cracked.
  int cut = 0;
  for (const auto& element : stresses[2].elements) {
    for (const auto& point : element.points) cut += point.flag == 2.0;
  }
  for (const auto& element : stresses[0].elements) {
    for (const auto& point : element.points) cut += point.flag == 2.0;
  }
  EXPECT_GT(cut, 0);
}

}  // namespace
