// The mesh plot, the principal-stress plot and the deformed-shape plot of "..\Plot2d.dat": their
// plot bodies record by record, from requests as the reader echoes them into the checked deck.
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

// The body of a mesh plot of the members deck (six nodes, seven elements, rule order 2).
struct MeshBody {
  // The unit number as the plot record shows it, not as the request gives it: unit 4 of a request
  // comes out as 3 with a ready-made label, so its case below sets 3 here.
  int IUNIT = 1;
  Strings label{};  // the label block
  // The mode of the request with its sign kept, except that mode 1 is written as 0. Modes 1 and 0
  // therefore differ only in mode_titles.
  int first_value = 0;
  // The single record expected for a range count of 0. Any other count replaces it with a head
  // record, followed by one record for each listed element.
  Strings range_block = {"    0    0"};
  Strings mode_titles{};
  // Padded to 80 columns for a plain title. A title behind a marker in column 1 has 65, what an
  // 80-column card leaves after the 15 characters of "$MODIFIEDLABL1$".
  std::string title = padded("Mesh", 80);
  Strings optional{};

  // Builds the expected body in file order from the fields a case can change; the literals are
  // what the members deck gives in every case. Empty lists add no record, so a case without mode
  // titles goes straight from the scale record to the title.
  Strings records() const {
    Strings b = {record_of("(2I5,2F10.2,2I5)", {2, IUNIT, 0.0, 0.0, 1, 2}), "  FINITE ELEMENT MESH & ELEMENT NUMBER",
                 record_of("(10(1X,I6))", {first_value, 6, 7, 2, 2, 4, 2}),
                 record_of("(7F10.2)", {0.3, 1.2, 0.0, 0.0, 4.2, 5.3, 0.0}),
                 record_of("(F10.2,3I5,2F10.2)", {0.0, 0, 0, 0, 0.2, 0.4})};
    append(b, range_block);
    append(b, label_item(1, IUNIT, 0.0, label));
    b.push_back("    5");
    b.push_back(small_scale);
    append(b, mode_titles);
    b.push_back(title);
    b.push_back("    6");
    b.push_back(record_of("(7F10.2)", {0.0, 0.0, 7.0, 7.0}));
    append(b, optional);
    return b;
  }
};

// One request and the body it must give. The body names only what departs from the defaults of
// MeshBody, so changing a default there changes the expectation of every case that is silent about
// it.
struct MeshCase {
  const char* name;
  Strings request;  // after card 11.1
  MeshBody body;
};

using MeshPlots = kolv::test::PlotProject;

TEST_F(MeshPlots, RecordsOfTheMeshPlot) {
  // The layout of the first records, spelt out once.
  ASSERT_EQ(run_requests({"1", "Mesh", "    1 ", "    2 ", "    0 "}, kolv::test::members_deck()), 0);
  // at() throws when the run wrote no plot block, so the test fails there instead of reading past
  // the end of an empty list.
  const auto body = bodies().at(0);
  EXPECT_EQ(Strings(body.begin(), body.begin() + 6),
            (Strings{"    2    1      0.00      0.00    1    2", "  FINITE ELEMENT MESH & ELEMENT NUMBER",
                     "      2      6      7      2      2      4      2 ",
                     "      0.30      1.20      0.00      0.00      4.20      5.30      0.00",
                     "      0.00    0    0    0      0.20      0.40", "    0    0"}));

  // Puts one more blank in front of each text. An empty first title, given as five blanks, is thus
  // a record of six blanks and not a missing record.
  const auto titles = [](const char* first, const char* second) {
    return Strings{std::string(" ") + first, std::string(" ") + second};
  };
  // A range card holds first element, code, increment and count. "7 3 -2 3" lists 7, 5 and 3, each
  // with the negated code -3; with the two elements of "1 1 1 2" that makes five, the second
  // number of the head record "1 5". The elements keep the order of the cards and are not sorted.
  const std::vector<MeshCase> cases = {
      {"mode 1 writes 0 and its titles", {"Mesh", "1", "1", "0"}, {.first_value = 0, .mode_titles = titles("     ", " FINITE ELEMENT MESH ")}},
      {"mode 0 writes no title", {"Mesh", "1", "0", "0"}, {.first_value = 0}},
      {"mode -3 has no titles", {"Mesh", "1", "-3", "0"}, {.first_value = -3}},
      {"mode -1", {"Mesh", "1", "-1", "0"}, {.first_value = -1, .mode_titles = titles("     ", " FINITE ELEMENT MESH ")}},
      {"mode 2", {"Mesh", "1", "2", "0"},
       {.first_value = 2, .mode_titles = titles("     ", " FINITE ELEMENT MESHES AND ELEMENT NUMBERS ")}},
      {"mode -2", {"Mesh", "1", "-2", "0"},
       {.first_value = -2, .mode_titles = titles("     ", " FINITE ELEMENT MESHES AND NODE NUMBERS ")}},
      {"mode 3", {"Mesh", "1", "3", "0"},
       {.first_value = 3,
        .mode_titles = titles(" F.E. MESHES AND SKELETON BOUNDARY CODES ", " DEFAULT B.C. (IDX=0, IDY=0) ")}},
      {"mode 4", {"Mesh", "1", "4", "0"},
       {.first_value = 4, .mode_titles = titles(" F.E. MESHES AND ROTATIONAL BOUNDARY CODES ", " DEFAULT B.C. (IDT=1) ")}},
      {"mode -4", {"Mesh", "1", "-4", "0"},
       {.first_value = -4,
        .mode_titles = titles(" F.E. MESHES AND SLIP BOUNDARY CODES ", " DEFAULT B.C. (IEX=0, IEY=0) ")}},
      {"mode 5", {"Mesh", "1", "5", "0"},
       {.first_value = 5, .mode_titles = titles("     ", " F.E. MESHES AND MATERIAL NUMBERS ")}},
      {"mode -5", {"Mesh", "1", "-5", "0"},
       {.first_value = -5, .mode_titles = titles(" FINITE ELEMENT MESH ", " NODE AND MATERIAL NUMBERS ")}},
      {"unit 4: the length label", {"Mesh", "4", "0", "0"}, {.IUNIT = 3, .label = label_block(2, " m")}},
      {"unit 3: the first columns of the label line", {"Mesh", "3", "    4 ", "cm  xyz", "0", "0"},
       {.IUNIT = 3, .label = label_block(4, "cm  ")}},
      {"unit 3 with an empty label", {"Mesh", "3", "    0 ", " ", "0", "0"}, {.IUNIT = 3, .label = label_block(0, "")}},
      {"unit 2 has no label", {"Mesh", "2", "0", "0"}, {.IUNIT = 2}},
      {"element ranges",
       {"Mesh", "1", "0", "    2 ", "    1     1     1     2 ", "    7     3    -2     3 "},
       {.range_block = {"      1      5 ", "      1     -1", "      2     -1", "      7     -3", "      5     -3",
                        "      3     -3"}}},
      {"a negative range count reads no range", {"Mesh", "1", "0", "   -2 "}, {.range_block = {"      1      0 "}}},
      {"a modified title: its 65 columns",
       {"$MODIFIEDLABL1$Section A-A", "1", "0", "0"}, {.title = padded("Section A-A", 65)}},
      {"a marker that does not stand in column 1 is part of the title",
       {" $MODIFIEDLABL1$Section", "1", "0", "0"}, {.title = padded(" $MODIFIEDLABL1$Section", 80)}},
      {"a title of 80 columns",
       {std::string(79, 'T') + "Z", "1", "0", "0"}, {.title = std::string(79, 'T') + "Z"}},
      {"optional-plot lines",
       {"Mesh", "1", "0", "0", " $ADDEDOPTIONALPLOT$", "    2 ", "First added line", "Second"},
       {.optional = {padded("First added line", 80), padded("Second", 80)}}},
      {"an optional-plot block without lines", {"Mesh", "1", "0", "0", " $ADDEDOPTIONALPLOT$", "    0 "}, {}},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The leading "1" selects the mesh plot; 2 and 3 in the tests below select the
    // principal-stress and the deformed-shape plot.
    Strings request = {"1"};
    append(request, c.request);
    ASSERT_EQ(run_requests(request, kolv::test::members_deck()), 0);
    const auto b = bodies();
    // Must stop the test on failure, since b[0] is read next. The count of one also shows that the
    // blocks of earlier cases do not pile up from round to round.
    ASSERT_EQ(b.size(), 1U);
    EXPECT_EQ(b[0], c.body.records());
  }
}

// The mends of the element ranges: a range lists only elements of the model.
TEST_F(MeshPlots, ElementRangeOutsideTheModelIsAnInputError) {
  // "5 1 1 4" runs 5, 6, 7, 8 and fails at 8; "3 1 -1 4" runs 3, 2, 1, 0 and fails at 0. In "1 1 0
  // 8" the increment 0 stays on element 1, which is inside the model, so only the comparison of
  // the count 8 with the 7 elements can refuse it.
  const struct {
    const char* range;
    const char* detail;
  } cases[] = {
      {"5 1 1 4", "  lists element 8, outside 1 to 7"},
      {"0 1 1 1", "  lists element 0, outside 1 to 7"},
      {"3 1 -1 4", "  lists element 0, outside 1 to 7"},
      {"1 1 0 8", "  lists more elements than the 7 of the model"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    reset_status_files();
    ASSERT_EQ(run_requests({"1", "Mesh", "1", "0", "1", c.range}, kolv::test::members_deck()), 100);
    expect_input_error(c.detail);
    // Reads the third record from the end, so the file needs at least three. The temporary list
    // lives until the comparison is done; a reference to the element must not be kept beyond this
    // statement.
    EXPECT_EQ(file("KVQ7DT.DAT").end()[-3], "  ERROR IN CARD GROUP 11.2.6");
    // A refused range leaves no plot file at all, not one with a partly written block.
    EXPECT_FALSE(std::filesystem::exists(plot_path()));
  }
}

// The body of a principal-stress plot of the members deck at step s.
struct StressBody {
  int IUNIT = 1;
  float s = 5.0F;
  float factor = 1.5F;
  // Made from values 4 and 5 of card 11.3.5: value 4 chooses 7 (zero) or 8 (set), and a set value
  // 5 turns the sign. "0 0 0 3 1" gives -8.
  int code = 7;
  // The number of listed elements; it must agree with the numbers in the elements records. value_2
  // and value_3 are the second and third value of card 11.3.5, passed on unchanged.
  int N = 0;
  int value_2 = 0;
  int value_3 = 0;
  Strings range_block = {"    0    0"};
  Strings elements{};
  // The length label, followed by the stress label in labels_2. With unit 4 they are " m" and "KPa
  // ", without any label card in the request.
  Strings labels_1{};
  Strings labels_2{};
  Strings step_and_title{};
  Strings optional{};

  // Differs from the mesh body in its two label items, the element list after the ranges, and the
  // step or stage line that comes before the title. The order of the calls is the order of the
  // records in the file.
  Strings records() const {
    Strings b = {record_of("(2I5,2F10.2,2I5)", {2, IUNIT, s, factor, 1, 2}), "  PRINCIPAL STRESS DISTRIBUTION ",
                 record_of("(10(1X,I6))", {code, 6, 2, 2, 2, 4, 2}),
                 record_of("(7F10.2)", {0.3, 1.2, 0.0, 0.0, 4.2, 5.3, 0.0}),
                 record_of("(F10.2,3I5,2F10.2)", {0.0, N, value_2, value_3, 0.2, 0.4})};
    append(b, range_block);
    append(b, elements);
    append(b, label_item(1, IUNIT, 3.95, labels_1));
    append(b, label_item(3, IUNIT, 2.55, labels_2));
    b.push_back("    3");
    b.push_back(record_of("(I5,2F10.2)", {2, 5.0, 5.4}));
    b.push_back("    5");
    b.push_back(small_scale);
    b.push_back("  PRINCIPAL STRESS DISTRIBUTION ");
    append(b, step_and_title);
    b.push_back("    9");
    // The 1.5 is a literal and does not follow the factor field. Every case here uses factor 1.5,
    // so a case with another factor has to settle what this record holds.
    b.push_back(record_of("(7F10.2)", {5.05, 1.5}));
    b.push_back("    6");
    b.push_back(record_of("(7F10.2)", {0.0, 0.0, 7.0, 7.0}));
    append(b, optional);
    return b;
  }
};

// The load-step record and the title that follow the plot heading when the title has no marker.
// The number is five columns wide, so step 5 is printed after four blanks.
Strings step_line(int s, const std::string& title = "Stresses") {
  return {record_of("(' AT LOAD STEP = ',I5)", {s}), padded(title, 80)};
}

TEST_F(MeshPlots, RecordsOfThePrincipalStressPlot) {
  // Card 11.3.5 with two ranges and values 2 to 5; twelve elements listed; unit 3 with two labels;
  // an optional-plot line; steps 5, 7 (no result step) and 10.
  const Strings request = {"2",
                           "Stresses",
                           "    3 ",
                           "    3 ",
                           "KPa",
                           "    2 ",
                           "kN",
                           "    3  0.15000E+01 ",
                           " 0.50000E+01  0.70000E+01  0.10000E+02 ",
                           "    2     4     6     1     0 ",
                           "    1     2     1     2 ",
                           "    3     1     0     1 ",
                           "   12 ",
                           "      1      2      1      2      1      2      1      2      1      2 ",
                           "      1      2 ",
                           " $ADDEDOPTIONALPLOT$",
                           "    1 ",
                           "Added"};
  ASSERT_EQ(run_requests(request, kolv::test::members_deck()), 0);
  const auto b = bodies();
  // Three steps are requested but only 5 and 10 give a block: step 7 is passed over without an
  // error.
  ASSERT_EQ(b.size(), 2U);
  for (const int s : {5, 10}) {
    StressBody e;
    e.IUNIT = 3;
    e.s = static_cast<float>(s);
    e.code = 8;
    e.N = 12;
    e.value_2 = 4;
    e.value_3 = 6;
    // The cards "1 2 1 2" and "3 1 0 1" list elements 1 and 2 with code -2 and element 3 with code
    // -1, three in all, hence the 3 in the head record.
    e.range_block = {"      1      3 ", "      1     -2", "      2     -2", "      3     -1"};
    // Ten numbers fill a record, so twelve need two. The numbers are repeated as given, although
    // the model has only seven elements: the list is not reduced to distinct ones. The full record
    // has no closing blank, the short one has.
    e.elements = {"      1      2      1      2      1      2      1      2      1      2", "      1      2 "};
    e.labels_1 = label_block(3, "KPa");
    e.labels_2 = label_block(2, "kN");
    e.step_and_title = step_line(s);
    e.optional = {padded("Added", 80)};
    EXPECT_EQ(b[s == 5 ? 0 : 1], e.records()) << "step " << s;
  }
}

// The fields do not stand in card order: the test sends the steps before card 11.3.5. The steps
// string holds two cards parted by a newline, first the count and factor, then the step numbers.
struct StressCase {
  const char* name;
  std::string title;
  std::string unit;  // the unit card and its label records
  std::string card_11_3_5;
  std::string steps;
  std::vector<StressBody> blocks;
};

TEST_F(MeshPlots, PlotCodesUnitsAndStageLinesOfThePrincipalStressPlot) {
  CheckedDeck deck = kolv::test::members_deck();
  deck.card_3_1_1 = "1 20 1 0 1.0E-5";
  // Fills in only what the cases vary; N, the ranges and the element list keep their defaults,
  // which fit the closing "0" of each request.
  const auto block = [](float s, int code, Strings step_and_title, int IUNIT = 1, Strings l1 = {}, Strings l2 = {}) {
    StressBody b;
    b.s = s;
    b.code = code;
    b.step_and_title = std::move(step_and_title);
    b.IUNIT = IUNIT;
    b.labels_1 = std::move(l1);
    b.labels_2 = std::move(l2);
    return b;
  };
  const std::string marked_2 = "$MODIFIEDLABL2$Lining";
  const std::string marked_1 = "$MODIFIEDLABL1$Lining";
  // The marker itself is not printed; only the 65 columns after it reach the plot.
  const std::string lining = padded("Lining", 65);
  // The digit of the marker chooses the stage texts: step 3 reads "AFTER EXCAVATION" with marker 1
  // and adds the liner installation with marker 2. A step without a stage text, such as 5 with
  // marker 1, leaves the title alone and does not fall back to the load-step line. Blocks follow
  // the order of the request, here 3, 4, 2.
  const std::vector<StressCase> cases = {
      {"value 4 set, value 5 not: 8", "Stresses", "1", "0 0 0 1 0", "1 1.5\n5.0", {block(5.0F, 8, step_line(5))}},
      {"value 4 not, value 5 set: -7", "Stresses", "1", "0 0 0 0 2", "1 1.5\n5.0", {block(5.0F, -7, step_line(5))}},
      {"both set: -8", "Stresses", "1", "0 0 0 3 1", "1 1.5\n5.0", {block(5.0F, -8, step_line(5))}},
      {"unit 4: the length and the stress label", "Stresses", "4", "0 0 0 0 0", "1 1.5\n5.0",
       {block(5.0F, 7, step_line(5), 3, label_block(2, " m"), label_block(7, "KPa    "))}},
      {"stage lines of marker 2", marked_2, "1", "0 0 0 0 0", "3 1.5\n3.0 4.0 2.0",
       {block(3.0F, 7, {"  AFTER EXCAVATION AND LINER INSTALLATION ", lining}),
        block(4.0F, 7, {"  AFTER APPLICATION OF LIVE LOAD ", lining}),
        block(2.0F, 7, {"  IN SITU STRESS CONDITION ", lining})}},
      {"stage lines of marker 1, none at step 5", marked_1, "1", "0 0 0 0 0", "2 1.5\n3.0 5.0",
       {block(3.0F, 7, {"  AFTER EXCAVATION ", lining}), block(5.0F, 7, {lining})}},
      {"step lines without a marker", "Stresses", "1", "0 0 0 0 0", "2 1.5\n3.0 4.0",
       {block(3.0F, 7, step_line(3)), block(4.0F, 7, step_line(4))}},
  };
  for (const StressCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Strings request = {"2", c.title, c.unit, c.steps, c.card_11_3_5, "0"};
    ASSERT_EQ(run_requests(request, deck), 0);
    const auto b = bodies();
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(b.size(), c.blocks.size());
    for (std::size_t k = 0; k < b.size(); ++k) EXPECT_EQ(b[k], c.blocks[k].records()) << "block " << k + 1;
  }
}

// The body of a deformed-shape plot of the members deck.
struct ShapeBody {
  int IUNIT = 1;
  float s = 5.0F;
  float factor = 2.0F;
  // The entry records as written, not as read: ITYPE 2 appears as 3, and the ITYPE 1 entries come
  // first whatever their order in the request.
  Strings entries{};
  Strings label{};  // the label block, written twice
  // Only a starting value: the test below replaces it for each block, because the line depends on
  // the step.
  Strings step_and_title = step_line(5, "Shape");

  Strings records() const {
    Strings b = {record_of("(2I5,2F10.2,2I5)", {3, IUNIT, s, factor, 1, 2}), "  DEFORMED SHAPE ",
                 record_of("(10(1X,I6))", {0, 6, 2}), record_of("(7F10.2)", {0.7, 1.7, 0.0, 0.0, 3.2, 4.8, 0.0}),
                 record_of("(2F10.2,2I5)", {0.0, 1.0, 0, 1})};
    append(b, entries);
    // Follows the entries in every body, and stands alone when the request has none.
    b.push_back("    0    0    0");
    append(b, label_item(1, IUNIT, 3.8, label));
    append(b, label_item(2, IUNIT, 2.2, label));
    b.push_back("    3");
    b.push_back(record_of("(I5,2F10.2)", {1, 5.0, 5.4}));
    b.push_back("    5");
    b.push_back(small_scale);
    b.push_back("  DEFORMED SHAPE ");
    append(b, step_and_title);
    b.push_back("    6");
    b.push_back(record_of("(7F10.2)", {0.0, 0.0, 7.0, 7.0}));
    return b;
  }
};

struct ShapeCase {
  const char* name;
  Strings request;  // after card 11.1
  // The steps expected to give a block, in file order; they can be fewer than the steps in the
  // request.
  std::vector<float> steps;
  ShapeBody body;
};

TEST_F(MeshPlots, RecordsOfTheDeformedShapePlot) {
  // An entry head "1 6" becomes "1 1 6": type, a flag that v is not 0, and v. The third value of
  // an ITYPE 1 card drops by one, 4 to 3 and 1 to 0. The first step decides on checking: after 0.0
  // the steps 7.0 and 5.0 both give blocks, while "5.0 7.0 0.0" keeps only 5.0. "0 0" ends the
  // entries.
  const std::vector<ShapeCase> cases = {
      {"an entry of ITYPE 1: the third value lowered",
       {"Shape", "1", "1 2.0", "5.0", "1 0", "1 10 4 2 3", "0 0"},
       {5.0F},
       {.entries = {"      1      0      0 ", "      1     10      3      2      3 "}}},
      {"an entry of ITYPE 1 with v set",
       {"Shape", "1", "1 2.0", "5.0", "1 6", "2 20 1 0 0", "0 0"},
       {5.0F},
       {.entries = {"      1      1      6 ", "      2     20      0      0      0 "}}},
      {"ITYPE 2 before ITYPE 1 is written after it",
       {"Shape", "1", "1 2.0", "5.0", "2 0", "    12 ", "1 2 3 4 5 6 7 8 9 10", "11 12", "1 0", "1 10 4 2 3", "0 0"},
       {5.0F},
       {.entries = {"      1      0      0 ", "      1     10      3      2      3 ", "      3      0      0 ",
                    "     12 ", "      1      2      3      4      5      6      7      8      9     10",
                    "     11     12 "}}},
      {"an empty list of ITYPE 2", {"Shape", "1", "1 2.0", "5.0", "2 3", "0", "", "0 0"}, {5.0F},
       {.entries = {"      3      1      3 ", "      0 ", " "}}},
      {"unit 3: the label twice", {"Shape", "3", "4", "mmxx", "1 2.0", "5.0", "0 0"}, {5.0F},
       {.IUNIT = 3, .label = label_block(4, "mmxx")}},
      {"unit 4: the length label twice", {"Shape", "4", "1 2.0", "5.0", "0 0"}, {5.0F},
       {.IUNIT = 3, .label = label_block(2, " m")}},
      {"a first step 0.0 keeps every step unchecked", {"Shape", "1", "3 2.0", "0.0 7.0 5.0", "0 0"},
       {0.0F, 7.0F, 5.0F}, {}},
      {"a first step 5.0 checks every step", {"Shape", "1", "3 2.0", "5.0 7.0 0.0", "0 0"}, {5.0F}, {}},
      {"no stage line at step 2", {"$MODIFIEDLABL1$Shape", "1", "3 2.0", "0.0 2.0 3.0", "0 0"}, {0.0F, 2.0F, 3.0F},
       {}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Strings request = {"3"};
    append(request, c.request);
    CheckedDeck deck = kolv::test::members_deck();
    ASSERT_EQ(run_requests(request, deck), 0);
    const auto b = bodies();
    ASSERT_EQ(b.size(), c.steps.size());
    for (std::size_t k = 0; k < b.size(); ++k) {
      // A copy for each block, as the step and its title lines change while the other fields of
      // the case stay.
      ShapeBody e = c.body;
      e.s = c.steps[k];
      // True only if the title begins with the marker, as rfind from position 0 can match nowhere
      // else.
      if (c.request.front().rfind("$MODIFIEDLABL1$", 0) == 0) {
        e.step_and_title = {padded("Shape", 65)};
        // Among the steps 0, 2 and 3 of the marked case only 3 has a stage line. The exact
        // comparison holds because 3.0 has an exact float value.
        if (e.s == 3.0F) e.step_and_title.insert(e.step_and_title.begin(), "  AFTER EXCAVATION ");
      } else {
        e.step_and_title = step_line(static_cast<int>(e.s), "Shape");
      }
      EXPECT_EQ(b[k], e.records()) << "block " << k + 1;
    }
  }
}

TEST_F(MeshPlots, DeformedShapeEntryOfAnotherTypeStopsTheRun) {
  // The entry "1 0" with its card is valid and comes first, yet the type 4 behind it ends the
  // whole run.
  ASSERT_EQ(run_requests({"3", "Shape", "1", "1 2.0", "5.0", "1 0", "1 10 4 2 3", "4 0", "0 0"}), 100);
  expect_input_error("  IPLOT = 4  IS NOT AVAILABLE");
  EXPECT_EQ(file("KVQ7DT.DAT").end()[-2], " ************ ERROR IN THE USER INPUT *************");
  // The request is read before its first plot block.
  EXPECT_FALSE(std::filesystem::exists(plot_path()));
}

}  // namespace
