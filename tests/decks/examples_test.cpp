// The worked examples of examples/ through the chain (DkolvQ7, MervaQ7 and KolvQ7 as processes), each
// to status 0 with every step converged, and their figures against closed forms computed here from
// the examples' input values: the tunnel's wall displacement (Lame's thick cylinder) and its liner's
// thrust (a ring in elastic ground), also with a rigid liner and with a weak layered liner of concrete
// modulus that flows at its squash stress; the footing's settlement under a surcharge (uniaxial strain),
// its elastic first steps, its small plastic zone at 0.8 of the Prandtl pressure and its bearing
// capacity bracketed around the Prandtl pressure.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "../solver/result_files.hpp"
#include "chain_fixture.hpp"
#include "run_program.hpp"
#include "temp_folder.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::FixedCapacitySolver;
using kolv::test::TempProject;

// The nodes and the continuum elements of an example's mesh file.
struct Mesh {
  std::vector<std::array<double, 2>> nodes;  // x, y of node 1, 2, ...
  struct Element {
    std::array<int, 4> corners;
    int material;
  };
  std::vector<Element> elements;  // element 1, 2, ...
};

// Reads a mesh file: comment lines, two heading lines, the counts, two heading lines, the node cards
// (their last two values X and Y), two heading lines and the continuum element cards.
Mesh read_mesh(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '*') lines.push_back(line);
  }
  Mesh mesh;
  if (lines.size() < 5) return mesh;
  std::size_t nodes = 0;
  std::size_t elements = 0;
  std::istringstream(lines[2]) >> nodes >> elements;
  std::size_t n = 5;
  for (std::size_t k = 0; k < nodes && n < lines.size(); ++k, ++n) {
    std::istringstream card(lines[n]);
    std::vector<double> values;
    for (double v = 0.0; card >> v;) values.push_back(v);
    mesh.nodes.push_back({values.at(values.size() - 2), values.back()});
  }
  n += 2;
  for (std::size_t k = 0; k < elements && n < lines.size(); ++k, ++n) {
    std::istringstream card(lines[n]);
    int number = 0;
    Mesh::Element e{};
    std::array<int, 4> midside{};
    card >> number >> e.corners[0] >> e.corners[1] >> e.corners[2] >> e.corners[3] >> midside[0] >> midside[1] >>
        midside[2] >> midside[3] >> e.material;
    mesh.elements.push_back(e);
  }
  return mesh;
}

// The number of yielding points (flag 1) of a stress block, and the elements that hold them.
struct PlasticZone {
  int points = 0;
  int all_points = 0;
  std::vector<int> elements;
};

PlasticZone plastic_zone(const kolv::test::StressStep& step) {
  PlasticZone zone;
  for (const auto& element : step.elements) {
    bool yielding = false;
    for (const auto& p : element.points) {
      zone.all_points += p.blank ? 0 : 1;
      if (!p.blank && p.flag == 1.0) {
        ++zone.points;
        yielding = true;
      }
    }
    if (yielding) zone.elements.push_back(element.number);
  }
  return zone;
}

// Copies one example and the example configuration into a temporary project.
void copy_example_into(const TempProject& project, const std::string& name) {
  const std::filesystem::path examples(KOLV_EXAMPLES_DIR);
  std::filesystem::create_directories(project.kolv_root());
  std::filesystem::copy(examples / "config", project.kolv_root(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  for (const auto& entry : std::filesystem::directory_iterator(examples / name)) {
    if (entry.is_regular_file()) {
      std::filesystem::copy_file(entry.path(), project.project() / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  std::filesystem::copy_file(examples / name / "work" / "TFNAME.TMP", project.work() / "TFNAME.TMP",
                             std::filesystem::copy_options::overwrite_existing);
}

// A temporary project holding a copy of one example and of the example configuration.
class Examples : public ::testing::Test {
 protected:
  void copy_example(const std::string& name) {
    copy_example_into(project, name);
    data_file = project.project() / (name + ".dat");
    mesh = read_mesh(project.project() / (name + ".msh"));
  }

  // The deck holds the card that gives the values the closed forms of a test are computed from.
  void expect_card(const std::string& card) {
    const std::string data = TempProject::read(data_file);
    EXPECT_NE(data.find("\n" + card + "\n"), std::string::npos) << "the data file has no card '" << card << "'";
  }

  // A card of the data file replaced by another.
  void change_card(const std::string& from, const std::string& to) {
    std::string data = TempProject::read(data_file);
    const std::size_t at = data.find("\n" + from + "\n");
    ASSERT_NE(at, std::string::npos) << from;
    data.replace(at + 1, from.size(), to);
    TempProject::write(data_file, data);
  }

  // The reader and the preprocessor to status 0, then the solver; returns the solver's run.
  kolv::test::ProgramRun run_chain() {
    const auto reader = kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
    EXPECT_EQ(reader.exit_status, 0) << reader.out << reader.err;
    const auto preprocessor = kolv::test::run_program(KOLV_PREPROCESSOR_EXE, project.work(), project.kolv_root());
    EXPECT_EQ(preprocessor.exit_status, 0) << preprocessor.out << preprocessor.err;
    if (reader.exit_status != 0 || preprocessor.exit_status != 0) return {};
    return kolv::test::run_program(KOLV_SOLVER_EXE, project.work(), project.kolv_root());
  }

  // The chain to status 0 with no step ending without convergence.
  void run_to_convergence() {
    const auto solver = run_chain();
    ASSERT_EQ(solver.exit_status, 0) << solver.out << solver.err;
    EXPECT_EQ(solver.out.find("WITHOUT CONVERGENCE"), std::string::npos) << solver.out;
    EXPECT_EQ(TempProject::read(project.work() / "ERROR.TMP"), " Program is finished successfully\n");
  }

  TempProject project;
  std::filesystem::path data_file;
  Mesh mesh;
};

// The tunnel (examples/tunnel): radius a in ground of modulus E and Poisson's ratio nu to the outer
// radius b, under the hydrostatic stress p0 held on the outer boundary; the core removed with a
// support pressure (1 - lambda) p0 on the wall, then the liner (E_l A per unit length) placed and the
// support removed.
namespace tunnel {
constexpr double a = 3.0;
constexpr double b = 30.0;
constexpr double p0 = 1000.0;
constexpr double E = 500000.0;
constexpr double nu = 0.25;
constexpr double lambda = 0.4;  // the relaxation before the liner
constexpr double EA = 15000000.0 * 0.2;

// Lame: the inward wall displacement of a thick cylinder (plane strain) per unit drop of the wall
// pressure, the outer pressure held. Its bracket is 1 for infinite ground (b -> infinity).
constexpr double wall_compliance() { return (1.0 + nu) * a / E * ((1.0 - 2.0 * nu) * a * a + b * b) / (b * b - a * a); }
}  // namespace tunnel

TEST_F(Examples, TunnelWallFollowsLameAndTheLinerTakesItsShareOfThePressureLeft) {
  using namespace tunnel;
  copy_example("tunnel");
  for (const char* card : {"500000.0 0.25 1.0", "-256 2 1 0 1000.0 0.0 0.0", "-16 4 2 0 1000.0 0.0 0.0", "3.0 1.0 0.6",
                           "0.1 0.1 1.0 0.2 0.00066666667 15000000.0 0.2", "2 1 3 0", "1 4 1000 0"}) {
    expect_card(card);
  }
  ASSERT_EQ(mesh.nodes.size(), 404U);
  ASSERT_NO_FATAL_FAILURE(run_to_convergence());

  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  std::vector<kolv::test::StressStep> stresses;
  ASSERT_NO_THROW(stresses = kolv::test::read_stress_file(project.project() / "CONTSS.DAT"));
  std::vector<kolv::test::BeamForceStep> forces;
  ASSERT_NO_THROW(forces = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  ASSERT_EQ(displacements.size(), 3U);  // print steps 2, 3 and 4
  ASSERT_EQ(stresses.size(), 3U);
  ASSERT_EQ(forces.size(), 3U);

  // Step 2, the initial state: no displacement (the first two steps' are discarded) and everywhere
  // the hydrostatic stress, with nu times its in-plane sum out of the plane.
  for (const auto& u : displacements[0].nodes) EXPECT_EQ(u, (std::array<double, 3>{0.0, 0.0, 0.0}));
  ASSERT_EQ(stresses[0].elements.size(), mesh.elements.size());
  for (const auto& element : stresses[0].elements) {
    for (const auto& p : element.points) {
      ASSERT_FALSE(p.blank) << "element " << element.number;
      EXPECT_NEAR(p.stress[0], -p0, 1e-3 * p0) << "element " << element.number;
      EXPECT_NEAR(p.stress[1], -p0, 1e-3 * p0) << "element " << element.number;
      EXPECT_NEAR(p.stress[2], 0.0, 1e-3 * p0) << "element " << element.number;
      EXPECT_NEAR(p.stress[3], -2.0 * nu * p0, 1e-3 * p0) << "element " << element.number;
    }
  }

  // Step 3: the core (material 2) is gone and the liner not yet placed.
  for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
    for (const auto& p : stresses[1].elements[e].points) EXPECT_EQ(p.blank, mesh.elements[e].material == 2) << e + 1;
  }
  for (const auto& beam : forces[1].elements) {
    for (const auto& p : beam.points) EXPECT_EQ(p.thrust, 0.0) << "beam " << beam.number;
  }

  // The wall's radial displacement: lambda p0 times the ground's compliance in step 3; in step 4
  // ground (stiffness k_g, pressure per inward displacement) and liner (a ring of radius a: hoop
  // strain u/a, so k_s = EA/a^2) share the remaining (1 - lambda) p0 in proportion to their stiffnesses.
  const double k_g = 1.0 / wall_compliance();
  const double k_s = EA / (a * a);
  const double u3 = lambda * p0 * wall_compliance();
  const double u4 = u3 + (1.0 - lambda) * p0 / (k_g + k_s);
  // The relaxation of infinite ground, p0 (1 + nu) a / E times lambda, differs by the outer
  // boundary's bracket (1.5 %).
  EXPECT_NEAR(u3, lambda * p0 * (1.0 + nu) * a / E, 0.02 * u3);
  int wall_nodes = 0;
  for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
    const auto [x, y] = mesh.nodes[n];
    const double r = std::hypot(x, y);
    if (std::fabs(r - a) > 1e-4 * a) continue;
    ++wall_nodes;
    for (const auto& [k, expected] : {std::pair{std::size_t{1}, u3}, std::pair{std::size_t{2}, u4}}) {
      const auto& u = displacements[k].nodes[n];
      const double radial = -(u[0] * x + u[1] * y) / r;
      const double tangential = (-u[0] * y + u[1] * x) / r;
      // Four-node elements 7.5 degrees wide at the wall: 1.5 %.
      EXPECT_NEAR(radial, expected, 0.015 * expected) << "node " << n + 1 << ", step " << k + 2;
      EXPECT_NEAR(tangential, 0.0, 1e-3 * expected) << "node " << n + 1 << ", step " << k + 2;
    }
  }
  EXPECT_EQ(wall_nodes, 17);

  // Step 4: the liner's thrust N = k_s/(k_g + k_s) (1 - lambda) p0 a, compression, along the whole
  // ring, and no bending under the hydrostatic stress. The ground keeps all of the lambda p0
  // released before the liner was placed.
  const double thrust = k_s / (k_g + k_s) * (1.0 - lambda) * p0 * a;
  ASSERT_EQ(forces[2].elements.size(), 16U);
  for (const auto& beam : forces[2].elements) {
    ASSERT_EQ(beam.points.size(), 3U);
    for (const auto& p : beam.points) {
      EXPECT_NEAR(p.thrust, -thrust, 0.01 * thrust) << "beam " << beam.number << ", point " << p.number;
      EXPECT_NEAR(p.moment, 0.0, 1e-5 * thrust * a) << "beam " << beam.number << ", point " << p.number;
    }
  }
}

// The same tunnel with a liner of the largest modulus single precision holds, 3.4E38, under the
// plate rule (beam condition 2), whose modulus E/(1 - nu^2) lies beyond single precision: the
// kernels hold it in double precision, and the liner is rigid against the ground. It takes all of
// the (1 - lambda) p0 left when it is placed, a thrust (1 - lambda) p0 a, and the wall stays where
// the relaxation left it.
TEST_F(Examples, TunnelWithARigidLinerOfTheLargestModulusTakesAllThePressureLeft) {
  using namespace tunnel;
  copy_example("tunnel");
  change_card("1 0 2", "2 0 2");
  change_card("0.1 0.1 1.0 0.2 0.00066666667 15000000.0 0.2", "0.1 0.1 1.0 0.2 0.00066666667 3.4E38 0.2");
  ASSERT_NO_FATAL_FAILURE(run_to_convergence());
  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  std::vector<kolv::test::BeamForceStep> forces;
  ASSERT_NO_THROW(forces = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  ASSERT_EQ(displacements.size(), 3U);
  ASSERT_EQ(forces.size(), 3U);
  const double u3 = lambda * p0 * wall_compliance();
  for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
    const auto [x, y] = mesh.nodes[n];
    const double r = std::hypot(x, y);
    if (std::fabs(r - a) > 1e-4 * a) continue;
    for (const std::size_t k : {std::size_t{1}, std::size_t{2}}) {
      const auto& u = displacements[k].nodes[n];
      EXPECT_NEAR(-(u[0] * x + u[1] * y) / r, u3, 0.015 * u3) << "node " << n + 1 << ", step " << k + 2;
    }
  }
  const double thrust = (1.0 - lambda) * p0 * a;
  ASSERT_EQ(forces[2].elements.size(), 16U);
  for (const auto& beam : forces[2].elements) {
    for (const auto& p : beam.points) {
      // Four-node ground at the wall: 0.5 %.
      EXPECT_NEAR(p.thrust, -thrust, 0.005 * thrust) << "beam " << beam.number << ", point " << p.number;
      EXPECT_NEAR(p.moment, 0.0, 1e-5 * thrust * a) << "beam " << beam.number << ", point " << p.number;
    }
  }
}

// The same tunnel in a nonlinear analysis under scheme -1, its liner made of layered sections of beam
// type 3 as plate strips (beam condition 2) whose layers follow the soil and rock law with phi 30
// and a cohesion of 10, at moduli of concrete and steel and beyond. Placed, each point of the liner
// is strained by thousands of its yield strains: the liner flows at the squash stress X of a plate
// strip throughout, a thrust X t without bending, and the ground takes the rest of the (1 - lambda)
// p0 left. With s0 = C + K and M of the material row (g = 1 on the circular section, compression
// positive), the plate strip's flow along its axis (no stress through the depth, no strain across
// the width, whose stress Y the flow sets by dF/dY = 0) gives X = s0 / ((sqrt(3)/2) sqrt(1 - M^2/9)
// - M/2).
class TunnelWithWeakLayeredLiner : public Examples, public ::testing::WithParamInterface<const char*> {};

TEST_P(TunnelWithWeakLayeredLiner, LinerFlowsAtItsSquashStressAndTheGroundTakesTheRest) {
  using namespace tunnel;
  copy_example("tunnel");
  change_card("0 4 1 0 0.0", "1 4 1 0 0.0");
  change_card("1 1 1 0 0.001", "1 1 30 -1 0.001");
  change_card("1 0 2", "2 0 3");
  // Cards 6.6.1.2-1 (E nu phi c), 6.6.1.2-2 (the bars, elastic) and 6.6.1.3; then 6.6.1.4-1 (depth
  // 0.2, no bars) and 6.6.1.4-2.
  change_card("1 0 0 0 0.0 -1.0", std::string(GetParam()) + " 0.2 30.0 10.0\n2.1E8 0.3 0.0\n1 0 0 0 0.0 1.0");
  change_card("0.1 0.1 1.0 0.2 0.00066666667 15000000.0 0.2", "0.2 0 0 0 0\n0 0 0 0 0");
  ASSERT_NO_FATAL_FAILURE(run_to_convergence());
  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  std::vector<kolv::test::BeamForceStep> forces;
  ASSERT_NO_THROW(forces = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  // Steps 1 and 2 of the initial stresses iterate now: no displacement block of their own.
  ASSERT_EQ(displacements.size(), 2U);
  ASSERT_EQ(forces.size(), 3U);

  // The row as the preprocessor makes it (pi as 3.1416): M = 6 sin(phi)/(3 - sin(phi)),
  // s0 = 6 c cos(phi)/(3 - sin(phi)).
  const double phi = 30.0 * 3.1416 / 180.0;
  const double M = 6.0 * std::sin(phi) / (3.0 - std::sin(phi));
  const double s0 = 60.0 * std::cos(phi) / (3.0 - std::sin(phi));
  const double X = s0 / (std::sqrt(3.0) / 2.0 * std::sqrt(1.0 - M * M / 9.0) - M / 2.0);
  const double thrust = X * 0.2;
  ASSERT_EQ(forces[2].elements.size(), 16U);
  for (const auto& beam : forces[2].elements) {
    for (const auto& p : beam.points) {
      EXPECT_NEAR(p.thrust, -thrust, 0.002 * thrust) << "beam " << beam.number << ", point " << p.number;
      EXPECT_NEAR(p.moment, 0.0, 1e-4 * thrust * a) << "beam " << beam.number << ", point " << p.number;
    }
  }
  const double k_g = 1.0 / wall_compliance();
  const double u3 = lambda * p0 * wall_compliance();
  const double u4 = u3 + ((1.0 - lambda) * p0 - thrust / a) / k_g;
  for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
    const auto [x, y] = mesh.nodes[n];
    const double r = std::hypot(x, y);
    if (std::fabs(r - a) > 1e-4 * a) continue;
    const auto& u = displacements[1].nodes[n];
    // Four-node elements 7.5 degrees wide at the wall: 1.5 %.
    EXPECT_NEAR(-(u[0] * x + u[1] * y) / r, u4, 0.015 * u4) << "node " << n + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Moduli, TunnelWithWeakLayeredLiner, ::testing::Values("3.0E7", "1.0E8", "2.0E8", "1.0E12"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = std::string("E") + info.param;
                           for (char& ch : name) {
                             if (ch == '.') ch = '_';
                           }
                           return name;
                         });

// The footing (examples/footing): a half model of clay H deep, modulus E, Poisson's ratio nu and
// von Mises strength Y (undrained shear strength su = Y/sqrt(3) in plane strain); a surcharge q0
// on the whole surface in step 1, then the footing pressure (2 + pi) su times the fractions of
// steps 2 to 10 on its half-width of 1 m from the centre line.
namespace footing {
constexpr double H = 4.0;
constexpr double E = 10000.0;
constexpr double nu = 0.49;
constexpr double q0 = 20.0;
constexpr double half_width = 1.0;
constexpr std::array<double, 10> fractions = {0.0, 0.2, 0.4, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95, 0.98};
constexpr int centre = 41;  // the node at the footing's centre
}  // namespace footing

TEST_F(Examples, FootingSettlesElasticallyAndYieldsTowardsThePrandtlPressure) {
  using namespace footing;
  copy_example("footing");
  for (const char* card : {"1 2 0.0 0", "10000.0 0.49 1.0", "86.60254", "-35 3 1 0 20.0 0.0 0.0",
                           "29 3 2 0 257.0796 0.0 0.0", "30 3 2 0 257.0796 0.0 0.0", "2.0 1.0 0.2", "10.0 1.0 0.98"}) {
    expect_card(card);
  }
  // The footing's pressure is (2 + pi) su.
  EXPECT_NEAR(257.0796, (2.0 + std::numbers::pi) * 86.60254 / std::sqrt(3.0), 1e-4);
  ASSERT_EQ(mesh.nodes.size(), 48U);
  EXPECT_EQ(mesh.nodes[centre - 1], (std::array<double, 2>{0.0, H}));
  ASSERT_NO_FATAL_FAILURE(run_to_convergence());

  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  std::vector<kolv::test::StressStep> stresses;
  ASSERT_NO_THROW(stresses = kolv::test::read_stress_file(project.project() / "CONTSS.DAT"));
  ASSERT_EQ(displacements.size(), fractions.size());
  ASSERT_EQ(stresses.size(), fractions.size());

  // Step 1, the surcharge: uniaxial strain, syy = -q0, sxx = szz = -q0 nu/(1 - nu), and the
  // settlement at height y is q0 y / M with the constrained modulus M.
  const double M = E * (1.0 - nu) / ((1.0 + nu) * (1.0 - 2.0 * nu));
  for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
    const auto& u = displacements[0].nodes[n];
    EXPECT_NEAR(u[0], 0.0, 1e-9) << "node " << n + 1;
    EXPECT_NEAR(u[1], -q0 * mesh.nodes[n][1] / M, 1e-4 * q0 * H / M) << "node " << n + 1;
  }
  for (const auto& element : stresses[0].elements) {
    for (const auto& p : element.points) {
      EXPECT_EQ(p.flag, 0.0) << "element " << element.number;
      EXPECT_NEAR(p.stress[0], -q0 * nu / (1.0 - nu), 1e-3 * q0) << "element " << element.number;
      EXPECT_NEAR(p.stress[1], -q0, 1e-3 * q0) << "element " << element.number;
      EXPECT_NEAR(p.stress[2], 0.0, 1e-3 * q0) << "element " << element.number;
      EXPECT_NEAR(p.stress[3], -q0 * nu / (1.0 - nu), 1e-3 * q0) << "element " << element.number;
    }
  }

  // The footing's settlement at its centre, from the surcharge's.
  std::vector<double> settlement;
  for (const auto& step : displacements) {
    settlement.push_back(displacements[0].nodes[centre - 1][1] - step.nodes[centre - 1][1]);
  }
  // Steps 2 and 3 (0.2 and 0.4 of the Prandtl pressure) stay elastic: no yielding point, the
  // settlement in proportion to the load (five printed digits).
  for (std::size_t k : {1U, 2U}) EXPECT_EQ(plastic_zone(stresses[k]).points, 0) << "step " << k + 1;
  EXPECT_NEAR(settlement[2], 2.0 * settlement[1], 2e-4 * settlement[2]);

  // At 0.8 of the Prandtl pressure (step 6) the run has converged with a small plastic zone: at most
  // a quarter of the points, all within 1.5 footing widths of the footing's edge. (The bound was a
  // fifth while the printed flag showed only the last iteration's flow; since each step is
  // integrated from its start, the flag shows every point that flowed in the step: 30 of the 140
  // points at 0.8, a little over a fifth. The plastic zone itself, checked below against its
  // place, is the same.) Under the rising load the zone only grows: a point that lies on the yield
  // surface at one step still does at the next.
  const PlasticZone zone = plastic_zone(stresses[5]);
  EXPECT_GT(zone.points, 0);
  EXPECT_LE(4 * zone.points, zone.all_points);
  for (std::size_t k = 1; k < stresses.size(); ++k) {
    EXPECT_GE(plastic_zone(stresses[k]).points, plastic_zone(stresses[k - 1]).points) << "step " << k + 1;
  }
  for (int e : zone.elements) {
    std::array<double, 2> centroid{};
    for (int c : mesh.elements.at(static_cast<std::size_t>(e - 1)).corners) {
      for (std::size_t i = 0; i < 2; ++i) centroid[i] += 0.25 * mesh.nodes.at(static_cast<std::size_t>(c - 1))[i];
    }
    EXPECT_LT(std::hypot(centroid[0] - half_width, centroid[1] - H), 1.5 * 2.0 * half_width) << "element " << e;
  }

  // Towards the Prandtl pressure the settlement grows strongly: at 0.98 it is more than twice the
  // elastic settlement of that load, and the last step's stiffness has fallen below a fifth of the
  // elastic stiffness.
  const double elastic = settlement[1] / fractions[1];  // settlement per fraction of the Prandtl pressure
  const std::size_t last = fractions.size() - 1;
  EXPECT_GT(settlement[last], 2.0 * elastic * fractions[last]);
  EXPECT_GT((settlement[last] - settlement[last - 1]) / (fractions[last] - fractions[last - 1]), 5.0 * elastic);
}

TEST_F(Examples, FootingFindsNoEquilibriumAboveThePrandtlPressure) {
  // The footing's run with an eleventh step at 1.1 of the Prandtl pressure: the first ten steps
  // converge as before and the eleventh finds no equilibrium, so that the mesh's collapse load lies
  // between 0.98 and 1.1 of (2 + pi) su. The solver names the collapse: status 1, the message with
  // the step, the last converged step and its share of the load (0.98/1.1 = 0.891), and the
  // results of the ten steps before, none of them written as converged far from balance. The first
  // ten take at most eight iterations each; an iteration limit of 15 keeps the run short.
  copy_example("footing");
  ASSERT_NO_FATAL_FAILURE(change_card("1 10 1 1 0.0001", "1 11 1 1 0.0001"));
  ASSERT_NO_FATAL_FAILURE(change_card("10 1 50 -1 0.0001", "10 1 15 -1 0.0001"));
  ASSERT_NO_FATAL_FAILURE(change_card("2 12", "2 13"));
  ASSERT_NO_FATAL_FAILURE(change_card("11.0 1.0 0.98", "11.0 1.0 1.1\n12.0 1.0 1.1"));
  ASSERT_NO_FATAL_FAILURE(change_card("10\n1 2 3 4 5 6 7 8 9 10", "11\n1 2 3 4 5 6 7 8 9 10 11"));
  const auto solver = run_chain();
  EXPECT_EQ(solver.exit_status, 1) << solver.out << solver.err;
  std::string message = TempProject::read(project.work() / "MESSAGE.INP");
  EXPECT_EQ(solver.out.find("WITHOUT CONVERGENCE"), std::string::npos) << solver.out;
  // The message lines run together.
  std::string text;
  std::istringstream lines(message);
  for (std::string line; std::getline(lines, line);) text += line.substr(0, line.find_last_not_of(' ') + 1);
  EXPECT_NE(text.find("THE MODEL CANNOT CARRY THE LOAD OF LOAD STEP 11 (A COLLAPSE OF THE GROUND OR STRUCTURE)"),
            std::string::npos) << message;
  // The footing pressure grows from 0.98 to 1.1 of the Prandtl pressure while the surcharge stays:
  // step 10 carries between 0.98/1.1 and the whole of step 11's loads.
  const std::string converged = "THE LAST CONVERGED STEP IS 10, WITH ";
  const std::size_t at = text.find(converged);
  ASSERT_NE(at, std::string::npos) << message;
  const double share = std::atof(text.c_str() + at + converged.size());
  EXPECT_GT(share, 0.98 / 1.1);
  EXPECT_LT(share, 1.0);
  EXPECT_NE(text.find(" OF THE NODAL AND EDGE LOADS OF STEP 11.", at), std::string::npos) << message;
  EXPECT_NE(text.find("AT THE START OF THE STEP POINTS YIELD IN"), std::string::npos) << message;
  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), 10U);
  // The settlement at 0.98 of the Prandtl pressure stays below a tenth of the footing's width.
  EXPECT_LT(displacements[0].nodes[footing::centre - 1][1] - displacements[9].nodes[footing::centre - 1][1], 0.1);
  EXPECT_EQ(kolv::test::read_stress_file(project.project() / "CONTSS.DAT").size(), 10U);
}

// Both examples through the release solver, every step converged, and through the fixed-capacity
// solver: the same result files.
kolv::test::FixedCapacityCase example_model(const std::string& case_name, const std::string& name) {
  return {case_name,
          [name](kolv::test::PreprocessorToSolver& chain) {
            copy_example_into(chain.project, name);
            chain.prepare();
          },
          0,
          [](const kolv::test::SolverRuns& runs) {
            EXPECT_EQ(runs.release.out.find("WITHOUT CONVERGENCE"), std::string::npos) << runs.release.out;
            EXPECT_FALSE(runs.files.at("DISPLT.DAT").empty());
          }};
}

INSTANTIATE_TEST_SUITE_P(Examples, FixedCapacitySolver,
                         ::testing::Values(example_model("Tunnel", "tunnel"), example_model("Footing", "footing")),
                         kolv::test::fixed_capacity_case_name);

}  // namespace

#endif
