// Joint elements in the preprocessor: the continuum cards that make a joint (a negative DEN) and
// their materials checked in the first pass, a joint in a linear analysis that keeps its joint
// material and is made thin, and a quadratic block on a thin joint whose mid-side nodes follow the
// moved corners.
#include <array>
#include <string>
#include <vector>

#include "pass2_fixture.hpp"

namespace {

using kolv::test::CheckedDeck;
using kolv::test::LaterChapters;
using kolv::test::Pass2Project;
using kolv::test::SolverInput;
using kolv::test::TempProject;

constexpr float tolerance = 1e-6F;

class JointElements : public Pass2Project {
 protected:
  // Debug option 1: the second pass keeps the input node numbers.
  void keep_input_numbers() { TempProject::write(project.config() / "DEBUG" / "Merva_Q7.dat", "0 0 1\n"); }
};

// Material 1 of the soil, material 2 a joint of thickness T (a linear joint: code 0).
std::vector<std::string> soil_and_joint(const std::string& T) {
  return {"2", "1 1 0.0 0", "30000.0 0.3 0.0", "2 5 0.0 0", "0.0 1.0E6 1.0E5 " + T};
}

TEST_F(JointElements, CardsThatMakeNoUsableJointAreInputErrorsNamingTheElement) {
  struct CardCase {
    const char* name;
    std::string card;
    std::string detail;
  };
  const std::vector<CardCase> cases = {
      {"negative DEN with a continuum material", "3 1 2 3 4 0 0 0 0 1 1.0 -1.0",
       "  Element 3: DEN < 0 but material 1 is not of model 5"},
      {"joint material with DEN 0", "3 1 2 3 4 0 0 0 0 2 1.0 0.0",
       "  Element 3: joint material 2 needs DEN below 0"},
      {"side code 0", "3 1 2 3 4 0 0 0 0 2 1.0 -0.5", "  Element 3: joint side code 0 is not 1 to 4"},
      {"side code 5", "3 1 2 3 4 0 0 0 0 2 1.0 -5.0", "  Element 3: joint side code 5 is not 1 to 4"},
      {"three corners", "3 1 2 3 0 0 0 0 0 2 1.0 -1.0", "  Element 3: a joint needs four corners"},
      {"a mid-side node on its card", "3 1 2 3 4 0 5 0 0 2 1.0 -2.0", "  Element 3: a joint has no mid-side nodes"},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedDeck deck;
    deck.nodes.push_back("5 1 1 1 1 1 2.0 0.0");
    deck.materials = soil_and_joint("0.1");
    deck.continuum_count = 3;
    deck.elements = {"1 1 2 3 4 0 0 0 0 1 1.0 0.0", "2 1 2 3 4 0 0 0 0 2 1.0 -1.0", c.card};
    EXPECT_EQ(run_first_pass(deck), 100);
    expect_input_error(c.detail);
  }
}

TEST_F(JointElements, QuadraticElementsLeaveTheMidSideNodesToThePreprocessor) {
  // With quadratic elements the mid-side node numbers of a card are not read: a joint card may hold
  // any, and gets none.
  CheckedDeck deck;
  deck.card_3_1_1 = "1 2 1 1 1.0E-5";
  deck.materials = soil_and_joint("0.1");
  deck.elements = {"1 1 2 3 4 7 0 0 0 2 1.0 -1.0"};
  EXPECT_EQ(run_first_pass(deck), 0);
  for (int k = 5; k <= 8; ++k) EXPECT_EQ(pre->element_value(1, k), 0) << k;
}

// A joint of thickness 0.05 under a block of one quadrilateral: the joint 1-2-3-4 is drawn 0.5
// thick (side code 1: its bottom 1-2 stays), the block 4-3-5-6 stands on its top, 1.0 higher.
CheckedDeck block_on_a_joint(const std::string& card_3_1_1) {
  CheckedDeck deck;
  deck.card_3_1_1 = card_3_1_1;
  deck.nodes = {"1 1 1 1 1 1 0.0 0.0", "2 1 1 1 1 1 1.0 0.0", "3 0 0 1 1 1 1.0 0.5",
                "4 0 0 1 1 1 0.0 0.5", "5 0 0 1 1 1 1.0 1.5", "6 0 0 1 1 1 0.0 1.5"};
  deck.materials = soil_and_joint("0.05");
  deck.elements = {"1 1 2 3 4 0 0 0 0 2 1.0 -1.0", "2 4 3 5 6 0 0 0 0 1 1.0 0.0"};
  return deck;
}

TEST_F(JointElements, JointOfALinearAnalysisKeepsItsMaterialAndIsMadeThin) {
  keep_input_numbers();
  ASSERT_EQ(run(block_on_a_joint("0 2 1 0 0.0"), LaterChapters{}), 0);
  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  ASSERT_EQ(s.nodes.size(), 6U);
  EXPECT_NEAR(s.nodes[2].y, 0.05F, tolerance);
  EXPECT_NEAR(s.nodes[3].y, 0.05F, tolerance);
  EXPECT_EQ(s.nodes[4].y, 1.5F);
  ASSERT_EQ(s.continuum_materials.size(), 2U);
  // Code 0, kn, ks and the thickness b as the joint's card gives them.
  const std::array<float, 11> joint = {0.0F, 1.0E6F, 1.0E5F, 0.05F, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(s.continuum_materials[1].values, joint);
  EXPECT_EQ(s.continuum[0].reals[1], -1.0F);
}

TEST_F(JointElements, MidSideNodesOfAQuadraticBlockFollowTheCornersOfAThinJoint) {
  keep_input_numbers();
  ASSERT_EQ(run(block_on_a_joint("1 2 1 1 1.0E-5"), LaterChapters{}), 0);
  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  // The block's mid-side nodes 7 to 10 on its edges 4-3, 3-5, 5-6 and 6-4; the joint has none.
  ASSERT_EQ(s.nodes.size(), 10U);
  EXPECT_EQ(s.continuum[0].integers, (std::array<int, 12>{1, 1, 2, 3, 4, 0, 0, 0, 0, 2, 2, 2}));
  EXPECT_EQ(s.continuum[1].integers, (std::array<int, 12>{2, 4, 3, 5, 6, 7, 8, 9, 10, 1, 2, 2}));
  const std::vector<std::array<float, 2>> expected = {{0.0F, 0.0F}, {1.0F, 0.0F}, {1.0F, 0.05F}, {0.0F, 0.05F},
                                                      {1.0F, 1.5F}, {0.0F, 1.5F}, {0.5F, 0.05F}, {1.0F, 0.775F},
                                                      {0.5F, 1.5F}, {0.0F, 0.775F}};
  for (std::size_t n = 0; n < expected.size(); ++n) {
    EXPECT_NEAR(s.nodes[n].x, expected[n][0], tolerance) << "node " << n + 1;
    EXPECT_NEAR(s.nodes[n].y, expected[n][1], tolerance) << "node " << n + 1;
  }
}

}  // namespace
