// Mid-side nodes of quadratic continuum elements in the first pass: shared edges, numbering after
// the highest node, codes from the corners, "MidNode.dat", and meshes with more edges than the node
// tables' first room.
#include "preprocessor/midside_nodes.hpp"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "preprocessor_fixture.hpp"

namespace {

using kolv::Preprocessor;
using kolv::test::CheckedDeck;
using kolv::test::TempProject;

struct MidsideNodes : kolv::test::PreprocessorProject {
  // The mid-side nodes are made in the first pass.
  void first_pass(const CheckedDeck& deck) { ASSERT_EQ(run_first_pass(deck), 0); }
  std::vector<int> midside_of(int e) {
    std::vector<int> m;
    for (int k = 5; k <= 8; ++k) m.push_back(pre->element_value(e, k));
    return m;
  }
  std::vector<int> codes_of(int n) {
    std::vector<int> c;
    for (int k = 1; k <= 5; ++k) c.push_back(pre->node_code(n, k));
    return c;
  }
  // "MidNode.dat" read back as numbers, record by record.
  std::vector<std::vector<float>> midside_file() {
    std::vector<std::vector<float>> records;
    for (const std::string& line : kolv::test::lines_of(TempProject::read(project.work() / "MidNode.dat"))) {
      std::vector<float> values;
      for (const auto token : kolv::split_values(line)) {
        float v = 0.0F;
        EXPECT_TRUE(kolv::parse_real(token, v)) << line;
        values.push_back(v);
      }
      records.push_back(values);
    }
    return records;
  }
};

CheckedDeck quadratic_deck() {
  CheckedDeck deck;
  deck.card_3_1_1 = "1 2 1 1 1.0E-5";
  return deck;
}

std::vector<std::string> grid_nodes(int nx, int ny, const std::string& codes) {
  std::vector<std::string> nodes;
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) {
      nodes.push_back(std::to_string(j * (nx + 1) + i + 1) + " " + codes + " " + std::to_string(i) + ".0 " +
                      std::to_string(j) + ".0");
    }
  }
  return nodes;
}

TEST(MidsideNodeTable, FindsAnEdgeInEitherOrderAndTheFirstEntryOfATwiceEnteredEdge) {
  kolv::MidsideNodeTable table;
  EXPECT_EQ(table.find(5, 6), 0);
  EXPECT_EQ(table.add(5, 6), 1);
  EXPECT_EQ(table.add(6, 7), 2);
  EXPECT_EQ(table.add(6, 5), 3);
  EXPECT_EQ(table.find(6, 5), 1);
  EXPECT_EQ(table.find(7, 6), 2);
  EXPECT_EQ(table.find(5, 7), 0);
  EXPECT_EQ(table.corners(3), (std::array<std::int32_t, 2>{6, 5}));
}

TEST_F(MidsideNodes, QuadrilateralsShareTheNodeOfTheirCommonEdgeGivenInEitherOrder) {
  CheckedDeck deck = quadratic_deck();
  // Nodes 1 to 6 in two rows; node 3 is given twice, so the highest node number is 6 of 7 cards.
  deck.nodes = {"1 1 1 1 1 1 0.0 0.0", "2 1 0 1 1 1 1.0 0.0", "3 0 1 1 1 1 2.0 0.0", "4 0 0 1 1 1 0.0 1.0",
                "5 0 0 1 1 1 1.0 1.0", "6 0 0 1 1 1 2.0 1.0", "3 0 1 1 1 1 2.0 0.0"};
  deck.elements = {"1 1 2 5 4 0 0 0 0 1 1.0 0.0", "2 2 3 6 5 0 0 0 0 1 1.0 0.0"};
  first_pass(deck);
  Preprocessor& p = *pre;
  EXPECT_EQ(p.main.NUMNP, 6);
  EXPECT_EQ(p.main.NMID, 7);
  EXPECT_EQ(midside_of(1), (std::vector<int>{7, 8, 9, 10}));
  EXPECT_EQ(midside_of(2), (std::vector<int>{11, 12, 13, 8}));  // edge 5-2 is edge 2-5 of element 1

  // Count, the node records (number, codes, midpoint, smaller and larger corner), the continuum
  // range and the mid-side nodes of each element.
  const std::vector<std::vector<float>> expected = {
      {7},
      {7, 1, 0, 1, 1, 1, 0.5F, 0.0F, 1, 2},
      {8, 0, 0, 1, 1, 1, 1.0F, 0.5F, 2, 5},
      {9, 0, 0, 1, 1, 1, 0.5F, 1.0F, 4, 5},
      {10, 0, 0, 1, 1, 1, 0.0F, 0.5F, 1, 4},
      {11, 0, 0, 1, 1, 1, 1.5F, 0.0F, 2, 3},
      {12, 0, 0, 1, 1, 1, 2.0F, 0.5F, 3, 6},
      {13, 0, 0, 1, 1, 1, 1.5F, 1.0F, 5, 6},
      {2},
      {1, 7, 8, 9, 10},
      {2, 11, 12, 13, 8},
  };
  EXPECT_EQ(midside_file(), expected);
  for (int m = 7; m <= 13; ++m) EXPECT_EQ(p.node_flag(m), 1) << m;
}

TEST_F(MidsideNodes, TriangleGetsThreeNodesNumberedAfterTheHighestNode) {
  CheckedDeck deck = quadratic_deck();
  // 42 node cards with the highest number 40: nodes 12 and 7 are given twice.
  deck.nodes.clear();
  for (int n = 1; n <= 39; ++n) deck.nodes.push_back(std::to_string(n) + " 1 1 1 1 1 9.0 9.0");
  deck.nodes.insert(deck.nodes.end(), {"40 0 0 1 1 1 0.0 0.0", "12 0 0 1 1 1 4.0 0.0", "7 0 0 1 1 1 0.0 2.0"});
  deck.elements = {"1 40 12 7 0 0 0 0 0 1 1.0 0.0"};
  first_pass(deck);
  EXPECT_EQ(pre->main.NUMNP, 40);
  EXPECT_EQ(pre->main.NMID, 3);
  EXPECT_EQ(midside_of(1), (std::vector<int>{41, 42, 43, 0}));
  const auto records = midside_file();
  ASSERT_EQ(records.size(), 6U);
  EXPECT_EQ(records[1], (std::vector<float>{41, 0, 0, 1, 1, 1, 2.0F, 0.0F, 12, 40}));
  EXPECT_EQ(records[2], (std::vector<float>{42, 0, 0, 1, 1, 1, 2.0F, 1.0F, 7, 12}));
  EXPECT_EQ(records[3], (std::vector<float>{43, 0, 0, 1, 1, 1, 0.0F, 1.0F, 7, 40}));
  EXPECT_EQ(records[5], (std::vector<float>{1, 41, 42, 43, 0}));
}

TEST_F(MidsideNodes, CodesOfANewNodeAreFixedWhereBothCornersAreFixed) {
  struct CodeCase {
    std::string a;
    std::string b;
    std::vector<int> expected;
  };
  const std::vector<CodeCase> cases = {
      {"1 0 1 1 1", "1 1 0 1 1", {1, 0, 0, 1, 1}},
      {"0 0 0 0 0", "1 1 1 1 1", {0, 0, 0, 0, 0}},
      {"1 1 1 1 1", "1 1 1 1 1", {1, 1, 1, 1, 1}},
      {"2 0 -1 1 0", "1 3 1 0 0", {1, 0, 1, 0, 0}},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    CheckedDeck deck = quadratic_deck();
    deck.nodes = {"1 " + c.a + " 0.0 0.0", "2 " + c.b + " 1.0 0.0", "3 0 0 1 1 1 0.0 1.0"};
    deck.elements = {"1 1 2 3 0 0 0 0 0 1 1.0 0.0"};
    first_pass(deck);
    EXPECT_EQ(codes_of(4), c.expected);
  }
}

TEST_F(MidsideNodes, FirstCardMakesEveryEdgeAnewAndLaterCardsFindTheFirstEntry) {
  CheckedDeck deck = quadratic_deck();
  deck.nodes = {"1 0 0 1 1 1 0.0 0.0", "2 0 0 1 1 1 1.0 0.0", "3 0 0 1 1 1 0.0 1.0"};
  // The first card runs along 1-2 twice and 1-3 twice.
  deck.elements = {"1 1 2 1 3 0 0 0 0 1 1.0 0.0", "2 1 2 3 0 0 0 0 0 1 1.0 0.0"};
  first_pass(deck);
  EXPECT_EQ(midside_of(1), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(midside_of(2), (std::vector<int>{4, 8, 6, 0}));
  EXPECT_EQ(pre->main.NMID, 5);
}

TEST_F(MidsideNodes, NegativeDENGivesNoNodeAndTheFileKeepsItsSingleRecord) {
  CheckedDeck deck = quadratic_deck();
  deck.materials = {"1", "1 5 0.0 0", "0.0 2.0E6 1.0E6 0.05"};  // a joint material
  deck.elements = {"1 1 2 3 4 0 0 0 0 1 1.0 -1.0"};
  first_pass(deck);
  EXPECT_EQ(pre->main.NMID, 0);
  EXPECT_EQ(midside_of(1), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(kolv::test::lines_of(TempProject::read(project.work() / "MidNode.dat")),
            std::vector<std::string>{"    0 "});
}

TEST_F(MidsideNodes, NodeOfAnInactiveElementOnlyTakesNoEquation) {
  CheckedDeck deck = quadratic_deck();
  deck.nodes = grid_nodes(2, 1, "0 0 1 1 1");
  // Element 2 is inactive: its edges 2-3, 3-6 and 6-5 belong to no active element, 5-2 is shared.
  deck.elements = {"1 1 2 5 4 0 0 0 0 1 1.0 0.0", "-2 2 3 6 5 0 0 0 0 1 1.0 0.0"};
  first_pass(deck);
  EXPECT_EQ(midside_of(2), (std::vector<int>{11, 12, 13, 8}));
  const auto records = midside_file();
  for (int m = 7; m <= 13; ++m) {
    const bool unused = m >= 11;
    SCOPED_TRACE("node " + std::to_string(m));
    const std::vector<float> codes(records[static_cast<std::size_t>(m - 6)].begin() + 1,
                                   records[static_cast<std::size_t>(m - 6)].begin() + 6);
    const std::vector<float> expected = unused ? std::vector<float>{1, 1, 1, 1, 1} : std::vector<float>{0, 0, 1, 1, 1};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(pre->node_flag(m), unused ? 255 : 1);
  }
}

// 4 x 4 squares cut into triangles: 25 corner nodes and 56 edges, more than the 50 mid-side nodes
// that the node tables first hold.
CheckedDeck quadratic_triangle_mesh() {
  CheckedDeck deck = quadratic_deck();
  deck.nodes = grid_nodes(4, 4, "0 0 1 1 1");
  deck.elements.clear();
  int e = 0;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      const int a = j * 5 + i + 1, b = a + 1, c = a + 6, d = a + 5;
      const std::string tail = " 0 0 0 0 1 1.0 0.0";
      deck.elements.push_back(std::to_string(++e) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                              std::to_string(c) + " 0" + tail);
      deck.elements.push_back(std::to_string(++e) + " " + std::to_string(a) + " " + std::to_string(c) + " " +
                              std::to_string(d) + " 0" + tail);
    }
  }
  return deck;
}

TEST_F(MidsideNodes, TriangleMeshWithMoreEdgesThanTwiceItsNodes) {
  first_pass(quadratic_triangle_mesh());
  Preprocessor& p = *pre;
  EXPECT_EQ(p.main.NMID, 56);
  std::set<int> numbers;
  for (int el = 1; el <= 32; ++el) {
    for (const int m : midside_of(el)) {
      if (m != 0) numbers.insert(m);
    }
  }
  EXPECT_EQ(numbers.size(), 56U);
  EXPECT_EQ(*numbers.begin(), 26);
  EXPECT_EQ(*numbers.rbegin(), 81);
  EXPECT_EQ(p.node_flag(81), 1);
  EXPECT_GE(p.node_capacity(), 81);
  EXPECT_EQ(midside_file().size(), 1U + 56 + 1 + 32);
  // The numbering step took every mid-side node: the renumbering table holds all 81 nodes.
  EXPECT_EQ(p.renumbering_flag, 1);
  std::vector<int> NEW(p.arrays.renumbering.begin() + 1, p.arrays.renumbering.begin() + 82);
  std::sort(NEW.begin(), NEW.end());
  for (int k = 1; k <= 81; ++k) EXPECT_EQ(NEW[static_cast<std::size_t>(k - 1)], k);
}

// With IDMAL 0 the node-code array is made again between the passes: it must hold the mid-side
// nodes beyond 2 x NUMNP too.
TEST_F(MidsideNodes, TriangleMeshRunsThroughBothPassesWithArraysMadeAgain) {
  set_IDMAL(0);
  ASSERT_EQ(run(quadratic_triangle_mesh()), 0);
  EXPECT_EQ(status(), 0);
  EXPECT_EQ(pre->main.NMID, 56);
  EXPECT_EQ(pre->node_code(81, 3), 1);  // rotation fixed like its corners'
}

}  // namespace
