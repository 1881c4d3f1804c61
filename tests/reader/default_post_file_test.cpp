// The default post file "..\DefaultXY.Pos" record by record with its fixed widths, its comment-free
// copy "DefaultXY.Tmp", when it is written, and the list encoder of the short step forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/status_files.hpp"
#include "reader_fixture.hpp"

namespace {

using kolv::test::base_data;
using kolv::test::lines_of;
using kolv::test::ReaderDeck;
using kolv::test::TempProject;
using kolv::test::unit_file;

// resize cuts as well as fills, so a text longer than the width loses its end. The expected
// records are compared with their trailing blanks, so the chosen width is part of what each test
// checks.
std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}
// The three widths are not interchangeable: the same text padded to 23 and to 40 columns makes two
// different records. ContinuumElementGetsSixBlocksEndingWithTheStressPath counts blocks by that
// difference.
std::string p10(const std::string& t) { return pad(t, 10); }
std::string p23(const std::string& t) { return pad(t, 23); }
std::string p40(const std::string& t) { return pad(t, 40); }

const std::string stars(50, '*');
const std::string rule_equals = "*" + std::string(49, '=');
const std::string rule_dashes = "*" + std::string(49, '-');

// The 17 records before the first banner. Only "    0" has no '*' in column 1, so it is the one
// record of this group that reaches the comment-free copy.
std::vector<std::string> head() {
  return {stars,
          "*                                                *",
          "*         POST FILE: PLOT-2D PLOT                *",
          "*         NPTYPE                                 *",
          "*                                                *",
          stars,
          p10("*"),
          p23("*"),
          rule_equals,
          p23("*"),
          p23("*"),
          p23("* End of PLOT-2D Plot"),
          p23("*"),
          p23("* Card 11.1"),
          p23("*  NPTYPE  IHOR  IVER"),
          p23("    0"),
          p23("*")};
}

// Every record here begins with '*', so a banner adds nothing to the copy. IPTYPE 1 selects the
// element text with card 12.2; another value selects the node text with card 12.3.
std::vector<std::string> banner(int IPTYPE) {
  return {stars,
          "*                                                *",
          "*         POST FILE: PLOT-XY PLOT                *",
          IPTYPE == 1 ? "*         IPTYPE = 1 (CARD 12.2)                 *" : "*         IPTYPE = 2 (CARD 12.3)                 *",
          "*                                                *",
          stars,
          "*                                                *",
          "* Note: For Title and Units,                     *",
          "*       refer to  C:\\KOLV\\ZQ\\ZQDATA\\UNIT.DAT     *",
          p10("*")};
}

// These ten records close the file, and the stress-path test steps back over them with the literal
// 10, which must change if a record is added here. Card 12.1 is 23 columns wide here but 40 in a
// block. The 0 is the only record that goes into the copy.
std::vector<std::string> tail() {
  return {p23("*"), rule_equals, p23("*"), p23("*"), p23("* End of PLOT-XY Plot"), p23("*"), p23("* Card 12.1"),
          p23("*  IPTYPE"), p23("    0"), p23("*")};
}

// The two arguments must be different vectors, because insert may not take a range from the
// container it is growing.
void append(std::vector<std::string>& to, const std::vector<std::string>& records) {
  to.insert(to.end(), records.begin(), records.end());
}

struct DefaultPostFile : ::testing::Test {
  void SetUp() override {
    // Entering the project comes first because MESSAGE.TMP is later opened by its bare mapped
    // name, while the tests read it back through project.work().
    project.enter();
    TempProject::write(project.config() / "MANUAL.DAT", " 0\n");
    // The title given here comes back as the TITLE record that title_lines expects in each block
    // with a time axis, so the two texts must stay the same.
    TempProject::write(project.config() / "UNIT.DAT", unit_file("Test units KN m"));
    r.mesh_name = "..\\t.msh";
    r.data_name = "..\\t.dat";
    r.post_name = "..\\t.pos";
  }
  // Index 0 holds the elements and index 1 the nodes. The counts are stored apart from the
  // vectors, so a test can set a count that differs from the size after this call, as
  // ElementListWithoutEntries does with -1.
  void lists(const std::vector<int>& elements, const std::vector<int>& nodes) {
    r.lists[0] = elements;
    r.lists[1] = nodes;
    r.list_counts[0] = static_cast<int>(elements.size());
    r.list_counts[1] = static_cast<int>(nodes.size());
  }
  // The default post file stands in the project folder beside the user's files; its comment-free
  // copy stands in the work folder.
  std::vector<std::string> pos() { return lines_of(TempProject::read(project.project() / "DefaultXY.Pos")); }
  std::vector<std::string> tmp() { return lines_of(TempProject::read(project.work() / "DefaultXY.Tmp")); }
  bool written() { return std::filesystem::exists(project.project() / "DefaultXY.Pos"); }

  TempProject project;
  // The order of these members matters: the console is built on both streams and the reader on the
  // console, so each must be declared after what it uses. Destruction then runs the other way
  // round.
  std::istringstream in;
  std::ostringstream out;
  kolv::Console console{in, out};
  kolv::Reader r{console};
};

TEST_F(DefaultPostFile, NotWrittenInOtherEditionsOrWithoutHistories) {
  // Both lists have an entry, so in the loop below the edition alone keeps the file from being
  // written.
  lists({5}, {6});
  for (const int edition : {7, 8}) {
    kolv::DEFAULT_XYPLOT(r, edition);
    EXPECT_FALSE(r.default_post);
    EXPECT_FALSE(written());
  }
  // An earlier file stays as it is.
  TempProject::write(project.project() / "DefaultXY.Pos", "earlier\n");
  // With edition 1 and both counts 0, nothing is written. The earlier text must survive, which
  // shows that the file is not even opened and emptied.
  lists({}, {});
  kolv::DEFAULT_XYPLOT(r, 1);
  EXPECT_FALSE(r.default_post);
  EXPECT_EQ(pos(), std::vector<std::string>{"earlier"});
}

TEST_F(DefaultPostFile, ElementListWithoutEntries) {
  lists({}, {});
  // A count of -1 is not 0, so the file is written although there is no element to plot: the
  // element banner appears without a block. The node count stays 0, so no node banner follows.
  r.list_counts[0] = -1;
  kolv::DEFAULT_XYPLOT(r, 1);
  EXPECT_TRUE(r.default_post);
  std::vector<std::string> expected = head();
  append(expected, banner(1));
  append(expected, tail());
  EXPECT_EQ(pos(), expected);
  // One card comes from the head and one from the tail; the banner between them is all comments.
  EXPECT_EQ(tmp(), (std::vector<std::string>{pad("    0", 132), pad("    0", 132)}));
}

// The cards of a block up to card 12.x.5 with its comments, for one element or node.
std::vector<std::string> block_cards(bool element, const char* number, const char* NDPG) {
  // The cards of an element block are numbered 12.2.x and those of a node block 12.3.x. The number
  // and NDPG go in as passed, without padding to 40 columns, because the file holds those records
  // at their bare width.
  const std::string card = element ? "* Card 12.2." : "* Card 12.3.";
  return {p40("*"),
          p40("* Card 12.1"),
          p40("*  IPTYPE"),
          p40(element ? "    1" : "    2"),
          p40(card + "1"),
          p40("*  IPLOT"),
          p40("    0"),
          p40(card + "2"),
          p40(element ? "*  NUMBER OF ELEMENTS" : "*  NUMBER OF NODES"),
          p40("    1"),
          p40(card + "3"),
          p40(element ? "*  ELEMENT NO" : "*  NODE NO"),
          number,
          p40(card + "4"),
          p40("*  NDPG"),
          NDPG,
          p40(card + "5"),
          p40("*  Kx        Ky"),
          p40("*  --        --")};
}

// The title lines of a block with the units KN, m, sec and the closing rule.
std::vector<std::string> title_lines(const std::string& y_label) {
  // The title is 80 columns wide, while the X and Y labels keep their own length. These three
  // records have no '*' in column 1, so each block gives three text cards to the copy.
  return {p40("*  TITLE"), pad("Test units KN m", 80), p40("*  X - LABEL"), " Time (sec)", p40("*  Y - LABEL"), y_label,
          rule_equals};
}

TEST_F(DefaultPostFile, BeamElementAndNodeRecordByRecord) {
  // The kind table starts at element 1, so element 5 is found at index 4.
  r.element_kind[4] = kolv::kind_beam;
  lists({5}, {6});
  kolv::DEFAULT_XYPLOT(r, 1);
  ASSERT_TRUE(r.default_post);

  std::vector<std::string> expected = head();
  append(expected, banner(1));
  // Fibre stresses, four selected.
  append(expected, block_cards(true, "    5", "    4"));
  // Each curve is a heading followed by its Kx and Ky: Kx 1 is the time and Ky the plotted
  // quantity. The stresses take the even numbers 42 to 48, and their four rows must agree with the
  // NDPG of 4 above.
  append(expected, {p40("*"), p40("*  [Beam Element]"), p40("*"), p40("*  TIME      STRESS-FT"), p40("   1         42"),
                    p40("*  TIME      STRESS-RT"), p40("   1         44"), p40("*  TIME      STRESS-RB"),
                    p40("   1         46"), p40("*  TIME      STRESS-FB"), p40("   1         48"), p40("*"),
                    p40("* Card 12.2.6"), p40("*  TMFAC  STFAC  SNFAC"), p40("    1.0    1.0    1.0"),
                    p40("* Card 12.2.7"), rule_dashes});
  append(expected, title_lines(" Stress (KPa)    "));
  // Fibre strains in percent.
  append(expected, block_cards(true, "    5", "    4"));
  // The strains take the odd numbers 41 to 47. SNFAC is 100. here instead of 1.0, which turns the
  // strain into the percent named by the label: 0.02 is plotted as 2.
  append(expected, {p40("*"), p40("*  [Beam Element]"), p40("*"), p40("*  TIME      STRAIN-FT"), p40("   1         41"),
                    p40("*  TIME      STRAIN-RT"), p40("   1         43"), p40("*  TIME      STRAIN-RB"),
                    p40("   1         45"), p40("*  TIME      STRAIN-FB"), p40("   1         47"), p40("*"),
                    p40("* Card 12.2.6"), p40("*  TMFAC  STFAC  SNFAC"), p40("    1.0    1.0    100."),
                    p40("* Card 12.2.7"), rule_dashes});
  append(expected, title_lines(" Strain (%) "));
  // Thrust and shear.
  append(expected, block_cards(true, "    5", "    2"));
  append(expected, {p40("*"), p40("*  [Beam Element]"), p40("*"), p40("*  TIME      THRUST"), p40("   1         35"),
                    p40("*  TIME      SHEAR-Y"), p40("   1         36"), p40("*"), p40("* Card 12.2.6"),
                    p40("*  TMFAC  STFAC  SNFAC"), p40("    1.0    1.0    1.0"), p40("* Card 12.2.7"), rule_dashes});
  append(expected, title_lines(" Force (KN) "));
  // The moment: a menu of one, with no '*' after it.
  append(expected, block_cards(true, "    5", "    1"));
  append(expected, {p40("*"), p40("*  [Beam Element]"), p40("*"), p40("*  TIME      MOMENT-Z"), p40("   1         40"),
                    p40("* Card 12.2.6"), p40("*  TMFAC  STFAC  SNFAC"), p40("    1.0    1.0    1.0"),
                    p40("* Card 12.2.7"), rule_dashes});
  append(expected, title_lines(" Moment (KN-m)  "));

  // The node banner comes once, after the last element block, so the two kinds of definition are
  // not mixed.
  append(expected, banner(2));
  append(expected, block_cards(false, "    6", "    2"));
  // Six quantities are listed but NDPG is 2: the rows of Z-DIS. and of the fluid displacements
  // begin with '*' and are comments. Only quantities 2 and 3 reach the copy. Removing a '*'
  // without raising NDPG would leave more curve rows than the card announces.
  append(expected, {p40("*"), p40("*  [Skeleton Displacement]"), p40("*"), p40("*  TIME      X-DIS."),
                    p40("   1         2"), p40("*  TIME      Y-DIS."), p40("   1         3"), p40("*  TIME      Z-DIS."),
                    p40("*  1         4"), p40("*"), p40("*  [Relative Fluid Displacement]"), p40("*"),
                    p40("*  TIME      R.FL.X-DIS"), p40("*  1         11"), p40("*  TIME      R.FL.Y-DIS"),
                    p40("*  1         12"), p40("*  TIME      R.FL.Z-DIS"), p40("*  1         13"), p40("* Card 12.3.6"),
                    p40("*  TMFAC  SND  SNV  SNA  NC  ANGLE"), p40("    1.0   1.0  1.0  1.0  0   0.0"),
                    p40("* Card 12.3.7"), rule_dashes});
  append(expected, title_lines(" Displacement  m  "));
  append(expected, tail());
  EXPECT_EQ(pos(), expected);

  // The copy: the lines without '*' in column 1, as 132-column records.
  std::vector<std::string> cards;
  // The copy is derived from the expected file instead of being listed a second time. Looking at
  // line[0] needs records that are not empty, which holds for all those built above.
  for (const std::string& line : expected) {
    if (line[0] != '*') cards.push_back(pad(line, 132));
  }
  EXPECT_EQ(tmp(), cards);
}

TEST_F(DefaultPostFile, ContinuumElementGetsSixBlocksEndingWithTheStressPath) {
  // No kind is set for element 12, so it is taken as a continuum element.
  lists({12}, {});
  kolv::DEFAULT_XYPLOT(r, 1);
  const auto file = pos();
  // The comparison includes the trailing blanks, so the 23-column "* Card 12.1" of the tail is not
  // counted and the result is the number of blocks.
  EXPECT_EQ(std::count(file.begin(), file.end(), p40("* Card 12.1")), 6);
  // The copy begins with the closing card 11.1 and the first definition: quantities 2, 3 and 4.
  const auto copy = tmp();
  ASSERT_GE(copy.size(), 9U);
  // In order: card 11.1, then IPTYPE 1, IPLOT 0, one element, element 12, three curves, and the
  // three pairs of time with quantities 2, 3 and 4.
  const std::vector<std::string> first = {"    0", "    1", "    0", "    1", "   12", "    3",
                                          "   1         2", "   1         3", "   1         4"};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(copy[i], pad(first[i], 132)) << i;
  // Curves in the six definitions: 3, 3, 2, 2, 2 and 1.
  std::vector<std::string> counts;
  for (std::size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] == p40("*  NDPG")) counts.push_back(file[i + 1]);
  }
  // The last count is padded to 40 columns and the others are not, because the stress-path block
  // writes its NDPG card at full width.
  EXPECT_EQ(counts, (std::vector<std::string>{"    3", "    3", "    2", "    2", "    2", p40("    1")}));
  // Quantity 23 is named "TAU-COT." in the first two blocks and "TAU-OCT." in the third.
  std::vector<std::string> tau;
  for (const std::string& line : file) {
    if (line.find("TAU-") != std::string::npos) tau.push_back(line);
  }
  EXPECT_EQ(tau, (std::vector<std::string>{p40("*  TIME      TAU-COT."), p40("*  TIME      TAU-COT."),
                                           p40("*  TIME      TAU-OCT.")}));
  // The first block's y label: " Stress " and the nine columns of the stress label.
  const auto y = std::find(file.begin(), file.end(), p40("*  Y - LABEL"));
  ASSERT_NE(y, file.end());
  EXPECT_EQ(*(y + 1), " Stress (KPa)    ");

  // The stress-path block, the last before the tail.
  const std::vector<std::string> stress_path = {
      p40("*"), p40("*"), p40("* Card 12.1"), p40("*  IPTYPE"), p40("    1"), p40("* Card 12.2.1"), p40("*  IPLOT"),
      p40("    1"), p40("* Card 12.2.2"), p40("*  NUMBER OF ELEMENTS"), p40("    1"), p40("* Card 12.2.3"),
      p40("*  ELEMENT NO"), "   12", p40("* Card 12.2.4"), p40("*  NDPG"), p40("    1"), p40("* Card 12.2.5"),
      p40("*  Kx   Ky"), p40("    8   14"), p40("* Card 12.2.6"), p40("*  TMFAC  STFAC  SNFAC"),
      p40("    1.0    1.0    1.0"), p40("* Card 12.2.7"), rule_dashes, p40("*  TITLE"), p40(" Stress Path"),
      p40("*  X - LABEL"), " Effective Mean Pressure (KPa)    ", p40("*  Y - LABEL"), " Deviatoric Stress (KPa)    ",
      p40("*"), rule_equals};
  // The size is checked first because the iterator arithmetic below would otherwise step before
  // the beginning of the file. The 10 is the number of records in tail().
  ASSERT_GE(file.size(), stress_path.size() + 10);
  EXPECT_EQ(std::vector<std::string>(file.end() - 10 - static_cast<std::ptrdiff_t>(stress_path.size()), file.end() - 10),
            stress_path);
}

TEST_F(DefaultPostFile, BlocksOfTheFirstTwoEntriesOfEachList) {
  r.element_kind[4] = kolv::kind_beam;
  r.element_kind[6] = kolv::kind_truss;
  // The third entries, element 12 and node 3, are there to show that they get no block.
  lists({5, 7, 12}, {1, 2, 3});
  kolv::DEFAULT_XYPLOT(r, 1);
  // Four beam blocks, three truss blocks, one block for each of the first two nodes.
  std::vector<std::string> numbers;
  const auto file = pos();
  for (std::size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] == p40("*  ELEMENT NO") || file[i] == p40("*  NODE NO")) numbers.push_back(file[i + 1]);
  }
  // Elements come before nodes, each in list order: 4 + 3 + 2 = 9 numbers.
  EXPECT_EQ(numbers, (std::vector<std::string>{"    5", "    5", "    5", "    5", "    7", "    7", "    7", "    1",
                                               "    2"}));
  EXPECT_EQ(std::count(file.begin(), file.end(), p40("*  [Truss Element]")), 3);
  EXPECT_EQ(std::count(file.begin(), file.end(), p40("   1         63")), 1);  // the truss strain
  // One force block belongs to the beam, its thrust and shear, and the other to the truss.
  EXPECT_EQ(std::count(file.begin(), file.end(), " Force (KN) "), 2);
}

TEST_F(DefaultPostFile, ContinuumElementsWithANegativeTwelfthValueGetNoBlock) {
  r.element_kind[0] = kolv::kind_continuum_negative_twelfth;
  r.element_kind[1] = kolv::kind_continuum_negative_twelfth;
  // Element 3 is an ordinary continuum element and still gets no block. The limit of two counts
  // the entries of the list, not the blocks written, so a skipped element is not replaced by the
  // next one.
  lists({1, 2, 3}, {});
  kolv::DEFAULT_XYPLOT(r, 1);
  std::vector<std::string> expected = head();
  append(expected, banner(1));
  append(expected, tail());
  EXPECT_EQ(pos(), expected);
  EXPECT_TRUE(r.default_post);
}

// An element number outside the element-kind table counts as a continuum element.
TEST_F(DefaultPostFile, HistoryElementsOutsideTheKindTableAreContinuum) {
  lists({100001, -5}, {});
  kolv::DEFAULT_XYPLOT(r, 1);
  const auto file = pos();
  // Each of the two elements gets six blocks, but the stress-path block has no such heading: 2 x 5
  // = 10.
  EXPECT_EQ(std::count(file.begin(), file.end(), p40("*  [Continuum Element]")), 10);
  // The reader reads the file back: a number wider than its five columns is written in full.
  EXPECT_EQ(std::count(file.begin(), file.end(), " 100001"), 6);
  EXPECT_EQ(std::count(file.begin(), file.end(), "   -5"), 6);
}

TEST_F(DefaultPostFile, UnitTitleOfBlanksOrWithAStarInColumnOne) {
  lists({}, {6});
  TempProject::write(project.config() / "UNIT.DAT", unit_file(""));
  kolv::DEFAULT_XYPLOT(r, 1);
  // The length of the copy with the blank title is the measure for the second run below. A title
  // taken for a comment would make the copy one line shorter.
  const std::size_t lines = tmp().size();
  auto file = pos();
  EXPECT_NE(std::find(file.begin(), file.end(), std::string(80, ' ')), file.end());

  // A title beginning with '*' is written behind a blank, so the copy keeps all its lines.
  TempProject::write(project.config() / "UNIT.DAT", unit_file("*** Site units " + std::string(70, 'u')));
  kolv::DEFAULT_XYPLOT(r, 1);
  file = pos();
  // The title record keeps its 80 columns: the added blank, the 15 characters of "*** Site units "
  // and 64 of the 70 letters. The blank in front costs one more letter at the end.
  const std::string title = " *** Site units " + std::string(64, 'u');
  EXPECT_NE(std::find(file.begin(), file.end(), title), file.end());
  EXPECT_EQ(tmp().size(), lines);
}

// The project file names the default post file as its post file: the user's file is not replaced.
TEST_F(ReaderDeck, DefaultPostFileNamedAsADeckFileIsNotReplaced) {
  auto data = base_data();
  data[21] = "1\n1";
  const std::string users = "0\n5\n1\n1\n1\n1 1 1\nT\nX\nY\n0\n";
  TempProject::write(project.project() / "DefaultXY.Pos", users);
  // A bare name is looked up in the parent of the work folder, so this post file has the same path
  // as the default post file.
  TempProject::write(project.project() / "t.prj", "M\nt.msh\nD\nt.dat\nP\nDefaultXY.Pos\n");
  ASSERT_EQ(run(data), 0) << checked().back();
  EXPECT_EQ(TempProject::read(project.project() / "DefaultXY.Pos"), users);
  EXPECT_FALSE(reader->default_post);
  EXPECT_EQ(post_records(post_echo + 1 + 1).size(), 11U);  // the user's definition and the closing record
}

TEST_F(ReaderDeck, UnitFileIsNeededOnlyForTheDefaultPostFile) {
  std::filesystem::remove(project.config() / "UNIT.DAT");
  // The base deck runs without UNIT.DAT, so a missing setting file is no error until the default
  // post file is wanted.
  EXPECT_EQ(run(base_data()), 0);
  auto data = base_data();
  data[22] = "1\n3";
  EXPECT_EQ(run(data), 1111);
  expect_input_error({"  ERROR IN THE SETTING FILE UNIT.DAT"});
}

// SORT_LTYPE's records for a list: the item codes (I5), the counts (I5) and the values and ranges
// (10(1X,I6)), then the closing code 0.
struct ListCase {
  const char* name;
  // Passed to SORT_LTYPE beside the values, not taken from their size, so a case can give -2 with
  // no values.
  int count;
  std::vector<float> values;
  std::vector<std::string> records;
};

TEST_F(DefaultPostFile, NumberListsAreEncodedAsListsAndRanges) {
  std::vector<float> twenty_five;
  // Twenty-five values fill two lines of ten and leave five for a third. The expected full lines
  // end at the tenth number, while the last line has a blank after it.
  for (int i = 1; i <= 25; ++i) twenty_five.push_back(static_cast<float>(i));
  const std::vector<ListCase> cases = {
      {"plain values", 3, {5, 7, 9}, {"    1", "    3", "      5      7      9 ", "    0"}},
      {"two values: increment 1", 2, {1, -10}, {"    2", "      1      1     10 ", "    0"}},
      {"one range", 3, {2, -10, 2}, {"    2", "      2      2      5 ", "    0"}},
      {"counting down", 3, {10, -2, -2}, {"    2", "     10     -2      5 ", "    0"}},
      {"list, range, list", 6, {3, 4, 1, -5, 1, 8},
       {"    1", "    2", "      3      4 ", "    2", "      1      1      5 ", "    1", "    1", "      8 ", "    0"}},
      {"two ranges", 6, {1, -5, 1, 7, -9, 2}, {"    2", "      1      1      5 ", "    2", "      7      2      2 ", "    0"}},
      {"negative first value", 2, {-3, 4}, {"    1", "    2", "     -3      4 ", "    0"}},
      {"three values closing on the third", 3, {5, 1, -5}, {"    2", "      5      5      1 ", "    0"}},
      {"no value", 0, {}, {"    1", "    0", "", "    0"}},
      {"negative count", -2, {}, {"    1", "   -2", "", "    0"}},
      {"25 values", 25, twenty_five,
       {"    1", "   25", "      1      2      3      4      5      6      7      8      9     10",
        "     11     12     13     14     15     16     17     18     19     20", "     21     22     23     24     25 ",
        "    0"}},
      // A last number on the wrong side of the first gives the first number alone.
      {"wrong side, increment 1", 3, {10, -2, 1}, {"    2", "     10      1      1 ", "    0"}},
      {"wrong side, increment 3", 3, {10, -2, 3}, {"    2", "     10      3      1 ", "    0"}},
      {"wrong side, increment -1", 3, {1, -5, -1}, {"    2", "      1     -1      1 ", "    0"}},
      // A range closing a list of four or more takes the increment 1.
      {"range last in a list of four", 4, {1, 2, 3, -7}, {"    1", "    2", "      1      2 ", "    2", "      3      1      5 ", "    0"}},
      // The increment of one range closing the next.
      {"overlapping ranges", 5, {5, -3, -4, -6, 1},
       {"    2", "      5     -4      1 ", "    2", "      4      1      3 ", "    0"}},
  };
  // Item code 1 is a plain list: its count, then its values. Code 2 is a range: first number,
  // increment and number of values. For example 2, -10, 2 means 2 to 10 in steps of 2 and gives "2
  // 2 5", for 2, 4, 6, 8 and 10. A negative value marks the end of a range, except in first place,
  // where -3 stays a plain value.
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The unit is opened anew for each case, so that the file holds the records of that case
    // alone, and closed before the file is read back.
    r.message.open(kolv::map_file_name("MESSAGE.TMP"), kolv::WriteMode::read_back);
    kolv::SORT_LTYPE(r, c.count, c.values, "12.10.5-1");
    r.message.close();
    EXPECT_EQ(lines_of(TempProject::read(project.work() / "MESSAGE.TMP")), c.records);
  }
  // The flag reports a zero among the values, here the 0 after the range end -5. It enters the
  // second call as true, so that call must clear it and not only set it.
  bool zero = false;
  kolv::number_list_items(std::vector<float>{1, -5, 0, 7}, zero);
  EXPECT_TRUE(zero);
  kolv::number_list_items(std::vector<float>{2, -4}, zero);
  EXPECT_FALSE(zero);
}

}  // namespace
