// Truss decks through the whole chain (DkolvQ7, MervaQ7, KolvQ7) against hand calculations: a bar
// pulled along its axis and at an angle, a bar hanging under its own weight, two bars in parallel of
// which one yields, a bar beside a spring the reader completes, a block leaning on two struts, and a
// bar embedded in a uniformly stretched block (cut where it crosses an element edge, tied at its ends
// only, cut into equal parts, in a nonlinear analysis, in hosts with mid-side nodes); and the
// fixed-capacity solver writes the same result files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// A user's deck of trusses, with or without a plane-strain block of continuum material 1: the mesh
// cards and the data file's chapters, every step printed.
struct TrussDeck {
  int NLOPT = 0;
  int NSTEP = 1;
  int quadratic = 0;  // 1: the preprocessor adds mid-side nodes to the continuum elements
  double GY0 = 0.0;
  std::vector<std::string> nodes;                         // node number, five codes, x, y
  std::vector<std::string> continuum;                     // NEL I1 I2 I3 I4 M5 M6 M7 M8 MATC THIC DEN
  std::string continuum_material = "1000.0 0.0 0.0";      // E, Poisson's ratio, coefficient of lateral stress K0
  std::vector<std::vector<std::string>> truss_materials;  // cards 7.4.1, 7.4.2 (and 7.4.3) of each
  std::vector<std::string> trusses;                       // NEL I J MATT
  std::vector<std::string> loads;                         // node, freedom, curve, magnitude
  std::vector<std::string> table;                         // time and the curve's value

  std::string mesh() const {
    std::string t = "Truss deck: mesh\ntrusses\n " + std::to_string(nodes.size()) + " " +
                    std::to_string(continuum.size()) + " 0 " + std::to_string(trusses.size()) +
                    "\nNodes\n NODE  IDX  IDY  IDT  IEX  IEY  X  Y\n";
    for (const std::string& n : nodes) t += n + "\n";
    if (!continuum.empty()) {
      t += "Continuum elements\n  NEL   I1   I2   I3   I4   M5   M6   M7   M8 MATC   THIC    DEN\n";
      for (const std::string& e : continuum) t += e + "\n";
    }
    t += "Trusses\n  NEL    I    J MATT\n";
    for (const std::string& e : trusses) t += e + "\n";
    return t;
  }
  std::string data() const {
    std::string t = "* 1.1\n1\n* 2\nTruss deck\n* 3.1.1  NLOPT NSTEP interval quadratic DEMAX\n" +
                    std::to_string(NLOPT) + " " + std::to_string(NSTEP) + " 1 " + std::to_string(quadratic) +
                    " 0.001\n* 3.1.2  NSUBMAX - NITER scheme TOL\n10 1 30 -1 1.0E-7\n0 0\n* 4.1\n" +
                    std::to_string(nodes.size()) + "\n* 5.1\n" + std::to_string(continuum.size()) + "\n";
    if (!continuum.empty()) t += "1 0 0\n0\n1\n1 1 0.0 0\n" + continuum_material + "\n* 5.5.1\n0\n";
    t += "* 6.1\n0\n* 7.1  NTRUSS\n" + std::to_string(trusses.size()) + "\n* 7.2\n" + std::to_string(trusses.size()) +
         "\n* 7.3  NTNT\n" + std::to_string(truss_materials.size()) + "\n";
    for (const auto& cards : truss_materials) {
      for (const std::string& c : cards) t += c + "\n";
    }
    t += "* 8.1\n0\n* 9.1\n0 0.0 " + std::to_string(GY0) + "\n* 10.1\n" + std::to_string(loads.size()) + "\n";
    for (const std::string& l : loads) t += l + "\n";
    if (!loads.empty()) {
      t += "1 " + std::to_string(table.size()) + "\n";
      for (const std::string& r : table) t += r + "\n";
    }
    t += "* 10.5.1\n0\n* 10.6.1\n0\n* 10.7.1\n" + std::to_string(NSTEP) + "\n";
    for (int k = 1; k <= NSTEP; ++k) t += std::to_string(k) + " ";
    return t + "\n";
  }
};

class TrussChain : public PreprocessorToSolver {
 protected:
  void run(const TrussDeck& d) {
    TempProject::write(project.project() / "model.msh", d.mesh());
    TempProject::write(project.project() / "model.dat", d.data());
    prepare();
    solve();
  }
  std::vector<kolv::test::DisplacementStep> displacements() {
    return kolv::test::read_displacement_file(project.project() / "DISPLT.DAT");
  }
  std::vector<kolv::test::TrussStep> trusses() { return kolv::test::read_truss_file(project.project() / "TRUSS.DAT"); }
};

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

void expect_relative(double actual, double expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

// ---------------------------------------------------------------------------------------------
// Bars between a fixed node 1 and a node 2 held in all but one direction: per printed step the
// displacement of node 2 along its free direction and, per truss, its status, stress and strain
// (tension positive). All lengths 2, E 1000, A 0.5.

struct TrussExpected {
  int status;
  double stress, strain;
};

struct StepExpected {
  double u;  // of node 2 along its free direction
  std::vector<TrussExpected> trusses;
};

struct BarCase {
  const char* name;
  TrussDeck deck;
  int free_direction;  // 0 x, 1 y
  std::vector<StepExpected> steps;
  const char* spring_lengths = "";  // "..\Spring.inp" when not empty
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

// A bar of material 1 (A 0.5, E 1000) from node 1 to node 2 pulled by P = 3 along x.
TrussDeck pulled_bar(const char* node_2) {
  TrussDeck d;
  d.nodes = {"1 1 1 1 1 1 0.0 0.0", node_2};
  d.truss_materials = {{"1 3 0", "0.5 0.0 1000.0 0.0"}};
  d.trusses = {"1 1 2 1"};
  d.loads = {"2 1 1 3.0"};
  d.table = {"0.0 0.0", "1.0 1.0", "2.0 1.0"};
  return d;
}

// A bar of weight 4 per length hanging from node 1 at (0, 2), its lower end free in y, under the
// body-force factor -1: the mean axial force WL L/2 = 4 stretches it by 4 L/(EA).
TrussDeck hanging_bar() {
  TrussDeck d;
  d.GY0 = -1.0;
  d.nodes = {"1 1 1 1 1 1 0.0 2.0", "2 1 0 1 1 1 0.0 0.0"};
  d.truss_materials = {{"1 3 0", "0.5 4.0 1000.0 0.0"}};
  d.trusses = {"1 1 2 1"};
  return d;
}

// Bars 1 and 2 in parallel, a nonlinear analysis: bar 1 yields in tension at 2 (in compression at
// 100, fracture strain 0.5), bar 2 stays elastic. Pulled by 1 at step 1 and by 3 at step 2: below
// yield each takes half the load, u = PL/(2EA); beyond it bar 1 holds A sigma_y = 1 and bar 2 the
// rest, u = (P - A sigma_y) L/(EA).
TrussDeck parallel_bars() {
  TrussDeck d = pulled_bar("2 0 1 1 1 1 2.0 0.0");
  d.NLOPT = 1;
  d.NSTEP = 2;
  d.truss_materials = {{"1 3 0", "0.5 0.0 1000.0 0.0", "100.0 2.0 0.5 0.0 0.0"},
                       {"2 3 0", "0.5 0.0 1000.0 0.0", "0.0 0.0 0.0 0.0 0.0"}};
  d.trusses = {"1 1 2 1", "2 1 2 2"};
  d.loads = {"2 1 1 1.0"};
  d.table = {"0.0 0.0", "1.0 1.0", "2.0 3.0", "3.0 3.0"};
  return d;
}

// The bar pulled along its axis and, at node 2, a spring of material 2 (A 0.25, E 1000) along x of
// the length 2 that "..\Spring.inp" gives every material: the reader adds its fixed node 3 at
// (4, 0) and scales A by the length, so that the spring's stiffness is E A = 250 whatever its length.
// The bar (EA/L = 250) and the spring share P = 3: u = 0.006, the bar stretched and the spring
// shortened by u over their length 2.
TrussDeck bar_and_spring() {
  TrussDeck d = pulled_bar("2 0 1 1 1 1 2.0 0.0");
  d.truss_materials.push_back({"2 3 0", "0.25 0.0 1000.0 0.0"});
  d.trusses.push_back("2 2 -1 2");
  return d;
}

class BarDecks : public TrussChain, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarDecks, MatchTheirHandCalculations) {
  const BarCase& c = GetParam();
  if (*c.spring_lengths != '\0') TempProject::write(project.project() / "Spring.inp", c.spring_lengths);
  ASSERT_NO_FATAL_FAILURE(run(c.deck));
  std::vector<kolv::test::DisplacementStep> moved;
  std::vector<kolv::test::TrussStep> results;
  ASSERT_NO_THROW(moved = displacements());
  ASSERT_NO_THROW(results = trusses());
  ASSERT_EQ(moved.size(), c.steps.size());
  ASSERT_EQ(results.size(), c.steps.size());
  for (std::size_t k = 0; k < c.steps.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const StepExpected& e = c.steps[k];
    // Node 2 moves; node 1 and the node the reader adds for a spring are fixed.
    ASSERT_EQ(moved[k].nodes.size(), c.deck.nodes.size() + (*c.spring_lengths != '\0' ? 1U : 0U));
    for (std::size_t n = 0; n < moved[k].nodes.size(); ++n) {
      for (std::size_t d = 0; d < 3 && n != 1; ++d) EXPECT_EQ(moved[k].nodes[n][d], 0.0) << "node " << n + 1;
    }
    expect_relative(moved[k].nodes[1][c.free_direction], e.u, 1e-5, "node 2 along its free direction");
    EXPECT_EQ(moved[k].nodes[1][1 - c.free_direction], 0.0) << "node 2 across its free direction";
    EXPECT_EQ(results[k].step, static_cast<int>(k + 1));
    ASSERT_EQ(results[k].elements.size(), e.trusses.size());
    for (std::size_t t = 0; t < e.trusses.size(); ++t) {
      const kolv::test::TrussResult& r = results[k].elements[t];
      const std::string what = "truss " + std::to_string(t + 1);
      EXPECT_EQ(r.number, static_cast<int>(t + 1));
      EXPECT_EQ(r.status, e.trusses[t].status) << what;
      expect_relative(r.stress, e.trusses[t].stress, 1e-5, what + " stress");
      expect_relative(r.strain, e.trusses[t].strain, 1e-5, what + " strain");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trusses, BarDecks,
    ::testing::Values(
        // u = PL/(EA) = 3 x 2/500; stress P/A = 6.
        BarCase{"PulledAlongItsAxis", pulled_bar("2 0 1 1 1 1 2.0 0.0"), 0, {{0.012, {{0, 6.0, 0.006}}}}},
        // Node 2 at (1.6, 1.2), free in x only (cosine c = 0.8): the bar force P/c, u = PL/(EA c^2).
        BarCase{"PulledAtAnAngle", pulled_bar("2 0 1 1 1 1 1.6 1.2"), 0, {{0.01875, {{0, 7.5, 0.0075}}}}},
        BarCase{"HangingUnderItsWeight", hanging_bar(), 1, {{-0.016, {{0, 8.0, 0.008}}}}},
        BarCase{"ParallelBarsOneYielding",
                parallel_bars(),
                0,
                {{0.002, {{0, 1.0, 0.001}, {0, 1.0, 0.001}}}, {0.008, {{1, 2.0, 0.004}, {0, 4.0, 0.004}}}}},
        BarCase{"BarAndSpring",
                bar_and_spring(),
                0,
                {{0.006, {{0, 3.0, 0.003}, {0, -3.0, -0.003}}}},
                "* 1  default spring length\n2.0\n* 2  materials of their own length\n0\n"}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A plane-strain block 2 wide and 1 high of two unit squares (E 1000, Poisson's ratio 0) on rollers
// along its bottom and its left side, pulled by 10 in x on its right side and pressed by 4 on its
// top: its displacements are u = 0.01 x, v = -0.004 y. A bar of negligible section from node 7 at
// (0.4, 0.3) in element 1 to node 8 at (1.2, 0.9) in element 2 (direction cosines 0.8 and 0.6) is
// embedded in it: the reader gives its ends (and any node it generates on it) host elements, and
// every node lies on the block's field, every part of the bar at the strain
// 0.01 c^2 - 0.004 s^2 = 0.00496.

struct EmbeddedCase {
  const char* name;
  int ME;
  std::vector<std::array<double, 2>> generated;  // positions of the nodes the reader adds
  int NLOPT = 0;
  int quadratic = 0;
};

void PrintTo(const EmbeddedCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::array<double, 2>> block_nodes = {{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, {0.0, 1.0},
                                                        {1.0, 1.0}, {2.0, 1.0}, {0.4, 0.3}, {1.2, 0.9}};

// In a nonlinear analysis the bar's yield stresses 100 lie far above its stress.
TrussDeck stretched_block(int ME, int NLOPT = 0, int quadratic = 0) {
  TrussDeck d;
  d.NLOPT = NLOPT;
  d.quadratic = quadratic;
  d.nodes = {"1 1 1 1 1 1 0.0 0.0", "2 0 1 1 1 1 1.0 0.0", "3 0 1 1 1 1 2.0 0.0", "4 1 0 1 1 1 0.0 1.0",
             "5 0 0 1 1 1 1.0 1.0", "6 0 0 1 1 1 2.0 1.0", "7 0 0 1 1 1 0.4 0.3", "8 0 0 1 1 1 1.2 0.9"};
  d.continuum = {"1 1 2 5 4 0 0 0 0 1 1.0 0.0", "2 2 3 6 5 0 0 0 0 1 1.0 0.0"};
  d.truss_materials = {{"1 " + std::to_string(ME) + " 0", "1.0E-6 0.0 1000.0 0.0"}};
  if (NLOPT != 0) d.truss_materials[0].push_back("100.0 100.0 1.0 0.0 0.0");
  d.trusses = {"3 7 8 1"};
  // The right side's 10 x 1 on nodes 3 and 6; the top's -4 x 2 as -2, -4, -2 on nodes 4, 5, 6.
  d.loads = {"3 1 1 5.0", "6 1 1 5.0", "4 2 1 -2.0", "5 2 1 -4.0", "6 2 1 -2.0"};
  if (quadratic == 1) {
    // With one generated node (9) the preprocessor numbers the mid-side nodes from 10 in the order of
    // the element sides: 1-2, 2-5, 5-4, 4-1, then 2-3, 3-6, 6-5. The consistent loads of a side of
    // length 1 under the traction t are t/6 at its corners and 2t/3 at its middle.
    d.loads = {"3 1 1 " + number(10.0 / 6.0),  "6 1 1 " + number(10.0 / 6.0), "15 1 1 " + number(20.0 / 3.0),
               "4 2 1 " + number(-4.0 / 6.0),  "5 2 1 " + number(-8.0 / 6.0), "6 2 1 " + number(-4.0 / 6.0),
               "12 2 1 " + number(-8.0 / 3.0), "16 2 1 " + number(-8.0 / 3.0)};
  }
  d.table = {"0.0 0.0", "1.0 1.0", "2.0 1.0"};
  return d;
}

class EmbeddedDecks : public TrussChain, public ::testing::WithParamInterface<EmbeddedCase> {};

TEST_P(EmbeddedDecks, BarFollowsTheUniformlyStretchedBlock) {
  const EmbeddedCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(run(stretched_block(c.ME, c.NLOPT, c.quadratic)));
  if (c.quadratic == 1) {
    // Every truss end is tied to the eight nodes of its host.
    const kolv::test::SolverInput s = solver_input();
    for (const auto& t : s.trusses) {
      for (const auto& host : t.hosts) {
        for (std::size_t k = 1; k < 9; ++k) EXPECT_GT(host[k], 0) << "truss " << t.first[0] << ", host position " << k;
      }
    }
  }
  std::vector<kolv::test::DisplacementStep> moved;
  std::vector<kolv::test::TrussStep> results;
  ASSERT_NO_THROW(moved = displacements());
  ASSERT_NO_THROW(results = trusses());
  ASSERT_EQ(moved.size(), 1U);
  ASSERT_EQ(results.size(), 1U);

  std::vector<std::array<double, 2>> positions = block_nodes;
  positions.insert(positions.end(), c.generated.begin(), c.generated.end());
  ASSERT_EQ(moved[0].nodes.size(), positions.size());
  for (std::size_t n = 0; n < positions.size(); ++n) {
    const double u = 0.01 * positions[n][0];
    const double v = -0.004 * positions[n][1];
    // The field's largest displacement (0.02) sets the scale of the tolerance.
    EXPECT_NEAR(moved[0].nodes[n][0], u, 1e-5 * 0.02) << "node " << n + 1;
    EXPECT_NEAR(moved[0].nodes[n][1], v, 1e-5 * 0.02) << "node " << n + 1;
  }

  // Truss 3 and the segments generated after it (elements 4, ...), each at the bar's strain and at
  // the stress E times it.
  ASSERT_EQ(results[0].elements.size(), c.generated.size() + 1);
  for (std::size_t t = 0; t < results[0].elements.size(); ++t) {
    const kolv::test::TrussResult& r = results[0].elements[t];
    const std::string what = "truss " + std::to_string(t + 3);
    EXPECT_EQ(r.number, static_cast<int>(t + 3));
    EXPECT_EQ(r.status, 0) << what;
    expect_relative(r.strain, 0.00496, 1e-5, what + " strain");
    expect_relative(r.stress, 4.96, 1e-5, what + " stress");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trusses, EmbeddedDecks,
    ::testing::Values(
        // Cut where it crosses the common edge x = 1 of the elements, at (1.0, 0.75).
        EmbeddedCase{"CutAtTheElementEdge", 1, {{1.0, 0.75}}},
        // Tied to the hosts of its two ends, not cut.
        EmbeddedCase{"TiedAtItsEnds", 2, {}},
        EmbeddedCase{"CutIntoThreeEqualParts", -3, {{2.0 / 3.0, 0.5}, {14.0 / 15.0, 0.7}}},
        // The rewritten chapter 7 keeps the card of yield values.
        EmbeddedCase{"CutAtTheElementEdgeNonlinear", 1, {{1.0, 0.75}}, 1},
        // Hosts of eight nodes (the displacement file lists the user's nodes only).
        EmbeddedCase{"CutAtTheElementEdgeQuadratic", 1, {{1.0, 0.75}}, 0, 1}),
    [](const ::testing::TestParamInfo<EmbeddedCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A plane-strain unit square (E 1000, Poisson's ratio 0.2) on rollers along its bottom and its left
// side, pressed by p = 148 on its top, whose right corners 2 and 3 lean on two horizontal struts of
// length 1 (E 1000, A 0.25: k = 250) against fixed nodes 5 and 6. The struts take the side stress
// sx = -2 k u of the lateral expansion u = ex, and ex = nu (1 + nu) p/(E + 2 k (1 - nu^2)) = 0.024:
// sx = -12, and ey = ((1 - nu^2) sy - nu (1 + nu) sx)/E = -0.1392.
TEST_F(TrussChain, BlockLeaningOnStrutsExpandsAgainstThem) {
  TrussDeck d;
  d.nodes = {"1 1 1 1 1 1 0.0 0.0", "2 0 1 1 1 1 1.0 0.0", "3 0 0 1 1 1 1.0 1.0",
             "4 1 0 1 1 1 0.0 1.0", "5 1 1 1 1 1 2.0 0.0", "6 1 1 1 1 1 2.0 1.0"};
  d.continuum = {"1 1 2 3 4 0 0 0 0 1 1.0 0.0"};
  d.continuum_material = "1000.0 0.2 0.0";
  d.truss_materials = {{"1 3 0", "0.25 0.0 1000.0 0.0"}};
  d.trusses = {"2 2 5 1", "3 6 3 1"};
  d.loads = {"3 2 1 -74.0", "4 2 1 -74.0"};
  d.table = {"0.0 0.0", "1.0 1.0", "2.0 1.0"};
  ASSERT_NO_FATAL_FAILURE(run(d));

  const double u = 0.024, v = -0.1392;
  const auto moved = displacements();
  ASSERT_EQ(moved.size(), 1U);
  ASSERT_EQ(moved[0].nodes.size(), 6U);
  const std::vector<std::array<double, 2>> expected = {{0, 0}, {u, 0}, {u, v}, {0, v}, {0, 0}, {0, 0}};
  for (std::size_t n = 0; n < expected.size(); ++n) {
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(moved[0].nodes[n][k], expected[n][k], 1e-5 * std::fabs(v)) << "node " << n + 1 << ", " << k;
    }
  }
  // Both struts shortened by u: strain -u, stress -E u.
  const auto results = trusses();
  ASSERT_EQ(results.size(), 1U);
  ASSERT_EQ(results[0].elements.size(), 2U);
  for (std::size_t t = 0; t < 2; ++t) {
    EXPECT_EQ(results[0].elements[t].number, static_cast<int>(t + 2));
    expect_relative(results[0].elements[t].strain, -u, 1e-5, "strut strain");
    expect_relative(results[0].elements[t].stress, -1000.0 * u, 1e-5, "strut stress");
  }
  // The block's uniform stresses: sx = -12, sy = -148, szz = nu (sx + sy) = -32.
  const auto stresses = kolv::test::read_stress_file(project.project() / "CONTSS.DAT");
  ASSERT_EQ(stresses.size(), 1U);
  ASSERT_EQ(stresses[0].elements.size(), 1U);
  for (const kolv::test::StressPoint& q : stresses[0].elements[0].points) {
    expect_relative(q.stress[0], -12.0, 1e-5, "sxx");
    expect_relative(q.stress[1], -148.0, 1e-5, "syy");
    EXPECT_NEAR(q.stress[2], 0.0, 1e-5 * 148.0) << "sxy";
    expect_relative(q.stress[3], -32.0, 1e-5, "szz");
  }
}

// ---------------------------------------------------------------------------------------------
// The yielding pair and the block with its bar cut at the element edge through the release solver
// and the fixed-capacity solver: the same result files. Each deck with a strain its bars reach in
// "..\TRUSS.DAT".
kolv::test::FixedCapacityCase truss_model(const std::string& name, const TrussDeck& d, std::string strain) {
  return {name,
          [d](PreprocessorToSolver& chain) {
            TempProject::write(chain.project.project() / "model.msh", d.mesh());
            TempProject::write(chain.project.project() / "model.dat", d.data());
            chain.prepare();
          },
          0,
          [strain](const kolv::test::SolverRuns& runs) {
            EXPECT_NE(runs.files.at("TRUSS.DAT").find(strain), std::string::npos) << runs.files.at("TRUSS.DAT");
          }};
}

INSTANTIATE_TEST_SUITE_P(Trusses, FixedCapacitySolver,
                         ::testing::Values(truss_model("YieldingPair", parallel_bars(), "0.4000E-02"),
                                           truss_model("BlockWithItsBarCutAtTheEdge", stretched_block(1),
                                                       "0.4960E-02")),
                         kolv::test::fixed_capacity_case_name);

}  // namespace

#endif
