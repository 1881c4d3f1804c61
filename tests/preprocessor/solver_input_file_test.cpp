// The solver input file "KVQ7DT.DAT": its control records line by line, and the model read back in
// the solver's order: nodes in the input and in a new order, mid-side nodes from "MidNode.dat",
// elements, materials, loads, curves and histories.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "beam_chapters.hpp"
#include "pass2_fixture.hpp"

namespace {

using kolv::test::beam_chapter;
using kolv::test::CheckedDeck;
using kolv::test::LaterChapters;
using kolv::test::Pass2Project;
using kolv::test::SolverInput;
using kolv::test::TempProject;

// Most tests call run() for both passes and then compare either the raw lines or the fields that
// solver_file() parses. Tests that must change state between the passes create the preprocessor
// and call start_preprocessor, first_pass and second_pass themselves, in that order.
class SolverInputFile : public Pass2Project {
 protected:
  // Debug option 1: the second pass keeps the input node numbers.
  void keep_input_numbers() { TempProject::write(project.config() / "DEBUG" / "Merva_Q7.dat", "0 0 1\n"); }
  std::vector<std::string> solver_lines() { return solver_input(); }
};

// The deck values differ from each other where possible, so a value written to the wrong field
// shows up as a changed line.
TEST_F(SolverInputFile, ControlRecordsLineByLine) {
  // The option file must exist before the run. It fixes the renumbering flag, the last number of
  // the record "1 0 1 0 0", at 0 whatever the numbering search finds.
  keep_input_numbers();
  CheckedDeck deck;
  deck.card_1_1 = "-3";
  deck.title = "Control records";
  deck.card_3_1_1 = "2 10 2 0 0.005";
  deck.card_3_1_2 = "25 33 0 -1 0.0 0.75";  // NITER 0 and TOL 0.0 take their defaults
  deck.card_3_1_2_second = "1 1";
  deck.step_ranges = {"2", "1.0 3.0", "5.0 8.5"};
  deck.card_5_2 = {"2 1 1", "1 -3.5"};
  LaterChapters later;
  later.body_force = {"7 1.5 -9.81 1 0", "1.0 2.0 3.0 4.0 0.0 10.0"};
  // The counts below are set by hand and must agree with these rows: one load, one curve, and two
  // time points as stated by "1 2".
  later.loads = {"1", "3 1 1 1.0", "1 2", "0.0 0.0", "11.0 1.0"};
  later.NLOAD = 1;
  later.NUMLH = 1;
  later.NUMSP = 2;
  // The last two rows ask for two print steps, 10 and 4; the file lists them in rising order, as
  // "4 10".
  later.lists = {"1", "1", "0", "2", "10 4"};
  later.history_elements = 1;
  later.print_steps = 2;
  ASSERT_EQ(run(deck, later), 0);

  // Reals carry nine significant digits of a single-precision value, so 0.001 appears as
  // 0.100000005E-02 and -9.81 as -0.981000042E+01. Holding these values in double precision would
  // change the lines. The list ends with the record of node 1; what follows is left to the other
  // tests.
  const std::vector<std::string> expected = {
      "   -3 ",
      "Control records" + std::string(45, ' '),
      "    2     0     0    10     2     1     0     0 ",
      "    2     0     1     1     0     1    -1  0.100000005E-02 ",
      "    1     0     1     0     1  0.750000000E+00 ",
      "-0.350000000E+01     4 ",
      "    2",
      " 0.100000000E+01 0.300000000E+01",
      " 0.500000000E+01 0.850000000E+01",
      "    4     0     0     1     0     0 ",
      "    1     0     1     0     0 ",
      " 0.499999989E-02    25    33 ",
      "    1     2 ",
      "    7  0.150000000E+01 -0.981000042E+01     1     0 ",
      " 0.100000000E+01  0.200000000E+01  0.300000000E+01  0.400000000E+01  0.000000000E+00  0.100000000E+02 ",
      "      1      1      0      1      2 ",
      "      1 ",
      "      4     10 ",
      "     1  1  1  1  1  1  0.000000000E+00  0.000000000E+00 ",
  };
  // The size check must stop the test first, because the comparison takes as many leading lines as
  // expected has.
  const auto lines = solver_lines();
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
}

// A deck of four nodes, one quadrilateral, a truss whose end J lies in the quadrilateral and a load.
CheckedDeck continuum_and_truss() {
  CheckedDeck deck;
  deck.truss_materials = {"0", "1 0 0 0", "1 0 0", "2.5 0.0 2.0E5 0.0", "1.0 2.0 0.1 0.0 0.0"};
  deck.trusses = {"2 1 3 1 1 0 1"};
  return deck;
}
// The load row names node 3, and its third number selects curve 1. The row "1 2" opens that curve
// with two points, (0, 0) and (3, 1), which come back as separate lists of times and values.
LaterChapters one_load_on_node_3() {
  LaterChapters later;
  later.loads = {"1", "3 2 1 -4.0", "1 2", "0.0 0.0", "3.0 1.0"};
  later.NLOAD = 1;
  later.NUMLH = 1;
  later.NUMSP = 2;
  return later;
}

// This is the reference for the next test, which sends the same deck and load through a new node
// order.
TEST_F(SolverInputFile, ModelInTheInputNodeOrder) {
  keep_input_numbers();
  ASSERT_EQ(run(continuum_and_truss(), one_load_on_node_3()), 0);
  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  EXPECT_EQ(s.read8[4], 0);
  // With the flag at 0 the file holds no list of new numbers.
  EXPECT_TRUE(s.renumbering.empty());
  ASSERT_EQ(s.nodes.size(), 4U);
  const std::vector<std::array<int, 5>> codes = {{1, 1, 1, 1, 1}, {0, 1, 1, 1, 1}, {0, 0, 1, 1, 1}, {1, 0, 1, 1, 1}};
  const std::vector<std::array<float, 2>> xy = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.nodes[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(s.nodes[i].codes, codes[i]);
    EXPECT_EQ(s.nodes[i].x, xy[i][0]);
    EXPECT_EQ(s.nodes[i].y, xy[i][1]);
  }
  ASSERT_EQ(s.continuum.size(), 1U);
  // The order is element number, four corners, four mid-side slots that stay 0 for a linear
  // element, the material, and two more integers.
  EXPECT_EQ(s.continuum[0].integers, (std::array<int, 12>{1, 1, 2, 3, 4, 0, 0, 0, 0, 1, 2, 2}));
  EXPECT_EQ(s.continuum[0].reals, (std::array<float, 3>{1.0F, 0.0F, 0.0F}));
  ASSERT_EQ(s.trusses.size(), 1U);
  const auto& t = s.trusses[0];
  EXPECT_EQ(t.first, (std::array<int, 5>{2, 1, 3, 0, 0}));
  EXPECT_EQ(t.second, (std::array<float, 4>{2.5F, 0.0F, 2.0E5F, 0.0F}));
  EXPECT_EQ(t.third, (std::array<float, 5>{1.0F, 2.0F, 0.1F, 0.0F, 0.0F}));
  EXPECT_EQ(t.hosts[0], (std::array<int, 9>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(t.hosts[1], (std::array<int, 9>{1, 1, 2, 3, 4, 0, 0, 0, 0}));
  ASSERT_EQ(s.loads.size(), 1U);
  EXPECT_EQ(s.loads[0].node, 3);
  EXPECT_EQ(s.loads[0].magnitude, -4.0F);
  EXPECT_EQ(s.times, (std::vector<float>{0.0F, 3.0F}));
  EXPECT_EQ(s.curve_values, (std::vector<float>{0.0F, 1.0F}));
}

// The passes are called one by one because the new numbering has to be put in between them.
TEST_F(SolverInputFile, ModelInANewNodeOrder) {
  write(continuum_and_truss(), one_load_on_node_3());
  pre = std::make_unique<kolv::Preprocessor>(console);
  kolv::Preprocessor& p = *pre;
  kolv::start_preprocessor(p);
  kolv::first_pass(p);
  // Node n takes the new number NEW[n].
  const std::array<int, 5> NEW = {0, 3, 1, 4, 2};
  // The table must be set after the first pass, which fills it itself, and before the second pass,
  // which writes the file from it. Entry 0 is not used.
  for (int n = 1; n <= 4; ++n) p.arrays.renumbering[static_cast<std::size_t>(n)] = NEW[static_cast<std::size_t>(n)];
  p.renumbering_flag = 1;
  kolv::second_pass(p);

  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  EXPECT_EQ(s.read8[4], 1);
  // Entry i of this list, counted from 1, is the new number of input node i; the unused entry 0 of
  // the table is not written.
  EXPECT_EQ(s.renumbering, (std::vector<int>{3, 1, 4, 2}));
  // Record k holds the node whose new number is k: nodes 2, 4, 1, 3.
  const std::vector<float> x = {1, 0, 0, 1};
  const std::vector<float> y = {0, 1, 0, 1};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(s.nodes[k].number, static_cast<int>(k) + 1);
    EXPECT_EQ(s.nodes[k].x, x[k]) << "record " << k + 1;
    EXPECT_EQ(s.nodes[k].y, y[k]) << "record " << k + 1;
  }
  // Record 1 carries the codes of input node 2, whose x code is free, so codes move together with
  // the coordinates.
  EXPECT_EQ(s.nodes[0].codes, (std::array<int, 5>{0, 1, 1, 1, 1}));
  // Corners 1 2 3 4 become 3 1 4 2, while the element number, the empty mid-side slots and the
  // material stay as they were. The host record of the truss below must change in the same way.
  EXPECT_EQ(s.continuum[0].integers, (std::array<int, 12>{1, 3, 1, 4, 2, 0, 0, 0, 0, 1, 2, 2}));
  EXPECT_EQ(s.trusses[0].first, (std::array<int, 5>{2, 3, 4, 0, 0}));
  EXPECT_EQ(s.trusses[0].hosts[1], (std::array<int, 9>{1, 3, 1, 4, 2, 0, 0, 0, 0}));
  // Input node 3 has the new number 4.
  EXPECT_EQ(s.loads[0].node, 4);
  // The load listing keeps the input number.
  EXPECT_EQ(file("LCNF.dat").at(9), "    3      2      1  -0.40000E+01");
}

TEST_F(SolverInputFile, MidsideNodesTakeTheirCodesFromTheirFileAndLieMidwayBetweenTheirCorners) {
  keep_input_numbers();
  CheckedDeck deck;
  // The fourth number, 1, asks for quadratic elements; the deck itself still lists corner nodes
  // alone.
  deck.card_3_1_1 = "1 2 1 1 1.0E-5";
  write(deck, LaterChapters{});
  pre = std::make_unique<kolv::Preprocessor>(console);
  kolv::Preprocessor& p = *pre;
  kolv::start_preprocessor(p);
  kolv::first_pass(p);
  // Mid-side nodes 5 to 8 of element 1, with codes that only the file holds and coordinates that
  // are not those of their corners: the nodes take the codes, and lie midway between the corners as
  // they stand in the second pass.
  TempProject::write(project.work() / "MidNode.dat",
                     "    4 \n"
                     "     5  0  1  1  1  0  0.250000000E+00  0.000000000E+00     1     2\n"
                     "     6  0  0  1  1  0  0.100000000E+01  0.250000000E+00     2     3\n"
                     "     7  0  0  1  0  1  0.750000000E+00  0.100000000E+01     3     4\n"
                     "     8  1  0  1  1  1  0.000000000E+00  0.750000000E+00     1     4\n"
                     "    1 \n"
                     "    1     5     6     7     8 \n");
  // The count must match the four node rows of the file just written. With the four corners it
  // makes the 8 nodes checked below, of which NCORN counts the corners.
  p.main.NMID = 4;
  kolv::second_pass(p);

  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  EXPECT_EQ(s.read7[0], 8);
  EXPECT_EQ(s.NCORN, 4);
  ASSERT_EQ(s.nodes.size(), 8U);
  EXPECT_EQ(s.nodes[4].codes, (std::array<int, 5>{0, 1, 1, 1, 0}));
  // Node 5 lies between corners 1 at (0, 0) and 2 at (1, 0), which gives x = 0.5; the 0.25 in its
  // file row is not used. Node 8, between corners 1 and 4, likewise gets y = 0.5 instead of 0.75.
  EXPECT_EQ(s.nodes[4].x, 0.5F);
  EXPECT_EQ(s.nodes[4].y, 0.0F);
  EXPECT_EQ(s.nodes[6].codes, (std::array<int, 5>{0, 0, 1, 0, 1}));
  EXPECT_EQ(s.nodes[7].x, 0.0F);
  EXPECT_EQ(s.nodes[7].y, 0.5F);
  EXPECT_EQ(s.continuum[0].integers, (std::array<int, 12>{1, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 2}));
}

TEST_F(SolverInputFile, ModelWithoutContinuumElements) {
  CheckedDeck deck = continuum_and_truss();
  deck.elements.clear();
  // These values are not zero, so they would show in the file if they were passed on; the control
  // record test gets its water level of -3.5 from the same row. Without continuum elements the
  // file must hold zeros instead.
  deck.card_5_2 = {"2 1 1", "1 -3.5"};
  deck.trusses = {"1 1 3 1 1 0 0"};
  ASSERT_EQ(run(deck, LaterChapters{}), 0);
  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  EXPECT_EQ(s.read3[0], 0);   // KTYPE
  EXPECT_EQ(s.read4[3], 0);   // NKOTYP
  EXPECT_EQ(s.read12[0], 0);  // INCOMP
  EXPECT_EQ(s.water_level, 0.0F);
  EXPECT_EQ(s.read7[3], 0);  // NCONT
  EXPECT_EQ(s.read8[0], 0);  // NMATC
  EXPECT_TRUE(s.continuum.empty());
  EXPECT_TRUE(s.continuum_materials.empty());
  ASSERT_EQ(s.trusses.size(), 1U);
  EXPECT_EQ(s.trusses[0].hosts[1][0], 0);
}

TEST_F(SolverInputFile, InactiveBeamBetweenContinuumAndActiveBeams) {
  keep_input_numbers();
  CheckedDeck deck;
  deck.beam_sections = beam_chapter(0, 2, 2, 4);
  // The deck gives beam 3 before beam 2, and the file puts them in order of number. The minus sign
  // marks beam 2 as inactive: its record keeps -2 and holds zeros elsewhere, even though the row
  // names nodes, a section and a history.
  deck.beams = {"3 1 2 4 0", "-2 2 3 4 1"};
  ASSERT_EQ(run(deck, LaterChapters{}), 0);
  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  // KTYPEB 0 gives KBEAM 3; point code 2 gives the rule kind 0 and no results at the middle.
  EXPECT_EQ(std::vector<int>({s.read3[1], s.read3[2], s.read3[7], s.read8[3]}), std::vector<int>({0, 3, 0, 0}));
  ASSERT_EQ(s.beams.size(), 2U);
  EXPECT_EQ(s.beams[0].first, (std::array<int, 8>{-2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.beams[0].second, (std::array<int, 8>{}));
  EXPECT_EQ(s.beams[0].third, (std::array<float, 8>{}));
  EXPECT_EQ(s.beams[0].history, 0);
  EXPECT_EQ(s.beams[0].fourth, (std::array<float, 4>{}));
  EXPECT_EQ(s.beams[0].fifth, (std::array<float, 7>{}));
  // Beam 3 on section 4: five points along the axis.
  EXPECT_EQ(s.beams[1].first, (std::array<int, 8>{3, 1, 2, 4, 0, 0, 5, 1}));
  // One line per element in number order: 1 for the quadrilateral and 2 for a beam, with a minus
  // sign when the element is inactive.
  EXPECT_EQ(file("ELTYPE.DAT"), (std::vector<std::string>{" 1", "-2", " 2"}));
  // Every section has a curve: a count of 0 is written as 1 with the point (0, 0).
  EXPECT_EQ(s.read8[1], 4);
  EXPECT_EQ(s.point_curves, (std::vector<std::vector<std::array<float, 2>>>(4, {{0.0F, 0.0F}})));
}

// Each case pairs the three beam settings of the deck with the four control values and the point
// count that they must produce.
struct BeamKindCase {
  int KTYPEB, point_code, NBLT;
  std::array<int, 4> written;  // KTYPEB, KBEAM, rule kind, IBMPT
  int points;                  // integration points of the beam record
};

// KTYPEB 0 gives KBEAM 3 whatever NBLT is; for the other kinds here NBLT 1 and 2 pass through,
// while 0 and 3 give 0. Point codes 3, -4 and 5 give that many points, with rule kind 1 for a
// positive code and 2 for a negative one. Code 0 gives three points, codes 1 and 2 give five, and
// code 1 alone sets IBMPT.
TEST_F(SolverInputFile, BeamKindRuleKindAndResultPoint) {
  const std::vector<BeamKindCase> cases = {
      {0, 0, 0, {0, 3, 0, 0}, 3}, {1, 1, 3, {1, 0, 0, 1}, 5}, {1, 2, 2, {1, 2, 0, 0}, 5},
      {2, 3, 1, {2, 1, 1, 0}, 3}, {0, -4, 3, {0, 3, 2, 0}, 4}, {3, 5, 0, {3, 0, 1, 0}, 5},
  };
  for (const BeamKindCase& c : cases) {
    SCOPED_TRACE("KTYPEB " + std::to_string(c.KTYPEB) + ", point code " + std::to_string(c.point_code) +
                 ", NBLT " + std::to_string(c.NBLT));
    CheckedDeck deck;
    deck.beam_sections = beam_chapter(c.KTYPEB, c.point_code, c.NBLT);
    deck.beams = {"2 4 3 1 0"};
    ASSERT_EQ(run(deck, LaterChapters{}), 0);
    SolverInput s;
    ASSERT_NO_THROW(s = solver_file());
    EXPECT_EQ((std::array<int, 4>{s.read3[1], s.read3[2], s.read3[7], s.read8[3]}), c.written);
    ASSERT_EQ(s.beams.size(), 1U);
    EXPECT_EQ(s.beams[0].first[6], c.points);
  }
}

TEST_F(SolverInputFile, MaterialRowsCarryTheirSinglePrecisionValues) {
  CheckedDeck deck;
  // Two cards describe materials 1 and 3. The last number of a card's first row names a material
  // to copy, so "3 1 0.0 1" needs no value row of its own. The file has three rows because the
  // largest number counts, not the number of cards.
  deck.materials = {"2", "1 1 0.123456789 0", "12345.678 0.3333333 19.87654", "3 1 0.0 1"};
  ASSERT_EQ(run(deck, LaterChapters{}), 0);
  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  // Materials 1 to 3: material 2 is given by no card, material 3 copies material 1.
  ASSERT_EQ(s.continuum_materials.size(), 3U);
  const auto& m = s.continuum_materials;
  EXPECT_EQ(m[0].number, 1);
  EXPECT_EQ(m[0].values[0], 12345.678F);
  EXPECT_EQ(m[0].values[1], 0.3333333F);
  // The third value of the card goes to the last of the eleven slots. Exact comparison works
  // because nine significant digits are enough to get the same float back.
  EXPECT_EQ(m[0].values[10], 19.87654F);
  EXPECT_EQ(m[0].pore_water, 0.123456789F);
  EXPECT_EQ(m[1].values, (std::array<float, 11>{}));
  EXPECT_EQ(m[2].values, m[0].values);
  EXPECT_EQ(s.joint_curves.size(), 3U);
}

TEST_F(SolverInputFile, LoadTimeTableOfSevenTimePointsInRecordsOfFive) {
  keep_input_numbers();
  LaterChapters later;
  later.loads = {"1", "3 1 1 1.0", "1 7"};
  // Point j has time j and value j/10, so the two halves of the table cannot be confused.
  for (int j = 0; j < 7; ++j) later.loads.push_back(std::to_string(j) + ".0 0." + std::to_string(j));
  later.NLOAD = 1;
  later.NUMLH = 1;
  later.NUMSP = 7;
  ASSERT_EQ(run(CheckedDeck{}, later), 0);
  const auto lines = solver_lines();
  // The load record is found by its full text, including node 3, which is why this test keeps the
  // input numbers.
  const auto load = std::find(lines.begin(), lines.end(), "    3     1     1  0.100000000E+01 ");
  ASSERT_NE(load, lines.end());
  // Seven points at five per line take two lines for the times and two for the values. In the
  // expected text a full line ends without a blank and a shorter last line ends with one.
  const std::vector<std::string> table(load + 1, load + 5);
  EXPECT_EQ(table, (std::vector<std::string>{
                       "  0.000000000E+00  0.100000000E+01  0.200000000E+01  0.300000000E+01  0.400000000E+01",
                       "  0.500000000E+01  0.600000000E+01 ",
                       "  0.000000000E+00  0.100000001E+00  0.200000003E+00  0.300000012E+00  0.400000006E+00",
                       "  0.500000000E+00  0.600000024E+00 "}));
}

struct RangeCase {
  const char* name;
  std::string IRANGE;
  std::size_t ranges_read;
};

TEST_F(SolverInputFile, StepRangesOnlyForAPositiveOption) {
  const std::vector<RangeCase> cases = {{"option 1", "1 0", 2}, {"option -1", "-1 0", 0}, {"option 0", "0 0", 0}};
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedDeck deck;
    deck.card_3_1_2_second = c.IRANGE;
    // Option -1 has the range rows in its deck too, yet none may reach the file. Option 0 has no
    // such rows to read.
    if (c.IRANGE != "0 0") deck.step_ranges = {"2", "1.0 3.0", "5.0 8.0"};
    ASSERT_EQ(run(deck, LaterChapters{}), 0);
    SolverInput s;
    ASSERT_NO_THROW(s = solver_file());
    EXPECT_EQ(s.ranges.size(), c.ranges_read);
  }
}

TEST_F(SolverInputFile, HistoriesAndTheirRecordCount) {
  CheckedDeck deck;
  // NSTEP is 20, so a closing history record belongs at step 21.
  deck.card_3_1_1 = "1 20 1 0 1.0E-5";
  LaterChapters later;
  later.activity = {"1 0 0 0", "2", "1 1 0 7"};
  later.activity_rows = 1;
  // After the count come the two histories, each with its number, its point count and its points.
  // They are written in this order, 7 before 3.
  later.histories = {"2", "7", "2", "0.0 1.0 1.0", "20.0 2.0 2.0", "3", "1", "-1.0 0.5 0.5"};
  later.largest_history = 7;
  later.largest_NSTMCH = 2;
  ASSERT_EQ(run(deck, later), 0);
  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  // ISTAGE 1, removal iterations 2, IHTAB 2; NHTAB 7 slots; JMAX 3 with the closing record at 21.
  EXPECT_EQ(std::vector<int>({s.read4[1], s.read4[2], s.read4[4]}), std::vector<int>({1, 2, 2}));
  // The slots follow the largest history number, 7, and not the count of 2. The deck's longest
  // history has two points, ending at 20; the added record at 21 brings the largest length to 3.
  EXPECT_EQ(std::vector<int>({s.read5[3], s.read5[4]}), std::vector<int>({7, 3}));
  EXPECT_EQ(s.activity, (std::vector<std::array<int, 4>>{{1, 1, 0, 7}}));
  ASSERT_EQ(s.histories.size(), 2U);
  EXPECT_EQ(s.histories[0].number, 7);
  EXPECT_EQ(s.histories[0].records.size(), 3U);
  // A single point at -1 lies below NSTEP: it moves to 21.
  EXPECT_EQ(s.histories[1].records, (std::vector<std::array<float, 3>>{{21.0F, 0.5F, 0.5F}}));
}

TEST_F(SolverInputFile, NoHistoriesWithoutActivityEntries) {
  LaterChapters later;
  // A group row of a material that no element has: chapter 9 holds a history, the list is empty.
  later.activity = {"1 1 0 0", "1", "7 1 0 3"};
  later.activity_rows = 1;
  later.histories = {"1", "3", "1", "0.0 1.0 1.0"};
  later.largest_history = 3;
  ASSERT_EQ(run(CheckedDeck{}, later), 0);
  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  // With no element matched, the activity and history switches both stay 0, although history 3 was
  // given in the deck.
  EXPECT_EQ(s.read4[1], 0);
  EXPECT_EQ(s.read4[4], 0);
  EXPECT_TRUE(s.histories.empty());
}

}  // namespace
