// A block on rollers under a uniform pressure on its top, for every continuum element kind, in plane
// strain, plane stress and axisymmetry: the stress is uniform and the displacements are linear, so
// every element kind reproduces them; the run goes through the whole solver and the values are read
// back from the result files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "continuum_models.hpp"

namespace {

using kolv::solver_test::ContinuumModel;
using kolv::solver_test::ElementKind;

struct UniformCase {
  const char* name;
  ElementKind kind;
  int KTYPE;
  int IPT = 2;
  int INCOMP = 0;
  bool distorted = true;  // the inner nodes moved off the rectangular grid
};

void PrintTo(const UniformCase& c, std::ostream* os) { *os << c.name; }

constexpr double E = 1000.0;
constexpr double nu = 0.25;
constexpr double p = 10.0;
constexpr double x0 = 1.0;  // the block spans x0 to x0 + 2 and 0 to 1

// The exact strains (exx, eyy) and the out-of-plane stress of the uniaxial stress -p in y.
struct Exact {
  double exx;
  double eyy;
  double szz;
};

Exact exact(int KTYPE) {
  switch (KTYPE) {
    case 1: return {p * nu * (1 + nu) / E, -p * (1 - nu * nu) / E, -nu * p};  // plane strain
    case 2: return {p * nu / E, -p / E, 0.0};                                 // plane stress
    default: return {p * nu / E, -p / E, 0.0};                                // axisymmetric, hoop free
  }
}

class UniformStress : public kolv::solver_test::ContinuumRun, public ::testing::WithParamInterface<UniformCase> {};

TEST_P(UniformStress, IsReproducedByEveryElementKind) {
  const UniformCase& c = GetParam();
  const bool axisymmetric = c.KTYPE == 0;
  const auto map = [&](double u, double v) -> std::array<double, 2> {
    // Unequal columns and rows; the inner grid line moved to make the cells irregular quadrilaterals.
    double x = x0 + 2.0 * u * (0.6 + 0.4 * u);
    double y = v * (0.7 + 0.3 * v);
    if (c.distorted && u > 0.0 && u < 1.0 && v > 0.0 && v < 1.0) {
      x += 0.15 * v;
      y += 0.1 * u;
    }
    return {x, y};
  };
  const kolv::solver_test::MappedMesh mesh = kolv::solver_test::mapped_mesh(2, 2, c.kind, map, true);
  ContinuumModel model = kolv::solver_test::elastic_model(mesh, c.KTYPE, static_cast<float>(E), static_cast<float>(nu));
  model.INCOMP = c.INCOMP;
  model.NITER = 3;
  for (auto& e : model.elements) e.IPT = c.IPT;
  for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
    model.nodes[n].fix_y = mesh.parameters[n][1] == 0.0;
    model.nodes[n].fix_x = !axisymmetric && mesh.parameters[n][0] == 0.0;
  }
  model.loads = kolv::solver_test::pressure_loads(mesh.nodes, mesh.sides[2], p, axisymmetric);
  ASSERT_EQ(run(model), 0) << err.str() << console_text();

  // Displacements within 1e-5 of the largest (single precision and the six-decimal rule tables).
  const Exact x = exact(c.KTYPE);
  const double scale = std::fabs(x.exx) * 2.0 + std::fabs(x.eyy);
  for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
    SCOPED_TRACE("node " + std::to_string(n + 1));
    const auto& node = mesh.nodes[n];
    const double u = axisymmetric ? x.exx * node.x : x.exx * (node.x - x0);
    EXPECT_NEAR(displacement(static_cast<int>(n) + 1, 0), u, 1e-5 * scale);
    EXPECT_NEAR(displacement(static_cast<int>(n) + 1, 1), x.eyy * node.y, 1e-5 * scale);
  }

  // Every printed point: the uniform stress and strains (four digits printed), elastic, F.S. 10.
  const std::array<double, 4> stress = {0.0, -p, 0.0, x.szz};
  const std::array<double, 3> strain = {x.exx, x.eyy, 0.0};
  const bool triangle = c.kind == ElementKind::tri3 || c.kind == ElementKind::tri6;
  for (const char* file : {"CONTSS.DAT", "CONTSSN.DAT"}) {
    SCOPED_TRACE(file);
    const auto steps = kolv::test::read_stress_file(result(file));
    ASSERT_EQ(steps.size(), 1U);
    EXPECT_EQ(steps[0].step, 1.0);
    ASSERT_EQ(steps[0].elements.size(), mesh.elements.size());
    const bool corners = std::string(file) == "CONTSSN.DAT";
    for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
      const auto& element = steps[0].elements[e];
      EXPECT_EQ(element.number, static_cast<int>(e) + 1);
      ASSERT_EQ(element.points.size(), corners ? 4U : static_cast<std::size_t>(c.IPT * c.IPT));
      // A triangle has three corner points; its fourth record stays as created.
      const std::size_t used = corners && triangle ? 3 : element.points.size();
      for (std::size_t k = 0; k < used; ++k) {
        SCOPED_TRACE("element " + std::to_string(e + 1) + ", point " + std::to_string(k + 1));
        const auto& point = element.points[k];
        EXPECT_EQ(point.number, static_cast<int>(k) + 1);
        EXPECT_EQ(point.flag, 0.0);
        EXPECT_EQ(point.safety, 10.0);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(point.stress[i], stress[i], 1e-3 * p) << i;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(point.strain[i], strain[i], 1e-3 * scale) << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UniformStress,
    ::testing::Values(UniformCase{"PlaneStrainTriangle3", ElementKind::tri3, 1},
                      UniformCase{"PlaneStrainTriangle6", ElementKind::tri6, 1},
                      UniformCase{"PlaneStrainQuad4", ElementKind::quad4, 1},
                      UniformCase{"PlaneStrainQuad4OnePoint", ElementKind::quad4, 1, 1},
                      UniformCase{"PlaneStrainQuad4Modes", ElementKind::quad4, 1, 2, 1, false},
                      UniformCase{"PlaneStrainQuad8", ElementKind::quad8, 1},
                      UniformCase{"PlaneStrainQuad8OnePoint", ElementKind::quad8, 1, 1},
                      UniformCase{"PlaneStressTriangle3", ElementKind::tri3, 2},
                      UniformCase{"PlaneStressTriangle6", ElementKind::tri6, 2},
                      UniformCase{"PlaneStressQuad4", ElementKind::quad4, 2},
                      UniformCase{"PlaneStressQuad4Modes", ElementKind::quad4, 2, 2, 1, false},
                      UniformCase{"PlaneStressQuad8", ElementKind::quad8, 2},
                      UniformCase{"AxisymmetricTriangle3", ElementKind::tri3, 0},
                      UniformCase{"AxisymmetricTriangle6", ElementKind::tri6, 0},
                      UniformCase{"AxisymmetricQuad4", ElementKind::quad4, 0},
                      UniformCase{"AxisymmetricQuad4OnePoint", ElementKind::quad4, 0, 1},
                      UniformCase{"AxisymmetricQuad4Modes", ElementKind::quad4, 0, 2, 1, false},
                      UniformCase{"AxisymmetricQuad8", ElementKind::quad8, 0}),
    [](const ::testing::TestParamInfo<UniformCase>& info) { return std::string(info.param.name); });

}  // namespace
