// A flexible strip footing of half-width 1 on weightless undrained clay: plane strain, eight-node
// quadrilaterals with 2 x 2 points, the pressure-independent soil model with a circular section
// (von Mises, q = sqrt(3 J2) = 173.2 at yield), loaded in ten steps up to the Prandtl pressure,
// just short of the collapse of this coarse mesh (about 1.015 times it). The solver's centre
// settlements are checked step by step against an independent full Newton solution of the same
// mesh and nodal loads (plane_strain_newton.hpp), which is itself checked first: its stress return
// and tangent, the uniaxial-strain closed form of a uniform surface pressure, and the quadratic
// convergence of its iterations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "continuum_models.hpp"
#include "plane_strain_newton.hpp"

namespace {

using kolv::solver_test::ContinuumModel;
using kolv::solver_test::ElementKind;
using kolv::solver_test::MappedMesh;
namespace ref = kolv::plane_strain_newton;

constexpr double E = 30000.0;
constexpr double nu = 0.49;
// The strength as the solver holds it (a single-precision material value).
const double yield_q = static_cast<double>(173.2F);
const double prandtl = (2.0 + std::numbers::pi) * yield_q / std::sqrt(3.0);  // 514.1

// The block 5 wide and 3 deep in 6 x 4 elements, graded towards the footing (0 <= x <= 1): the
// symmetry line x = 0 and the far side x = 5 on rollers, the base fixed.
const std::vector<double> grid_x = {0.0, 0.5, 1.0, 1.75, 2.75, 3.75, 5.0};
const std::vector<double> grid_y = {0.0, 1.0, 1.75, 2.5, 3.0};
constexpr double half_width = 1.0;
// The footing pressure of each step as a fraction of the Prandtl pressure. The points below the
// footing's edge first yield at 0.6.
const std::vector<double> load_fractions = {0.3, 0.5, 0.6, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1.0};

// The coordinate of parameter u in [0, 1] on grid lines g, linear between them, so that mid-side
// nodes lie halfway between their corners.
double on_grid(const std::vector<double>& g, double u) {
  const double t = u * static_cast<double>(g.size() - 1);
  const std::size_t i = std::min(static_cast<std::size_t>(t), g.size() - 2);
  return g[i] + (t - static_cast<double>(i)) * (g[i + 1] - g[i]);
}

MappedMesh block_mesh() {
  MappedMesh mesh = kolv::solver_test::mapped_mesh(
      static_cast<int>(grid_x.size() - 1), static_cast<int>(grid_y.size() - 1), ElementKind::quad8,
      [](double u, double v) -> std::array<double, 2> { return {on_grid(grid_x, u), on_grid(grid_y, v)}; });
  for (auto& n : mesh.nodes) {
    n.fix_x = n.x == grid_x.front() || n.x == grid_x.back() || n.y == grid_y.front();
    n.fix_y = n.y == grid_y.front();
  }
  return mesh;
}

// The top corner on the symmetry line, where the centre settlement is read.
int centre_node() { return static_cast<int>((grid_y.size() - 1) * grid_x.size()) + 1; }

// The top edges with their left end at or left of x_max.
std::vector<std::array<int, 3>> top_edges(const MappedMesh& mesh, double x_max) {
  std::vector<std::array<int, 3>> edges;
  for (const auto& e : mesh.sides[2]) {
    const double left = std::min(mesh.nodes[static_cast<std::size_t>(e[0] - 1)].x,
                                 mesh.nodes[static_cast<std::size_t>(e[2] - 1)].x);
    if (left < x_max) edges.push_back(e);
  }
  return edges;
}

ref::Model reference_model(const MappedMesh& mesh) {
  std::vector<ref::Node> nodes;
  for (const auto& n : mesh.nodes) nodes.push_back({n.x, n.y, n.fix_x, n.fix_y});
  std::vector<ref::Element> elements;
  for (const auto& e : mesh.elements) {
    ref::Element el{};
    std::copy(e.nodes.begin(), e.nodes.end(), el.begin());
    elements.push_back(el);
  }
  return ref::Model(nodes, elements, {E, nu, yield_q});
}

// The nodal loads (2 n + d) of pressure p on edges, each load and p rounded as the solver reads
// them when `as_read`.
std::vector<double> nodal_loads(const MappedMesh& mesh, const std::vector<std::array<int, 3>>& edges, double p,
                                bool as_read) {
  const auto round = [as_read](double v) { return as_read ? static_cast<double>(static_cast<float>(v)) : v; };
  std::vector<double> loads(2 * mesh.nodes.size());
  for (const auto& l : kolv::solver_test::pressure_loads(mesh.nodes, edges, 1.0, false)) {
    loads[2 * static_cast<std::size_t>(l.node - 1) + static_cast<std::size_t>(l.dof - 1)] = round(l.value) * round(p);
  }
  return loads;
}

double equivalent_stress(const ref::Vec4& s);

// The reference footing run: per step its Newton history, the centre settlement, and at every Gauss
// point (4 e + g) whether it flows plastically and its equivalent stress.
struct FootingReference {
  std::vector<ref::StepLog> steps;
  std::vector<double> settlements;
  std::vector<std::vector<bool>> plastic;
  std::vector<std::vector<double>> q;
};

FootingReference run_reference() {
  const MappedMesh mesh = block_mesh();
  ref::Model model = reference_model(mesh);
  FootingReference r;
  for (double fraction : load_fractions) {
    r.steps.push_back(model.step(nodal_loads(mesh, top_edges(mesh, half_width), fraction * prandtl, true), 1e-10, 30));
    r.settlements.push_back(-model.displacement(centre_node(), 1));
    std::vector<bool> plastic;
    std::vector<double> q;
    for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
      for (std::size_t g = 0; g < 4; ++g) {
        plastic.push_back(model.plastic(e, g));
        q.push_back(equivalent_stress(model.stress(e, g)));
      }
    }
    r.plastic.push_back(plastic);
    r.q.push_back(q);
  }
  return r;
}

// The reference's Gauss point of the solver's printed point k (from 0) of an element. The solver's
// natural coordinates run opposite to the reference's (its corner 1 lies at (1, 1), the
// reference's at (-1, -1)), and both take the first natural direction in the outer loop.
std::size_t reference_point(std::size_t k) { return 3 - k; }

const FootingReference& footing_reference() {
  static const FootingReference r = run_reference();
  return r;
}

// The stress of the reference at Gauss point index (4 e + g) after the first step.
ref::Vec4 footing_reference_stress_of_step_one(std::size_t index) {
  static const std::vector<ref::Vec4> stresses = [] {
    const MappedMesh mesh = block_mesh();
    ref::Model model = reference_model(mesh);
    model.step(nodal_loads(mesh, top_edges(mesh, half_width), load_fractions[0] * prandtl, true), 1e-10, 30);
    std::vector<ref::Vec4> v;
    for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
      for (std::size_t g = 0; g < 4; ++g) v.push_back(model.stress(e, g));
    }
    return v;
  }();
  return stresses.at(index);
}

double equivalent_stress(const ref::Vec4& s) {
  return std::sqrt(((s[0] - s[1]) * (s[0] - s[1]) + (s[1] - s[3]) * (s[1] - s[3]) + (s[3] - s[0]) * (s[3] - s[0])) /
                       2.0 +
                   3.0 * s[2] * s[2]);
}

// The stress return of the reference: a start stress and a strain increment (tension positive).
struct ReturnCase {
  const char* name;
  ref::Vec4 start;
  ref::Vec4 de;
  bool plastic;
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class RadialReturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(RadialReturn, StressOnTheSurfaceAndTangentAsTheDerivativeOfTheReturn) {
  const ReturnCase& c = GetParam();
  const ref::VonMises m{E, nu, yield_q};
  const ref::Return r = ref::radial_return(m, c.start, c.de);
  ASSERT_EQ(r.plastic, c.plastic);
  if (c.plastic) {
    EXPECT_NEAR(equivalent_stress(r.stress), yield_q, 1e-9 * yield_q);
    // The return keeps the mean stress of the trial stress.
    const ref::Return trial = ref::radial_return({E, nu, 1e30}, c.start, c.de);
    EXPECT_NEAR(r.stress[0] + r.stress[1] + r.stress[3], trial.stress[0] + trial.stress[1] + trial.stress[3],
                1e-9 * yield_q);
  } else {
    // Hooke's law in plane strain by hand: lambda and 2G on the normal components, G on the shear.
    const double G = E / (2.0 * (1.0 + nu));
    const double lambda = E * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
    const double ev = c.de[0] + c.de[1] + c.de[3];
    for (std::size_t i : {0U, 1U, 3U}) EXPECT_NEAR(r.stress[i], c.start[i] + lambda * ev + 2.0 * G * c.de[i], 1e-9 * E);
    EXPECT_NEAR(r.stress[2], c.start[2] + G * c.de[2], 1e-9 * E);
  }
  // Central differences of the returned stress; the tangent is symmetric.
  const double h = 1e-8;
  for (std::size_t j = 0; j < 4; ++j) {
    ref::Vec4 plus = c.de;
    ref::Vec4 minus = c.de;
    plus[j] += h;
    minus[j] -= h;
    const ref::Return a = ref::radial_return(m, c.start, plus);
    const ref::Return b = ref::radial_return(m, c.start, minus);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(r.tangent[i][j], (a.stress[i] - b.stress[i]) / (2.0 * h), 1e-5 * E) << i << ", " << j;
      EXPECT_NEAR(r.tangent[i][j], r.tangent[j][i], 1e-9 * E);
    }
  }
}

// A start on the surface: a pure shear of q = yield_q on top of a mean pressure of 50.
const double on_surface = yield_q / std::sqrt(3.0);
INSTANTIATE_TEST_SUITE_P(
    Cases, RadialReturn,
    ::testing::Values(ReturnCase{"Elastic", {-10.0, -20.0, 5.0, -15.0}, {1e-4, -2e-4, 1e-4, 0.0}, false},
                      ReturnCase{"FromTheSurface", {-50.0, -50.0, on_surface, -50.0}, {1e-3, -2e-3, 3e-3, 0.0}, true},
                      ReturnCase{"FromInsideWithEveryComponent",
                                 {-30.0, -60.0, 10.0, -40.0},
                                 {-8e-3, 4e-3, -2e-3, 2e-3},
                                 true}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

TEST(PlaneStrainNewton, UniformSurfacePressureGivesUniaxialStrain) {
  // The whole top under p: every point in uniaxial strain, syy = -p, sxx = szz = -p nu/(1 - nu),
  // and the settlement at height y is p y / M with the constrained modulus M.
  const double p = 100.0;
  const double M = E * (1.0 - nu) / ((1.0 + nu) * (1.0 - 2.0 * nu));
  const MappedMesh mesh = block_mesh();
  ref::Model model = reference_model(mesh);
  const ref::StepLog log = model.step(nodal_loads(mesh, top_edges(mesh, grid_x.back()), p, false), 1e-12, 5);
  EXPECT_EQ(log.plastic_points, 0);
  EXPECT_EQ(log.residuals.size(), 2U);  // linear: one solution
  for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
    const int number = static_cast<int>(n) + 1;
    EXPECT_NEAR(model.displacement(number, 0), 0.0, 1e-12) << "node " << number;
    EXPECT_NEAR(model.displacement(number, 1), -p * mesh.nodes[n].y / M, 1e-10 * p / M) << "node " << number;
  }
  for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
    for (std::size_t g = 0; g < 4; ++g) {
      const ref::Vec4& s = model.stress(e, g);
      EXPECT_NEAR(s[0], -p * nu / (1.0 - nu), 1e-9 * p);
      EXPECT_NEAR(s[1], -p, 1e-9 * p);
      EXPECT_NEAR(s[2], 0.0, 1e-9 * p);
      EXPECT_NEAR(s[3], -p * nu / (1.0 - nu), 1e-9 * p);
    }
  }
}

TEST(PlaneStrainNewton, FootingStepsConvergeQuadraticallyAndYieldingSpreads) {
  const FootingReference& r = footing_reference();
  ASSERT_EQ(r.steps.size(), load_fractions.size());
  for (std::size_t k = 0; k < r.steps.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const std::vector<double>& res = r.steps[k].residuals;
    EXPECT_LE(res.size(), 10U);
    // Once the out-of-balance force is small, each iteration squares it (down to rounding).
    for (std::size_t i = 0; i + 1 < res.size(); ++i) {
      if (res[i] < 1e-3) {
        EXPECT_LE(res[i + 1], 100.0 * res[i] * res[i] + 1e-12) << "iteration " << i + 1;
      }
    }
  }
  // The first steps are elastic, in proportion to the load; yielding starts at 0.6 and spreads.
  EXPECT_EQ(r.steps[0].plastic_points, 0);
  EXPECT_EQ(r.steps[1].plastic_points, 0);
  EXPECT_NEAR(r.settlements[1] / r.settlements[0], load_fractions[1] / load_fractions[0], 1e-6);  // loads as read
  for (std::size_t k = 2; k < r.steps.size(); ++k) {
    EXPECT_GT(r.steps[k].plastic_points, 0);
    EXPECT_GE(r.steps[k].plastic_points, r.steps[k - 1].plastic_points);
  }
  // Near collapse the settlement grows much faster than the load.
  EXPECT_GT(r.settlements.back() / r.settlements[0], 2.5 * load_fractions.back() / load_fractions[0]);
}

TEST(PlaneStrainNewton, ConvergedStressesLieInsideOrOnTheSurface) {
  const MappedMesh mesh = block_mesh();
  ref::Model model = reference_model(mesh);
  model.step(nodal_loads(mesh, top_edges(mesh, half_width), 0.9 * prandtl, true), 1e-10, 30);
  int plastic = 0;
  for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
    for (std::size_t g = 0; g < 4; ++g) {
      const double q = equivalent_stress(model.stress(e, g));
      if (model.plastic(e, g)) {
        ++plastic;
        EXPECT_NEAR(q, yield_q, 1e-9 * yield_q);
      } else {
        EXPECT_LE(q, yield_q);
      }
    }
  }
  EXPECT_GT(plastic, 0);
}

// The solver's runs of the footing.
struct FootingCase {
  const char* name;
  int ISCHEME;
  int NFORMI;
  int NITER;
  float TOL;
  const char* skip = nullptr;  // the reason for skipping the case, when it cannot pass yet
};

void PrintTo(const FootingCase& c, std::ostream* os) { *os << c.name; }

class StripFooting : public kolv::solver_test::ContinuumRun, public ::testing::WithParamInterface<FootingCase> {};

TEST_P(StripFooting, CentreSettlementFollowsTheNewtonReference) {
  const FootingCase& c = GetParam();
  if (c.skip != nullptr) GTEST_SKIP() << c.skip;
  const MappedMesh mesh = block_mesh();
  ContinuumModel model;
  model.KTYPE = 1;
  model.NLOPT = 1;
  model.NSTEP = static_cast<int>(load_fractions.size());
  model.NFORMI = c.NFORMI;
  model.NITER = c.NITER;
  model.ISCHEME = c.ISCHEME;
  model.TOL = c.TOL;
  model.nodes = mesh.nodes;
  model.NCORN = mesh.NCORN;
  model.elements = mesh.elements;
  ContinuumModel::Material clay;
  // Pressure independent (YTYPE 2) with K the strength, a circular section (ECC 1) and no tension
  // cut-off within reach.
  clay.values = {static_cast<float>(E), static_cast<float>(nu), 2.0F, 0.0F, 0.0F, static_cast<float>(yield_q), 1.0F,
                 1.0F, 1.0F, 1.0e10F, 0.0F};
  model.materials = {clay};
  model.loads = kolv::solver_test::pressure_loads(mesh.nodes, top_edges(mesh, half_width), 1.0, false);
  // Curve 1 holds the footing pressure of each step (and of the extra pass).
  model.times = {0.0F};
  model.curves = {{0.0F}};
  for (std::size_t k = 0; k <= load_fractions.size(); ++k) {
    model.times.push_back(static_cast<float>(k + 1));
    model.curves[0].push_back(static_cast<float>(load_fractions[std::min(k, load_fractions.size() - 1)] * prandtl));
  }
  for (int k = 1; k <= model.NSTEP; ++k) model.print_steps.push_back(k);
  ASSERT_EQ(run(model), 0) << err.str() << console_text();
  EXPECT_EQ(status(), 0);

  const FootingReference& r = footing_reference();
  const auto displacements = kolv::test::read_displacement_file(result("DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), load_fractions.size());
  for (std::size_t k = 0; k < load_fractions.size(); ++k) {
    const double settlement = -displacements[k].nodes.at(static_cast<std::size_t>(centre_node() - 1))[1];
    // Elastic steps agree to the five printed digits; the plastic ones within 3 %.
    const double tolerance = r.steps[k].plastic_points == 0 ? 1e-4 : 0.03;
    EXPECT_NEAR(settlement, r.settlements[k], tolerance * r.settlements[k])
        << "step " << k + 1 << " at " << load_fractions[k] << " of the Prandtl pressure";
  }

  // The printed yield flags show the plastic zone of the converged step: 1 exactly where the
  // reference's point flows plastically, whatever the scheme. A point may differ only where it lies
  // within a thousandth of the strength of the surface in the reference, as rounding and the
  // tolerance of the iterations decide such a point. In the elastic first step the stresses agree
  // point by point (which checks the order of the points too).
  const auto stresses = kolv::test::read_stress_file(result("CONTSS.DAT"));
  ASSERT_EQ(stresses.size(), load_fractions.size());
  for (std::size_t k = 0; k < stresses.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    int flagged = 0;
    ASSERT_EQ(stresses[k].elements.size(), mesh.elements.size());
    for (std::size_t e = 0; e < stresses[k].elements.size(); ++e) {
      const auto& points = stresses[k].elements[e].points;
      ASSERT_EQ(points.size(), 4U);
      for (std::size_t g = 0; g < 4; ++g) {
        const std::size_t index = 4 * e + reference_point(g);
        const bool yielding = points[g].flag == 1.0;
        flagged += yielding;
        if (yielding != r.plastic[k][index]) {
          EXPECT_NEAR(r.q[k][index], yield_q, 1e-3 * yield_q) << "element " << e + 1 << " point " << g + 1;
        }
        if (k == 0) {
          const ref::Vec4 expected = footing_reference_stress_of_step_one(index);
          for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(points[g].stress[c], expected[c], 2e-3 * prandtl) << "element " << e + 1 << " point " << g + 1;
          }
        }
      }
    }
    EXPECT_EQ(flagged > 0, r.steps[k].plastic_points > 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, StripFooting,
    ::testing::Values(
        // A new tangent in every iteration.
        FootingCase{"NewTangentEachIteration", -1, 1, 50, 1e-4F},
        // The elastic stiffness of step 1 throughout: slow near collapse, hence the many
        // iterations and the tight tolerance.
        FootingCase{"StiffnessOfTheFirstStep", 1, 0, 250, 1e-4F},
        // The stiffness of each step's first iteration, kept for the step: elastic at the points
        // that yield, so that points unloading in later iterations cannot make it diverge.
        FootingCase{"StiffnessOfTheFirstIteration", 0, 1, 250, 1e-4F}),
    [](const ::testing::TestParamInfo<FootingCase>& info) { return std::string(info.param.name); });

}  // namespace
