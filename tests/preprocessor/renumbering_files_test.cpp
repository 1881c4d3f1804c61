// The numbering step at the end of the first pass on small checked decks: the console lines, the
// band-width files, "INDEX.DAT", "TAPE91.TMP" and "BW.TMP", the debug option that discards the new
// numbering, embedded trusses, and the stop for a node with too many neighbours.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "preprocessor_fixture.hpp"

namespace {

using kolv::Preprocessor;
using kolv::test::CheckedDeck;
using kolv::test::TempProject;

struct RenumberingFiles : kolv::test::PreprocessorProject {
  int first_pass(const CheckedDeck& deck) { return run_first_pass(deck); }
  std::vector<int> new_numbers(int nodes) {
    const auto& table = pre->arrays.renumbering;
    return std::vector<int>(table.begin() + 1, table.begin() + 1 + nodes);
  }
  std::vector<std::string> console_lines() { return kolv::test::lines_of(out.str()); }
  std::vector<std::string> file_lines(const char* name) {
    return kolv::test::lines_of(TempProject::read(project.work() / name));
  }
  // Record n of "BW.TMP", its neighbours up to the first 0.
  std::vector<std::int32_t> neighbour_record(int n) {
    pre->files.neighbours.close();
    std::ifstream in(project.work() / "BW.TMP", std::ios::binary);
    in.seekg(static_cast<std::streamoff>(n - 1) * 800);
    std::vector<std::int32_t> record(200);
    in.read(reinterpret_cast<char*>(record.data()), 800);
    EXPECT_TRUE(in.good()) << "record " << n;
    record.erase(std::find(record.begin(), record.end(), 0), record.end());
    return record;
  }
};

std::vector<std::string> free_nodes(int count) {
  std::vector<std::string> nodes;
  for (int n = 1; n <= count; ++n) nodes.push_back(std::to_string(n) + " 0 0 1 1 1 " + std::to_string(n) + ".0 0.0");
  return nodes;
}

// A model of two-node trusses only, joining the given node pairs.
CheckedDeck truss_deck(int nodes, const std::vector<std::pair<int, int>>& pairs) {
  CheckedDeck deck;
  deck.nodes = free_nodes(nodes);
  deck.elements.clear();
  deck.truss_materials = {"0", "1 0 0 0", "1 0 0", "1.0 0.0 2.0E5 0.0", "1.0 2.0 0.1 0.0 0.0"};
  int e = 0;
  for (const auto& [a, b] : pairs) {
    ++e;
    deck.trusses.push_back(std::to_string(e) + " " + std::to_string(a) + " " + std::to_string(b) + " 1 1 0 0");
  }
  return deck;
}

const std::vector<std::pair<int, int>> chain_1_3_5_2_4_6 = {{1, 3}, {3, 5}, {5, 2}, {2, 4}, {4, 6}};

TEST_F(RenumberingFiles, ChainTellsBeforeAndAfterAndKeepsTheNewNumbering) {
  ASSERT_EQ(first_pass(truss_deck(6, chain_1_3_5_2_4_6)), 0);
  Preprocessor& p = *pre;
  EXPECT_EQ(p.renumbering_flag, 1);
  EXPECT_EQ(new_numbers(6), (std::vector<int>{1, 4, 2, 5, 3, 6}));
  EXPECT_EQ(status("MERVA_L1.DAT"), 4);
  EXPECT_EQ(status("MERVA_L2.DAT"), 2);

  const std::vector<std::string> expected = {
      " SETUP:     ",
      " NODE     =             6",
      " NSUR     =             2",
      " NSOL     =             0",
      " NTOTL    =            12",
      " MTOTL    =   10000000000",
      " NODFREE  =             6",
      std::string(39, ' '),
      " MAX. NODE NUMBER DIFFERENCE (BEFORE) =  4",
      " MAX. NODE NUMBER DIFFERENCE  (AFTER) =  2",
      "  ",
  };
  const auto shown = console_lines();
  ASSERT_GE(shown.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(shown.end() - static_cast<std::ptrdiff_t>(expected.size()), shown.end()),
            expected);

  // Each truss links its end nodes as I, J, J, I; the element's material closes the record.
  EXPECT_EQ(file_lines("INDEX.DAT")[2], "      3      5      2      2      5      0      0      0      0    1");
  EXPECT_EQ(neighbour_record(5), (std::vector<std::int32_t>{3, 2}));
  EXPECT_FALSE(std::filesystem::exists(project.work() / "TAPE91.TMP"));
}

TEST_F(RenumberingFiles, DebugOption1DiscardsTheNewNumberingButReportsIt) {
  TempProject::write(project.config() / "DEBUG" / "Merva_Q7.dat", "0 0.0 1\n");
  ASSERT_EQ(first_pass(truss_deck(6, chain_1_3_5_2_4_6)), 0);
  EXPECT_EQ(pre->renumbering_flag, 0);
  EXPECT_EQ(status("MERVA_L1.DAT"), 4);
  EXPECT_EQ(status("MERVA_L2.DAT"), 2);
}

TEST_F(RenumberingFiles, SeparateMeshesAndOptimalNumberingsKeepTheInputNumbers) {
  struct KeepCase {
    const char* name;
    int nodes;
    std::vector<std::pair<int, int>> pairs;
    int before_and_after;
  };
  const std::vector<KeepCase> cases = {
      {"two separate meshes", 6, {{1, 2}, {2, 3}, {4, 6}, {6, 5}}, 3},
      {"numbered along the chain", 4, {{1, 2}, {2, 3}, {3, 4}}, 2},
  };
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    out.str("");
    ASSERT_EQ(first_pass(truss_deck(c.nodes, c.pairs)), 0);
    EXPECT_EQ(pre->renumbering_flag, 0);
    EXPECT_EQ(status("MERVA_L1.DAT"), c.before_and_after);
    EXPECT_EQ(status("MERVA_L2.DAT"), c.before_and_after);
    const std::string after = " MAX. NODE NUMBER DIFFERENCE  (AFTER) =  " + std::to_string(c.before_and_after);
    EXPECT_EQ(console_lines()[console_lines().size() - 2], after);
  }
}

TEST_F(RenumberingFiles, QuadraticElementsGiveTheirMidsideNodesThroughTAPE91) {
  CheckedDeck deck;
  deck.card_3_1_1 = "1 2 1 1 1.0E-5";
  deck.nodes = free_nodes(5);
  // An active quadrilateral, an inactive triangle and a truss.
  deck.elements = {"1 1 2 3 4 0 0 0 0 1 1.0 0.0", "-2 2 5 3 0 0 0 0 0 1 1.0 0.0"};
  deck.truss_materials = {"0", "1 0 0 0", "1 0 0", "1.0 0.0 2.0E5 0.0", "1.0 2.0 0.1 0.0 0.0"};
  deck.trusses = {"3 4 5 1 1 0 0"};
  ASSERT_EQ(first_pass(deck), 0);
  const std::vector<std::string> index = {
      "      1      1      2      3      4      0      0      0      0    1",
      "     -2      0      0      0      0      0      0      0      0    0",
      "      3      4      5      5      4      0      0      0      0    1",
  };
  EXPECT_EQ(file_lines("INDEX.DAT"), index);
  EXPECT_EQ(file_lines("TAPE91.TMP"), std::vector<std::string>{"      1      6      7      8      9 "});
  // Mid-side node 6 on edge 1-2 links with the corners and the other mid-side nodes of element 1;
  // the nodes of the inactive triangle alone (10, 11) have no neighbours and take no equation.
  EXPECT_EQ(neighbour_record(6), (std::vector<std::int32_t>{1, 2, 3, 4, 7, 8, 9}));
  EXPECT_EQ(neighbour_record(10), std::vector<std::int32_t>{});
  EXPECT_EQ(pre->node_flag(10), 255);
  EXPECT_EQ(pre->node_flag(6), 1);
}

TEST_F(RenumberingFiles, EmbeddedTrussLinksItsEndsWithTheNodesOfItsHosts) {
  CheckedDeck deck;
  deck.nodes = free_nodes(6);
  deck.elements = {"1 1 2 3 4 0 0 0 0 1 1.0 0.0"};
  deck.truss_materials = {"0", "1 0 0 0", "1 0 0", "1.0 0.0 2.0E5 0.0", "1.0 2.0 0.1 0.0 0.0"};
  // Truss 2 runs from node 5 to node 6, both inside element 1; truss 3 has no host.
  deck.trusses = {"2 5 6 1 1 1 1", "3 5 6 1 1 0 0"};
  ASSERT_EQ(first_pass(deck), 0);
  EXPECT_EQ(pre->embedded_truss_flag, 1);
  // Truss 2's slots: 1 2 3 4 0 0 0 0 5 1 2 3 4 0 0 0 0 6; truss 3's: 5 6 6 5.
  EXPECT_EQ(neighbour_record(1), (std::vector<std::int32_t>{2, 3, 4, 5, 1, 6}));
  EXPECT_EQ(neighbour_record(5), (std::vector<std::int32_t>{1, 2, 3, 4, 6, 5}));
  EXPECT_EQ(neighbour_record(6), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RenumberingFiles, NodeWithMoreThan200NeighboursStops) {
  // A fan of 201 triangles around node 1 gives it 202 neighbours.
  CheckedDeck deck;
  deck.nodes = free_nodes(203);
  deck.elements.clear();
  for (int k = 2; k <= 202; ++k) {
    deck.elements.push_back(std::to_string(k - 1) + " 1 " + std::to_string(k) + " " + std::to_string(k + 1) +
                            " 0 0 0 0 0 1 1.0 0.0");
  }
  EXPECT_EQ(first_pass(deck), 100);
  for (const char* name : {"MERVA.DAT", "MERVA_L1.DAT", "MERVA_L2.DAT"}) EXPECT_EQ(status(name), 1) << name;
  const auto written = solver_input();
  ASSERT_EQ(written.size(), 3U);
  EXPECT_EQ(written[1], "  THERE ARE TOO MANY NEIGHBOURS OF A NODE");
  EXPECT_EQ(written[2], "  Node 1 has 202 neighbours; at most 200 are allowed");
}

TEST_F(RenumberingFiles, TrussEndOutsideTheNodesStops) {
  EXPECT_EQ(first_pass(truss_deck(4, {{1, 2}, {3, 9}})), 100);
  EXPECT_EQ(solver_input().back(), "  Element 2 node 9 is outside 0 to 4");
}

}  // namespace
