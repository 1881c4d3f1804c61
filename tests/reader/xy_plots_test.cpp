// Chapter 12 of the reader on tiny post files: the records of the four plot groups in their layouts,
// the number of text lines, the membership checks against the lists of chapter 10, the stop codes,
// and the switch to the default post file when the post file asks for no X-Y plot.
#include <gtest/gtest.h>

#include <algorithm>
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

// Line that stands above the card group's error lines in the checked deck. Chapter 12's stop cases
// expect it right after the last record echoed, so it also shows how far the reader came.
const std::string header = " ************* ERROR IN THE USER INPUT **************";

// The base deck with history elements 1 and 12, history nodes 3 and 4 and print steps 10, 20, 30.
// Its lists name elements, nodes and steps of the model: twelve elements in a row (list_mesh) and
// 30 load steps.
std::vector<std::string> deck_with_lists() {
  // The counts in the data file are set to twelve elements here and the mesh comes from list_mesh,
  // so the two belong together in a run. On the one-element base mesh, history element 12 would
  // stop the reader at 10.5.1, before chapter 12 is reached.
  auto data = base_data();
  kolv::test::row_counts(data, 12);
  // The second value is NSTEP. Print steps have to lie in 1 to NSTEP, so with the base deck's 2
  // the list 10 20 30 would stop at 10.7.1.
  data[2] = "0 30 1 0 0.0";
  data[21] = "2\n1 12";
  data[22] = "2\n3 4";
  data[23] = "3\n10 20 30";
  return data;
}
std::vector<std::string> list_mesh() { return kolv::test::row_mesh(12); }
// Chapter 12's records of that deck: behind the lists (three records more), chapter 11's card and
// the 22 further node cards and 11 further element cards of its mesh.
constexpr std::size_t chapter_12 = ReaderDeck::post_echo + 3 + 1 + 22 + 11;

// Reads the flags from the first line of "PLOTI.DAT". The third and fourth values tell whether
// chapter 12 gave an X-Y plot: 1 1 when it did, -1 0 when neither the post file nor the default
// one holds a definition.
std::vector<int> plot_flags(const TempProject& project) {
  std::vector<int> flags;
  const std::string text = lines_of(TempProject::read(project.work() / "PLOTI.DAT")).at(0);
  for (const auto token : kolv::split_values(text)) {
    int v = 0;
    kolv::parse_int(token, v);
    flags.push_back(v);
  }
  return flags;
}

// The records followed by n blank text lines, each echoed as one blank.
std::vector<std::string> blank_texts(std::vector<std::string> records, int n) {
  // The vector is taken by value, so the caller's list stays as it was. n must not be negative:
  // the cast would turn it into a huge count.
  records.insert(records.end(), static_cast<std::size_t>(n), " ");
  return records;
}

struct EchoCase {
  const char* name;
  // Goes between chapter 11's card "0" and the "0" that ends chapter 12, so it starts with card
  // 12.1 and has no line break of its own after the last text line.
  std::string definition;
  // Without the closing "    0 ", which the test appends for each case.
  std::vector<std::string> records;
};

TEST_F(ReaderDeck, RecordsOfTheFourPlotGroups) {
  // The number of title, X and Y triples follows from the definition: a count of 0 in group 3
  // takes the three print steps, so three triples. Values left out are echoed with their defaults,
  // as in "2" giving 2, 0, 0, 1E30, 0. A code-1 list of count 0 still takes the line behind it,
  // which is echoed empty. The 12 steps need 36 text lines: the definition holds 35 empty ones and
  // the line break that post() gets before the last "0" makes the 36th.
  const std::vector<EchoCase> cases = {
      {"elements, one plot per listed element",
       "1\n0\n2\n1 12\n2\n1 2\n1 3\n1.0 1.0 100\nTitle A\nX A\nY A\nTitle B\nX B\nY B",
       {"    1 ", "    0 ", "    2     0  0.00000E+00  0.10000E+31  0.00000E+00 ", "    1    12 ", "    2 ",
        "    1     2 ", "    1     3 ", " 0.10000E+01  0.10000E+01  0.10000E+03 ", "Title A", "X A", "Y A", "Title B",
        "X B", "Y B"}},
      {"nodes, one plot per curve pair", "2\n1\n1 5 0.5 100.0 2.0\n3\n2\n1 2\n1 3\n1.0 2.0 3.0 4.0 5 45.0\nT\nX\nY\nT2\nX2\nY2",
       {"    2 ", "    1 ", "    1     5  0.50000E+00  0.10000E+03  0.20000E+01 ", "    3 ", "    2 ", "    1     2 ",
        "    1     3 ", " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01     5  0.45000E+02 ", "T", "X", "Y", "T2",
        "X2", "Y2"}},
      {"steps of group 3, one plot per print step",
       "3\n0\n0\n1\n7\n1 2 0.5\n3\n1\n2\n5 6\n2\n1 2 10\n1\n0\nline dropped\n0\n1 1 1\nT1\nX1\nY1\nT2\nX2\nY2\nT3\nX3\nY3",
       {"    3 ", "    0 ", "    0 ", "    1 ", "    7 ", "    1     2  0.50000E+00 ", "    3 ", "    1 ", "    2 ",
        "      5      6 ", "    2 ", "    1     2    10 ", "    1 ", "    0 ", "", "    0 ",
        " 0.10000E+01  0.10000E+01  0.10000E+01 ", "T1", "X1", "Y1", "T2", "X2", "Y2", "T3", "X3", "Y3"}},
      {"steps of group 4, one plot per card 12.5.5", "4\n1\n2\n10 20.0\n2\n1\n2\n0 0 1.5\n0\n1 2 3 4.9 5 6\nA\nB\nC\nD\nE\nF",
       {"    4 ", "    1 ", "    2 ", " 0.10000E+02  0.20000E+02 ", "    2 ", "    1 ", "    2 ", "    0     0  0.15000E+01 ",
        "    0 ", " 0.10000E+01  0.20000E+01  0.30000E+01     4  0.50000E+01  0.60000E+01 ", "A", "B", "C", "D", "E", "F"}},
      {"the form 6.7 read as 6", "6.7\n2\n1 12\n1 2\n1 1 1\nT\nX\nY",
       {"    1 ", "    1 ", "    2     0  0.00000E+00  0.10000E+31  0.00000E+00 ", "    1    12 ", "    1 ",
        "    1     2 ", " 0.10000E+01  0.10000E+01  0.10000E+01 ", "T", "X", "Y"}},
      {"a list of 12 steps given on two lines, one plot per step",
       "3\n0\n12\n10 20 30 10 20 30\n10 20 30 10 20 30\n0\n1 0 1.0\n0\n1 1 1\n" + std::string(35, '\n'),
       blank_texts({"    3 ", "    0 ", "   12 ", " 0.10000E+02  0.20000E+02  0.30000E+02  0.10000E+02  0.20000E+02 ",
                    " 0.30000E+02  0.10000E+02  0.20000E+02  0.30000E+02  0.10000E+02 ", " 0.20000E+02  0.30000E+02 ",
                    "    0 ", "    1     0  0.10000E+01 ", "    0 ", " 0.10000E+01  0.10000E+01  0.10000E+01 "},
                   36)},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(c.name);
    post("0\n" + c.definition + "\n0");
    // Stops the test on a failed run, as its records would not be worth comparing. The last line
    // of the checked deck is shown because an error text ends there.
    ASSERT_EQ(run(deck_with_lists(), list_mesh()), 0) << checked().back();
    std::vector<std::string> expected = c.records;
    expected.emplace_back("    0 ");
    EXPECT_EQ(post_records(chapter_12), expected);
    EXPECT_EQ(plot_flags(project), (std::vector<int>{-1, 0, 1, 1, -1, 0, 1, 1}));
  }
}

// The text lines carry no count of their own, so the reader has to derive it. The test finds a
// wrong count by what follows: with too few lines taken, a title is read as card 12.1; with too
// many, the closing "0" is taken as text and the file ends early.
TEST_F(ReaderDeck, NumberOfTextLinesFollowsTheSelectorAndTheLists) {
  auto data = base_data();
  kolv::test::row_counts(data, 12);  // twelve elements to list (list_mesh)
  // The twelve numbers stand on two lines on purpose: the list is read on until its count is
  // filled.
  data[21] = "12\n1 2 3 4 5 6 7 8 9 10\n11 12";
  const auto triples = [](int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "T" + std::to_string(i) + "\nX\nY\n";
    return text;
  };
  struct Case {
    // Ends with a line break, unlike EchoCase::definition, since the triples are joined to it
    // directly.
    std::string definition;
    int triples;
  };
  // With IPLOT 0 the plots count elements, with IPLOT 1 they count curve pairs (NDPG). A count of
  // 0 elements stands for the whole list of chapter 10, here twelve; a negative NDPG gives no plot
  // and so no text lines.
  const std::vector<Case> cases = {
      {"1\n0\n0\n0\n1 1 1\n", 12},                     // IPLOT 0, no number: one per listed element
      {"1\n0\n2\n7 8\n0\n1 1 1\n", 2},                 // IPLOT 0, two numbers
      {"1\n1\n0\n3\n1 2\n1 3\n1 4\n1 1 1\n", 3},       // IPLOT 1, NDPG 3
      {"1\n1\n0\n-2\n1 1 1\n", 0},                     // IPLOT 1, a negative count
      {"3\n0\n0\n0\n1 0 1.0\n0\n1 1 1\n", 0},          // no print steps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    post("0\n" + c.definition + triples(c.triples) + "0");
    EXPECT_EQ(run(data, list_mesh()), 0) << checked().back();
    // The closing "0" was read as card 12.1, so the text lines before it were counted right.
    EXPECT_EQ(checked().back(), "    0 ");
  }
  // Twelve listed elements: two integer records of ten and two numbers.
  post("0\n1\n0\n12\n1 2 3 4 5 6\n7 8 9 10 11 12\n0\n1 1 1\n" + triples(12) + "0");
  ASSERT_EQ(run(data, list_mesh()), 0);
  const auto deck = checked();
  const auto at = std::find(deck.begin(), deck.end(), "   12     0  0.00000E+00  0.10000E+31  0.00000E+00 ");
  // Has to stop the test, because the next two checks read the records behind this one.
  ASSERT_NE(at, deck.end());
  EXPECT_EQ(*(at + 1), "    1     2     3     4     5     6     7     8     9    10 ");
  EXPECT_EQ(*(at + 2), "   11    12 ");
}

struct StopCase {
  const char* name;
  std::string post;
  // A selector out of its choices stops with a code of its card group, such as 1221 for 12.2.1. A
  // number that is not listed, a wrong number of values and an early end of file give 300, and a
  // count above 5000 gives 100.
  int code;
  std::vector<std::string> last_lines;
  std::size_t shown;  // lines of "MESSAGE.INP"
};

TEST_F(ReaderDeck, StopCodesOfTheXYPlots) {
  // Builds the five lines of a membership error. The list is echoed before it is checked, so its
  // record comes first. The card group field is filled with blanks to 27 characters: " Card Group
  // No: " takes 16, "12.2.3" another 6, and 5 blanks follow.
  const auto not_listed = [](const char* echo, const char* group, const char* detail) {
    std::string field = std::string(" Card Group No: ") + group;
    field.resize(27, ' ');
    return std::vector<std::string>{echo, header, field, detail, ""};
  };
  // Steps are checked as integers but echoed as given: 20.5 passes as the listed step 20 and is
  // still shown as 0.20500E+02. The sign counts, so -30 is not step 30. An increment of 0.5 is cut
  // to 0 and stops like a plain 0. After a form 7 definition the line expected above the header is
  // "    2 ", the group that form is written as.
  const std::vector<StopCase> cases = {
      {"IPTYPE 13 first", "0\n13", 1201,
       {"    0 ", header, "  ERROR IN CARD GROUP 12.1 ", " IPTYPE =    13 is not available "}, 3},
      {"IPTYPE -1", "0\n-1", 1201, {"    0 ", header, "  ERROR IN CARD GROUP 12.1 ", " IPTYPE =    -1 is not available "}, 3},
      {"IPTYPE 13 after a group 2 form", "0\n7\n3\n0\n1 1 1 1\nT\nX\nY\n13", 1201,
       {"    2 ", header, "  ERROR IN CARD GROUP 12.1 ", " IPTYPE =    13 is not available "}, 3},
      {"card 12.1 of two values", "0\n1 2", 300, {" Card Group No: 12.1        requires     1 data entry"}, 8},
      {"IPLOT 2", "0\n1\n2", 1221, {"    2 ", header, "  ERROR IN CARD GROUP 12.2.1 ", " IPLOT =     2 is not available "}, 3},
      {"IPLOT -1 of nodes", "0\n2\n-1", 1231,
       {"   -1 ", header, "  ERROR IN CARD GROUP 12.3.1 ", " IPLOT =    -1 is not available "}, 3},
      {"selector 2 of group 3", "0\n3\n2", 1241,
       {"    2 ", header, "  ERROR IN CARD GROUP 12.4.1 ", " IPLOT =     2 is not available "}, 3},
      {"selector 5 of group 4", "0\n4\n5", 1251,
       {"    5 ", header, "  ERROR IN CARD GROUP 12.5.1 ", " IPLOT =     5 is not available "}, 3},
      {"element not listed", "0\n1\n0\n2\n1 99", 300,
       not_listed("    1    99 ", "12.2.3", " Element:    99 is not listed in Card Group 10.5"), 4},
      {"node not listed", "0\n2\n0\n2\n4 5", 300,
       not_listed("    4     5 ", "12.3.3", " Node:     5 is not listed in Card Group 10.6"), 4},
      {"step not listed", "0\n3\n0\n1\n25.0", 300,
       not_listed(" 0.25000E+02 ", "12.4.3", " Step:     25 is not listed in Card Group 10.7"), 4},
      {"step 20.5 of group 4 checked as 20 but 31 not listed", "0\n4\n0\n2\n20.5 31", 300,
       not_listed(" 0.20500E+02  0.31000E+02 ", "12.5.3", " Step:     31 is not listed in Card Group 10.7"), 4},
      {"element of form 5", "0\n5\n2", 300,
       not_listed("    2 ", "12.6.1", " Element:     2 is not listed in Card Group 10.5"), 4},
      {"element of form 6", "0\n6\n1\n13", 300,
       not_listed("   13 ", "12.7.2", " Element:    13 is not listed in Card Group 10.5"), 4},
      {"node of form 7", "0\n7\n1", 300, not_listed("    1 ", "12.8.1", " Node:     1 is not listed in Card Group 10.6"), 4},
      {"node of form 8", "0\n8\n2\n3 2", 300,
       not_listed("    3     2 ", "12.9.2", " Node:     2 is not listed in Card Group 10.6"), 4},
      {"step of form 9", "0\n9\n40", 300,
       not_listed(" 0.40000E+02 ", "12.10.1", " Step:     40 is not listed in Card Group 10.7"), 4},
      {"step of form 10", "0\n10\n2\n10 11", 300,
       not_listed(" 0.10000E+02  0.11000E+02 ", "12.11.2", " Step:     11 is not listed in Card Group 10.7"), 4},
      {"step of form 11", "0\n11\n5", 300,
       not_listed(" 0.50000E+01 ", "12.12.1", " Step:      5 is not listed in Card Group 10.7"), 4},
      {"step of form 12", "0\n12\n1\n-30", 300,
       not_listed("-0.30000E+02 ", "12.13.2", " Step:    -30 is not listed in Card Group 10.7"), 4},
      {"list of 5001", "0\n1\n0\n5001", 100,
       {"  ERROR IN CARD GROUP 12.2.2 ", "  The count is greater than 5000 ", "  Post file ..\\t.pos, line 4"}, 4},
      {"code-1 list of 5001", "0\n3\n0\n0\n0\n1 0 1.0\n1\n5001", 100,
       {" 5001 ", header, "  ERROR IN CARD GROUP 12.4.7-2 ", "  The count is greater than 5000 "}, 4},
      {"range of increment 0 in form 9", "0\n9\n10\n0\n1.0\n4\n1 -5 0 7", 121051,
       {header, "  ERROR IN CARD GROUP 12.10.5-1 ", "  The increment of a range is 0 "}, 4},
      {"range of increment 0 in form 12", "0\n12\n1\n10\n1\n1.0\n3\n4 -8 0.5", 121351,
       {header, "  ERROR IN CARD GROUP 12.13.5-1 ", "  The increment of a range is 0 "}, 4},
      {"post file ending in a definition", "0\n1", 300, {header, "  ERROR IN CARD GROUP 12.2.1", "  End of file"}, 4},
      {"post file ending in the text lines", "0\n1\n1\n0\n1\n1 2\n1 1 1\nT\nX", 300,
       {header, "  ERROR IN CARD GROUP 12.2.7", "  End of file"}, 4},
      {"post file ending in a code-1 list", "0\n4\n0\n0\n0\n1 0 1.0\n1\n3\n1 2", 300,
       {header, "  ERROR IN CARD GROUP 12.5.7-2", "  End of file after 2 values"}, 4},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    post(c.post);
    // Removes the message of the case before, so that the line count checked below can only come
    // from this run.
    std::filesystem::remove(project.work() / "MESSAGE.INP");
    EXPECT_EQ(run(deck_with_lists(), list_mesh()), c.code);
    expect_input_error(c.last_lines);
    // The first line of "MESSAGE.INP" holds the number of lines to show.
    EXPECT_EQ(lines_of(TempProject::read(project.work() / "MESSAGE.INP"))[0], " " + std::to_string(c.shown));
  }
}

// A short form writes what the full definition of its group with the same values writes: groups 1
// and 2 the same records, groups 3 and 4 the same values read free-format (a range item of a short
// form is an element-list record).
struct ShortFormCase {
  const char* name;
  std::string short_form;
  std::string full_form;
};

TEST_F(ReaderDeck, ShortFormsWriteTheRecordsOfTheirFullGroups) {
  const std::string text = "\nTitle\nX label\nY label";
  // A short form's list mixes single numbers and ranges, a negative number being the end of a
  // range. In form 9 the five values 1 -10 2 15 -25 mean 1 to 10 by 2 and 15 to 25 by 1. The full
  // form gives each as code 2 with start, increment and count: 1 2 5 (1, 3, 5, 7, 9) and 15 1 11.
  // Factors left out in form 8 become 1.0 1.0 0 0.0, and the fourth factor of form 11 lands in the
  // last place of the full card.
  const std::vector<ShortFormCase> cases = {
      {"5: one element over time", "5\n12\n2\n2\n3\n1 1 1", "1\n0\n1\n12\n2\n1 2\n1 3\n1 1 1"},
      {"6: a curve pair of chosen elements", "6\n2 3 0.5\n1\n12\n5 6\n1 1 1", "1\n1\n2 3 0.5\n1 12\n1\n5 6\n1 1 1"},
      {"7: one node over time", "7\n3\n1\n2\n1.0 2.0 3.0 4.0", "2\n0\n1\n3\n1\n1 2\n1.0 2.0 3.0 4.0 0 0.0"},
      {"8: a curve pair of chosen nodes, factors defaulted", "8\n1\n4\n2 3\n1.0 2.0",
       "2\n1\n1\n4\n1\n2 3\n1.0 2.0 1.0 1.0 0 0.0"},
      {"9: one step", "9\n20\n2\n4\n5\n0.5\n5\n1 -10 2 15 -25\n1 1 1",
       "3\n0\n1\n20\n2\n4\n5\n1 0 0.5\n2\n1 2 5\n2\n15 1 11\n0\n1 1 1"},
      {"10: chosen steps", "10\n2\n10 30\n7\n0.25\n3\n5 7 9\n1 2 3",
       "3\n1\n2\n10 30\n1\n7\n1 0 0.25\n1\n3\n5 7 9\n0\n1 2 3"},
      {"11: one step of group 4", "11\n30\n1\n6\n2.0\n2\n1 -4\n1 2 3 4",
       "4\n0\n1\n30\n1\n6\n1 0 2.0\n2\n1 1 4\n0\n1 2 3 0 0.0 4"},
      {"12: chosen steps of group 4, an empty number list", "12\n1\n20\n8\n1.5\n0\n\n4 3 2 1",
       "4\n1\n1\n20\n1\n8\n1 0 1.5\n1\n0\n\n0\n4 3 2 0 0.0 1"},
  };
  for (const ShortFormCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case yields exactly one plot, so one set of three text lines serves both forms.
    post("0\n" + c.short_form + text + "\n0");
    ASSERT_EQ(run(deck_with_lists(), list_mesh()), 0) << checked().back();
    // Taken before the second run, which writes the checked deck anew.
    const auto short_records = post_records(chapter_12);
    post("0\n" + c.full_form + text + "\n0");
    ASSERT_EQ(run(deck_with_lists(), list_mesh()), 0) << checked().back();
    const auto full_records = post_records(chapter_12);
    // Guards the loop below, which uses one index for both lists.
    ASSERT_EQ(short_records.size(), full_records.size());
    const bool history_group = full_records[0] == "    1 " || full_records[0] == "    2 ";
    for (std::size_t i = 0; i < full_records.size(); ++i) {
      // The last four records are the three text lines and the closing 0. They are compared as
      // text in each group, since a comparison of numbers would not see a wrong title.
      if (history_group || i + 4 >= full_records.size()) {
        EXPECT_EQ(short_records[i], full_records[i]) << i;
      } else {
        EXPECT_EQ(kolv::test::numbers_of(short_records[i]), kolv::test::numbers_of(full_records[i])) << i;
      }
    }
  }
}

TEST_F(ReaderDeck, DefaultPostFileIsReadWhenThePostFileHasNoXYPlot) {
  // Chapter 11's card, then the end of chapter 12 at once: no definition, which makes the reader
  // turn to the default post file.
  post("0\n0");
  ASSERT_EQ(run(deck_with_lists(), list_mesh()), 0);
  const auto fallback = post_records(chapter_12);
  EXPECT_EQ(plot_flags(project), (std::vector<int>{-1, 0, 1, 1, -1, 0, 1, 1}));
  // Six definitions for each of the two continuum elements, one for each of the two nodes.
  ASSERT_GE(fallback.size(), 8U);
  // The first default plot: group 1, selector 0, element 1 over the whole time range, with three
  // curve pairs 1 2, 1 3 and 1 4.
  EXPECT_EQ(std::vector<std::string>(fallback.begin(), fallback.begin() + 8),
            (std::vector<std::string>{"    1 ", "    0 ", "    1     0  0.00000E+00  0.10000E+31  0.00000E+00 ",
                                      "    1 ", "    3 ", "    1     2 ", "    1     3 ", "    1     4 "}));
  // Twelve lines in all, two fewer than the fourteen definitions.
  EXPECT_EQ(std::count(fallback.begin(), fallback.end(), "Test units KN m"), 2 * 5 + 2);
  EXPECT_EQ(fallback.back(), "    0 ");

  // The same file as the user's own post file gives the same records.
  std::filesystem::copy_file(project.project() / "DefaultXY.Pos", project.project() / "mine.pos");
  // Points the project's post file entry at the copy. The records must then come out the same by
  // the ordinary way, without the switch.
  TempProject::write(project.project() / "t.prj", "M\nt.msh\nD\nt.dat\nP\nmine.pos\n");
  ASSERT_EQ(run(deck_with_lists(), list_mesh()), 0);
  EXPECT_EQ(post_records(chapter_12), fallback);
}

TEST_F(ReaderDeck, DefaultPostFileWithoutDefinitionsLeavesTheFlagUnset) {
  auto data = base_data();
  data[21] = "1\n1";
  auto mesh = kolv::test::base_mesh();
  mesh[11] = "1 1 2 3 4 0 0 0 0 1 1.0 -1.0";  // a negative twelfth value: no default blocks
  post("0\n0");
  ASSERT_EQ(run(data, mesh), 0);
  // One record more than the base echo for the element list and one for chapter 11's card. The
  // mesh is the base mesh, so chapter_12 with its further node and element cards does not fit
  // here.
  EXPECT_EQ(post_records(post_echo + 1 + 1), std::vector<std::string>{"    0 "});
  EXPECT_EQ(plot_flags(project), (std::vector<int>{-1, 0, -1, 0, -1, 0, 1, 1}));
  // The default file was turned to although it held no plot, so this state and the flags in
  // "PLOTI.DAT" are separate results.
  EXPECT_TRUE(reader->default_post);
}

TEST_F(ReaderDeck, DefaultPostCopyEndingEarlyIsAnErrorNamingIt) {
  post("0\n0");
  // A full run first, so that the reader holds the lists and the state that chapter 12 needs when
  // it is called on its own below.
  ASSERT_EQ(run(deck_with_lists(), list_mesh()), 0);
  // Chapter 12 read again from a copy that ends inside a definition.
  TempProject::write(project.work() / "DefaultXY.Tmp", "    0\n    1\n    0\n");
  // The post file itself holds only the end of chapter 12, which leads the reader on to the short
  // copy.
  TempProject::write(project.work() / "post.tmp", "0\n");
  reader->cards.open(kolv::map_file_name("post.tmp"));
  reader->message.open(kolv::map_file_name("MESSAGE.TMP"), kolv::WriteMode::read_back);
  reader->frame.message_unit = &reader->message;
  // The run above found plots. Unless this is cleared, the "0" in "post.tmp" would not count as a
  // post file without plots.
  reader->xy_plots = false;
  try {
    kolv::read_chapter_12(*reader);
    FAIL() << "chapter 12 ended";
  } catch (const kolv::StopError& s) {
    EXPECT_EQ(s.code(), 300);
  }
  // Closed before checked() reads the text back, so that all of it is in the file.
  reader->message.close();
  // The message gives the file by its name in the project, "DefaultXY.Pos", and not by that of the
  // working copy that was read.
  EXPECT_EQ(checked(), (std::vector<std::string>{"    1 ", "    0 ", header, "  ERROR IN CARD GROUP 12.2.2",
                                                 "  End of file where a card is expected",
                                                 "  Post file ..\\DefaultXY.Pos, line 34"}));
}

// The checkpoints of chapters 11 and 12 in the trace: whole steps and the sub-steps of the forms.
TEST_F(ReaderDeck, CheckpointsOfThePostFile) {
  // Has to be in place before the run: it asks for the trace that is read from "Dkolv_Q7.deb"
  // below.
  TempProject::write(project.config() / "DEBUG" / "Dkolv_Q7.dat", "2 100.0\n");
  // One mesh plot for chapter 11, then a form 11 and a group 4 definition and the closing 0. In
  // the trace the two definitions give 27. with 27.13 and 27. with 27.05, and the closing 0 gives
  // the last 27. before 28.
  post("1\nMesh\n1\n0\n0\n0\n11\n30\n0\n1.0\n1\n30\n1 1 1 1\nT\nX\nY\n4\n1\n0\n0\n0 0 1.0\n0\n1 1 1 1 1 1\n0");
  ASSERT_EQ(run(deck_with_lists(), list_mesh()), 0) << checked().back();
  reader.reset();  // ends the trace
  const auto trace = lines_of(TempProject::read(project.work() / "Dkolv_Q7.deb"));
  // Skips the checkpoints of the chapters before, so the comparison starts at chapter 11 and runs
  // to the end of the trace.
  const auto first = std::find(trace.begin(), trace.end(), " Pass  25.");
  ASSERT_NE(first, trace.end());
  EXPECT_EQ(std::vector<std::string>(first, trace.end()),
            (std::vector<std::string>{" Pass  25.", " Pass  26.", " Pass  26.02", " Pass  25.", " Pass  27.",
                                      " Pass  27.13", " Pass  27.", " Pass  27.05", " Pass  27.", " Pass  28.",
                                      " Pass  End "}));
}

}  // namespace
