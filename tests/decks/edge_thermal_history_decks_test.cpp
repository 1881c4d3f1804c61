// Edge loads, temperature loads and history output through the whole chain (DkolvQ7, MervaQ7,
// KolvQ7): a block on rollers under a uniform pressure given as edge loads of its top edges
// (four-node, with mid-side nodes made by the preprocessor or given on the cards, with an element
// given clockwise) against the uniaxial closed form; a thick cylinder under its bore pressure as an
// edge load against Lame's solution, in axisymmetry and as a quarter in plane strain whose bore's
// mid-side nodes are given on the cards or made by the preprocessor; a block heated over several steps from the user's "..\ELTEMP.DAT" and then held, against
// the thermal closed form; the history files against the print-step files, joints included; and
// the same result files, histories included, from the fixed-capacity solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../solver/result_files.hpp"
#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::FixedCapacitySolver;
using kolv::test::PreprocessorToSolver;
using kolv::test::TempProject;
using Lines = std::vector<std::string>;

constexpr double E = 1000.0;
constexpr double nu = 0.3;

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::string joined(const std::vector<int>& values) {
  std::string t;
  for (int v : values) t += std::to_string(v) + " ";
  return t;
}

// A deck of the chain: mesh cards and the data file's chapters; every step printed.
struct Deck {
  int NLOPT = 0;
  int KTYPE = 1;
  int NSTEP = 1;
  int interval = 1;
  int quadratic = 0;
  int ITEMP = 0;
  int NITER = 1;
  int ISCHEME = 0;
  double RELAX = 1.0;
  std::vector<std::string> nodes;     // node number, five codes, x, y
  std::vector<std::string> elements;  // NEL I1 I2 I3 I4 M5 M6 M7 M8 MATC THIC DEN
  std::vector<std::string> materials = {"1", "1 1 0.0 0", number(E) + " " + number(nu) + " 0.0"};
  std::vector<std::string> edge_rows;  // NEL KP KH KD a0 a1 a2
  std::vector<int> history_elements;
  std::vector<int> history_nodes;

  std::string mesh() const {
    std::string t = "Deck: mesh\nblock\n " + std::to_string(nodes.size()) + " " + std::to_string(elements.size()) +
                    " 0 0\nNodes\n NODE  IDX  IDY  IDT  IEX  IEY  X  Y\n";
    for (const std::string& n : nodes) t += n + "\n";
    t += "Continuum elements\n  NEL   I1   I2   I3   I4   M5   M6   M7   M8 MATC   THIC    DEN\n";
    for (const std::string& e : elements) t += e + "\n";
    return t;
  }
  std::string data() const {
    std::string t = "* 1.1\n1\n* 2\nEdge, temperature and history deck\n* 3.1.1\n" + std::to_string(NLOPT) + " " + std::to_string(NSTEP) + " " +
                    std::to_string(interval) + " " + std::to_string(quadratic) + " 0.0\n* 3.1.2\n1 1 " +
                    std::to_string(NITER) + " " + std::to_string(ISCHEME) + " 1.0E-6 " + number(RELAX) + "\n0 " + std::to_string(ITEMP) + "\n* 4.1\n" +
                    std::to_string(nodes.size()) + "\n* 5.1\n" + std::to_string(elements.size()) + "\n* 5.2.1\n" +
                    std::to_string(KTYPE) + " 0 0\n0\n";
    for (const std::string& m : materials) t += m + "\n";
    t += "* 5.5.1\n" + std::to_string(edge_rows.size()) + " 0\n";
    for (const std::string& r : edge_rows) t += r + "\n";
    t += "* 6.1\n0\n* 7.1\n0\n* 8.1\n0\n* 9.1\n0 0.0 0.0\n* 10.1\n0\n";
    t += "* 10.5.1\n" + std::to_string(history_elements.size()) + "\n";
    if (!history_elements.empty()) t += joined(history_elements) + "\n";
    t += "* 10.6.1\n" + std::to_string(history_nodes.size()) + "\n";
    if (!history_nodes.empty()) t += joined(history_nodes) + "\n";
    t += "* 10.7.1\n" + std::to_string(NSTEP) + "\n";
    for (int k = 1; k <= NSTEP; ++k) t += std::to_string(k) + " ";
    return t + "\n";
  }
};

// The 2 by 1 block of the example: nodes 1 to 3 at y = 0, 4 to 6 at y = 1; nodes at x = 0 held in
// x, at y = 0 held in y; elements 1 (1 2 5 4) and 2 (2 3 6 5).
Deck roller_block() {
  Deck d;
  d.nodes = {"1 1 1 1 1 1 0.0 0.0", "2 0 1 1 1 1 1.0 0.0", "3 0 1 1 1 1 2.0 0.0",
             "4 1 0 1 1 1 0.0 1.0", "5 0 0 1 1 1 1.0 1.0", "6 0 0 1 1 1 2.0 1.0"};
  d.elements = {"1 1 2 5 4 0 0 0 0 1 1.0 0.0", "2 2 3 6 5 0 0 0 0 1 1.0 0.0"};
  return d;
}

class EdgeThermalHistoryDecks : public PreprocessorToSolver {
 protected:
  void write(const Deck& d) {
    TempProject::write(project.project() / "model.msh", d.mesh());
    TempProject::write(project.project() / "model.dat", d.data());
  }
  void run(const Deck& d) {
    write(d);
    prepare();
    solve();
  }
  Lines file(const char* name) { return kolv::test::lines_of(TempProject::read(project.project() / name)); }
  // Every point of every element of print step k (from 1), to the four digits of the print.
  void expect_points(std::size_t k, const std::array<double, 4>& stress, double stress_scale,
                     const std::array<double, 3>& strain, double strain_scale) {
    const auto steps = kolv::test::read_stress_file(project.project() / "CONTSS.DAT");
    ASSERT_GT(steps.size(), k - 1);
    for (const auto& element : steps[k - 1].elements) {
      for (const auto& point : element.points) {
        SCOPED_TRACE("element " + std::to_string(element.number) + " point " + std::to_string(point.number));
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(point.stress[i], stress[i], 5e-4 * stress_scale) << i;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(point.strain[i], strain[i], 5e-4 * strain_scale) << i;
      }
    }
  }
  // The corner nodes of print step k at (ex x, ey y), within 1e-4 of the largest value.
  void expect_displacements(std::size_t k, const Deck& d, double ex, double ey) {
    const auto steps = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT");
    ASSERT_GT(steps.size(), k - 1);
    const double scale = std::max(std::fabs(ex) * 2.0, std::fabs(ey));
    for (std::size_t n = 0; n < d.nodes.size(); ++n) {
      double x = 0.0;
      double y = 0.0;
      int number = 0;
      int codes[5];
      std::sscanf(d.nodes[n].c_str(), "%d %d %d %d %d %d %lf %lf", &number, &codes[0], &codes[1], &codes[2],
                  &codes[3], &codes[4], &x, &y);
      EXPECT_NEAR(steps[k - 1].nodes.at(n)[0], ex * x, 1e-4 * scale) << "node " << n + 1;
      EXPECT_NEAR(steps[k - 1].nodes.at(n)[1], ey * y, 1e-4 * scale) << "node " << n + 1;
    }
  }
};

struct PressureCase {
  const char* name;
  int quadratic;
  bool clockwise;  // element 2 given clockwise (2 5 6 3): its top edge is then its edge 2
  bool given_midside_nodes = false;  // nodes 7 and 8 on the top edges, given on the element cards
};

void PrintTo(const PressureCase& c, std::ostream* os) { *os << c.name; }

class RollerBlockDeck : public EdgeThermalHistoryDecks, public ::testing::WithParamInterface<PressureCase> {};

// Uniaxial stress in plane strain: syy = -p, sxx = 0, szz = -nu p at every point; the
// displacements exx x and eyy y with eyy = -(1 - nu^2) p/E, exx = nu (1 + nu) p/E.
TEST_P(RollerBlockDeck, CarriesItsTopEdgePressureUniformly) {
  const PressureCase& c = GetParam();
  const double p = 10.0;
  Deck d = roller_block();
  d.quadratic = c.quadratic;
  if (c.clockwise) d.elements[1] = "2 2 5 6 3 0 0 0 0 1 1.0 0.0";
  if (c.given_midside_nodes) {
    d.nodes.push_back("7 0 0 1 1 1 0.5 1.0");
    d.nodes.push_back("8 0 0 1 1 1 1.5 1.0");
    d.elements[0] = "1 1 2 5 4 0 0 7 0 1 1.0 0.0";
    // The top edge 5-6 is I3-I4 (M7) counter-clockwise, I2-I3 (M6) clockwise.
    d.elements[1] = c.clockwise ? "2 2 5 6 3 0 8 0 0 1 1.0 0.0" : "2 2 3 6 5 0 0 8 0 1 1.0 0.0";
  }
  d.edge_rows = {"1 3 0 0 " + number(p) + " 0.0 0.0",
                 "2 " + std::string(c.clockwise ? "2" : "3") + " 0 0 " + number(p) + " 0.0 0.0"};
  ASSERT_NO_FATAL_FAILURE(run(d));
  expect_points(1, {0.0, -p, 0.0, -nu * p}, p, {nu * (1 + nu) * p / E, -(1 - nu * nu) * p / E, 0.0}, p / E);
  expect_displacements(1, d, nu * (1 + nu) * p / E, -(1 - nu * nu) * p / E);
}

INSTANTIATE_TEST_SUITE_P(Decks, RollerBlockDeck,
                         ::testing::Values(PressureCase{"FourNode", 0, false}, PressureCase{"MidsideNodes", 1, false},
                                           PressureCase{"OneClockwise", 0, true},
                                           PressureCase{"MidsideNodesOneClockwise", 1, true},
                                           PressureCase{"GivenMidsideNodes", 0, false, true},
                                           PressureCase{"GivenMidsideNodesOneClockwise", 0, true, true}),
                         [](const ::testing::TestParamInfo<PressureCase>& info) {
                           return std::string(info.param.name);
                         });

// A thick cylinder (radii 1 and 2) in axisymmetry, a slice 0.25 high held axially, its bore under
// the pressure p as an edge load of its first element; eight elements across the wall, with the
// mid-side nodes of the preprocessor. Lame's solution with no axial strain: u(r) = (1 + nu) p a^2
// ((1 - 2 nu) r + b^2/r)/(E (b^2 - a^2)), hoop stress p a^2 (1 + b^2/r^2)/(b^2 - a^2).
TEST_F(EdgeThermalHistoryDecks, ThickCylinderUnderBorePressureWithinOnePercentOfLame) {
  const double a = 1.0;
  const double b = 2.0;
  const double p = 10.0;
  const int n = 8;
  Deck d;
  d.KTYPE = 0;
  d.quadratic = 1;
  std::vector<double> radius;
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i <= n; ++i) {
      const double r = a + (b - a) * i / n;
      radius.push_back(r);
      d.nodes.push_back(std::to_string(row * (n + 1) + i + 1) + " 0 1 1 1 1 " + number(r) + " " +
                        number(0.25 * row));
    }
  }
  for (int i = 1; i <= n; ++i) {
    d.elements.push_back(std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i + 1) + " " +
                         std::to_string(n + 2 + i) + " " + std::to_string(n + 1 + i) + " 0 0 0 0 1 1.0 0.0");
  }
  d.edge_rows = {"1 4 0 0 " + number(p) + " 0.0 0.0"};
  ASSERT_NO_FATAL_FAILURE(run(d));
  const auto u = [&](double r) { return (1 + nu) * p * a * a * ((1 - 2 * nu) * r + b * b / r) / (E * (b * b - a * a)); };
  const auto hoop = [&](double r) { return p * a * a * (1 + b * b / (r * r)) / (b * b - a * a); };
  const auto moved = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT");
  ASSERT_EQ(moved.size(), 1U);
  ASSERT_EQ(moved[0].nodes.size(), radius.size());
  for (std::size_t k = 0; k < radius.size(); ++k) {
    EXPECT_NEAR(moved[0].nodes[k][0], u(radius[k]), 1e-2 * u(radius[k])) << "node " << k + 1;
  }
  // The mean hoop stress of each element's points against the closed form at its centre.
  const auto steps = kolv::test::read_stress_file(project.project() / "CONTSS.DAT");
  ASSERT_EQ(steps.size(), 1U);
  for (int i = 1; i <= n; ++i) {
    double mean = 0.0;
    const auto& points = steps[0].elements.at(static_cast<std::size_t>(i - 1)).points;
    for (const auto& point : points) mean += point.stress[3] / static_cast<double>(points.size());
    const double r = a + (b - a) * (i - 0.5) / n;
    EXPECT_NEAR(mean, hoop(r), 1e-2 * hoop(r)) << "element " << i;
  }
}

// A quarter of a thick cylinder (radii 1 and 2) in plane strain of eight-node elements, 4 across
// the wall and 8 around, on rollers along the axes, its bore under the pressure p as edge loads of
// the inner ring (edge 4): once with the mid-side nodes given on the element cards (quadratic flag
// 0, the nodes on the arcs), once made by the preprocessor (flag 1, halfway between the corners).
// Each bore node moves as Lame's solution says, u(a) = (1 + nu) p a^2 ((1 - 2 nu) a + b^2/a)/(E
// (b^2 - a^2)): the given mid-side nodes take their share of the pressure like the preprocessor's.
// (Before, the given ones took none: the corners moved about three times as far as they.)
struct CylinderMidsideCase {
  const char* name;
  bool given;  // the mid-side nodes on the element cards
};

void PrintTo(const CylinderMidsideCase& c, std::ostream* os) { *os << c.name; }

class QuarterCylinderDeck : public EdgeThermalHistoryDecks,
                            public ::testing::WithParamInterface<CylinderMidsideCase> {};

TEST_P(QuarterCylinderDeck, ItsBoreMovesEvenlyAsLameSays) {
  const bool given = GetParam().given;
  const double a = 1.0;
  const double b = 2.0;
  const double p = 10.0;
  const int across = 4;
  const int around = 8;
  const double quarter = std::acos(-1.0) / 2.0;
  Deck d;
  d.quadratic = given ? 0 : 1;
  // Nodes on the doubled grid (i radial, j around), the centres of the cells left out; with the
  // preprocessor's mid-side nodes the corners only.
  std::map<std::pair<int, int>, int> node_number;
  std::vector<double> radius;
  for (int j = 0; j <= 2 * around; ++j) {
    for (int i = 0; i <= 2 * across; ++i) {
      const bool corner = i % 2 == 0 && j % 2 == 0;
      if (!corner && (!given || (i % 2 != 0 && j % 2 != 0))) continue;
      const double r = a + (b - a) * i / (2.0 * across);
      const double t = quarter * j / (2.0 * around);
      const int n = static_cast<int>(d.nodes.size()) + 1;
      node_number[{i, j}] = n;
      radius.push_back(r);
      // Rollers: y held on the x axis, x held on the y axis.
      d.nodes.push_back(std::to_string(n) + (j == 2 * around ? " 1" : " 0") + (j == 0 ? " 1" : " 0") + " 1 1 1 " +
                        number(r * std::cos(t)) + " " + number(r * std::sin(t)));
    }
  }
  const auto node = [&](int i, int j) { return given ? node_number.at({i, j}) : 0; };
  for (int j = 0; j < around; ++j) {
    for (int i = 0; i < across; ++i) {
      const int e = j * across + i + 1;
      const int I = 2 * i;
      const int J = 2 * j;
      d.elements.push_back(std::to_string(e) + " " + std::to_string(node_number.at({I, J})) + " " +
                           std::to_string(node_number.at({I + 2, J})) + " " + std::to_string(node_number.at({I + 2, J + 2})) +
                           " " + std::to_string(node_number.at({I, J + 2})) + " " + std::to_string(node(I + 1, J)) + " " +
                           std::to_string(node(I + 2, J + 1)) + " " + std::to_string(node(I + 1, J + 2)) + " " +
                           std::to_string(node(I, J + 1)) + " 1 1.0 0.0");
      if (i == 0) d.edge_rows.push_back(std::to_string(e) + " 4 0 0 " + number(p) + " 0.0 0.0");
    }
  }
  ASSERT_NO_FATAL_FAILURE(run(d));
  const double u_a = (1 + nu) * p * a * a * ((1 - 2 * nu) * a + b * b / a) / (E * (b * b - a * a));
  const auto moved = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT");
  ASSERT_EQ(moved.size(), 1U);
  ASSERT_EQ(moved[0].nodes.size(), d.nodes.size());
  // The given mid-side nodes keep the bore round (measured 6e-5 of u(a), the digits of the print);
  // the preprocessor's make it a polygon of 8 sides, which moves 0.63 % less.
  const double tolerance = given ? 1e-3 : 1e-2;
  std::vector<double> radial;
  for (const auto& [grid, n] : node_number) {
    if (grid.first != 0) continue;
    const double t = quarter * grid.second / (2.0 * around);
    const auto& u = moved[0].nodes.at(static_cast<std::size_t>(n - 1));
    SCOPED_TRACE("bore node " + std::to_string(n));
    // Radially outward by u(a), not along the bore.
    radial.push_back(u[0] * std::cos(t) + u[1] * std::sin(t));
    EXPECT_NEAR(radial.back(), u_a, tolerance * u_a);
    EXPECT_NEAR(-u[0] * std::sin(t) + u[1] * std::cos(t), 0.0, 1e-3 * u_a);
  }
  EXPECT_EQ(radial.size(), given ? 2U * around + 1U : around + 1U);
  // Corners and mid-side nodes alike.
  EXPECT_LT(*std::max_element(radial.begin(), radial.end()) - *std::min_element(radial.begin(), radial.end()),
            1e-3 * u_a);
}

INSTANTIATE_TEST_SUITE_P(Decks, QuarterCylinderDeck,
                         ::testing::Values(CylinderMidsideCase{"GivenMidsideNodes", true},
                                           CylinderMidsideCase{"MidsideNodesOfThePreprocessor", false}),
                         [](const ::testing::TestParamInfo<CylinderMidsideCase>& info) {
                           return std::string(info.param.name);
                         });

// Both elements heated by 100 by step 3 (material 1, alpha 1e-5), steps 4 to 6 after the last block.
const char* const heating =
    "Heated block\nmaterial, alpha\n1 1.0E-5\n-1 0\n"
    "block 1\n0.0\nelement, material, face 1, face 2\n1 1 0.0 0.0\n2 1 0.0 0.0\n-1 0 0.0 0.0\n"
    "block 2\n3.0\nelement, material, face 1, face 2\n1 1 100.0 100.0\n2 1 100.0 100.0\n-1 0 0.0 0.0\n"
    "end\n-1\n";

// The heated block, free in the plane (node 1 held, node 3 on a roller), every step printed, with
// histories of element 1 and nodes 3 and 6.
Deck heated_block() {
  Deck d = roller_block();
  d.nodes = {"1 1 1 1 1 1 0.0 0.0", "2 0 0 1 1 1 1.0 0.0", "3 0 1 1 1 1 2.0 0.0",
             "4 0 0 1 1 1 0.0 1.0", "5 0 0 1 1 1 1.0 1.0", "6 0 0 1 1 1 2.0 1.0"};
  d.NSTEP = 6;
  d.NITER = 5;
  d.ITEMP = 1;
  d.history_elements = {1};
  d.history_nodes = {3, 6};
  return d;
}

// Plane strain, free: in-plane stresses 0, szz = -E alpha dT, strains (1 + nu) alpha dT.
TEST_F(EdgeThermalHistoryDecks, HeatedBlockReachesTheThermalStateAndHistoriesRepeatThePrintSteps) {
  TempProject::write(project.project() / "ELTEMP.DAT", heating);
  const Deck d = heated_block();
  ASSERT_NO_FATAL_FAILURE(run(d));
  const double e = 1.0e-5 * 100.0;
  expect_points(6, {0, 0, 0, -E * e}, E * e, {(1 + nu) * e, (1 + nu) * e, 0}, e);
  expect_displacements(3, d, (1 + nu) * e, (1 + nu) * e);
  expect_displacements(6, d, (1 + nu) * e, (1 + nu) * e);

  // "..\THDIS.DAT": per step its number and the records of nodes 3 and 6 in "..\DISPLT.DAT" (after
  // a form feed and nine heading lines).
  const Lines displacements = file("DISPLT.DAT");
  const Lines thdis = file("THDIS.DAT");
  ASSERT_EQ(thdis.size(), 6U * 3U);
  // "..\THSTR.DAT": per step its number, the element's position and the first point's two
  // records of "..\CONTSS.DAT" (after a form feed, nine heading lines and the element number).
  const Lines stresses = file("CONTSS.DAT");
  const Lines thstr = file("THSTR.DAT");
  ASSERT_EQ(thstr.size(), 6U * 4U);
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    EXPECT_EQ(thdis[3 * k], " " + std::to_string(k + 1));
    const std::size_t node_block = k * (10 + 6);
    EXPECT_EQ(thdis[3 * k + 1], displacements.at(node_block + 10 + 2));
    EXPECT_EQ(thdis[3 * k + 2], displacements.at(node_block + 10 + 5));
    EXPECT_EQ(thstr[4 * k], " " + std::to_string(k + 1));
    EXPECT_EQ(thstr[4 * k + 1], "         1");
    const std::size_t element_block = k * (10 + 2 * 9);
    EXPECT_EQ(thstr[4 * k + 2], stresses.at(element_block + 11));
    EXPECT_EQ(thstr[4 * k + 3], stresses.at(element_block + 12));
  }
}

// The same block of a soil with friction angle 30 degrees, cohesion 10 and a tensile strength of
// 0.3: the thermal state (in-plane stresses 0, szz = -1) lies well inside its strength, but if a
// heating step's iterations took the thermal expansion as strain of the material, the in-plane
// tension E alpha dT/(1 - 2 nu) of each step (0.83) would pass the tensile strength and the block
// would crack. Under both iteration schemes (-1 applies no correction in a step's first iteration),
// and with corrections relaxed to 0.6, which bring the expansion over several iterations and steps:
// checked once the temperatures have been held for three steps.
struct Iteration {
  const char* name;
  int ISCHEME;
  double RELAX;
  std::vector<std::size_t> steps;  // the print steps checked
};

void PrintTo(const Iteration& c, std::ostream* os) { *os << c.name; }

class HeatedSoilBlock : public EdgeThermalHistoryDecks, public ::testing::WithParamInterface<Iteration> {};

TEST_P(HeatedSoilBlock, NearItsTensileStrengthReachesTheThermalState) {
  TempProject::write(project.project() / "ELTEMP.DAT", heating);
  Deck d = heated_block();
  d.NLOPT = 1;
  d.ISCHEME = GetParam().ISCHEME;
  d.RELAX = GetParam().RELAX;
  d.materials = {"1", "1 3 0.0 0", number(E) + " " + number(nu) + " 0.0", "30.0 10.0 0.8 0.3 100.0 100.0"};
  ASSERT_NO_FATAL_FAILURE(run(d));
  const double e = 1.0e-5 * 100.0;
  for (std::size_t k : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(k));
    expect_points(k, {0, 0, 0, -E * e}, E * e, {(1 + nu) * e, (1 + nu) * e, 0}, e);
    expect_displacements(k, d, (1 + nu) * e, (1 + nu) * e);
  }
}

INSTANTIATE_TEST_SUITE_P(Schemes, HeatedSoilBlock,
                         ::testing::Values(Iteration{"Scheme0", 0, 1.0, {3, 6}}, Iteration{"SchemeMinus1", -1, 1.0, {3, 6}},
                                           Iteration{"Scheme0Relaxed", 0, 0.6, {6}},
                                           Iteration{"SchemeMinus1Relaxed", -1, 0.6, {6}}),
                         [](const ::testing::TestParamInfo<Iteration>& info) { return std::string(info.param.name); });

TEST_F(EdgeThermalHistoryDecks, AMissingTemperatureFileStopsTheSolverNamingIt) {
  write(heated_block());
  prepare();
  solve(" ERROR IN THE TEMPERATURE FILE ..\\ELTEMP.DAT");
}

// A joint under the block: its history block is the first point pair of its stress output, in the
// layout of its formulation.
TEST_F(EdgeThermalHistoryDecks, JointHistoriesAreTheFirstPointPairsOfTheirStressOutput) {
  for (const int code : {1, 2}) {
    SCOPED_TRACE(code);
    Deck d;
    d.NSTEP = 2;
    d.nodes = {"1 1 1 1 1 1 0.0 0.0", "2 1 1 1 1 1 1.0 0.0", "3 0 0 1 1 1 1.0 0.1",
               "4 1 0 1 1 1 0.0 0.1", "5 0 0 1 1 1 1.0 1.1", "6 1 0 1 1 1 0.0 1.1"};
    d.elements = {"1 1 2 3 4 0 0 0 0 2 1.0 -1.0", "2 4 3 5 6 0 0 0 0 1 1.0 0.0"};
    d.materials = {"2", "1 1 0.0 0", "1.0E6 0.0 0.0", "2 5 0.0 0", std::to_string(code) + " 1.0E4 1.0E3 0.01",
                   "0.0 0.0", "-0.02 -0.01 0.0 0.01 -300.0 -100.0 0.0 20.0"};
    d.edge_rows = {"2 3 0 0 50.0 0.0 0.0"};
    d.history_elements = {1, 2};
    ASSERT_NO_FATAL_FAILURE(run(d));
    const Lines stresses = file("CONTSS.DAT");
    const Lines thstr = file("THSTR.DAT");
    ASSERT_EQ(thstr.size(), 2U * 7U);
    for (std::size_t k = 0; k < 2; ++k) {
      const std::size_t block = k * (10 + 2 * 9);
      for (std::size_t e = 0; e < 2; ++e) {
        EXPECT_EQ(thstr[7 * k + 1 + 3 * e], "         " + std::to_string(e + 1));
        EXPECT_EQ(thstr[7 * k + 2 + 3 * e], stresses.at(block + 9 * e + 11)) << "element " << e + 1;
        EXPECT_EQ(thstr[7 * k + 3 + 3 * e], stresses.at(block + 9 * e + 12)) << "element " << e + 1;
      }
    }
    // The joint carries the pressure: its first point's normal stress is -50.
    const auto steps = kolv::test::read_stress_file(project.project() / "CONTSS.DAT");
    EXPECT_NEAR(steps.at(1).elements.at(0).points.at(0).stress[1], -50.0, 0.05);
  }
}

// The lined block (two quadrilaterals under two layered beams with bars) heated, beams warmer on
// their face 1, with the histories of beam 3 and node 5: the beam's history block carries the
// section forces of "..\BEAMSF.DAT" at its first print point, the node's that of "..\DISPLT.DAT".
TEST_F(EdgeThermalHistoryDecks, HeatedLinedBlockWithBeamHistories) {
  std::string data = kolv::test::lined_block_data(
      "Heated lining", "1 0 0\n20000 0.2 30 10 0.5 0 2 3\n10000 0.3 400\n200000 0.3 500\n2\n"
                       "1 0 0 4 10 0 2.5 1.2 5.0 6.0\n0.5 0.05 0.001 0.05 0.002 1.0\n"
                       "2 0 0 16 0 0 0 0\n0.1 0.4 0.1 1.0 0.2 0.5\n0.05 0.002 0.05 0.003");
  const std::string controls = "1 1 10 0 0.001\n0 0\n";
  ASSERT_NE(data.find(controls), std::string::npos);
  data.replace(data.find(controls), controls.size(), "1 1 10 0 0.001\n0 1\n");
  const std::string lists = "3 1\n0\n0\n0\n";
  ASSERT_NE(data.find(lists), std::string::npos);
  data.replace(data.find(lists), lists.size(), "3 1\n1\n3\n1\n5\n2\n1 2\n");
  TempProject::write(project.project() / "model.dat", data);
  TempProject::write(project.project() / "model.msh", kolv::test::lined_block);
  TempProject::write(project.project() / "ELTEMP.DAT",
                     "Heated lining\nmaterial, alpha\n1 1.0E-5\n-1 0\n"
                     "block\n0.0\ntemperatures\n1 1 0 0\n2 1 0 0\n3 1 0 0\n4 1 0 0\n-1 0 0 0\n"
                     "block\n2.0\ntemperatures\n1 1 20 20\n2 1 20 20\n3 1 40 0\n4 1 40 0\n-1 0 0 0\n"
                     "end\n-1\n");
  prepare();
  solve();
  const Lines forces = file("BEAMSF.DAT");
  const Lines thstr = file("THSTR.DAT");
  ASSERT_EQ(thstr.size(), 2U * 7U);
  std::size_t step = 0;
  for (std::size_t i = 0; i < forces.size(); ++i) {
    if (forces[i] != "    3") continue;
    SCOPED_TRACE("step " + std::to_string(step + 1));
    ASSERT_LT(step, 2U);
    const std::string& point = forces.at(i + 1);
    const std::string& values = thstr[7 * step + 2];
    EXPECT_EQ(thstr[7 * step], " " + std::to_string(step + 1));
    EXPECT_EQ(thstr[7 * step + 1], "         3");
    EXPECT_EQ(values.substr(20, 11), point.substr(49, 11));  // thrust
    EXPECT_EQ(values.substr(31, 11), point.substr(64, 11));  // shear
    EXPECT_EQ(values.substr(42, 11), point.substr(34, 11));  // moment
    ++step;
  }
  EXPECT_EQ(step, 2U);
  const Lines displacements = file("DISPLT.DAT");
  const Lines thdis = file("THDIS.DAT");
  ASSERT_EQ(thdis.size(), 2U * 2U);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(thdis[2 * k + 1], displacements.at(k * 16 + 10 + 4));
}

// The heated block with edge loads and histories through the release solver and the fixed-capacity
// solver: the same result files, histories included.
INSTANTIATE_TEST_SUITE_P(
    EdgeThermalHistory, FixedCapacitySolver,
    ::testing::Values(kolv::test::FixedCapacityCase{
        "HeatedBlockWithEdgeLoadsAndHistories",
        [](PreprocessorToSolver& chain) {
          TempProject::write(chain.project.project() / "ELTEMP.DAT", heating);
          Deck d = heated_block();
          d.KTYPE = 2;
          d.edge_rows = {"1 3 0 2 5.0 1.0 3.0", "2 2 0 1 0.0 2.0 0.0", "2 3 0 0 4.0 0.5 0.0"};
          TempProject::write(chain.project.project() / "model.msh", d.mesh());
          TempProject::write(chain.project.project() / "model.dat", d.data());
          chain.prepare();
        },
        0,
        [](const kolv::test::SolverRuns& runs) {
          for (const char* f : {"CONTSS.DAT", "DISPLT.DAT", "THSTR.DAT", "THDIS.DAT"})
            EXPECT_FALSE(runs.files.at(f).empty()) << f;
        }}),
    kolv::test::fixed_capacity_case_name);

}  // namespace

#endif
