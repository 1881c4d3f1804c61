// The beam plot and the truss plot of "..\Plot2d.dat": their plot bodies record by record, the
// polylines of the member groups and of the extra node list, the plot-kind table, and the errors
// of a plot kind outside the table and of members that are not beams or trusses of the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot_fixture.hpp"

namespace {

using kolv::test::append;
using kolv::test::CheckedDeck;
using kolv::test::label_block;
using kolv::test::label_item;
using kolv::test::padded;
using kolv::test::record_of;
using kolv::test::small_scale;

using Strings = std::vector<std::string>;

// The records of a polyline: the item 3 record, its length and its nodes ten a record.
Strings polyline(const std::vector<int>& nodes) {
  Strings r = {"    3    0    0", record_of("(10(1X,I6))", {static_cast<int>(nodes.size())})};
  const std::vector<kolv::FormatItem> items(nodes.begin(), nodes.end());
  append(r, kolv::format_records(kolv::Format("(10(1X,I6))"), items));
  return r;
}

// The body of a beam or truss plot of the members deck (six nodes).
struct MemberBody {
  bool trusses = false;
  int IUNIT = 1;
  float s = 5.0F;
  float factor = 1.0F;
  Strings polylines{};
  Strings label_1{};
  std::string title = " BENDING MOMENT ";
  Strings step_and_title = {" AT LOAD STEP =     5", padded("Members", 80)};
  int first_code = 3;
  int second_code = 4;
  int NBTS = 1;
  int NBGROUP = 1;
  Strings groups{};
  Strings label_2{};

  Strings records() const {
    Strings b = {record_of("(2I5,2F10.2,2I5)", {trusses ? -1 : 1, IUNIT, s, factor, 1, 2}),
                 "  SECTION FORCES & FIBER STRESS/STRAIN ", record_of("(10(1X,I6))", {-1, 6, 2}),
                 record_of("(7F10.2)", {1.0, 1.7, 0.0, 0.0, 3.0, 4.2, 0.0}),
                 record_of("(2F10.2,2I5)", {0.0, 1.0, 0, 1})};
    append(b, polylines);
    b.push_back("    0    0    0");
    append(b, label_item(1, IUNIT, 3.95, label_1));
    b.push_back("    5");
    b.push_back(small_scale);
    b.push_back(" " + title);
    append(b, step_and_title);
    b.push_back("    3");
    b.push_back(record_of("(I5,2F10.2)", {first_code, 5.0, 5.4}));
    b.push_back("    6");
    b.push_back(record_of("(7F10.2)", {0.0, 0.0, 7.0, 7.0}));
    b.push_back("    2");
    // Two beams of KTYPEB 1 with three points, or three trusses with 0 and 2.
    b.push_back(trusses ? record_of("(10(1X,I6))", {3, 0, 2, NBTS, NBGROUP})
                        : record_of("(10(1X,I6))", {2, 1, 3, NBTS, NBGROUP}));
    append(b, groups);
    append(b, label_item(second_code, IUNIT, 2.55, label_2));
    b.push_back("    9");
    b.push_back(record_of("(7F10.2)", {5.05, 1.5}));
    return b;
  }
};


using MemberPlots = kolv::test::PlotProject;

TEST_F(MemberPlots, BeamPlotWithMemberListRangeAndExtraNodes) {
  // Group 1 lists beams 4 and 3, group 2 runs from beam 3 to beam 4; the extra node list makes
  // three more polylines. Unit 4 with NBTS 1: the length and the moment label.
  const Strings request = {"4",   "Members", "    4 ", "    2  0.10000E+01 ", " 0.50000E+01  0.70000E+01 ",
                           "    1 ", "    2 ", "    1 ", "    2 ", "    4 ", "    3 ", "    0 ", "    3     4 ",
                           "    6 ", "      5      6      7    -20     21    -30 "};
  ASSERT_EQ(run_requests(request, kolv::test::members_deck()), 0);
  const auto b = bodies();
  ASSERT_EQ(b.size(), 1U);
  MemberBody e;
  e.IUNIT = 3;
  e.NBGROUP = 2;
  for (const auto& line : {std::vector<int>{5, 4, 5}, std::vector<int>{4, 5, 6}, std::vector<int>{5, 6, 7},
                           std::vector<int>{20, 21}, std::vector<int>{30}}) {
    append(e.polylines, polyline(line));
  }
  e.label_1 = label_block(2, " m");
  e.groups = {"      1 ", "      2 ", "      4 ", "      3 ", "      0 ", "      3      4 "};
  e.label_2 = label_block(6, " KN-m ");
  EXPECT_EQ(b[0], e.records());
}

TEST_F(MemberPlots, TrussPlotTurnsItsKindIntoTheBeamKinds) {
  // NTTS 1, 2, 3 are the plot kinds 2, 4, 6; the truss column of the table gives their titles and
  // their second labels for unit 4.
  const struct {
    int NTTS;
    int NBTS;
    const char* title;
    int first_code;
    int second_code;
    Strings label_2;
  } cases[] = {
      {1, 2, " AXIAL FORCE ", 2, 5, label_block(3, " KN")},
      {2, 4, " AXIAL STRESS ", 2, 7, label_block(7, "KPa    ")},
      {3, 6, " AXIAL STRAIN ", 4, 6, label_block(1, " ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.NTTS);
    // One group from truss 5 to truss 7.
    const Strings request = {"5", "Members", "4", "1 1.0", "5.0", std::to_string(c.NTTS), "1", "0", "5 7", "0"};
    ASSERT_EQ(run_requests(request, kolv::test::members_deck()), 0);
    const auto b = bodies();
    ASSERT_EQ(b.size(), 1U);
    MemberBody e;
    e.trusses = true;
    e.IUNIT = 3;
    e.polylines = polyline({1, 2, 3, 6});
    e.label_1 = label_block(2, " m");
    e.title = c.title;
    e.first_code = c.first_code;
    e.second_code = c.second_code;
    e.NBTS = c.NBTS;
    e.groups = {"      0 ", "      5      7 "};
    e.label_2 = c.label_2;
    EXPECT_EQ(b[0], e.records());
  }
}

TEST_F(MemberPlots, BeamPlotKinds) {
  const struct {
    int NBTS;
    const char* title;
    int first_code;
    int second_code;
    Strings label_2;
  } cases[] = {
      {1, " BENDING MOMENT ", 3, 4, label_block(6, " KN-m ")},
      {2, " THRUST ", 2, 5, label_block(3, " KN")},
      {3, " SHEAR ", 5, 5, label_block(3, " KN")},
      {4, " INNER EXTREME FIBER STRESS ", 2, 7, label_block(7, "KPa    ")},
      {5, " OUTER EXTREME FIBER STRESS ", 2, 7, label_block(7, "KPa    ")},
      {6, " INNER EXTREME FIBER STRAIN ", 4, 6, label_block(1, "%")},
      {7, " OUTER EXTREME FIBER STRAIN ", 4, 6, label_block(1, "%")},
      {8, " INNER REINFORCING BAR STRESS ", 2, 7, label_block(7, "KPa    ")},
      {9, " OUTER REINFORCING BAR STRESS ", 2, 7, label_block(7, "KPa    ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.NBTS);
    const Strings request = {"4", "Members", "4", "1 1.0", "5.0", std::to_string(c.NBTS), "1", "1", "1", "3", "0"};
    ASSERT_EQ(run_requests(request, kolv::test::members_deck()), 0);
    const auto b = bodies();
    ASSERT_EQ(b.size(), 1U);
    MemberBody e;
    e.IUNIT = 3;
    e.polylines = polyline({4, 5});
    e.label_1 = label_block(2, " m");
    e.title = c.title;
    e.first_code = c.first_code;
    e.second_code = c.second_code;
    e.NBTS = c.NBTS;
    e.groups = {"      1 ", "      1 ", "      3 "};
    e.label_2 = c.label_2;
    EXPECT_EQ(b[0], e.records());
  }
}

// Unit 3 brings both labels; a modified title gives the stage lines of the result bodies (no in-situ
// line); the extra node list may begin with a negative number.
TEST_F(MemberPlots, OwnLabelsStageLinesAndANegativeFirstExtraNode) {
  CheckedDeck deck = kolv::test::members_deck();
  deck.card_3_1_1 = "1 20 1 0 1.0E-5";
  const Strings request = {"4",    "$MODIFIEDLABL2$Lining", "3", "1", "x", "5", "kN m", "3 2.5", "2.0 3.0 4.0", "2",
                           "1",    "0",     "3 4",   "2",     "-5 6"};
  ASSERT_EQ(run_requests(request, deck), 0);
  const auto b = bodies();
  ASSERT_EQ(b.size(), 3U);
  const Strings stage[] = {{}, {"  AFTER EXCAVATION AND LINER INSTALLATION "}, {"  AFTER APPLICATION OF LIVE LOAD "}};
  for (std::size_t k = 0; k < 3; ++k) {
    MemberBody e;
    e.IUNIT = 3;
    e.s = 2.0F + static_cast<float>(k);
    e.factor = 2.5F;
    e.polylines = polyline({4, 5, 6});
    append(e.polylines, polyline({5, 6}));
    e.label_1 = label_block(1, "x");
    e.step_and_title = stage[k];
    e.step_and_title.push_back(padded("Lining", 65));
    e.title = " THRUST ";
    e.first_code = 2;
    e.second_code = 5;
    e.NBTS = 2;
    e.groups = {"      0 ", "      3      4 "};
    e.label_2 = label_block(5, "kN m ");
    EXPECT_EQ(b[k], e.records()) << "block " << k + 1;
  }
}

// 330 members make a polyline of 331 nodes: it is written whole.
TEST_F(MemberPlots, PolylineOf330MembersHas331Nodes) {
  Strings request = {"4", "Members", "1", "1 1.0", "5.0", "2", "1", "1", "330"};
  std::vector<int> nodes;
  for (int i = 0; i < 330; ++i) {
    request.push_back(i % 2 == 0 ? "3" : "4");
    nodes.push_back(i % 2 == 0 ? 4 : 5);
  }
  nodes.push_back(6);  // J of the last member, beam 4
  request.push_back("0");
  ASSERT_EQ(run_requests(request, kolv::test::members_deck()), 0);
  const auto b = bodies();
  ASSERT_EQ(b.size(), 1U);
  const Strings expected = polyline(nodes);
  ASSERT_EQ(expected.size(), 2U + 34U);
  EXPECT_EQ(Strings(b[0].begin() + 5, b[0].begin() + 5 + 36), expected);
  EXPECT_EQ(b[0][6], "    331 ");
}

// A request whose steps are no result steps still consumes its groups and extra nodes.
TEST_F(MemberPlots, RequestWithoutAResultStepConsumesItsGroups) {
  const Strings request = {"4", "Members", "1", "2 1.0", "6.0 7.0", "2", "2", "1", "2", "3", "4", "0",
                           "3 4", "3", "1 2 3", "1", "Mesh", "1", "0", "0"};
  ASSERT_EQ(run_requests(request, kolv::test::members_deck()), 0);
  const auto b = bodies();
  ASSERT_EQ(b.size(), 1U);
  EXPECT_EQ(b[0].at(1), "  FINITE ELEMENT MESH & ELEMENT NUMBER");
}

// The members of a group must be elements of the plot's kind: beams for a beam plot, trusses for a
// truss plot, given on their cards; a range must run upward.
TEST_F(MemberPlots, MembersThatAreNotOfThePlotsKindAreInputErrors) {
  const struct {
    const char* name;
    Strings request;
    const char* group;
    const char* detail;
  } cases[] = {
      {"a truss in a beam plot", {"4", "M", "1", "1 1.0", "5.0", "1", "1", "1", "2", "3 5", "0"}, "11.5.7.3",
       "  Element 5 is not a beam of the model"},
      {"element 0", {"4", "M", "1", "1 1.0", "5.0", "1", "1", "1", "1", "0", "0"}, "11.5.7.3",
       "  Element 0 is not a beam of the model"},
      {"an element beyond the model", {"4", "M", "1", "1 1.0", "5.0", "1", "1", "0", "3 8", "0"}, "11.5.7.2",
       "  Element 5 is not a beam of the model"},
      {"a range running downward", {"4", "M", "1", "1 1.0", "5.0", "1", "1", "0", "4 3", "0"}, "11.5.7.2",
       "  The last element 3 lies below the first 4"},
      {"a beam in a truss plot", {"5", "M", "1", "1 1.0", "5.0", "1", "1", "1", "1", "4", "0"}, "11.6.7.3",
       "  Element 4 is not a truss of the model"},
      {"no member", {"5", "M", "1", "1 1.0", "5.0", "1", "1", "1", "0", "", "0"}, "11.6.7.3",
       "  MTRUS is less than 1"},
      {"a continuum element", {"5", "M", "1", "1 1.0", "5.0", "1", "1", "0", "1 1", "0"}, "11.6.7.2",
       "  Element 1 is not a truss of the model"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_status_files();
    ASSERT_EQ(run_requests(c.request, kolv::test::members_deck()), 100);
    expect_input_error(c.detail);
    EXPECT_EQ(file("KVQ7DT.DAT").end()[-2], std::string("  ERROR IN CARD GROUP ") + c.group);
    EXPECT_FALSE(std::filesystem::exists(plot_path()));
  }
  // A beam given with a negative number is absent from the model.
  reset_status_files();
  CheckedDeck deck = kolv::test::members_deck();
  deck.beams = {"3 4 5 1 0", "-4 5 6 1 0"};
  ASSERT_EQ(run_requests({"4", "M", "1", "1 1.0", "5.0", "1", "1", "0", "3 4", "0"}, deck), 100);
  expect_input_error("  Element 4 is not a beam of the model");
}

// A plot kind outside the table stops the run after records 1 to 13 of the first plot block.
TEST_F(MemberPlots, PlotKindOutsideTheTableStopsTheRun) {
  const struct {
    Strings request;
    const char* shown;
  } cases[] = {
      {{"4", "M", "1", "1 1.0", "5.0", "10", "1", "1", "1", "3", "0"}, "  NBTS =  10  IS NOT AVAILABLE"},
      {{"5", "M", "1", "1 1.0", "5.0", "12", "1", "0", "5 6", "0"}, "  NTTS =  12  IS NOT AVAILABLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    reset_status_files();
    ASSERT_EQ(run_requests(c.request, kolv::test::members_deck()), 100);
    expect_input_error(c.shown);
    EXPECT_EQ(file("KVQ7DT.DAT").end()[-2], " ************ ERROR IN THE USER INPUT *************");
    // The banner, "PLTD1.TXT" and body records 2 to 13 (the polyline takes three records).
    const auto lines = plot_lines();
    ASSERT_EQ(lines.size(), 3U + kolv::test::first_template_lines.size() + 13U);
    EXPECT_EQ(lines.back(), small_scale);
  }
}

}  // namespace
