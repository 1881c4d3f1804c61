// The stop of a run whose model is a mechanism: the user's node and freedom of an equation, the
// message lines, and the error stop after a factorisation with a weak pivot.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver_test_support.hpp"

namespace {

using kolv::NodeFreedom;
using kolv::solver_test::lines_of;

// Three nodes: node 1 fixed, node 2 free in x and y, node 3 free in all but its fifth freedom, so
// that the equations are 1, 2 (node 2 x, y) and 3 to 6 (node 3 x, y, rotation, fourth freedom).
std::vector<std::int32_t> three_nodes() {
  const int codes[3][5] = {{1, 1, 1, 1, 1}, {0, 0, 1, 1, 1}, {0, 0, 0, 0, 1}};
  std::vector<std::int32_t> ID(15);
  for (std::size_t n = 0; n < 3; ++n)
    for (std::size_t k = 0; k < 5; ++k) ID[k * 3 + n] = codes[n][k];
  EXPECT_EQ(kolv::number_equations(ID, 3), 6);
  return ID;
}

struct EquationCase {
  int equation;
  int JRENUM;
  NodeFreedom expected;
};

void PrintTo(const EquationCase& c, std::ostream* os) {
  *os << "equation " << c.equation << (c.JRENUM == 1 ? " renumbered" : "");
}

class EquationOwner : public ::testing::TestWithParam<EquationCase> {};

TEST_P(EquationOwner, IsTheUsersNodeAndItsFreedom) {
  const EquationCase& c = GetParam();
  // The renumbering list: user node 1 is internal node 3, user node 2 internal 1, user node 3
  // internal 2.
  const std::vector<std::int32_t> JNT = {3, 1, 2};
  const NodeFreedom found = kolv::node_freedom_of_equation(c.equation, 3, three_nodes(), c.JRENUM,
                                                           c.JRENUM == 1 ? JNT : std::vector<std::int32_t>{});
  EXPECT_EQ(found.node, c.expected.node);
  EXPECT_EQ(found.freedom, c.expected.freedom);
}

INSTANTIATE_TEST_SUITE_P(Cases, EquationOwner,
                         ::testing::Values(EquationCase{1, 0, {2, 1}}, EquationCase{2, 0, {2, 2}},
                                           EquationCase{3, 0, {3, 1}}, EquationCase{5, 0, {3, 3}},
                                           EquationCase{6, 0, {3, 4}}, EquationCase{7, 0, {0, 0}},
                                           EquationCase{2, 1, {3, 2}}, EquationCase{6, 1, {1, 4}}));

struct MessageCase {
  NodeFreedom where;
  int KSTEP, ITER;
  std::vector<std::string> lines;
};

class MechanismMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MechanismMessage, NamesNodeFreedomStepAndIterationWithin60Columns) {
  const MessageCase& c = GetParam();
  const std::vector<std::string> lines = kolv::mechanism_message(c.where, 17, c.KSTEP, c.ITER);
  EXPECT_EQ(lines, c.lines);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 60U) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MechanismMessage,
    ::testing::Values(
        MessageCase{{12, 1},
                    1,
                    1,
                    {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR",
                     " CONNECTION): NO STIFFNESS FOR THE X DISPLACEMENT", " OF NODE 12 AT LOAD STEP 1, ITERATION 1"}},
        MessageCase{{3, 3}, 4, 2, {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR",
                                   " CONNECTION): NO STIFFNESS FOR THE ROTATION", " OF NODE 3 AT LOAD STEP 4, ITERATION 2"}},
        // The widest lines: the longest freedom; numbers of many digits put the step on a line of
        // its own.
        MessageCase{{99999999, 5},
                    2000000000,
                    2000000000,
                    {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR",
                     " CONNECTION): NO STIFFNESS FOR THE 5TH (BOND-SLIP) FREEDOM",
                     " OF NODE 99999999", " AT LOAD STEP 2000000000, ITERATION 2000000000"}},
        // An equation of no node names the equation.
        MessageCase{{0, 0}, 2, 3, {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR",
                                   " CONNECTION): NO STIFFNESS FOR EQUATION 17", " AT LOAD STEP 2, ITERATION 3"}},
        // A mid-side node the preprocessor added is named by the corners it lies between.
        MessageCase{{2033, 2, 12, 40}, 3, 1, {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR",
                                              " CONNECTION): NO STIFFNESS FOR THE Y DISPLACEMENT",
                                              " OF THE MID-SIDE NODE BETWEEN NODES 12 AND 40",
                                              " AT LOAD STEP 3, ITERATION 1"}},
        MessageCase{{99999999, 1, 99999998, 99999999},
                    2,
                    1,
                    {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR",
                     " CONNECTION): NO STIFFNESS FOR THE X DISPLACEMENT",
                     " OF THE MID-SIDE NODE BETWEEN NODES 99999998 AND 99999999", " AT LOAD STEP 2, ITERATION 1"}}));

struct DroppedLoadCase {
  NodeFreedom where;
  int KSTEP;
  std::vector<std::string> lines;
};

class DroppedLoadMessage : public ::testing::TestWithParam<DroppedLoadCase> {};

TEST_P(DroppedLoadMessage, NamesNodeFreedomAndStepWithin60Columns) {
  const DroppedLoadCase& c = GetParam();
  const std::vector<std::string> lines = kolv::dropped_load_message(c.where, 17, c.KSTEP);
  EXPECT_EQ(lines, c.lines);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 60U) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DroppedLoadMessage,
    ::testing::Values(
        DroppedLoadCase{{5, 2}, 1, {" A LOAD FALLS ON A FREEDOM WITHOUT STIFFNESS AND CANNOT",
                                    " BE CARRIED: THE LOAD ON THE Y DISPLACEMENT", " OF NODE 5 AT LOAD STEP 1"}},
        DroppedLoadCase{{99999999, 5},
                        2000000000,
                        {" A LOAD FALLS ON A FREEDOM WITHOUT STIFFNESS AND CANNOT",
                         " BE CARRIED: THE LOAD ON THE 5TH (BOND-SLIP) FREEDOM",
                         " OF NODE 99999999 AT LOAD STEP 2000000000"}},
        DroppedLoadCase{{40, 1, 3, 7}, 4, {" A LOAD FALLS ON A FREEDOM WITHOUT STIFFNESS AND CANNOT",
                                           " BE CARRIED: THE LOAD ON THE X DISPLACEMENT",
                                           " OF THE MID-SIDE NODE BETWEEN NODES 3 AND 7 AT LOAD STEP 4"}},
        DroppedLoadCase{{0, 0}, 6, {" A LOAD FALLS ON A FREEDOM WITHOUT STIFFNESS AND CANNOT",
                                    " BE CARRIED: THE LOAD ON EQUATION 17", " AT LOAD STEP 6"}}));

class MechanismStop : public kolv::solver_test::SolverTest {
 protected:
  // The six equations of three_nodes() with unit springs: equation 1 (node 2 x) joined to
  // equation 3 (node 3 x), the others each to the ground. With `held`, node 2's x also has a spring
  // to the ground (pivots 2, 1, 1 - 1/2, 1, 1, 1); without, the two x equations float together
  // (pivot 3 is 1 - 1 = 0): internal node 3 is user node 1.
  // With a joining spring of stiffness k (1 above), node 2's x held by a unit spring too: a rigid
  // joint of 1e20 swallows the unit spring in the rounding (pivot 3 is 1e20 - 1e20 = 0).
  void factorise(bool held, double k = 1.0) {
    s.ERROR_TMP.open("ERROR.TMP");
    band.allocate(6, 3);
    const double first = k + (held ? 1.0 : 0.0);
    const std::vector<std::vector<double>> rows = {{first, 0, -k}, {1, 0, 0}, {k, 0, 0},
                                                   {1, 0, 0},      {1, 0, 0}, {1, 0, 0}};
    for (std::size_t i = 0; i < rows.size(); ++i) band.write_row(static_cast<int>(i) + 1, rows[i]);
    band.RLOAD.assign(6, 1.0);
    kolv::MATSOL(1, band);
  }
  void check(int KKK) {
    s.STEPVAR.KSTEP = 2;
    s.STEPVAR.ITER = 3;
    kolv::stop_if_mechanism(s, KKK, band, 3, ID, 1, JNT);
  }
  kolv::BandSystem band;
  const std::vector<std::int32_t> ID = three_nodes();
  const std::vector<std::int32_t> JNT = {3, 1, 2};
};

TEST_F(MechanismStop, StopsWithTheMessageAndStatusOne) {
  factorise(false);
  EXPECT_THROW(check(1), kolv::StopError);
  EXPECT_EQ(status(), 1);
  EXPECT_EQ(lines_of(message_file()),
            (std::vector<std::string>{" 3", " THE MODEL IS A MECHANISM (A MISSING SUPPORT OR" + std::string(13, ' '),
                                      " CONNECTION): NO STIFFNESS FOR THE X DISPLACEMENT" + std::string(11, ' '),
                                      " OF NODE 1 AT LOAD STEP 2, ITERATION 3" + std::string(22, ' ')}));
  EXPECT_NE(console_text().find(" OF NODE 1 AT LOAD STEP 2, ITERATION 3\n"), std::string::npos);
}

TEST_F(MechanismStop, SoundBandGoesOn) {
  factorise(true);
  EXPECT_NO_THROW(check(1));
  EXPECT_EQ(status(), -1);  // no status written
}

// The weak pivot of a factorisation is reported when it is formed, not at each reuse.
TEST_F(MechanismStop, StoredFactorsAreNotTestedAgain) {
  factorise(false);
  EXPECT_NO_THROW(check(2));
  EXPECT_EQ(status(), -1);
}

// A stiffness far above the rest loses what holds it in the rounding: named as such, not as a
// missing support.
TEST_F(MechanismStop, RigidPartIsNamedAsAStiffnessFarAboveTheRest) {
  factorise(true, 1e20);
  EXPECT_THROW(check(1), kolv::StopError);
  EXPECT_EQ(status(), 1);
  const std::vector<std::string> lines = lines_of(message_file());
  ASSERT_GE(lines.size(), 3U);
  std::string text;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 60U) << lines[i];
    text += lines[i].substr(0, lines[i].find_last_not_of(' ') + 1);
  }
  EXPECT_NE(text.find(" THE STIFFNESS AT THE X DISPLACEMENT OF NODE 1 IS OVER 1E12 TIMES THE SMALLEST OF THE MODEL"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("(A RIGID PART), AT LOAD STEP 2, ITERATION 3"), std::string::npos) << text;
  EXPECT_EQ(text.find("MECHANISM"), std::string::npos) << text;
}

}  // namespace
