// A thick-walled cylinder under internal pressure, in axisymmetry (a slice held in its axial
// direction) and in plane strain (a quarter of the ring with its symmetry planes on rollers):
// radial displacement and hoop stress against the elastic closed-form solution, converging as the
// mesh is refined.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "continuum_models.hpp"
#include "solver/shape_functions.hpp"

namespace {

using kolv::solver_test::ContinuumModel;
using kolv::solver_test::ElementKind;

constexpr double a = 1.0;  // inner radius
constexpr double b = 2.0;  // outer radius
constexpr double p = 10.0;
constexpr double E = 1000.0;
constexpr double nu = 0.3;

// The plane-strain closed form of the cylinder: radial displacement and hoop stress at radius r.
double radial_displacement(double r) {
  return (1 + nu) * p * a * a / (E * (b * b - a * a)) * ((1 - 2 * nu) * r + b * b / r);
}
double hoop_stress(double r) { return p * a * a / (b * b - a * a) * (1 + b * b / (r * r)); }

struct CylinderCase {
  const char* name;
  ElementKind kind;
  int KTYPE;
  // Largest errors allowed on the finer mesh (8 elements across the wall), relative to the
  // displacement and the hoop stress at the bore. Measured: four-node 0.26% and 3.7% (axisymmetric),
  // 0.55% and 4.1% (plane strain), falling as h^2 and h; eight-node 1e-7 and 1.3e-5 in displacement,
  // 3e-4 in stress.
  double displacement_tolerance;
  double stress_tolerance;
  // The pressure as edge loads of the bore's elements (kind 0, edge 4) instead of nodal loads.
  bool edge_loads = false;
  // The mid-side nodes numbered as the user's nodes (as given on the element cards), not as the
  // preprocessor's: the edge loads then follow the curved bore.
  bool given_midside_nodes = false;
};

void PrintTo(const CylinderCase& c, std::ostream* os) { *os << c.name; }

// The largest relative errors of one mesh.
struct Errors {
  double displacement = 0.0;
  double stress = 0.0;
};

class ThickCylinder : public kolv::solver_test::ContinuumRun, public ::testing::WithParamInterface<CylinderCase> {
 protected:
  // Runs the cylinder with n elements across the wall (and n around the quarter in plane strain).
  Errors solve(int n) {
    const CylinderCase& c = GetParam();
    const bool axisymmetric = c.KTYPE == 0;
    const auto map = [&](double u, double v) -> std::array<double, 2> {
      const double r = a + (b - a) * u;
      if (axisymmetric) return {r, 0.25 * v};
      const double theta = v * std::numbers::pi / 2.0;
      return {r * std::cos(theta), r * std::sin(theta)};
    };
    const kolv::solver_test::MappedMesh mesh = kolv::solver_test::mapped_mesh(n, axisymmetric ? 1 : n, c.kind, map);
    ContinuumModel model =
        kolv::solver_test::elastic_model(mesh, c.KTYPE, static_cast<float>(E), static_cast<float>(nu));
    model.NITER = 2;
    if (c.given_midside_nodes) model.NCORN = 0;
    for (std::size_t k = 0; k < mesh.nodes.size(); ++k) {
      const double v = mesh.parameters[k][1];
      // Axisymmetric: both faces held axially. Plane strain: the x axis and the y axis are planes of
      // symmetry.
      model.nodes[k].fix_y = axisymmetric || v == 0.0;
      model.nodes[k].fix_x = !axisymmetric && v == 1.0;
    }
    if (c.edge_loads) {
      // Side u = 0 is edge 4 (corners 4 to 1) of the first element of each row.
      const int rows = axisymmetric ? 1 : n;
      for (int j = 0; j < rows; ++j) model.edge_rows.push_back({static_cast<float>(j * n + 1), 4, 0, 0, p, 0, 0});
    } else {
      model.loads = kolv::solver_test::pressure_loads(mesh.nodes, mesh.sides[3], p, axisymmetric);
    }
    EXPECT_EQ(run(model), 0) << err.str() << console_text();

    Errors errors;
    for (std::size_t k = 0; k < mesh.nodes.size(); ++k) {
      const auto& node = mesh.nodes[k];
      // The radius is x in axisymmetry, the distance from the origin in plane strain.
      const double r = axisymmetric ? node.x : std::hypot(node.x, node.y);
      const int number = static_cast<int>(k) + 1;
      const double ur = axisymmetric ? displacement(number, 0)
                                     : (displacement(number, 0) * node.x + displacement(number, 1) * node.y) / r;
      const double error = std::fabs(ur - radial_displacement(r)) / radial_displacement(a);
      errors.displacement = std::max(errors.displacement, error);
    }
    const auto steps = kolv::test::read_stress_file(result("CONTSS.DAT"));
    EXPECT_EQ(steps.size(), 1U);
    if (steps.empty()) return errors;
    const auto& XG = solver().INTRULE.XG4[1];
    for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
      const auto& element = mesh.elements[e];
      kolv::ElementShape shape;
      shape.NEL = static_cast<int>(e) + 1;
      shape.NODES = element.nodes;
      int slot = 0;
      for (int position : element.nodes) {
        if (position == 0) continue;
        ++slot;
        shape.XYD(1, slot) = mesh.nodes[static_cast<std::size_t>(position - 1)].x;
        shape.XYD(2, slot) = mesh.nodes[static_cast<std::size_t>(position - 1)].y;
      }
      shape.NNODE = slot;
      for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) {
          // Where the integration point (i, j) lies, from the element's own geometry.
          double xsi = XG[static_cast<std::size_t>(i - 1)];
          double eta = XG[static_cast<std::size_t>(j - 1)];
          kolv::ShapeValues values;
          kolv::SHAPE(solver(), xsi, eta, values, shape, 0);
          double x = 0.0;
          double y = 0.0;
          for (int k = 1; k <= shape.NNODE; ++k) {
            x += values.SN[static_cast<std::size_t>(k - 1)] * shape.XYD(1, k);
            y += values.SN[static_cast<std::size_t>(k - 1)] * shape.XYD(2, k);
          }
          const auto& point = steps[0].elements[e].points.at(static_cast<std::size_t>(2 * (i - 1) + (j - 1)));
          double hoop = point.stress[3];
          double r = x;
          if (!axisymmetric) {
            r = std::hypot(x, y);
            const double c = x / std::hypot(x, y);
            const double sn = y / std::hypot(x, y);
            hoop = point.stress[0] * sn * sn + point.stress[1] * c * c - 2.0 * point.stress[2] * sn * c;
          }
          errors.stress = std::max(errors.stress, std::fabs(hoop - hoop_stress(r)) / hoop_stress(a));
        }
      }
    }
    return errors;
  }
};

TEST_P(ThickCylinder, ConvergesToTheClosedForm) {
  const CylinderCase& c = GetParam();
  const Errors coarse = solve(2);
  const Errors fine = solve(8);
  // The errors fall with the mesh, down to single precision (displacements) and to the four digits
  // of the printed stresses (3e-4 of the bore's hoop stress).
  EXPECT_LT(fine.displacement, std::max(coarse.displacement, 1e-6));
  EXPECT_LT(fine.stress, std::max(coarse.stress, 5e-4));
  EXPECT_LT(fine.displacement, c.displacement_tolerance);
  EXPECT_LT(fine.stress, c.stress_tolerance);
}

INSTANTIATE_TEST_SUITE_P(Meshes, ThickCylinder,
                         ::testing::Values(CylinderCase{"AxisymmetricQuad4", ElementKind::quad4, 0, 1e-2, 5e-2},
                                           CylinderCase{"AxisymmetricQuad8", ElementKind::quad8, 0, 1e-4, 1e-3},
                                           CylinderCase{"PlaneStrainQuad4", ElementKind::quad4, 1, 1e-2, 5e-2},
                                           CylinderCase{"PlaneStrainQuad8", ElementKind::quad8, 1, 1e-4, 1e-3},
                                           // The bore is straight in axisymmetry: its edge loads are
                                           // the nodal loads of the pressure, within 1 % of the
                                           // closed form and as close as those.
                                           CylinderCase{"AxisymmetricQuad4EdgeLoads", ElementKind::quad4, 0, 1e-2,
                                                        5e-2, true},
                                           CylinderCase{"AxisymmetricQuad8EdgeLoads", ElementKind::quad8, 0, 1e-4,
                                                        1e-3, true},
                                           // The curved bore in plane strain with the user's
                                           // mid-side nodes on it: each takes its share of the
                                           // pressure along the arc, as close as the nodal loads
                                           // (measured 1.3e-5 and 3.4e-4; the loads of the chord
                                           // through the corners would be 0.36 % off, those of
                                           // the corners alone 13 %).
                                           CylinderCase{"PlaneStrainQuad8GivenMidsideNodesEdgeLoads",
                                                        ElementKind::quad8, 1, 1e-4, 1e-3, true, true},
                                           CylinderCase{"AxisymmetricQuad8GivenMidsideNodesEdgeLoads",
                                                        ElementKind::quad8, 0, 1e-4, 1e-3, true, true}),
                         [](const ::testing::TestParamInfo<CylinderCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
