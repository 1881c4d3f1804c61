// Chapters 1 to 10 of the reader on tiny decks: stop codes, defaults and branches, and the checked
// deck and model dimensions of a small continuum model.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "reader_fixture.hpp"

namespace {

using kolv::test::base_data;
using kolv::test::base_mesh;
using kolv::test::lines_of;
using kolv::test::numbers_of;
using kolv::test::ReaderDeck;
using kolv::test::TempProject;

TEST_F(ReaderDeck, SmallContinuumDeckGivesCheckedDeckAndModelDimensions) {
  ASSERT_EQ(run(base_data()), 0);
  EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT"), 0);
  const std::vector<std::string> expected_keydim = {" 0", " 4 1 0 0", " 0 0 0 1", " 1 1 2", " 0 0 0"};
  EXPECT_EQ(keydim(), expected_keydim);

  // Each record read back free-format gives the deck's values, in order.
  const std::vector<std::vector<float>> records = {
      {1},
      {},  // title
      {0, 2, 1, 0, 1.0E-5F},
      {1, 1, 10, 0, 0.001F, 1},
      {0, 0},
      {4},
      {1, 1, 1, 1, 1, 1, 0, 0},
      {2, 0, 1, 1, 1, 1, 1, 0},
      {3, 0, 0, 1, 1, 1, 1, 1},
      {4, 1, 0, 1, 1, 1, 0, 1},
      {1},
      {1, 0, 0},
      {0, 0},
      {1},
      {1, 1, 0, 0},
      {30000, 0.3F, 0},
      {1, 1, 2, 3, 4, 0, 0, 0, 0, 1, 1, 0},
      {0, 0},
      {0},
      {0},
      {0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {1},
      {3, 2, 1, -10},
      {1, 2},
      {0, 0},
      {1, 1},
      {0},
      {0},
      {0},
      {0},  // card 11.1
      {0},  // card 12.1
  };
  const auto deck = checked();
  ASSERT_EQ(deck.size(), records.size());
  EXPECT_EQ(deck[1], "Tiny block");
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i == 1) continue;
    EXPECT_EQ(numbers_of(deck[i]), records[i]) << "record " << i + 1 << ": " << deck[i];
  }
}

struct Change {
  int line;  // entry of the data file replaced (an empty text cuts the file there)
  const char* text;
};

struct StopCase {
  const char* name;
  std::vector<Change> changes;
  int mesh_line;  // line of the mesh file replaced, -1: none
  const char* mesh_text;
  int code;
  std::vector<std::string> last_lines;  // the end of "MESSAGE.TMP"
};

TEST_F(ReaderDeck, StopCodesOfChaptersOneToTen) {
  const std::string header = " ************* ERROR IN THE USER INPUT **************";
  const std::string listing_dashes = " -------";
  const std::vector<StopCase> cases = {
      {"value count", {{2, "0 2 1 0"}}, -1, "", 300,
       {" Card Group No: 3.1.1       requires     5 data entry", " But user input contains     4 data ",
        " Please check the following listing of input data   ", "", listing_dashes, " 0 2 1 0", listing_dashes}},
      {"not a number", {{3, "1 x 10 0 0.001"}}, -1, "", 300,
       {"  ERROR IN CARD GROUP 3.1.2", "  Value is not a number: x", "  Data file ..\\t.dat, line 4"}},
      {"end of file", {{18, ""}}, -1, "", 300, {"  ERROR IN CARD GROUP 10.2"}},
      {"nodes above 99990", {{5, "99991"}}, -1, "", 100,
       {header, "  ERROR IN CARD GROUP 4.1", "  MAX. NUMBER OF NODES IS LIMITED TO 99990", "  NUMNP = 99991",
        "  Data file ..\\t.dat, line 6"}},
      {"elements above 99990", {{6, "99991"}}, -1, "", 100,
       {header, "  ERROR IN CARD GROUP 5.1", "  Max. continuum element is limited to 99990", "  NCONT = 99991",
        "  Data file ..\\t.dat, line 7"}},
      {"model 6", {{10, "1 6 0.0 0"}}, -1, "", 5321,
       {" *********** ERROR IN THE USER INPUT ************", "  ERROR IN CARD GROUP 5.3.2.1  ",
        " MODELNO =     6 IS NOT AVAILABLE "}},
      {"model 5 negative", {{10, "1 5 0.0 0"}, {11, "-1 0 0 0"}}, -1, "", 53221,
       {"  ERROR IN CARD GROUP 5.3.2.2-1"}},
      {"no history records", {{15, "1\n0\n1 1 0 1"}, {16, "0 0.0 0.0\n1\n1\n0"}}, -1, "", 932,
       {"    0 ", header, "  ERROR IN CARD GROUP 9.3.2 ", "  NSTMCH is less than 1 "}},
      {"NUMLH 0", {{19, "0 0"}}, -1, "", 103,
       {"    0     0 ", header, "  ERROR IN CARD GROUP 10.3 ", "  NUMLH is less than 1 "}},
      {"NUMSP 0", {{19, "1 0"}}, -1, "", 103, {"  ERROR IN CARD GROUP 10.3 ", "  NUMSP is less than 1 "}},
      {"list of 501", {{21, "501"}}, -1, "", 100, {"  ERROR IN CARD GROUP 10.5.1"}},
      {"table row beyond the value array", {{19, "5000 1"}}, -1, "", 100, {"  ERROR IN CARD GROUP 10.3"}},
      {"negative activity rows", {{15, "-1\n0"}}, -1, "", 81, {"  ERROR IN CARD GROUP 8.1"}},
      {"negative NLOAD", {{17, "-1"}}, -1, "", 101, {"  ERROR IN CARD GROUP 10.1"}},
      {"element number 0", {}, 11, "0 1 2 3 4 0 0 0 0 1 1.0 0.0", 100, {"  ERROR IN CARD GROUP 5.4"}},
      {"element number 100001", {}, 11, "100001 1 2 3 4 0 0 0 0 1 1.0 0.0", 100, {"  ERROR IN CARD GROUP 5.4"}},
      {"truss block missing", {{14, "1\n1\n1\n1 3\n1.0 0.0 1.0 0.0"}}, -1, "", 300, {"  ERROR IN CARD GROUP 7.5"}},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = base_data();
    auto mesh = base_mesh();
    for (const Change& change : c.changes) {
      if (std::string(change.text).empty()) data.resize(static_cast<std::size_t>(change.line));
      else data[static_cast<std::size_t>(change.line)] = change.text;
    }
    if (c.mesh_line >= 0) mesh[static_cast<std::size_t>(c.mesh_line)] = c.mesh_text;
    std::filesystem::remove(project.work() / "MESSAGE.INP");
    EXPECT_EQ(run(data, mesh), c.code);
    expect_input_error(c.last_lines);
  }
}

TEST_F(ReaderDeck, HistoryNumbersOfChapterNine) {
  auto data = base_data();
  data[15] = "2\n0\n1 1 0 3\n1 1 0 7";  // two activity rows
  data[16] = "0 0.0 0.0\n2\n3\n4\n0 0 0\n1 1 1\n2 2 2\n3 3 3\n7\n2\n0 0 0\n1 1 1";
  ASSERT_EQ(run(data), 0);
  EXPECT_EQ(keydim()[2], " 0 2 7 4");
  data[16] = "0 0.0 0.0\n1\n3\n10001";
  EXPECT_EQ(run(data), 932);
  EXPECT_EQ(checked().back(), "  Data file ..\\t.dat, line 23");
  EXPECT_EQ(checked()[checked().size() - 2], "  NSTMCH is greater than 10000 ");
}

TEST_F(ReaderDeck, DefaultsAndBranchesThatChangeValues) {
  auto data = base_data();
  data[0] = "2 7.5";
  data[3] = "0 0 0 -1 0.5";  // (scheme -1: the schemes are 0 and -1)
  data[4] = "1 0\n2\n1 5\n6 10";  // IRANGE 1: two step ranges
  data[9] = "3";
  data[10] = "1 5 0.0 0\n2 0 0 0\n1 2\n0 0 0 0 0 0 0 0\n2 1 0.0 1";  // model 5, then a copy
  data[11] = "3 3 0.0 0\n1 2 3\n4 5 6 7 8 9";                          // model 3
  data[19] = "14 1";
  data[20] = "0 1 2 3 4 5 6 7 8 9\n10 11 12 13 14";
  ASSERT_EQ(run(data), 0);
  const auto deck = checked();
  EXPECT_EQ(numbers_of(deck[0]), (std::vector<float>{2}));
  EXPECT_EQ(numbers_of(deck[3]), (std::vector<float>{1, 1, 1, -1, 0.5, 1}));
  EXPECT_EQ(numbers_of(deck[5]), (std::vector<float>{2}));
  EXPECT_EQ(numbers_of(deck[7]), (std::vector<float>{6, 10}));
  // Materials: model 5 with its two further cards, a copy without property cards, model 3.
  std::size_t at = 2;
  while (at < deck.size() && numbers_of(deck[at]) != std::vector<float>{1, 5, 0, 0}) ++at;
  ASSERT_LT(at + 7, deck.size());
  EXPECT_EQ(numbers_of(deck[at + 1]), (std::vector<float>{2, 0, 0, 0}));
  EXPECT_EQ(numbers_of(deck[at + 2]), (std::vector<float>{1, 2}));
  EXPECT_EQ(numbers_of(deck[at + 4]), (std::vector<float>{2, 1, 0, 1}));
  EXPECT_EQ(numbers_of(deck[at + 5]), (std::vector<float>{3, 3, 0, 0}));
  EXPECT_EQ(numbers_of(deck[at + 7]), (std::vector<float>{4, 5, 6, 7, 8, 9}));
  // A table row of 15 values is echoed as records of 10 and 5.
  const auto row = std::find(deck.begin(), deck.end(), "   14     1 ");
  ASSERT_NE(row, deck.end());
  EXPECT_EQ(numbers_of(*(row + 1)).size(), 10U);
  EXPECT_EQ(numbers_of(*(row + 2)), (std::vector<float>{10, 11, 12, 13, 14}));
  EXPECT_EQ(keydim()[3], " 1 14 1");
}

TEST_F(ReaderDeck, ElementKindsAndNodeDefaults) {
  auto mesh = base_mesh();
  mesh[5] = "1 1 1 1 0 0 0 0";  // 8 values: IEX and IEY given as 0
  mesh[6] = "2 0 1 1 1 0";      // 6 values: IEX and IEY default to 1
  mesh[11] = "-17 1 2 3 4 0 0 0 0 1 1.0 -1.0";
  ASSERT_EQ(run(base_data(), mesh), 0);
  const auto deck = checked();
  EXPECT_EQ(numbers_of(deck[6]), (std::vector<float>{1, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(numbers_of(deck[7]), (std::vector<float>{2, 0, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(reader->element_kind[16], kolv::kind_continuum_negative_twelfth);
  EXPECT_EQ(reader->element_kind[0], kolv::kind_continuum);
}

TEST_F(ReaderDeck, ListsAndChapterNineWithoutActivityRows) {
  // The list of 23 entries is the print-step list of a 23-step run (the one-element model has no 23
  // history elements), and the body force takes curve 1, the one curve of the table.
  auto data = base_data();
  data[2] = "0 23 1 0 0.0";
  data[16] = "0 0.0 0.0 1 0\n1 2 3 4 5 6";  // 9.1 with a = 1: card 9.1.1 only
  data[23] = "23\n1 2 3 4 5 6 7 8 9 10 11 12\n13 14 15 16 17 18 19 20 21 22 23";
  ASSERT_EQ(run(data), 0);
  const auto deck = checked();
  const auto count = std::find(deck.begin(), deck.end(), "   23 ");
  ASSERT_NE(count, deck.end());
  EXPECT_EQ(numbers_of(*(count + 1)).size(), 10U);
  EXPECT_EQ(numbers_of(*(count + 3)), (std::vector<float>{21, 22, 23}));
  EXPECT_EQ(numbers_of(*(count + 4)), (std::vector<float>{0}));
  EXPECT_EQ(keydim()[4], " 0 0 23");
  EXPECT_EQ(keydim()[2], " 0 0 0 1");
  EXPECT_EQ(reader->lists[2].size(), 23U);
}

}  // namespace

namespace {

// A bad value on a count card: negative (where a negative count has no meaning), beyond the range
// of an integer, or not a number.
struct BadCount {
  const char* group;
  std::vector<Change> changes;  // the card (and what must come before it)
  const char* name;             // as the message names the count
  int code;                     // stop code of the card group
  bool negative_means_none = false;  // a negative count reads nothing (tested below)
};

TEST_F(ReaderDeck, BadCountCardsAreInputErrorsOfTheirCardGroup) {
  // Each count card, with {} standing for the bad value.
  const std::vector<BadCount> counts = {
      {"3.2.1", {{4, "1 0\n{}"}}, "The number of step ranges", 321, true},
      {"4.1", {{5, "{}"}}, "NUMNP", 41},
      {"5.1", {{6, "{}"}}, "NCONT", 51},
      {"5.3.1", {{9, "{}"}}, "The number of materials", 531, true},
      {"5.5.1", {{12, "{} 0"}}, "NUMEST", 551, true},
      {"6.1", {{13, "{}"}}, "The number of beam elements", 61},
      {"7.1", {{14, "{}"}}, "NTRUSS", 71},
      {"8.1", {{15, "{}\n0"}}, "The number of activity rows", 81},
      {"8.1", {{15, "1 {}\n0\n1 1 0 0"}}, "The number of continuum group rows", 81},
      {"8.1", {{15, "1 0 0 {}\n0\n1 1 0 0"}}, "The number of truss group rows", 81},
      {"9.2", {{15, "1\n0\n1 1 0 0"}, {16, "0 0.0 0.0\n{}"}}, "The number of histories", 92, true},
      {"10.1", {{17, "{}"}}, "NLOAD", 101},
      {"10.5.1", {{21, "{}"}}, "The number of list entries", 1051, true},
      {"10.6.1", {{22, "{}"}}, "The number of list entries", 1061, true},
      {"10.7.1", {{23, "{}"}}, "The number of list entries", 1071, true},
  };
  struct Bad {
    const char* value;
    const char* detail;  // behind the count's name; empty: the reading error
  };
  const std::vector<Bad> bad_values = {
      {"-1", " is less than 0"}, {"3.0E9", " is greater than 2147483647"}, {"x", ""}};
  for (const BadCount& c : counts) {
    for (const Bad& bad : bad_values) {
      if (c.negative_means_none && bad.value[0] == '-') continue;
      SCOPED_TRACE(std::string(c.group) + " " + c.name + " = " + bad.value);
      auto data = base_data();
      for (const Change& change : c.changes) {
        std::string text = change.text;
        if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, bad.value);
        data[static_cast<std::size_t>(change.line)] = text;
      }
      const int code = run(data);
      EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT"), 1);
      const auto message = lines_of(TempProject::read(project.work() / "MESSAGE.INP"));
      ASSERT_EQ(message.size(), 9U);
      const std::string group_line = "  ERROR IN CARD GROUP " + std::string(c.group);
      EXPECT_EQ(message[2].substr(0, group_line.size()), group_line);
      if (std::string(bad.detail).empty()) {
        EXPECT_EQ(code, 300);
        EXPECT_EQ(message[3].substr(0, 27), "  Value is not a number: x ");
        continue;
      }
      EXPECT_EQ(code, c.code);
      // The whole line stays in the checked deck, behind the echo of the card; the card's place
      // follows it.
      const std::string detail = "  " + std::string(c.name) + bad.detail + " ";
      const auto deck = checked();
      ASSERT_GE(deck.size(), 2U);
      EXPECT_EQ(deck[deck.size() - 2], detail);
      EXPECT_TRUE(deck.back().starts_with("  Data file ..\\t.dat, line ")) << deck.back();
    }
  }
}

// A negative count on a count card. Where the chain gives 0 or below a meaning (nothing follows:
// no step range, no material, no edge-load row, no history, no list), the reader echoes the count
// alone, reads the next card group at once and passes the count on as given; where the count sizes
// the model's tables or the programs read it with different sign tests, it is an input error of
// its card group.
struct NegativeCount {
  const char* group;
  std::vector<Change> changes;  // the deck with the negative count
  std::vector<int> dropped;     // entries of the data file left out (the cards the count announced)
  int code;                     // 0: accepted
  std::vector<float> echo;      // accepted: the count's echo record ...
  std::vector<float> next;      // ... and the record right behind it
  std::size_t keydim_record;    // accepted: the record of "KEYDIM.TMP" that carries the count ...
  const char* keydim;           // ... as it must read
  const char* detail;           // rejected: the detail line behind the error
};

TEST_F(ReaderDeck, NegativeCountsKeepTheirMeaningOrAreInputErrors) {
  const std::vector<float> element_card = {1, 1, 2, 3, 4, 0, 0, 0, 0, 1, 1, 0};
  const std::vector<NegativeCount> cases = {
      {"3.2.1", {{4, "1 0\n-2"}}, {}, 0, {-2}, {4}, 1, " 4 1 0 0", ""},
      {"5.3.1", {{9, "-1"}}, {10, 11}, 0, {-1}, element_card, 1, " 4 1 0 0", ""},
      {"5.5.1", {{12, "-3 0"}}, {}, 0, {-3, 0}, {0}, 2, " -3 0 0 1", ""},
      {"9.2", {{15, "1\n0\n1 1 0 0"}, {16, "0 0.0 0.0\n-2"}}, {}, 0, {-2}, {1}, 2, " 0 1 0 1", ""},
      {"10.5.1", {{21, "-3"}}, {}, 0, {-3}, {0}, 4, " -3 0 0", ""},
      {"10.6.1", {{22, "-1"}}, {}, 0, {-1}, {0}, 4, " 0 -1 0", ""},
      {"10.7.1", {{23, "-500"}}, {}, 0, {-500}, {0}, 4, " 0 0 -500", ""},
      {"4.1", {{5, "-1"}}, {}, 41, {}, {}, 0, "", "NUMNP is less than 0"},
      {"5.1", {{6, "-2"}}, {}, 51, {}, {}, 0, "", "NCONT is less than 0"},
      {"6.1", {{13, "-1"}}, {}, 61, {}, {}, 0, "", "The number of beam elements is less than 0"},
      {"7.1", {{14, "-1"}}, {}, 71, {}, {}, 0, "", "NTRUSS is less than 0"},
      {"8.1", {{15, "-1\n0"}}, {}, 81, {}, {}, 0, "", "The number of activity rows is less than 0"},
      {"8.1", {{15, "2 0 -1\n0\n1 1 0 0\n2 1 0 0"}}, {}, 81, {}, {}, 0, "", "The number of beam group rows is less than 0"},
      {"10.1", {{17, "-1"}}, {}, 101, {}, {}, 0, "", "NLOAD is less than 0"},
  };
  for (const NegativeCount& c : cases) {
    SCOPED_TRACE(std::string(c.group) + (c.code == 0 ? " accepted" : " rejected"));
    auto data = base_data();
    for (const Change& change : c.changes) data[static_cast<std::size_t>(change.line)] = change.text;
    for (auto at = c.dropped.rbegin(); at != c.dropped.rend(); ++at) data.erase(data.begin() + *at);
    std::filesystem::remove(project.work() / "KEYDIM.TMP");
    ASSERT_EQ(run(data), c.code);
    const auto deck = checked();
    if (c.code != 0) {
      EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT"), 1);
      // The group, the detail and the line of the count card (also where the rows follow it).
      EXPECT_EQ(deck[deck.size() - 3], "  ERROR IN CARD GROUP " + std::string(c.group));
      EXPECT_EQ(deck[deck.size() - 2], "  " + std::string(c.detail) + " ");
      EXPECT_EQ(deck.back(), "  Data file ..\\t.dat, line " + std::to_string(c.changes.front().line + 1));
      EXPECT_FALSE(std::filesystem::exists(project.work() / "KEYDIM.TMP"));
      continue;
    }
    EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT"), 0);
    // The count's echo is followed by the next card group's record: nothing was read for it. (The
    // search starts behind the title line.)
    std::size_t at = 2;
    while (at + 1 < deck.size() && !(numbers_of(deck[at]) == c.echo && numbers_of(deck[at + 1]) == c.next)) ++at;
    EXPECT_LT(at + 1, deck.size()) << "no echo of the count followed by the next card group";
    const auto keydim_records = keydim();
    ASSERT_EQ(keydim_records.size(), 5U);
    EXPECT_EQ(keydim_records[c.keydim_record], c.keydim);
    // The kept lists stay empty: the X-Y plot checks and the default post file see no entry.
    for (const auto& list : reader->lists) EXPECT_TRUE(list.empty());
  }
}

TEST_F(ReaderDeck, ElementNamingAMissingNodeNamesTheElementAndTheMeshFile) {
  auto mesh = base_mesh();
  mesh[11] = "1 1 2 3 9 0 0 0 0 1 1.0 0.0";
  EXPECT_EQ(run(base_data(), mesh), 100);
  const auto message = lines_of(TempProject::read(project.work() / "MESSAGE.INP"));
  ASSERT_EQ(message.size(), 9U);
  EXPECT_EQ(message[0], " 4");
  EXPECT_EQ(message[2].substr(0, 25), "  ERROR IN CARD GROUP 5.4");
  // The place of the card in the user's mesh file (line 12), then what is wrong there.
  EXPECT_EQ(message[3].substr(0, 30), "  Mesh file ..\\t.msh, line 12:");
  const std::string detail = "  Element 1: corner node 9 is not a node of the mesh";
  EXPECT_EQ(message[4].substr(0, detail.size()), detail);
  // Node 0 is no node; a missing fourth corner (a triangle) is.
  mesh[11] = "1 0 2 3 0 0 0 0 0 1 1.0 0.0";
  EXPECT_EQ(run(base_data(), mesh), 100);
  mesh[11] = "1 1 2 3 0 0 0 0 0 1 1.0 0.0";
  EXPECT_EQ(run(base_data(), mesh), 0);
}

}  // namespace
