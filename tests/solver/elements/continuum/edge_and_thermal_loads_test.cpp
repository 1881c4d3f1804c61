// Closed forms of edge loads and temperature loads in continuum models run through the solver: a
// block on rollers under a uniform pressure on its top edges (four-node, eight-node, and with an
// element given clockwise), and blocks heated over several steps and then held (free, or held in
// x, in plane strain and plane stress), their stresses, strains and displacements everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "continuum_models.hpp"

namespace {

using kolv::solver_test::ContinuumModel;
using kolv::solver_test::ElementKind;

constexpr double E = 1000.0;
constexpr double nu = 0.3;

// A 2 by 1 block of 2 by 2 elements; nodes at x = 0 held in x, at y = 0 held in y unless given
// other supports.
kolv::solver_test::MappedMesh block_mesh(ElementKind kind) {
  return kolv::solver_test::mapped_mesh(2, 2, kind, [](double u, double v) -> std::array<double, 2> {
    return {2.0 * u, v};
  });
}

class ClosedForms : public kolv::solver_test::ContinuumRun {
 protected:
  // Every point of every element of the last stress block, against the expected stresses (sxx,
  // syy, sxy, szz) and strains (exx, eyy, gxy), to the four digits of the print (5e-4 of the
  // scale).
  void expect_points(const std::array<double, 4>& stress, double stress_scale, const std::array<double, 3>& strain,
                     double strain_scale) {
    const auto steps = kolv::test::read_stress_file(result("CONTSS.DAT"));
    ASSERT_FALSE(steps.empty());
    for (const auto& element : steps.back().elements) {
      ASSERT_EQ(element.points.size(), 4U);
      for (const auto& point : element.points) {
        SCOPED_TRACE("element " + std::to_string(element.number) + " point " + std::to_string(point.number));
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(point.stress[k], stress[k], 5e-4 * stress_scale) << k;
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(point.strain[k], strain[k], 5e-4 * strain_scale) << k;
      }
    }
  }
  // Every node's displacement against (ex x, ey y), within 1e-4 of the largest; from the
  // accumulated displacements, and from the displacement file at its print steps.
  void expect_displacements(const std::vector<ContinuumModel::Node>& nodes, double ex, double ey) {
    const double scale = std::max(std::fabs(ex) * 2.0, std::fabs(ey));
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      SCOPED_TRACE("node " + std::to_string(k + 1));
      EXPECT_NEAR(displacement(static_cast<int>(k) + 1, 0), ex * nodes[k].x, 1e-4 * scale);
      EXPECT_NEAR(displacement(static_cast<int>(k) + 1, 1), ey * nodes[k].y, 1e-4 * scale);
    }
    const auto steps = kolv::test::read_displacement_file(result("DISPLT.DAT"));
    ASSERT_FALSE(steps.empty());
    for (const auto& step : steps) {
      SCOPED_TRACE("print step " + std::to_string(step.step));
      for (std::size_t k = 0; k < nodes.size() && k < step.nodes.size(); ++k) {
        EXPECT_NEAR(step.nodes[k][0], ex * nodes[k].x, 1e-4 * scale) << "node " << k + 1;
        EXPECT_NEAR(step.nodes[k][1], ey * nodes[k].y, 1e-4 * scale) << "node " << k + 1;
      }
    }
  }
};

struct PressureCase {
  const char* name;
  ElementKind kind;
  bool clockwise_first;  // the first top element given clockwise, its top edge then its edge 2
};

void PrintTo(const PressureCase& c, std::ostream* os) { *os << c.name; }

class RollerBlock : public ClosedForms, public ::testing::WithParamInterface<PressureCase> {};

// Uniaxial stress in plane strain: syy = -p, sxx = 0, szz = -nu p; eyy = -(1 - nu^2) p/E,
// exx = nu (1 + nu) p/E.
TEST_P(RollerBlock, UnderAUniformTopPressureCarriesItUniformly) {
  const PressureCase& c = GetParam();
  const double p = 10.0;
  const auto mesh = block_mesh(c.kind);
  ContinuumModel model = kolv::solver_test::elastic_model(mesh, 1, static_cast<float>(E), static_cast<float>(nu));
  for (auto& node : model.nodes) {
    node.fix_x = node.x == 0.0;
    node.fix_y = node.y == 0.0;
  }
  // The top row: elements 3 and 4, edge 3 (corners 3 and 4).
  int top_edge = 3;
  if (c.clockwise_first) {
    auto& n = model.elements[2].nodes;
    n = {n[0], n[3], n[2], n[1], n[7], n[6], n[5], n[4]};
    top_edge = 2;
  }
  model.edge_rows = {{3, static_cast<float>(top_edge), 0, 0, static_cast<float>(p), 0, 0}, {4, 3, 0, 0, static_cast<float>(p), 0, 0}};
  ASSERT_EQ(run(model), 0) << err.str() << console_text();
  expect_points({0.0, -p, 0.0, -nu * p}, p, {nu * (1 + nu) * p / E, -(1 - nu * nu) * p / E, 0.0}, p / E);
  expect_displacements(model.nodes, nu * (1 + nu) * p / E, -(1 - nu * nu) * p / E);
}

INSTANTIATE_TEST_SUITE_P(Meshes, RollerBlock,
                         ::testing::Values(PressureCase{"FourNode", ElementKind::quad4, false},
                                           PressureCase{"EightNode", ElementKind::quad8, false},
                                           PressureCase{"FourNodeOneClockwise", ElementKind::quad4, true},
                                           PressureCase{"EightNodeOneClockwise", ElementKind::quad8, true}),
                         [](const ::testing::TestParamInfo<PressureCase>& info) {
                           return std::string(info.param.name);
                         });

// Heated blocks: every element's faces rise from 0 to dT by step 3, the last block of the file;
// steps 4 to 6 follow it. Several iterations in every step. The displacements reach the thermal
// state in the step of each change (print step 3); the stresses, which take a step's thermal strain
// at the next step, by print step 6.
constexpr double alpha = 1.0e-5;
constexpr double dT = 100.0;

std::string heating_file(int elements) {
  std::string t = "Heated block\nmaterial, alpha\n 1 1.0E-5\n-1 0\n";
  for (const char* time : {"0.0", "3.0"}) {
    t += "block\n" + std::string(time) + "\nelement, material, face 1, face 2\n";
    for (int e = 1; e <= elements; ++e) {
      t += std::to_string(e) + " 1 " + (std::string(time) == "0.0" ? "0.0 0.0" : "100.0 100.0") + "\n";
    }
    t += "-1 0 0.0 0.0\n";
  }
  return t + "end\n-1\n";
}

struct HeatingCase {
  const char* name;
  int KTYPE;
  bool held_in_x;
  ElementKind kind;
};

void PrintTo(const HeatingCase& c, std::ostream* os) { *os << c.name; }

class HeatedBlock : public ClosedForms, public ::testing::WithParamInterface<HeatingCase> {};

TEST_P(HeatedBlock, ReachesTheThermalStateAndStaysThere) {
  const HeatingCase& c = GetParam();
  const auto mesh = block_mesh(c.kind);
  ContinuumModel model = kolv::solver_test::elastic_model(mesh, c.KTYPE, static_cast<float>(E), static_cast<float>(nu));
  model.NSTEP = 6;
  model.NITER = 5;
  model.TOL = 1.0e-6F;
  model.print_steps = {3, 6};
  model.ITEMP = 1;
  for (auto& node : model.nodes) {
    // Free: (0, 0) held, (2, 0) on a roller. Held in x: both ends held in x, (0, 0) held in y.
    node.fix_x = c.held_in_x ? node.x == 0.0 || node.x == 2.0 : node.x == 0.0 && node.y == 0.0;
    node.fix_y = node.y == 0.0 && (node.x == 0.0 || (!c.held_in_x && node.x == 2.0));
  }
  kolv::test::TempProject::write(project.project() / "ELTEMP.DAT", heating_file(static_cast<int>(mesh.elements.size())));
  ASSERT_EQ(run(model), 0) << err.str() << console_text();

  const double e = alpha * dT;
  if (c.KTYPE == 2) {
    // A free plate in plane stress expands by alpha dT without stress.
    expect_points({0, 0, 0, 0}, E * e, {e, e, 0}, e);
    expect_displacements(model.nodes, e, e);
  } else if (!c.held_in_x) {
    // Plane strain, free in the plane: szz holds the strain out of the plane.
    expect_points({0, 0, 0, -E * e}, E * e, {(1 + nu) * e, (1 + nu) * e, 0}, e);
    expect_displacements(model.nodes, (1 + nu) * e, (1 + nu) * e);
  } else {
    const double s = -E * e / (1 - nu);
    expect_points({s, 0, 0, s}, E * e, {0, (1 + nu) / (1 - nu) * e, 0}, e);
    expect_displacements(model.nodes, 0.0, (1 + nu) / (1 - nu) * e);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeatedBlock,
                         ::testing::Values(HeatingCase{"PlaneStrainFree", 1, false, ElementKind::quad4},
                                           HeatingCase{"PlaneStrainFreeEightNode", 1, false, ElementKind::quad8},
                                           HeatingCase{"PlaneStrainHeldInX", 1, true, ElementKind::quad4},
                                           HeatingCase{"PlaneStressFree", 2, false, ElementKind::quad4}),
                         [](const ::testing::TestParamInfo<HeatingCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
