// A plane-strain block of two quadrilaterals with a lining of two beams along its top, once for each
// beam type, from the user's files through DkolvQ7 and MervaQ7: "KVQ7DT.DAT", read back in the
// solver's order, holds five records per beam, the beam material rows twice and one point curve per
// section, every value as worked out by hand from the deck.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../solver/result_files.hpp"
#include "cantilever_mesh.hpp"
#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace {

using kolv::test::input_numbers;
using kolv::test::SolverInput;
using kolv::test::TempProject;

using BeamDecks = kolv::test::PreprocessorToSolver;
using kolv::test::lined_block_data;
using kolv::test::lined_block;
using kolv::test::FixedCapacitySolver;

const float none = 1.0E30F;

template <std::size_t N>
void expect_values(const std::array<float, N>& actual, const std::array<float, N>& expected, const std::string& what) {
  for (std::size_t k = 0; k < N; ++k) {
    EXPECT_NEAR(actual[k], expected[k], 2.0E-6F * std::max(1.0F, std::fabs(expected[k])))
        << what << ", value " << k + 1;
  }
}

// The five records of a beam: record 1 with the input numbers of its end nodes.
struct BeamRecords {
  std::array<int, 8> first;
  std::array<int, 8> second;
  std::array<float, 8> third;
  int history;
  std::array<float, 4> fourth;
  std::array<float, 7> fifth;
};

void expect_beams(const SolverInput& s, const std::vector<BeamRecords>& expected) {
  const std::vector<int> input = input_numbers(s);
  ASSERT_EQ(s.beams.size(), expected.size());
  for (std::size_t b = 0; b < expected.size(); ++b) {
    const SolverInput::Beam& beam = s.beams[b];
    const BeamRecords& e = expected[b];
    const std::string what = "beam " + std::to_string(e.first[0]);
    std::array<int, 8> first = beam.first;
    first[1] = input.at(static_cast<std::size_t>(first[1]));
    first[2] = input.at(static_cast<std::size_t>(first[2]));
    EXPECT_EQ(first, e.first) << what;
    EXPECT_EQ(beam.second, e.second) << what;
    expect_values(beam.third, e.third, what + ", record 3");
    EXPECT_EQ(beam.history, e.history) << what;
    expect_values(beam.fourth, e.fourth, what + ", record 4");
    expect_values(beam.fifth, e.fifth, what + ", record 5");
  }
}

// Beam material rows 1, 2, ... in both tables (the bar table takes value 11 from `bar_value_11`).
void expect_materials(const SolverInput& s, const std::vector<std::array<float, 11>>& rows, bool bar_value_11) {
  ASSERT_EQ(s.beam_materials.size(), rows.size());
  ASSERT_EQ(s.bar_materials.size(), rows.size());
  for (std::size_t m = 0; m < rows.size(); ++m) {
    EXPECT_EQ(s.beam_materials[m].number, static_cast<int>(m) + 1);
    EXPECT_EQ(s.bar_materials[m].number, static_cast<int>(m) + 1);
    expect_values(s.beam_materials[m].values, rows[m], "beam material " + std::to_string(m + 1));
    std::array<float, 11> bar = rows[m];
    if (!bar_value_11) bar[10] = 0.0F;
    expect_values(s.bar_materials[m].values, bar, "bar material " + std::to_string(m + 1));
  }
}

void expect_curves(const SolverInput& s, const std::vector<std::vector<std::array<float, 2>>>& curves) {
  ASSERT_EQ(s.point_curves.size(), curves.size());
  for (std::size_t c = 0; c < curves.size(); ++c) {
    ASSERT_EQ(s.point_curves[c].size(), curves[c].size()) << "curve " << c + 1;
    for (std::size_t k = 0; k < curves[c].size(); ++k) {
      expect_values(s.point_curves[c][k], curves[c][k], "curve " + std::to_string(c + 1));
    }
  }
}

// Drucker-Prager constants of phi = 30 degrees and c = 10: 6 sin(phi)/(3 - sin(phi)) = 3/2.5 and
// 6 c cos(phi)/(3 - sin(phi)) - 1000 = 60 x 0.8660254/2.5 - 1000 (phi taken as 30 x 3.1416/180).
const std::array<float, 11> drucker_prager_row = {20000.0F, 0.2F, 1.0F, 1000.0F,  1.2000032F, -979.21538F,
                                                  0.5F,     2.0F, 3.0F, 1.0E-10F, 0.0F};

// The unit square per unit width of an equivalent section: zones 0.2, 0.6 and 0.2 deep, width 1.
constexpr std::array<float, 6> unit_zones = {0.2F, 1.0F, 0.6F, 1.0F, 0.2F, 1.0F};

TEST_F(BeamDecks, LayeredSectionsOfBeamType0) {
  TempProject::write(project.project() / "model.dat",
                     lined_block_data("Lining of layered sections",
                                      "1 0 0\n20000 0.2 30 10 0.5 0 2 3\n10000 0.3 400\n200000 0.3 500\n2\n"
                                      "1 0 0 4 10 0 2.5 1.2 5.0 6.0\n0.5 0.05 0.001 0.05 0.002 1.0\n"
                                      "2 0 0 16 0 0 0 0\n0.1 0.4 0.1 1.0 0.2 0.5\n0.05 0.002 0.05 0.003"));
  TempProject::write(project.project() / "model.msh", lined_block);
  prepare();
  SolverInput s;
  ASSERT_NO_THROW(s = solver_input());
  // KTYPEB 1 and beam type 0: KBEAM 0; point code 0: three Gauss points.
  EXPECT_EQ(s.read3, (std::array<int, 8>{1, 1, 0, 2, 1, 1, 0, 0}));
  EXPECT_EQ(s.read7, (std::array<int, 6>{6, 0, 2, 2, 3, 3}));
  EXPECT_EQ((std::array<int, 4>{s.read8[0], s.read8[1], s.read8[2], s.read8[3]}), (std::array<int, 4>{1, 2, 1, 0}));
  // Section 1 (NSTYPE 4): a slab 0.5 x 1.0 with bars 0.001 at 0.05 below the top and 0.002 at 0.05
  // above the bottom, modular ratio 200000/20000 = 10: axis (0.125 + 0.0045 + 0.001)/0.53.
  // Section 2 (NSTYPE 16): flanges 0.1 x 1.0 and 0.1 x 0.5, web 0.4 x 0.2, bars 0.002 at 0.05 below
  // the top and 0.003 at 0.05 above the bottom: axis (0.0125 + 0.0815)/0.28.
  expect_beams(s, {{{3, 4, 5, 1, 0, 0, 3, 1},
                    {10, 1, 0, 0, 0, 0, 2, 3},
                    {2.5F, 0.1305F / 0.53F, 0.5F, 1.0F, 0, 0, 0, 0},
                    0,
                    {1.2F, 0.0F, 5.0F, 6.0F},
                    {}},
                   {{4, 5, 6, 2, 0, 0, 3, 1},
                    {2, 1, 6, 1, 2, 1, 2, 3},
                    {0, 0.094F / 0.28F, 0.1F, 1.0F, 0.4F, 0.2F, 0.1F, 0.5F},
                    0,
                    {1.0F, 0.0F, none, none},
                    {}}});
  expect_materials(s,
                   {drucker_prager_row,
                    {10000.0F, 0.3F, 0, 0, 0, 400.0F, 1.0F, 0, 0, 0, 0},
                    {200000.0F, 0.3F, 0, 0, 0, 500.0F, 1.0F, 0, 0, 0, 0}},
                   false);
  expect_curves(s, {{{-0.2F, 0.001F}, {0.2F, 0.002F}}, {{-0.25F, 0.002F}, {0.25F, 0.003F}}});
  // The solver runs the lined block, its layered beams with their bars, to its end.
  solve();
}

TEST_F(BeamDecks, ZoneSectionsWithAPointCurveOfBeamType1) {
  TempProject::write(project.project() / "model.dat",
                     lined_block_data("Lining of zone sections",
                                      "2 1 1\n2\n1 1 0\n30000 0.2\n2 2 5\n200000 0.3\n400\n2\n"
                                      "1 0 0 2.5 0.3 1.2 5.0 6.0\n1 4 0.2 1.0\n1 4 0.2 1.0\n1 4 0.2 1.0\n3\n2\n"
                                      "-0.25 0.001\n0.0 0.002\n0.25 0.001\n"
                                      "2 0 0 0 0.3 0\n1 10 0.6 1.0\n0 0 0 0\n0 0 0 0\n0",
                                      // (material 2 names history 5: the deck gives it)
                                      kolv::test::history_chapters(5)));
  TempProject::write(project.project() / "model.msh", lined_block);
  prepare();
  SolverInput s;
  ASSERT_NO_THROW(s = solver_input());
  // KTYPEB 2 and beam type 1: KBEAM 1; point code 1: five points and results at the middle.
  EXPECT_EQ(s.read3, (std::array<int, 8>{1, 2, 1, 2, 1, 1, 0, 0}));
  EXPECT_EQ(s.read7, (std::array<int, 6>{6, 0, 2, 2, 2, 2}));
  EXPECT_EQ((std::array<int, 4>{s.read8[0], s.read8[1], s.read8[2], s.read8[3]}), (std::array<int, 4>{1, 2, 1, 1}));
  expect_beams(s, {{{3, 4, 5, 1, 0, 0, 5, 1},
                    {4, 1, 4, 1, 4, 1, 3, 2},
                    {2.5F, 0.3F, 0.2F, 1.0F, 0.2F, 1.0F, 0.2F, 1.0F},
                    0,
                    {1.2F, 0.0F, 5.0F, 6.0F},
                    {}},
                   {{4, 5, 6, 2, 0, 0, 5, 1},
                    {10, 1, 0, 0, 0, 0, 0, 0},
                    {0, 0.3F, 0.6F, 1.0F, 0, 0, 0, 0},
                    0,
                    {1.0F, 0.0F, none, none},
                    {}}});
  // Model 1, and model 2 with Y = 400 (Y - 1) and W = 5; both tables hold all eleven values.
  expect_materials(
      s, {{30000.0F, 0.2F, -1.0F, 0, 0, 0, 0, 0, 0, 0, 0}, {200000.0F, 0.3F, 0, 0, 0, 399.0F, 1.0F, 0, 0, 0, 5.0F}},
      true);
  // Section 2 has no points: its curve is written with the one point (0, 0).
  expect_curves(s, {{{-0.25F, 0.001F}, {0.0F, 0.002F}, {0.25F, 0.001F}}, {{0.0F, 0.0F}}});
}

TEST_F(BeamDecks, EquivalentSectionsOfBeamType2) {
  TempProject::write(project.project() / "model.dat",
                     lined_block_data("Lining of equivalent sections",
                                      "1 2 2\n2\n1 0 0 7 0.25 1.5\n0.5 0.5 2.0 2.0 0.16666667 30000 0.2\n"
                                      "2 0 3 0 0 0\n0 2.5 0",
                                      // (section 1 names history 7: the deck gives it)
                                      kolv::test::history_chapters(7)));
  TempProject::write(project.project() / "model.msh", lined_block);
  prepare();
  SolverInput s;
  ASSERT_NO_THROW(s = solver_input());
  EXPECT_EQ(s.read3, (std::array<int, 8>{1, 1, 2, 2, 1, 1, 0, 0}));
  EXPECT_EQ(s.read7, (std::array<int, 6>{6, 0, 2, 2, 2, 2}));
  EXPECT_EQ((std::array<int, 4>{s.read8[0], s.read8[1], s.read8[2], s.read8[3]}), (std::array<int, 4>{1, 2, 1, 0}));
  // Section 1: width 2, area 2 and moment of inertia 1/6, the unit square per unit width; its
  // self-weight 0.25 reaches the solver whole. Section 2: a link, the unit square with E = 100.
  const auto& z = unit_zones;
  expect_beams(s, {{{3, 4, 5, 1, 0, 0, 5, 1},
                    {2, 1, 6, 1, 2, 1, 0, 0},
                    {0.25F, 0.5F, z[0], z[1], z[2], z[3], z[4], z[5]},
                    7,
                    {1.5F, -1.0F, none, none},
                    {0.5F, 0.5F, 2.0F, 2.0F, 0.16666667F, 30000.0F, 0.2F}},
                   {{4, 5, 6, 2, 0, 3, 5, 1},
                    {2, 2, 6, 2, 2, 2, 0, 0},
                    {0.0F, 0.5F, z[0], z[1], z[2], z[3], z[4], z[5]},
                    0,
                    {-1.0F, -1.0F, none, none},
                    {0.5F, 0.5F, 1.0F, 1.0F, 0.083333336F, 100.0F, 0.2F}}});
  expect_materials(s,
                   {{30000.0F, 0.2F, -1.0F, 0, 0, 0, 0, 0, 0, 0, 7.0F},
                    {100.0F, 0.2F, -1.0F, 0, 1.0E15F, 2.5F, 1.0E15F, 0, 0, 0, 0}},
                   true);
  expect_curves(s, {{{0.0F, 0.0F}}, {{0.0F, 0.0F}}});
}

TEST_F(BeamDecks, ShellSectionsOfBeamType3) {
  TempProject::write(project.project() / "model.dat",
                     lined_block_data("Lining of shell sections",
                                      "1 3 3\n2\n20000 0.2 30 10 0.5 0 2 3\n200000 0.3 250\n"
                                      "1 0 0 4 0.5 1.2 5 6\n0.3 0.05 0.001 0.05 0.002\n0.7 0.1 0.003 0.1 0.004\n"
                                      "2 0 0 0 0.5 0\n0.2 0.05 0 0.05 0\n0.9 0.05 0.5 0.05 0",
                                      // (section 1 names history 4: the deck gives it)
                                      kolv::test::history_chapters(4)));
  TempProject::write(project.project() / "model.msh", lined_block);
  prepare();
  SolverInput s;
  ASSERT_NO_THROW(s = solver_input());
  // KTYPEB 1 and beam type 3: KBEAM 0; point code 3: three points of the closed rule.
  EXPECT_EQ(s.read3, (std::array<int, 8>{1, 1, 0, 2, 1, 1, 0, 1}));
  EXPECT_EQ(s.read7, (std::array<int, 6>{6, 0, 2, 2, 3, 3}));
  EXPECT_EQ((std::array<int, 4>{s.read8[0], s.read8[1], s.read8[2], s.read8[3]}), (std::array<int, 4>{1, 2, 1, 0}));
  expect_beams(s, {{{3, 4, 5, 1, 0, 0, 3, 1},
                    {12, 1, 0, 0, 0, 0, 5, 3},
                    {0.5F, 0.15F, 0.3F, 1.0F, 0, 0, 0, 0},
                    4,
                    {1.2F, 0.0F, 5.0F, 6.0F},
                    {}},
                   {{4, 5, 6, 2, 0, 0, 3, 1},
                    {12, 1, 0, 0, 0, 0, 5, 3},
                    {0.5F, 0.1F, 0.2F, 1.0F, 0, 0, 0, 0},
                    0,
                    {1.0F, 0.0F, none, none},
                    {}}});
  expect_materials(s,
                   {drucker_prager_row,
                    {200000.0F, 0.3F, 0, 0, 0, 250.0F, 1.0F, 0, 0, 0, 0},
                    {200000.0F, 0.3F, 0, 0, 0, 250.0F, 1.0F, 0, 0, 0, 0}},
                   false);
  // Bars of both directions at 0.05 from the faces of the 0.3 section, then the flag of the first
  // direction and the value e1; section 2 has bars of the second direction only.
  expect_curves(s, {{{-0.1F, 0.001F}, {0.1F, 0.002F}, {-0.05F, 0.003F}, {0.05F, 0.004F}, {1.0F, 0.7F}},
                    {{-0.05F, 0.0F}, {0.05F, 0.0F}, {-0.05F, 0.5F}, {0.05F, 0.0F}, {0.0F, 0.9F}}});
}

// The same shell sections under the axisymmetric beam condition (KTYPEB 0) make the beam kind
// KBEAM 3, the axisymmetric shell strip: the solver runs them to its end (the first strip starts on
// the axis with its rotation free, so the points are those of the Gauss rule, none on the axis; no
// material-change history for the strips).
TEST_F(BeamDecks, AxisymmetricShellStripsRunThroughTheSolver) {
  TempProject::write(project.project() / "model.dat",
                     lined_block_data("Axisymmetric shell strips",
                                      "0 0 3\n2\n20000 0.2 30 10 0.5 0 2 3\n200000 0.3 250\n"
                                      "1 0 0 0 0.5 1.2 5 6\n0.3 0.05 0.001 0.05 0.002\n0.7 0.1 0.003 0.1 0.004\n"
                                      "2 0 0 0 0.5 0\n0.2 0.05 0 0.05 0\n0.9 0.05 0.5 0.05 0"));
  TempProject::write(project.project() / "model.msh", lined_block);
  prepare();
  SolverInput s;
  ASSERT_NO_THROW(s = solver_input());
  EXPECT_EQ(s.read3[1], 0);
  EXPECT_EQ(s.read3[2], 3);
  solve();
}

}  // namespace

#endif

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::lined_block;
using kolv::test::lined_block_data;
using kolv::test::PreprocessorToSolver;
using kolv::test::TempProject;

// A cantilever of two equivalent beams (beam type 2, closed form: shear factor -1) from x = 0 to 4,
// fixed at node 1, the unit square section (A = 1, I = 1/12) with E = 30000; at the tip node 3 a
// thrust N = 100 along the axis and a load P = -10 across it, in one load step, printed.
const char* const cantilever_data =
    "1\n"
    "Cantilever of two equivalent beams\n"
    "0 1 1 0 0.0\n"
    "1 1 10 0 0.001\n"
    "0 0\n"
    "3\n"
    "0\n"
    "2\n"
    "1 0 2\n"
    "1\n"
    "1 0 0 0 0.0 -1.0\n"
    "0.5 0.5 1.0 1.0 0.083333333 30000 0.25\n"
    "0\n"
    "0\n"
    "0 0.0 0.0\n"
    "2\n"
    "3 1 1 100.0\n"
    "3 2 1 -10.0\n"
    "1 3\n"
    "0.0 0.0\n"
    "1.0 1.0\n"
    "2.0 1.0\n"
    "0\n"
    "0\n"
    "1\n"
    "1\n";


using BeamChain = PreprocessorToSolver;

TEST_F(BeamChain, CantileverInClosedFormThroughTheChain) {
  TempProject::write(project.project() / "model.dat", cantilever_data);
  TempProject::write(project.project() / "model.msh", kolv::test::cantilever_mesh);
  prepare();
  solve();
  // Tip: u = N L/(E A), v = P L^3/(3 E I), theta = P L^2/(2 E I); node 2 at half the length:
  // v = P (L/2)^2 (3 L - L/2)/(6 E I), theta = P (L/2)(2 L - L/2)/(2 E I). The file prints five
  // digits: 1e-4 relative.
  const double E = 30000.0;
  const double I = 1.0 / 12.0;
  const double L = 4.0;
  const double N = 100.0;
  const double P = -10.0;
  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), 1U);
  ASSERT_EQ(displacements[0].nodes.size(), 3U);
  const auto near = [](double actual, double expected) { EXPECT_NEAR(actual, expected, 1e-4 * std::fabs(expected)); };
  const auto& tip = displacements[0].nodes[2];
  near(tip[0], N * L / E);
  near(tip[1], P * L * L * L / (3 * E * I));
  near(tip[2], P * L * L / (2 * E * I));
  const auto& middle = displacements[0].nodes[1];
  near(middle[1], P * (L / 2) * (L / 2) * (3 * L - L / 2) / (6 * E * I));
  near(middle[2], P * (L / 2) * (2 * L - L / 2) / (2 * E * I));
  // The first and the last print point of an element carry its end forces (whatever their
  // stations): the moment -P (L - x) at the end at x (hogging, the top fibres in tension), thrust N,
  // shear P.
  std::vector<kolv::test::BeamForceStep> forces;
  ASSERT_NO_THROW(forces = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  ASSERT_EQ(forces.size(), 1U);
  ASSERT_EQ(forces[0].elements.size(), 2U);
  for (std::size_t e = 0; e < 2; ++e) {
    const auto& points = forces[0].elements[e].points;
    ASSERT_EQ(points.size(), 3U);
    const double x = 2.0 * static_cast<double>(e);
    for (const auto& [p, end] : {std::pair{points.front(), x}, std::pair{points.back(), x + 2.0}}) {
      SCOPED_TRACE("element " + std::to_string(e + 1) + ", point " + std::to_string(p.number));
      EXPECT_NEAR(p.moment, -P * (L - end), 1e-4 * std::fabs(P * L));
      EXPECT_NEAR(p.thrust, N, 1e-4 * N);
      EXPECT_NEAR(p.shear, P, 1e-4 * std::fabs(P));
    }
    // The middle point at the element's middle integrates the fibre stresses: -P (L - x).
    EXPECT_NEAR(points[1].moment, -P * (L - (x + 1.0)), 1e-4 * std::fabs(P * L));
  }
}

// A ring of sixteen equivalent beams (beam type 2, closed form: shear factor -1) on a circle of
// radius R = 5, the unit square section (A = 1, I = 1/12) with E = 30000 and nu = 0.25, each node
// loaded inwards by 2 p R sin(pi/16), the resultant of a pressure p = 20 over its share of the
// circle. Node 1 (at angle 0) is held across the radius and in rotation, node 5 (at 90 degrees)
// across the radius: they take no reaction. card_62 is the beam condition with the point code 0 and
// the beam type 2.
constexpr int ring_beams = 16;
constexpr double ring_radius = 5.0;
constexpr double ring_pressure = 20.0;

double ring_angle(int k) { return 2.0 * std::numbers::pi * k / ring_beams; }

std::string ring_data(int KTYPEB) {
  const double P = 2.0 * ring_pressure * ring_radius * std::sin(std::numbers::pi / ring_beams);
  std::string loads;
  for (int k = 0; k < ring_beams; ++k) {
    char line[96];
    std::snprintf(line, sizeof line, "%d 1 1 %.9e\n%d 2 1 %.9e\n", k + 1, -P * std::cos(ring_angle(k)), k + 1,
                  -P * std::sin(ring_angle(k)));
    loads += line;
  }
  const std::string nodes = std::to_string(ring_beams);
  return "1\nRing of equivalent beams\n0 1 1 0 0.0\n1 1 10 0 0.001\n0 0\n" + nodes + "\n0\n" + nodes + "\n" +
         std::to_string(KTYPEB) + " 0 2\n1\n1 0 0 0 0.0 -1.0\n0.5 0.5 1.0 1.0 0.083333333 30000 0.25\n0\n0\n0 0.0 0.0\n" +
         std::to_string(2 * ring_beams) + "\n" + loads + "1 3\n0.0 0.0\n1.0 1.0\n2.0 1.0\n0\n0\n1\n1\n";
}

std::string ring_mesh() {
  std::string mesh = "Ring\nsixteen nodes on a circle\n" + std::to_string(ring_beams) + " 0 " +
                     std::to_string(ring_beams) + " 0\nNodes\n NODE  IDX  IDY  IDT  IEX  IEY     X     Y\n";
  for (int k = 0; k < ring_beams; ++k) {
    const bool first = k == 0;
    const bool quarter = k == ring_beams / 4;
    char line[96];
    std::snprintf(line, sizeof line, "%d %d %d %d 1 1 %.9f %.9f\n", k + 1, quarter ? 1 : 0, first ? 1 : 0, first ? 1 : 0,
                  ring_radius * std::cos(ring_angle(k)), ring_radius * std::sin(ring_angle(k)));
    mesh += line;
  }
  mesh += "Beam elements\n  NEL    I    J MSEC NODEK\n";
  for (int e = 1; e <= ring_beams; ++e) {
    mesh += std::to_string(e) + " " + std::to_string(e) + " " + std::to_string(e % ring_beams + 1) + " 1 0\n";
  }
  return mesh;
}

TEST_F(BeamChain, RingOfEquivalentBeamsCarriesItsHoopThrustAtEveryPrintPoint) {
  // Every beam is a chord carrying the hoop thrust -p R and nothing else, at its ends and at its
  // middle print point alike; the polygon shrinks uniformly, every node moving inwards by
  // p R^2/(E* A) with the modulus of the beam condition: E under condition 1, the plate modulus
  // E/(1 - nu^2) under condition 2 (a plate strip in plane strain). Five printed digits.
  const double E = 30000.0;
  const double nu = 0.25;
  const double thrust = -ring_pressure * ring_radius;
  for (const auto& [KTYPEB, modulus] : {std::pair{1, E}, std::pair{2, E / (1.0 - nu * nu)}}) {
    SCOPED_TRACE("beam condition " + std::to_string(KTYPEB));
    TempProject::write(project.project() / "model.dat", ring_data(KTYPEB));
    TempProject::write(project.project() / "model.msh", ring_mesh());
    prepare();
    solve();
    const double u_r = ring_pressure * ring_radius * ring_radius / modulus;
    std::vector<kolv::test::DisplacementStep> displacements;
    ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
    ASSERT_EQ(displacements.size(), 1U);
    ASSERT_EQ(displacements[0].nodes.size(), static_cast<std::size_t>(ring_beams));
    for (int k = 0; k < ring_beams; ++k) {
      const auto& node = displacements[0].nodes[static_cast<std::size_t>(k)];
      const double c = std::cos(ring_angle(k));
      const double sn = std::sin(ring_angle(k));
      EXPECT_NEAR(node[0] * c + node[1] * sn, -u_r, 1e-4 * u_r) << "node " << k + 1;
      EXPECT_NEAR(-node[0] * sn + node[1] * c, 0.0, 1e-4 * u_r) << "node " << k + 1;
    }
    std::vector<kolv::test::BeamForceStep> forces;
    ASSERT_NO_THROW(forces = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
    ASSERT_EQ(forces.size(), 1U);
    ASSERT_EQ(forces[0].elements.size(), static_cast<std::size_t>(ring_beams));
    for (const auto& element : forces[0].elements) {
      ASSERT_EQ(element.points.size(), 3U);
      for (const auto& p : element.points) {
        SCOPED_TRACE("element " + std::to_string(element.number) + ", point " + std::to_string(p.number));
        EXPECT_NEAR(p.thrust, thrust, 2e-4 * std::fabs(thrust));
        EXPECT_NEAR(p.moment, 0.0, 1e-4 * std::fabs(thrust));
        EXPECT_NEAR(p.shear, 0.0, 1e-4 * std::fabs(thrust));
      }
    }
  }
}

// The fixed-capacity solver writes the same bytes as the release solver into every result file of a
// model with beams: the cantilever of closed-form beams, the ring of closed-form beams under the
// plate rule, and the lined block whose layered beams carry reinforcing bars. Each model with the
// number line of its first beam, which the beam files must print.
kolv::test::FixedCapacityCase beam_model(const std::string& name, std::string data, std::string mesh,
                                         std::string first_beam) {
  return {name,
          [data, mesh](kolv::test::PreprocessorToSolver& chain) {
            TempProject::write(chain.project.project() / "model.dat", data);
            TempProject::write(chain.project.project() / "model.msh", mesh);
            chain.prepare();
          },
          0,
          [first_beam](const kolv::test::SolverRuns& runs) {
            for (const char* f : {"BEAMSF.DAT", "T6.DAT", "BEAMSS.DAT"})
              EXPECT_NE(runs.files.at(f).find(first_beam), std::string::npos) << f;
          }};
}

std::vector<kolv::test::FixedCapacityCase> beam_models() {
  // The lined block prints its second step (the print-step list ends its data file).
  std::string lined = lined_block_data("Lining of layered sections",
                                       "1 0 0\n20000 0.2 30 10 0.5 0 2 3\n10000 0.3 400\n200000 0.3 500\n2\n"
                                       "1 0 0 4 10 0 2.5 1.2 5.0 6.0\n0.5 0.05 0.001 0.05 0.002 1.0\n"
                                       "2 0 0 16 0 0 0 0\n0.1 0.4 0.1 1.0 0.2 0.5\n0.05 0.002 0.05 0.003");
  lined.replace(lined.size() - 2, 2, "1\n2\n");
  return {beam_model("Cantilever", cantilever_data, kolv::test::cantilever_mesh, "\n    1\n"),
          beam_model("RingUnderThePlateRule", ring_data(2), ring_mesh(), "\n    1\n"),
          beam_model("LinedBlockWithReinforcingBars", lined, lined_block, "\n    3\n")};
}

INSTANTIATE_TEST_SUITE_P(Beams, FixedCapacitySolver, ::testing::ValuesIn(beam_models()),
                         kolv::test::fixed_capacity_case_name);

}  // namespace

#endif
