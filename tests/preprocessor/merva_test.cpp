// The two passes of MERVA over chapters 1 to 7 of small checked decks: stop codes and limits, node
// flags, element tables and ranges, truss materials.
#include <functional>
#include <string>
#include <vector>

#include "preprocessor_fixture.hpp"

namespace {

using kolv::Preprocessor;
using kolv::test::CheckedDeck;
using kolv::test::TempProject;

using Merva = kolv::test::PreprocessorProject;

// Builds consecutive cards that differ only in their leading number: numbered(1, 6, tail) gives
// cards 1 to 6, each followed by a blank and the same tail. A count of 0 gives no cards.
std::vector<std::string> numbered(int first, int count, const std::string& tail) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(std::to_string(first + i) + " " + tail);
  return lines;
}

// One way to spoil the default deck. The change is applied to a fresh CheckedDeck, the run is made
// in the given edition, and both the returned stop code and the last message line must match.
struct StopCase {
  const char* name;
  std::function<void(CheckedDeck&)> change;
  int edition;
  int code;
  std::string last_line;  // the last message line of "MESSAGE.INP" (and of "KVQ7DT.DAT")
};

// The limit cases sit one above the limit. The default deck holds one continuum element, so 99990
// beams or 99990 trusses bring the running sum to 99991, and the message shows which sum was
// exceeded.
TEST_F(Merva, StopCodesOfTheDeckAndItsLimits) {
  // A limit's message ends with the count above it (the limit's own line stands before it).
  const std::vector<StopCase> cases = {
      {"nodes above 99990", [](CheckedDeck& d) { d.node_count = 99991; }, 1, 401, "  NUMNP = 99991"},
      {"quadratic nodes above 33330",
       [](CheckedDeck& d) {
         // 33331 nodes are far below 99990, so the case stops only because this card lowers the
         // limit to 33330, a third of 99990.
         d.card_3_1_1 = "1 2 1 1 1.0E-5";
         d.node_count = 33331;
       },
       1, 401, "  NUMNP = 33331"},
      {"continuum elements above 99990", [](CheckedDeck& d) { d.continuum_count = 99991; }, 1, 100,
       "  NCONT = 99991"},
      {"continuum and beams above 99990", [](CheckedDeck& d) { d.beam_count = 99990; }, 1, 100,
       "  NCONT + NBEAM = 99991"},
      {"all elements above 99990", [](CheckedDeck& d) { d.truss_count = 99990; }, 1, 100,
       "  NCONT + NBEAM + NTRUSS = 99991"},
      {"element ranges above 99990 in edition 7",
       [](CheckedDeck& d) {
         // Without continuum elements the trusses alone set the range. Their cards run from 1 to
         // 99991, so the last card is the only one past the limit and is the one the message
         // names.
         d.elements.clear();
         d.trusses = numbered(1, 99991, "1 2 1 1 0 0");
       },
       7, 100, "  Element 99991 makes the element ranges 1 to 99991"},
      {"model 6", [](CheckedDeck& d) { d.materials = {"1", "1 6 0.0 0", "1.0 0.3 0.0"}; }, 1, 100,
       "  MODELNO =  6  is not available "},
      {"more than 50 materials", [](CheckedDeck& d) { d.materials[0] = "51"; }, 1, 100,
       "  Number of materials = 51 is outside 1 to 50"},
      {"material number 51", [](CheckedDeck& d) { d.materials[1] = "51 1 0.0 0"; }, 1, 100,
       "  MATNO = 51 is outside 1 to 50"},
      {"copy of material 60",
       [](CheckedDeck& d) { d.materials = {"2", "1 1 0.0 0", "1.0 0.3 0.0", "2 1 0.0 60"}; }, 1, 100,
       "  Copy of material = 60 is outside 1 to 50"},
      {"node above the count of card 4.1", [](CheckedDeck& d) { d.nodes[3] = "5 1 0 1 1 1 0.0 1.0"; }, 1, 100,
       "  NODE = 5 is outside 1 to 4"},
      {"corner node above the highest node",
       [](CheckedDeck& d) { d.elements[0] = "1 1 2 3 7 0 0 0 0 1 1.0 0.0"; }, 1, 100,
       "  Element 1: corner node = 7 is outside 0 to 4"},
      {"element number above the continuum count",
       [](CheckedDeck& d) { d.elements[0] = "2 1 2 3 4 0 0 0 0 1 1.0 0.0"; }, 1, 100,
       "  Continuum element number = 2 is outside 1 to 1"},
      {"continuum element in the truss range",
       [](CheckedDeck& d) {
         // Element 3 lies between trusses 2 and 4. The continuum range in the message ends at 1,
         // just below the lowest truss, although continuum cards go up to 3.
         d.elements = {"3 1 2 3 4 0 0 0 0 1 1.0 0.0", "1 1 2 3 4 0 0 0 0 1 1.0 0.0", "2 1 2 3 0 0 0 0 0 1 1.0 0.0"};
         d.trusses = {"2 1 2 1 1 0 0", "4 1 2 1 1 0 0"};
       },
       1, 100, "  Continuum element 3 lies above the continuum range 1 to 1"},
      {"truss element number 0", [](CheckedDeck& d) { d.trusses = {"0 1 2 1 1 0 0"}; }, 1, 100,
       "  Truss element number = 0 is outside 1 to 2"},
      {"51 truss materials",
       [](CheckedDeck& d) {
         d.truss_materials = {"0", "51 0 0 0"};
         d.trusses = {"2 1 2 1 1 0 0"};
       },
       1, 100, "  NTNT = 51 is outside 0 to 50"},
      {"truss material 0",
       [](CheckedDeck& d) {
         // The material's own records are complete and well formed, so its number 0 is the only
         // thing that can stop the run.
         d.truss_materials = {"0", "1 0 0 0", "0 0 0", "1.0 0.0 2.0E5 0.0", "1 1 1 1 1"};
         d.trusses = {"2 1 2 1 1 0 0"};
       },
       1, 100, "  MATNO = 0 is outside 1 to 50"},
      {"101 step ranges", [](CheckedDeck& d) { d.card_3_1_2_second = "1 0"; d.step_ranges = {"101"}; }, 1, 100,
       "  Number of step ranges = 101 is outside 1 to 100"},
      {"value that is not a number", [](CheckedDeck& d) { d.nodes[1] = "2 0 x 1 1 1 1.0 0.0"; }, 1, 300,
       "  File MESSAGE.TMP, line 8"},
      {"end of the deck", [](CheckedDeck& d) { d.rest.clear(); d.trusses.clear(); d.truss_count = 1; }, 1, 300,
       "  File MESSAGE.TMP, line 22"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case, because one of them runs in edition 7 and the cases after it expect
    // edition 1.
    set_edition(c.edition);
    reset_status_files();
    // A new deck for each case keeps the changes from adding up: a second fault left in the deck
    // could stop the run earlier with another message.
    CheckedDeck deck;
    c.change(deck);
    EXPECT_EQ(run(deck), c.code);
    // "MESSAGE.INP": the count, then eight lines of 60 columns, the message lines first.
    expect_input_error(c.last_line);
    // A limit names its card group and the limit.
    if (c.last_line.find(" = 9999") != std::string::npos || c.last_line.find(" = 3333") != std::string::npos ||
        c.last_line.find("element ranges") != std::string::npos) {
      // The limit cases are picked by their text: " = 9999" matches counts such as 99991, " =
      // 3333" matches 33331, and "element ranges" matches the edition 7 message, which has no
      // equals sign. A new limit case with other wording would skip these checks.
      const std::string written = TempProject::read(project.work() / "KVQ7DT.DAT");
      EXPECT_NE(written.find("ERROR IN CARD GROUP"), std::string::npos) << written;
      EXPECT_TRUE(written.find("LIMITED TO") != std::string::npos || written.find("limited to") != std::string::npos)
          << written;
    }
  }
}

// Uses the same card 3.1.1 as the case that stops at 33331 nodes in edition 1, here with 40000
// nodes and a return code of 0.
TEST_F(Merva, Edition7ReadsMoreNodesThanTheStandardLimit) {
  set_edition(7);
  CheckedDeck deck;
  deck.card_3_1_1 = "1 2 1 1 1.0E-5";
  deck.nodes = numbered(1, 40000, "0 0 1 1 1 0.5 0.5");
  deck.elements = {"1 1 2 3 0 0 0 0 0 1 1.0 0.0"};
  ASSERT_EQ(run(deck), 0);
  EXPECT_EQ(pre->main.NUMNP, 40000);
  // The flag table grows with the deck: three entries a node and one more, 120001 for 40000 nodes.
  EXPECT_EQ(pre->arrays.node_flags.size(), 3U * 40000 + 1);
}

TEST_F(Merva, NodeFlagsMarkNodesWithoutEquations) {
  CheckedDeck deck;
  // Node 2 has all five codes fixed, node 3 is given by no card (node 4 is given twice), node 5 is
  // on no element: the numbering step flags it, and it takes no equation either.
  deck.nodes = {"1 1 0 1 1 1 0.0 0.0", "2 1 1 1 1 1 1.0 0.0", "4 0 0 1 1 1 1.0 1.0", "4 0 0 1 0 1 1.0 1.0",
                "5 0 0 0 0 0 2.0 1.0"};
  // The element joins nodes 1, 2 and 4, which leaves 3 and 5 on no element.
  deck.elements = {"1 1 2 4 0 0 0 0 0 1 1.0 0.0"};
  ASSERT_EQ(run_first_pass(deck), 0);
  Preprocessor& p = *pre;
  EXPECT_EQ(p.main.NUMNP, 5);
  // Taken between the passes: 255 marks a node without equations, 1 a node that keeps at least
  // one. Node 3 has no card but still counts, since the highest node number is 5.
  const std::vector<int> flags_after_first = {1, 255, 255, 1, 255};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(p.node_flag(n), flags_after_first[n - 1]) << "node " << n;

  kolv::second_pass(p);
  // Flagged nodes come out with all five codes 1, even node 5, whose card gives only zeros. Node 4
  // shows 0 0 1 0 1, the codes of its second card, so the later card wins.
  const std::vector<std::vector<int>> codes = {
      {1, 0, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {0, 0, 1, 0, 1}, {1, 1, 1, 1, 1}};
  for (int n = 1; n <= 5; ++n) {
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(p.node_code(n, k), codes[n - 1][k - 1]) << "node " << n << " code " << k;
  }
  EXPECT_FLOAT_EQ(p.X(4), 1.0F);
  EXPECT_FLOAT_EQ(p.Y(5), 1.0F);
}

TEST_F(Merva, ElementTablesAndRangesOfContinuumElementsAndTrusses) {
  CheckedDeck deck;
  // Continuum cards 1, 2, 4 and -4 (element 3 is given by no card), trusses 5 and -6.
  deck.nodes = numbered(1, 6, "0 0 1 1 1 0.0 0.0");
  deck.elements = {"1 1 2 3 4 0 0 0 0 1 1.0 0.0", "2 2 5 6 3 0 0 0 0 1 2.0 0.0", "4 1 2 5 0 0 0 0 0 1 0.5 2.5",
                   "-4 1 2 5 0 0 0 0 0 1 0.5 2.5"};
  deck.truss_materials = {"0", "1 0 0 0", "3 0 0", "2.5 0.0 2.0E5 0.0", "1.0 2.0 0.1 0.0 0.0"};
  deck.trusses = {"5 1 2 3 1 0 0", "-6 2 5 3 1 0 2"};
  ASSERT_EQ(run(deck), 0);
  Preprocessor& p = *pre;
  // The count is the highest continuum number, not the number of cards: element 3 is included
  // though it has no card.
  EXPECT_EQ(p.main.NCONT, 4);
  EXPECT_EQ(p.NBEAM, 0);
  EXPECT_EQ(p.NTRUSS, 2);
  // 1 is a continuum element and 3 a truss; the sign is negative for an absent element. Card -4
  // follows card 4 and turns that element to -1, and element 3 is -1 for want of a card.
  const std::vector<int> kinds = {1, 1, -1, -1, 3, -3};
  for (int e = 1; e <= 6; ++e) EXPECT_EQ(p.element_kind(e), kinds[e - 1]) << "element " << e;
  const std::vector<int> element_2 = {2, 5, 6, 3, 0, 0, 0, 0, 1};
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(p.element_value(2, k), element_2[k - 1]);
  // One entry for each card in deck order, without the sign, so cards 4 and -4 both give 4 and
  // element 3 does not appear.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(p.element_order(i), std::vector<int>({1, 2, 4, 4})[i - 1]);
  EXPECT_FLOAT_EQ(p.THIC(2), 2.0F);
  EXPECT_FLOAT_EQ(p.DEN(4), 2.5F);
  // A truss given with a negative number still has its card values stored, here everything after
  // the -6.
  const std::vector<int> truss_6 = {2, 5, 3, 1, 0, 2};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(p.element_value(6, k), truss_6[k - 1]);
  // Truss 6 ends its card with 2. The truss in TrussMaterialCardsFollowNLOPTAndBondSlip ends with
  // 0, and there the flag stays 0.
  EXPECT_EQ(p.embedded_truss_flag, 1);

  // Truss material 3 with NLOPT 1: cards 7.4.1 to 7.4.3; no bond slip.
  const std::vector<float> row = {2.5F, 0, 2.0E5F, 0, 1.0F, 2.0F, 0.1F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 1; k <= 18; ++k) EXPECT_FLOAT_EQ(p.materials.truss.at(3, k), row[k - 1]) << "value " << k;
}

TEST_F(Merva, TrussMaterialCardsFollowNLOPTAndBondSlip) {
  CheckedDeck deck;
  deck.card_3_1_1 = "0 2 1 0 1.0E-5";
  deck.truss_materials = {"0", "2 0 0 0", "7 3 1", "1.0 2.0 3.0 4.0", "5.0 6.0 7.0 8.0 9.0 10.0", "2 0 0",
                          "11.0 12.0 13.0 14.0"};
  deck.trusses = {"2 1 2 7 1 0 0"};
  ASSERT_EQ(run(deck), 0);
  const auto& t = pre->materials.truss;
  // The four-value record fills values 1 to 4. Values 5 to 9 belong to the five-value record,
  // which this deck does not have. The 3 and 1 of card "7 3 1" go to 10 and 11, and the six-value
  // record to 12 to 17.
  const std::vector<float> row_7 = {1, 2, 3, 4, 0, 0, 0, 0, 0, 3, 1, 5, 6, 7, 8, 9, 10, 0};
  for (int k = 1; k <= 18; ++k) EXPECT_FLOAT_EQ(t.at(7, k), row_7[k - 1]) << "value " << k;
  // Material 2 comes after material 7 in the deck; rows are found by material number, not by
  // reading order. It has no six-value record, as its card ends in 0.
  EXPECT_FLOAT_EQ(t.at(2, 1), 11.0F);
  EXPECT_EQ(pre->embedded_truss_flag, 0);
}

TEST_F(Merva, BeamCardsAndTheBeamTypeKeptForTheSolver) {
  CheckedDeck deck;
  // Four equivalent sections (beam type 2); beam condition code 0 then keeps beam type 3.
  deck.beam_sections = {"0 2 2", "4"};
  for (int s = 1; s <= 4; ++s) {
    deck.beam_sections.push_back(std::to_string(s) + " 0 0 0 0.0 1.0");
    deck.beam_sections.push_back("0.5 0.5 1.0 1.0 0.083333336 2.0E5 0.2");
  }
  // The beams come in descending order, and the negative one must still be stored as element 2,
  // with kind -2.
  deck.beams = {"3 1 2 4 0", "-2 2 3 4 1"};
  deck.elements[0] = "1 1 2 3 4 0 0 0 0 1 1.0 0.0";
  ASSERT_EQ(run(deck), 0);
  Preprocessor& p = *pre;
  EXPECT_EQ(p.main.NCONT, 1);
  EXPECT_EQ(p.NBEAM, 2);
  EXPECT_EQ(p.element_kind(2), -2);
  EXPECT_EQ(p.element_kind(3), 2);
  EXPECT_EQ(p.element_value(3, 3), 4);
  EXPECT_EQ(p.controls.NBLT, 3);
  EXPECT_EQ(p.controls.beam_points, 2);
}

TEST_F(Merva, ControlCardsWithDefaultsAndStepRanges) {
  CheckedDeck deck;
  // The title has 70 characters, so the comparison with its first 60 shows that the rest is cut
  // off.
  deck.title = "A title that runs on beyond the sixtieth column of its line, like this";
  deck.card_3_1_2 = "2 1 0 -1 0.0 0.5";
  deck.card_3_1_2_second = "1 1";
  deck.step_ranges = {"2", "1.0 3.0", "5.0 8.0"};
  ASSERT_EQ(run(deck), 0);
  const kolv::Controls& c = pre->controls;
  EXPECT_EQ(c.title, deck.title.substr(0, 60));
  EXPECT_EQ(c.NITER, 1);
  // No card set here holds 0.001: it is the default that replaces the 0.0 standing before the 0.5
  // of RELAX.
  EXPECT_FLOAT_EQ(c.TOL, 0.001F);
  EXPECT_FLOAT_EQ(c.RELAX, 0.5F);
  EXPECT_EQ(c.iteration_scheme, -1);
  EXPECT_EQ(c.ITEMP, 1);
  ASSERT_EQ(c.range_pairs, 2);
  // The pairs count from 0, unlike the node and element accessors, so ranges[1] is the second
  // record, 5.0 to 8.0.
  EXPECT_FLOAT_EQ(c.ranges[1][0], 5.0F);
  EXPECT_FLOAT_EQ(c.ranges[1][1], 8.0F);
}

TEST_F(Merva, ChecksThatTheModelDimensionsBelongToTheDeck) {
  CheckedDeck deck;
  write_deck(deck);
  // Written after write_deck so that these dimensions, with 5 nodes against the deck's 4, are the
  // ones in place when run_written starts.
  TempProject::write(project.work() / "KEYDIM.TMP", " 0\n 5 1 0 0\n 0 0 0 1\n 0 0 0\n 0 0 0\n");
  EXPECT_EQ(run_written(), 100);
  EXPECT_EQ(solver_input().back(), "  NUMNP = 4 but KEYDIM.TMP holds 5");
}

}  // namespace
