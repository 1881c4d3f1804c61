// Chapter 11 of the reader on tiny post files: the stop codes of the plot requests with their message
// lines, and the echo records of the seven plot types line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "reader_fixture.hpp"

namespace {

using kolv::test::base_data;
using kolv::test::lines_of;
using kolv::test::ReaderDeck;
using kolv::test::TempProject;

// The text is compared exactly, so the leading blank and the run of asterisks count. It stands
// after the echo of the refused card and before the message. Where a post file just ends there is
// no refused card to echo, and the expected lines may start with this one.
const std::string header = " ************* ERROR IN THE USER INPUT **************";

// Fills a text line with blanks to a fixed width, the form in which optional-plot lines and stress
// unit labels are echoed. "  second" has 8 characters, so with width 132 it gains 124 blanks. A
// text longer than the width is cut, because resize works both ways.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// One post file that the reader must refuse. The text usually stops at the refused card, so the
// card under test is the last thing read.
struct StopCase {
  const char* name;
  std::string post;
  int code;
  std::vector<std::string> last_lines;  // the echo record of the card and the message lines
};

// Each case adds its post file to the same base deck and checks the returned code together with
// the closing lines of the output. The expected echo comes before the header because a card is
// echoed before its value is refused.
TEST_F(ReaderDeck, StopCodesOfThePlotRequests) {
  // These openings carry a plot request up to the first card that is special to its type: type,
  // title, IUNIT 1, a step card asking for one value, and that value, 5. IUNIT 1 takes no label
  // cards, so the next card is 11.5.5 here, 11.6.5 for the truss and 11.7.5 for the contour.
  const std::string beam = "4\nT\n1\n1 0.0\n5\n";
  const std::string truss = "5\nT\n1\n1 0.0\n5\n";
  const std::string contour = "6\nT\n1\n1 0.0\n5\n";
  // This type has a unit label in place of an IUNIT number, so the text after the prefix is read
  // as card 11.8.3.
  const std::string stress_state = "7\nT\nlabel\n";
  // Builds the usual four closing lines. The group is passed with its trailing blanks, which
  // differ between cards ("11.1 " has one, "11.2.4  " two), and nothing is trimmed.
  const auto lines = [](const char* echo, const char* group, const char* detail) {
    return std::vector<std::string>{echo, header, std::string("  ERROR IN CARD GROUP ") + group, detail};
  };
  // Many limits are tried just outside their range, while the tests below use the values just
  // inside: NBTS 10 is refused and 9 accepted, NCTS 30 refused and 29 accepted, NBGROUP 331
  // refused and 330 accepted. The echo of NUMNEL 11 is -11 because the count is written with its
  // sign turned, as 3 becomes -3 in the stress-state echo.
  const std::vector<StopCase> cases = {
      {"NPTYPE 8", "8", 1101, lines("    8 ", "11.1 ", " NPTYPE =     8 is not available ")},
      {"NPTYPE -1", "-1", 1101, lines("   -1 ", "11.1 ", " NPTYPE =    -1 is not available ")},
      {"card 11.1 of four values", "1 0 0 0", 300, {" Card Group No: 11.1        requires     3 data entry"}},
      {"mesh IUNIT 0", "1\nT\n0", 1121, lines("    0 ", "11.2.2 ", " IUNIT =     0 is not available ")},
      {"mesh IUNIT 5", "1\nT\n5", 1121, lines("    5 ", "11.2.2 ", " IUNIT =     5 is not available ")},
      {"IMODE 5", "1\nT\n1\n5", 1124, lines("    5 ", "11.2.4  ", " IMODE =     5 is not available ")},
      {"label length 81", "1\nT\n3\n81", 100, lines("   81 ", "11.2.3 ", "  The label length is greater than 80 ")},
      {"principal IUNIT", "2\nT\n0", 1131, lines("    0 ", "11.3.2 ", " IUNIT =     0 is not available ")},
      {"principal NLSTEP 0", "2\nT\n1\n0 1.0", 1134,
       lines("    0  0.100000000E+01 ", "11.3.4 ", "  NLSTEP is less than 1 ")},
      {"principal NLSTEP 5001", "2\nT\n1\n5001 1.0", 100,
       lines(" 5001  0.100000000E+01 ", "11.3.4 ", "  NLSTEP is greater than 5000 ")},
      {"principal list of 5001", "2\nT\n1\n1 1.0\n5\n0 0 0 0 0\n5001", 100,
       lines(" 5001 ", "11.3.7 ", "  The count is greater than 5000 ")},
      {"deformed IUNIT", "3\nT\n7", 1141, lines("    7 ", "11.4.2 ", " IUNIT =     7 is not available ")},
      {"deformed NLSTEP", "3\nT\n1\n-2 0.0", 1144, lines("   -2  0.000000000E+00 ", "11.4.4 ", "  NLSTEP is less than 1 ")},
      {"ITYPE 3", "3\nT\n1\n1 0.0\n5\n3 0", 1145, {"    3     0 ", header, " ITYPE =     3 is not available "}},
      {"card 11.4.5-1 of one value", "3\nT\n1\n1 0.0\n5\n0", 300,
       {" Card Group No: 11.4.5-1    requires     2 data entry"}},
      {"beam IUNIT", "4\nT\n0", 1152, lines("    0 ", "11.5.2 ", " IUNIT =     0 is not available ")},
      {"beam NLSTEP", "4\nT\n1\n0 0", 1154, lines("    0  0.000000000E+00 ", "11.5.4 ", "  NLSTEP is less than 1 ")},
      {"NBTS 0", beam + "0", 1155, lines("    0 ", "11.5.5 ", " NBTS =     0 is not available ")},
      {"NBTS 10", beam + "10", 1155, lines("   10 ", "11.5.5 ", " NBTS =    10 is not available ")},
      {"NBGROUP 0", beam + "9\n0", 1156, lines("    0 ", "11.5.6 ", "  NBGROUP is less than 1 ")},
      {"NBGROUP 331", beam + "1\n331", 1156, lines("  331 ", "11.5.6 ", "  NBGROUP is greater than 330 ")},
      {"NBLIST 2", beam + "1\n1\n2", 11571, lines("    2 ", "11.5.7.1 ", " NBLIST =     2 is not available ")},
      {"MBEAM 0", beam + "1\n1\n1\n0", 11573, lines("    0 ", "11.5.7.3 ", "  MBEAM is less than 1 ")},
      {"MBEAM 331", beam + "1\n1\n-1\n331", 11573, lines("  331 ", "11.5.7.3 ", "  MBEAM is greater than 330 ")},
      {"truss IUNIT", "5\nT\n9", 1162, lines("    9 ", "11.6.2 ", " IUNIT =     9 is not available ")},
      {"truss NLSTEP", "5\nT\n1\n0 0", 1164, lines("    0  0.000000000E+00 ", "11.6.4 ", "  NLSTEP is less than 1 ")},
      {"NTTS 0", truss + "0", 1165, lines("    0 ", "11.6.5 ", " NTTS =     0 is not available ")},
      {"NTTS 4", truss + "4", 1165, lines("    4 ", "11.6.5 ", " NTTS =     4 is not available ")},
      {"NTGROUP 0", truss + "1\n0", 1166, lines("    0 ", "11.6.6 ", "  NTGROUP is less than 1 ")},
      {"NTGROUP 331", truss + "1\n331", 1166, lines("  331 ", "11.6.6 ", "  NTGROUP is greater than 330 ")},
      {"NTLIST 2", truss + "1\n1\n2", 1167, lines("    2 ", "11.6.7.1 ", " NTLIST =     2 is not available ")},
      {"MTRUS 0", truss + "1\n1\n1\n0", 11673, lines("    0 ", "11.6.7.3 ", "  MTRUS is less than 1 ")},
      {"MTRUS 331", truss + "1\n1\n1\n331", 11673, lines("  331 ", "11.6.7.3 ", "  MTRUS is greater than 330 ")},
      {"contour IUNIT", "6\nT\n-1", 1172, lines("   -1 ", "11.7.2 ", " IUNIT =    -1 is not available ")},
      {"contour NLSTEP", "6\nT\n1\n0 0", 1174, lines("    0  0.000000000E+00 ", "11.7.4 ", "  NLSTEP is less than 1 ")},
      {"NCTS 1", contour + "1", 1175, lines("    1 ", "11.7.5 ", " NCTS =     1 is not available ")},
      {"NCTS 30", contour + "30", 1175, lines("   30 ", "11.7.5 ", " NCTS =    30 is not available ")},
      {"negative count of 11.7.7", contour + "2\n0 0 0 0 0 0\n-1", 1177,
       lines("   -1 ", "11.7.7 ", "  The count is less than 0 ")},
      {"stress-state NLSTEP 0", stress_state + "0", 1183,
       lines("    0  0.000000000E+00 ", "11.8.3 ", "  NLSTEP should be greater than 0 and less than 11 ")},
      {"stress-state NLSTEP 11", stress_state + "11", 1183,
       lines("   11  0.000000000E+00 ", "11.8.3 ", "  NLSTEP should be greater than 0 and less than 11 ")},
      {"NUMNEL 0", stress_state + "1\n5\n0", 1184,
       lines("    0 ", "11.8.4 ", "  NUMNEL should be greater than 0 and less than 11 ")},
      {"NUMNEL 11", stress_state + "1\n5\n11", 1184,
       lines("  -11 ", "11.8.4 ", "  NUMNEL should be greater than 0 and less than 11 ")},
      {"post file ending in a request", "1\nT", 300, {header, "  ERROR IN CARD GROUP 11.2.2", "  End of file"}},
      {"post file ending in a title", "2", 300, {header, "  ERROR IN CARD GROUP 11.3.1", "  End of file"}},
      {"post file ending after a mesh plot", "1\nT\n1\n0\n0", 300, {header, "  ERROR IN CARD GROUP 11.1"}},
      {"optional-plot block ending early", "1\nT\n1\n0\n0\n $ADDEDOPTIONALPLOT$\n3\nline 1", 300,
       {"  ERROR IN CARD GROUP 11.2 OPTIONAL PLOT"}},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    post(c.post);
    // The cases share one project directory, so a message file left by an earlier case could
    // otherwise be taken for the one of this run. Removing a file that isn't there is no error,
    // which covers the first round.
    std::filesystem::remove(project.work() / "MESSAGE.INP");
    // A failed expectation lets the loop go on, so one wrong code doesn't hide the remaining
    // cases.
    EXPECT_EQ(run(base_data()), c.code);
    expect_input_error(c.last_lines);
    // ITYPE has its own message form, without a card group line, and for it the first line of
    // MESSAGE.INP is checked too.
    if (c.code == 1145) {
      EXPECT_EQ(lines_of(TempProject::read(project.work() / "MESSAGE.INP"))[0], " 2");
    }
  }
}

// The records of each plot type, written by hand from the layouts (integers I5, element lists
// 1X,I6, reals in the checked deck's read-back form E16.9, text lines as given).
struct EchoCase {
  const char* name;
  std::string post;  // the plot requests, without the closing cards
  // A stress-state request is echoed in the layout of a contour plot, with records its input
  // doesn't hold: the label length (5 for "kN/m2"), the kind 29 and a card of zeros. An empty unit
  // line yields " (StressUnit) " with length 13.
  std::vector<std::string> records;
};

TEST_F(ReaderDeck, EchoRecordsOfTheSevenPlotTypes) {
  // The inputs are uneven on purpose. Integers drop their fraction (3.9 gives 3, -0.5 gives 0),
  // surplus values on a card vanish ("1 2 3" gives 1), and a title of 100 characters is cut to 80.
  // A label is cut to its stated length, so "Meters and more" with 5 gives "Meter"; length 0 gives
  // one blank and -2 an empty record, yet the label line is still consumed.
  const std::vector<EchoCase> cases = {
      {"mesh plots",
       "1 2 3\nMesh of the block\n3.9\n5\nMeters and more\n4\n2\n1 2 3 4\n5,6,7,8.9\n $ADDEDOPTIONALPLOT$\n2\n"
       "first optional line\n  second   \n"
       "1\n \n3\n0\nany label\n-3\n-0.5\n"
       "1\nT3\n3\n-2\nlabel dropped\n1\n0\n $ADDEDOPTIONALPLOT$\n0\n"
       "1\n" + std::string(100, 'x') + "\n2\n0\n0",
       {"    1 ", "Mesh of the block", "    3 ", "    5 ", "Meter", "    4 ", "    2 ", "    1     2     3     4 ",
        "    5     6     7     8 ", " $ADDEDOPTIONALPLOT$", "    2 ", padded("first optional line", 132),
        padded("  second", 132), "    1 ", " ", "    3 ", "    0 ", " ", "   -3 ", "    0 ", "    1 ", "T3", "    3 ",
        "   -2 ", "", "    1 ", "    0 ", " $ADDEDOPTIONALPLOT$", "    0 ", "    1 ", std::string(80, 'x'), "    2 ",
        "    0 ", "    0 "}},
      {"principal-stress plot",
       "2\nPrincipal stresses\n3\n4\nkPa-units\n2\nMPa\n12 0.5\n1 2 3 4 5 6 7 8 9 10\n11\n12\n1 0 0 0 0\n4 3 2 1\n3\n7 8 9",
       {"    2 ", "Principal stresses", "    3 ", "    4 ", "kPa-", "    2 ", "MP", "   12  0.500000000E+00 ",
        " 0.100000000E+01  0.200000000E+01  0.300000000E+01  0.400000000E+01  0.500000000E+01  0.600000000E+01 "
        " 0.700000000E+01  0.800000000E+01  0.900000000E+01  0.100000000E+02 ",
        " 0.110000000E+02  0.120000000E+02 ", "    1     0     0     0     0 ", "    4     3     2     1 ", "    3 ",
        "      7      8      9 "}},
      {"deformed-shape plot",
       "3\nDeformed\n1\n2 1.0\n5 10\n1 0\n1 2 3 4 5\n2 7\n3\n11 12 13\n2 0\n0\nthis line is dropped\n0 0",
       {"    3 ", "Deformed", "    1 ", "    2  0.100000000E+01 ", " 0.500000000E+01  0.100000000E+02 ", "    1     0 ",
        "    1     2     3     4     5 ", "    2     7 ", "    3 ", "   11    12    13 ", "    2     0 ", "    0 ", "",
        "    0     0 "}},
      {"beam plot", "4\nBeam\n2\n1 0.0\n0.0\n9\n2\n0\n3 5\n-1\n3\n21 22 23\n2\n31 32",
       {"    4 ", "Beam", "    2 ", "    1  0.000000000E+00 ", " 0.000000000E+00 ", "    9 ", "    2 ", "    0 ",
        "    3     5 ", "   -1 ", "    3 ", "   21    22    23 ", "    2 ", "     31     32 "}},
      {"truss plot", "5\nTruss\n1\n1 0.0\n2.0\n3\n1\n1\n2\n40\n41\n0",
       {"    5 ", "Truss", "    1 ", "    1  0.000000000E+00 ", " 0.200000000E+01 ", "    3 ", "    1 ", "    1 ",
        "    2 ", "   40    41 ", "    0 "}},
      {"contour plot", "6\nContours\n4\n1 2.5\n20\n29\n1.5 2 3 4 0.25 0.75\n1\n1 2 3 4\n0",
       {"    6 ", "Contours", "    4 ", "    1  0.250000000E+01 ", " 0.200000000E+02 ", "   29 ",
        " 0.150000000E+01     2     3     4  0.250000000E+00  0.750000000E+00 ", "    1 ", "    1     2     3     4 ",
        "    0 "}},
      {"stress-state plots", "7\nStress states\nkN/m2\n2\n3 4\n3\n5 6 7\n7\nT\n\n1\n8\n1\n9",
       {"    7 ", "Stress states", "    3 ", "    3 ", "  M ", "    5 ", padded("kN/m2", 132), "    2  0.000000000E+00 ",
        " 0.300000000E+01  0.400000000E+01 ", "   29 ",
        " 0.000000000E+00     0     0     0  0.000000000E+00  0.000000000E+00 ", "   -3 ", "      5      6      7 ",
        "    0 ", "    7 ", "T", "    3 ", "    3 ", "  M ", "   13 ", " (StressUnit) ", "    1  0.000000000E+00 ",
        " 0.800000000E+01 ", "   29 ", " 0.000000000E+00     0     0     0  0.000000000E+00  0.000000000E+00 ",
        "   -1 ", "      9 ", "    0 "}},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeros at the end of a case belong to its plot: the last mesh plot reads 2, 0, 0 as IUNIT,
    // IMODE and a count. The closing zeros must therefore be added after them.
    post(c.post + "\n0\n0");
    ASSERT_EQ(run(base_data()), 0);
    std::vector<std::string> expected = c.records;
    expected.insert(expected.end(), {"    0 ", "    0 "});  // the closing cards 11.1 and 12.1
    // The whole list is compared, so a surplus or missing record fails as well as a wrong one.
    EXPECT_EQ(post_records(), expected);
    const auto flags = lines_of(TempProject::read(project.work() / "PLOTI.DAT"));
    // The file must hold this single record, the same for each plot type.
    EXPECT_EQ(flags, std::vector<std::string>{"    1     1    -1     0    -1     0     1     1 "});
  }
}

// 330 is the upper limit both for the number of groups and for the members listed in one group,
// and this request reaches both at once.
TEST_F(ReaderDeck, LargestGroupsOfBeamAndTrussPlotsAreAccepted) {
  for (const char* type : {"4", "5"}) {
    SCOPED_TRACE(type);
    std::string text = std::string(type) + "\nT\n1\n1 0.0\n5\n1\n330\n";
    // Groups 1 to 329 use list choice 0, which takes one card of two numbers and so gives two
    // records each.
    for (int g = 1; g < 330; ++g) text += "0\n1 2\n";
    text += "1\n330\n";
    // Ten numbers go on a line, making 33 lines. Since 330 is a multiple of ten, the last line is
    // ended and the zeros that follow start on their own.
    for (int m = 1; m <= 330; ++m) text += std::to_string(m) + (m % 10 == 0 ? "\n" : " ");
    // The first zero is the empty counted list that ends the plot; the other two are the closing
    // cards.
    post(text + "0\n0\n0");
    ASSERT_EQ(run(base_data()), 0) << checked().back();
    const auto records = post_records();
    // Type, title, IUNIT, step card and list, plot kinds, groups, 329 groups of two records, the last
    // group's two records and its 330 members in 33 records, the counted list, the closing cards.
    EXPECT_EQ(records.size(), 7U + 2U * 329U + 2U + 33U + 3U);
  }
}

}  // namespace
