// The contour plot and the stress-state plot of "..\Plot2d.dat": their plot bodies record by record,
// the contour-kind table, the stress-state request as the reader echoes it, and the error of a
// contour kind outside the table.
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

// The body of a contour plot of the members deck (six nodes, two continuum elements, rule order 2).
struct ContourBody {
  // The defaults are the body expected for kind 2, unit 1, factor 1.0, step 5.0, zero settings and
  // no ranges or lists, so a test sets just the fields that differ. Keep the field order: the
  // cases use designated initializers, which C++ accepts only in declaration order.
  int IUNIT = 1;
  float s = 5.0F;
  // Second value of the step-count card: "1 1.0" gives 1.0 here and "1 0.0" gives 0.0.
  float factor = 1.0F;
  // Written with 10 added, so kind 2 appears as 12 in the third record.
  int NCTS = 2;
  // Length of the counted list: the cards "3" and "1 2 2" give 3. A list of elements with a
  // negative count leaves it 0.
  int N = 0;
  Strings stress_unit{};  // record 7, of a stress-state plot
  // A header and its records. The header holds 1 for ranges or 2 for listed elements, then the
  // number of entries; both are 0 when nothing is selected. Two range cards can make three
  // entries: "1 4 1 2" gives the pairs 1 -4 and 2 -4, and "7 5 0 1" gives 7 -5.
  Strings elements = {"    0    0"};
  Strings numbers{};
  // The six settings in free form, without trailing zeros: the card "2.5 1 -3 1 0.125 7.0" comes
  // out as " 2.5 1 -3 1 0.125 7".
  std::string settings = " 0 0 0 0 0 0";
  // Stays empty for units 1, 2 and 6; units 3 and 4 both appear as IUNIT 3 and need a label block
  // here.
  Strings label_1{};
  bool legend = true;
  std::string scale = small_scale;
  std::string title = "Contours of Normal XX Stress ";
  Strings step_and_title = {" AT LOAD STEP =     5", padded("Contours", 80)};

  // Puts the records in file order. The tests compare whole vectors, so one extra or misplaced
  // record fails the comparison; the optional blocks add nothing when they are empty.
  Strings records() const {
    Strings b = {record_of("(2I5,2F10.2,2I5)", {2, IUNIT, s, factor, 1, 2}), "  CONTOURING CONTINUUM DATA    ",
                 record_of("(10(1X,I6))", {NCTS + 10, 6, 2, 2, 2, 4, 2}),
                 record_of("(7F10.2)", {0.3, 1.1, 0.0, 0.0, 4.2, 5.5, 0.0}),
                 record_of("(F10.2,3I5,2F10.2)", {0.0, N, 0, 0, 0.2, 0.4})};
    append(b, stress_unit);
    append(b, elements);
    append(b, numbers);
    b.push_back(settings);
    append(b, label_item(1, IUNIT, 0.9, label_1));
    // The legend comes or goes as one block of five records.
    if (legend) append(b, {"    5", record_of("(7F10.2)", {2.2, 2.8}), "    ", " COMPRESSION", " (POSITIVE)"});
    b.push_back("    9");
    b.push_back(record_of("(7F10.2)", {5.05, 2.0}));
    b.push_back("    5");
    b.push_back(scale);
    b.push_back(title);
    append(b, step_and_title);
    b.push_back("    6");
    b.push_back(record_of("(7F10.2)", {0.0, 0.0, 7.0, 7.0}));
    return b;
  }
};

struct ContourCase {
  const char* name;
  // Line breaks inside the string separate cards. Unit 3 is followed by two labels, each a length
  // and then its text: "3\n2\nkN\n4\nkPa!" gives "kN" with 2 characters and "kPa!" with 4.
  std::string unit;  // the unit card and its label records
  std::string NCTS;
  std::string settings;
  // The number of ranges and their cards, then the length of the list and its numbers; two zeros
  // select nothing.
  Strings ranges_and_lists;
  ContourBody body;
};

using ContourPlots = kolv::test::PlotProject;

TEST_F(ContourPlots, RecordsOfTheContourPlot) {
  const std::string stress_title = "Contours of Normal XX Stress ";
  // With unit 4 the stress label "(KPa)" follows the title of kind 2. With unit 3 the first label
  // "kN" gets its block, but the second label "kPa!" appears nowhere in the expected body.
  const std::vector<ContourCase> cases = {
      {"kind 2 with unit 4: the bracketed stress label after the title", "4", "2", "0.0 0 0 0 0.0 0.0", {"0", "0"},
       {.IUNIT = 3, .label_1 = label_block(2, " m"), .title = stress_title + "(KPa)    "}},
      {"kind 2 with unit 1: the title alone", "1", "2", "0.0 0 0 0 0.0 0.0", {"0", "0"}, {}},
      {"kind 5 writes no compression legend", "1", "5", "0.0 0 0 0 0.0 0.0", {"0", "0"},
       {.NCTS = 5, .legend = false, .title = "Contours of Shear XY Stress "}},
      {"kind 15: a free-format title", "4", "15", "0.0 0 0 0 0.0 0.0", {"0", "0"},
       {.IUNIT = 3, .NCTS = 15, .label_1 = label_block(2, " m"), .title = " Contours of Normal XX Strain "}},
      {"kind 28 with unit 3", "3\n2\nkN\n4\nkPa!", "28", "0.0 0 0 0 0.0 0.0", {"0", "0"},
       {.IUNIT = 3, .NCTS = 28, .label_1 = label_block(2, "kN"), .title = "Contours of Minor Principal Stress "}},
      {"setting I4 set: the scale to 6.00", "1", "2", "2.5 1 -3 1 0.125 7.0", {"0", "0"},
       {.settings = " 2.5 1 -3 1 0.125 7", .scale = "       .00      6.00          "}},
      {"ranges and a counted list", "1", "2", "0.0 0 0 0 0.0 0.0", {"2", "1 4 1 2", "7 5 0 1", "3", "1 2 2"},
       {.N = 3,
        .elements = {"      1      3 ", "      1     -4", "      2     -4", "      7     -5"},
        .numbers = {"      1      2      2 "}}},
  };
  for (const ContourCase& c : cases) {
    SCOPED_TRACE(c.name);
    Strings request = {"6", "Contours", c.unit, "1 1.0", "5.0", c.NCTS, c.settings};
    append(request, c.ranges_and_lists);
    ASSERT_EQ(run_requests(request, kolv::test::members_deck()), 0);
    const auto b = bodies();
    // Must stay an assertion that ends the test, because b[0] does not exist when no plot was
    // written.
    ASSERT_EQ(b.size(), 1U);
    EXPECT_EQ(b[0], c.body.records());
  }
}

// Every contour kind: its title, its form and its legend.
TEST_F(ContourPlots, ContourKindTable) {
  const struct {
    int NCTS;
    const char* title;
    // A formatted title starts in the first column and takes the stress label: "Contours of Normal
    // XX Stress (KPa)    ". A free-format title gets a leading blank and no label: " Contours of
    // Normal XX Strain ".
    bool formatted;
    bool legend;
  } kinds[] = {
      {2, "Contours of Normal XX Stress ", true, true},
      {3, "Contours of Normal YY Stress ", true, true},
      {4, "Contours of Normal ZZ Stress ", true, true},
      {5, "Contours of Shear XY Stress ", true, false},
      {6, "Contours of Shear YZ Stress ", true, false},
      {7, "Contours of Shear XZ Stress ", true, false},
      {8, "Contours of Mean Pressure ", true, true},
      {9, "Contours of Fluid Pressure ", true, true},
      {10, "Contours of Normal XX Total Stress ", true, true},
      {11, "Contours of Normal YY Total Stress ", true, true},
      {12, "Contours of Normal ZZ Total Stress ", true, false},
      {13, "Contours of Total Mean Pressure ", true, true},
      {14, "Contours of Deviatoric Stress ", true, true},
      {15, "Contours of Normal XX Strain ", false, true},
      {16, "Contours of Normal YY Strain ", false, true},
      {17, "Contours of Normal ZZ Strain ", false, true},
      {18, "Contours of Shear XY Strain ", false, false},
      {19, "Contours of Shear YZ Strain ", false, false},
      {20, "Contours of Shear XZ Strain ", false, false},
      {21, "Contours of Volumetric Strain ", false, true},
      {22, "Contours of Octahedral Shear Strain ", false, false},
      {23, "Contours of Octahedral Shear Stress ", true, false},
      {24, "Contours of Safety Factor ", false, false},
      {25, "Contours of Yield Flag ", false, false},
      {26, "Contours of Major Principal Stress ", true, true},
      {27, "Contours of Intermediate Principal Stress ", true, true},
      {28, "Contours of Minor Principal Stress ", true, true},
  };
  // All kinds in one post file, one request each; unit 4 puts the stress label behind a formatted
  // title.
  Strings requests;
  for (const auto& k : kinds) {
    // The two closing zeros complete each request, so the next "6" is read as the start of a new
    // one.
    append(requests, {"6", "Contours", "4", "1 1.0", "5.0", std::to_string(k.NCTS), "0.0 0 0 0 0.0 0.0", "0", "0"});
  }
  ASSERT_EQ(run_requests(requests, kolv::test::members_deck()), 0);
  const auto b = bodies();
  // Bodies are matched to kinds by position, so the counts must agree before the loop indexes
  // both.
  ASSERT_EQ(b.size(), std::size(kinds));
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    const auto& k = kinds[i];
    SCOPED_TRACE(k.NCTS);
    ContourBody e;
    e.IUNIT = 3;
    e.NCTS = k.NCTS;
    e.label_1 = label_block(2, " m");
    e.legend = k.legend;
    e.title = k.formatted ? std::string(k.title) + "(KPa)    " : std::string(" ") + k.title;
    EXPECT_EQ(b[i], e.records());
  }
}

// The stress-state request as the reader echoes it: unit 3, the first label " M " from a free-format
// record, the second label from the label line, kind 29 with settings 0, a list of elements.
TEST_F(ContourPlots, StressStateRequestAsTheReaderWritesIt) {
  CheckedDeck deck = kolv::test::members_deck();
  deck.card_3_1_1 = "1 20 1 0 1.0E-5";
  // The cards in order: plot type, title with its marker, unit, both labels with their lengths,
  // number of steps and factor, the steps, kind, settings, the element list and an empty second
  // list. The count -3 announces three listed elements instead of ranges.
  const Strings request = {"7",
                           "$MODIFIEDLABL1$State",
                           "    3 ",
                           "    3 ",
                           "  M ",
                           "    9 ",
                           padded("Stress kN", 132),
                           "    2  0.00000E+00 ",
                           " 0.20000E+01  0.30000E+01 ",
                           "   29 ",
                           " 0.00000E+00     0     0     0  0.00000E+00  0.00000E+00 ",
                           "   -3 ",
                           "      1      2      1 ",
                           "    0 "};
  ASSERT_EQ(run_requests(request, deck), 0);
  const auto b = bodies();
  // One request makes one body for each of its steps, 2.0 and 3.0.
  ASSERT_EQ(b.size(), 2U);
  for (std::size_t k = 0; k < 2; ++k) {
    ContourBody e;
    e.IUNIT = 3;
    e.s = k == 0 ? 2.0F : 3.0F;
    e.factor = 0.0F;
    e.NCTS = 29;
    e.stress_unit = label_block(9, "Stress kN");
    // The header says listed elements, three of them. Element 1 is named twice and stays twice, in
    // the order given.
    e.elements = {"      2      3 ", "      1      2      1 "};
    e.label_1 = label_block(3, "  M");
    e.title = " Stress State on P-Q and Octahedral Plane ";
    // These two steps have their own wording instead of a step number. The title record is 65 long
    // because the 15 characters of "$MODIFIEDLABL1$" are taken off an 80-character record.
    e.step_and_title = {k == 0 ? "  IN SITU STRESS CONDITION " : "  AFTER EXCAVATION ", padded("State", 65)};
    EXPECT_EQ(b[k], e.records()) << "block " << k + 1;
  }
  // Compares against literal text, so the field widths and the trailing blank are checked without
  // record_of. The first value is kind 29 plus 10.
  EXPECT_EQ(b[0][2], "     39      6      2      2      2      4      2 ");
}

// Record 7 of a stress-state plot by the unit: the unit texts of units 1 and 2, the second label
// for unit 3, "(StressUnit)" for any other.
TEST_F(ContourPlots, StressUnitRecordOfTheStressStatePlot) {
  const struct {
    const char* unit;
    // The unit as the plot file carries it: 4 becomes 3, the others keep their number.
    int IUNIT;
    Strings stress_unit;
    Strings label_1;
  } cases[] = {
      {"1", 1, {"    5", "(psi)"}, {}},
      {"2", 2, {"    8", "(Kg/cm2)"}, {}},
      {"3\n3\n  M \n13\n (StressUnit) ", 3, label_block(13, " (StressUnit)"), label_block(3, "  M")},
      {"4", 3, label_block(1, " "), label_block(2, " m")},
      {"6", 6, {"   12", "(StressUnit)"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    const Strings request = {"7", "Contours", c.unit, "1 0.0", "5.0", "29", "0.0 0 0 0 0.0 0.0", "-1", "2", "0"};
    ASSERT_EQ(run_requests(request, kolv::test::members_deck()), 0);
    const auto b = bodies();
    ASSERT_EQ(b.size(), 1U);
    ContourBody e;
    e.IUNIT = c.IUNIT;
    e.factor = 0.0F;
    e.NCTS = 29;
    e.stress_unit = c.stress_unit;
    e.elements = {"      2      1 ", "      2 "};
    e.label_1 = c.label_1;
    // The title is the same for every unit; the stress unit goes into its own record instead of
    // behind the title.
    e.title = " Stress State on P-Q and Octahedral Plane ";
    EXPECT_EQ(b[0], e.records());
  }
}

TEST_F(ContourPlots, RequestWithoutAResultStepConsumesItsRangesAndLists) {
  // Step 6.0 yields no plot. Its range card "1 1 1 2" and list "1 2" must still be read, or they
  // would be taken for the start of the mesh request that follows.
  const Strings request = {"6", "Contours", "1", "1 1.0", "6.0", "2", "0.0 0 0 0 0.0 0.0", "1", "1 1 1 2",
                           "2", "1 2", "1", "Mesh", "1", "0", "0"};
  ASSERT_EQ(run_requests(request, kolv::test::members_deck()), 0);
  const auto b = bodies();
  ASSERT_EQ(b.size(), 1U);
  // The only body is the mesh plot, which shows that reading resumed at the right card.
  EXPECT_EQ(b[0].at(1), "  FINITE ELEMENT MESH & ELEMENT NUMBER");
}

// A contour kind outside the table stops the run after records 1 to 18 of the first plot block.
TEST_F(ContourPlots, ContourKindOutsideTheTableStopsTheRun) {
  ASSERT_EQ(run_requests({"6", "Contours", "1", "1 1.0", "5.0", "30", "0.0 0 0 0 0.0 0.0", "0", "0"},
                         kolv::test::members_deck()),
            100);
  expect_input_error("  PLEASE CHECK CARD GROUP 11.7.5   ");
  const auto written = file("KVQ7DT.DAT");
  // Counted from the end of the file, so whatever the run wrote earlier does not matter.
  EXPECT_EQ(written.end()[-3], " ************ ERROR IN THE USER INPUT *************");
  EXPECT_EQ(written.end()[-2], "  NCTS =  30  IS NOT AVAILABLE ");
  const auto lines = plot_lines();
  // The banner, "PLTD1.TXT" and records 2 to 18: no label block and no legend.
  ASSERT_EQ(lines.size(), 3U + kolv::test::first_template_lines.size() + 13U);
  // The scale is the last record written; the title, which follows it in a complete body, is never
  // reached.
  EXPECT_EQ(lines.back(), small_scale);
}

}  // namespace
