/*
 * Runs the card and list readers on small decks and compares the values they store, the stop codes
 * they end with and the reports they leave. A deck is written to a temporary folder and read
 * through a frame, which carries the value array, the console and the unit for the checked deck. A
 * rejected card surfaces as a StopError, after which the tests close the checked deck and read it
 * back together with the message and status files. Further tables cover the column limits for text
 * lines and the wording of a fault's place.
 */
#include "kolv/card_reading.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "temp_folder.hpp"

namespace kolv {
namespace {

using test::TempProject;

using test::lines_of;

// The records without their leading and trailing blanks.
std::vector<std::string> trimmed(std::vector<std::string> records) {
  for (std::string& r : records) {
    const auto first = r.find_first_not_of(' ');
    // A blank record has no first character to start from, and substr at npos would throw, so it
    // becomes an empty string. In "  ab " the first and last positions are 2 and 3, which gives a
    // length of 2.
    r = first == std::string::npos ? std::string() : r.substr(first, r.find_last_not_of(' ') - first + 1);
  }
  return records;
}

TEST(CountCardValues, RunsOfColumnsUpTo132) {
  const struct {
    const char* name;
    std::string card;
    int count;
    // Column, counted from 1, of the last character of the last value; 0 when the card has none.
    // Separators after that value do not move it, so "1,2 , ,  ," ends at 3.
    int end_column;
  } cases[] = {
      {"commas", "1,2,3", 3, 5},
      {"blanks", "1 2 3", 3, 5},
      {"leading blanks and mixed separators", "  1 , 2 ,3", 3, 10},
      {"three commas", ",,,", 0, 0},
      {"blank line", std::string(132, ' '), 0, 0},
      {"empty line", "", 0, 0},
      {"tab between two numbers", "1\t2", 1, 3},
      {"decimal comma makes two values", "1,5", 2, 3},
      {"letters and signs are value columns", " -1.5E+3 abc */", 3, 15},
      {"value ending in column 132", std::string(131, ' ') + "7", 1, 132},
      {"value starting beyond column 132", std::string(132, ' ') + "7", 0, 0},
      {"value running over column 132 is cut", std::string(129, ' ') + "123456", 1, 132},
      {"last value before a blank tail", "4 5" + std::string(140, ' '), 2, 3},
      {"trailing separators", "1,2 , ,  ,", 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CardCount found = count_card_values(c.card);
    EXPECT_EQ(found.count, c.count);
    EXPECT_EQ(found.end_column, c.end_column);
  }
}

// A deck file, a frame with a console on string streams and a checked deck "MESSAGE.TMP".
class CardReadingTest : public ::testing::Test {
 protected:
  CardReadingTest() { project_.enter(); }

  // The path is the same for each call, so a new deck replaces the one before. Its name also shows
  // up in the expected reports as "File deck.dat".
  TextReader deck(std::string_view text) {
    const auto path = project_.work() / "deck.dat";
    TempProject::write(path, text);
    return TextReader(path);
  }
  DeckFrame& reader_frame() {
    // The checked deck is opened anew for each case that expects a report. The frame keeps only
    // the address of the writer, which therefore has to be a member of the fixture and not a
    // local.
    message_tmp_.open(project_.work() / "MESSAGE.TMP");
    reader_.message_unit = &message_tmp_;
    return reader_;
  }
  // Closes the checked deck and gives its records.
  std::vector<std::string> message_tmp_records() {
    // The writer has to be closed first, so that its last records are in the file when it is read.
    // It also leaves the unit free for the next reader_frame call.
    message_tmp_.close();
    return lines_of(TempProject::read(project_.work() / "MESSAGE.TMP"));
  }
  // Runs the call and gives the stop code it ends with (0 when it returns).
  template <class F>
  static int stop_code_of(F call) {
    // Only StopError is turned into a code. Another exception type passes through and fails the
    // test, so it cannot be mistaken for an input error.
    try {
      call();
    } catch (const StopError& e) {
      return e.code();
    }
    return 0;
  }

  TempProject project_;
  std::istringstream console_in_;
  std::ostringstream console_out_;
  // Members are built in the order they are declared: the streams must stand above the console
  // that uses them, and the console above the two frames that receive it.
  Console console_{console_in_, console_out_};
  DeckFrame reader_{DeckProgram::reader, console_};
  DeckFrame preprocessor_{DeckProgram::preprocessor, console_};
  TextWriter message_tmp_;
};

TEST_F(CardReadingTest, CKNVARReadsTheCountedValues) {
  const struct {
    const char* name;
    const char* line;
    int min_count;
    int max_count;
    // In node mode the last two values of the card go to XC and YC and not to the array. Six
    // values fill entries 1 to 4 and eight fill entries 1 to 6; in the six-value case entries 5
    // and 6 keep their preset.
    bool node_mode;
    int returned;
    std::vector<float> values;  // entries 1 to 6 after the call; preset to -1
    float xc;                   // preset to -2
    float yc;
  } cases[] = {
      {"commas", "1,2,3", 3, 3, false, 3, {1, 2, 3, -1, -1, -1}, -2, -2},
      {"blanks and commas", "  1 , 2 ,3", 1, 6, false, 3, {1, 2, 3, -1, -1, -1}, -2, -2},
      {"limits 1-2 given one value", "7", 1, 2, false, 1, {7, -1, -1, -1, -1, -1}, -2, -2},
      {"reals of every form", "1.5 -.5 2.D1 1E-1", 4, 4, false, 4, {1.5F, -0.5F, 20, 0.1F, -1, -1},
       -2, -2},
      {"node card of 6 values", "1 2 3 4 5.5 6.5", 6, 8, true, 6, {1, 2, 3, 4, -1, -1}, 5.5F, 6.5F},
      {"node card of 8 values", "1,2,3,4,5,6,7,8", 6, 8, true, 8, {1, 2, 3, 4, 5, 6}, 7, 8},
      {"blank card allowed", "   ", 0, 2, false, 0, {-1, -1, -1, -1, -1, -1}, -2, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextReader in = deck(std::string(c.line) + "\nnext\n");
    DeckFrame& frame = reader_;
    // One frame serves all cases, so the presets are set again each time. An entry still at -1
    // after the call proves that CKNVAR left it alone: card "7" with limits 1-2 sets entry 1 and
    // does not clear entry 2.
    std::fill(frame.values.begin(), frame.values.end(), -1.0F);
    frame.node_mode = c.node_mode;
    frame.XC = -2.0F;
    frame.YC = -2.0F;
    EXPECT_EQ(CKNVAR(frame, in, "4.2", c.min_count, c.max_count, frame.values), c.returned);
    EXPECT_EQ(std::vector<float>(frame.values.begin(), frame.values.begin() + 6), c.values);
    EXPECT_EQ(frame.XC, c.xc);
    EXPECT_EQ(frame.YC, c.yc);
    std::string line;
    ASSERT_TRUE(in.read_line(line));
    EXPECT_EQ(line, "next") << "a card leaves the unit at the next line";
  }
}

TEST_F(CardReadingTest, CKNVARCountsOnly132Columns) {
  // The third value starts in column 133: the count is 2, so limits 3-3 fail and 2-2 pass.
  const std::string line = "9 8" + std::string(129, ' ') + "7";
  // Each call takes one line from the unit, so the card is written twice, once for the limits that
  // pass and once for those that fail.
  TextReader in = deck(line + "\n" + line + "\n");
  DeckFrame& frame = reader_frame();
  EXPECT_EQ(CKNVAR(frame, in, "1.1", 2, 2, frame.values), 2);
  EXPECT_EQ(stop_code_of([&] { CKNVAR(frame, in, "1.1", 3, 3, frame.values); }), 300);
}

// The number after "requires" is the upper limit: a blank card with limits 1-3 is told that 3 are
// needed. The card is listed up to its last value between rules of that same width, so "  1,2 , 3
// " is cut at column 9 and gets nine dashes. A blank card has no width and gets a fixed text with
// twelve dashes.
TEST_F(CardReadingTest, ValueCountErrorListsTheCard) {
  const std::string header = " ************* ERROR IN THE USER INPUT **************";
  const struct {
    const char* name;
    const char* line;
    int min_count;
    int max_count;
    std::vector<std::string> listing;  // records 2 to 8
  } cases[] = {
      {"card 3.1.1 given four values",
       "1 2 3 4",
       5,
       5,
       {" Card Group No: 3.1.1       requires     5 data entry",
        " But user input contains     4 data ",
        " Please check the following listing of input data   ",
        "",
        " -------",
        " 1 2 3 4",
        " -------"}},
      {"blank card, minimum 1",
       "    ",
       1,
       3,
       {" Card Group No: 3.1.1       requires     3 data entry",
        " But user input contains     0 data ",
        " Please check the following listing of input data   ",
        "",
        " ------------",
        "  Blank data ",
        " ------------"}},
      {"too many values, listing up to the last value",
       "  1,2 , 3   ",
       1,
       2,
       {" Card Group No: 3.1.1       requires     2 data entry",
        " But user input contains     3 data ",
        " Please check the following listing of input data   ",
        "",
        " ---------",
        "   1,2 , 3",
        " ---------"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextReader in = deck(std::string(c.line) + "\n");
    DeckFrame& frame = reader_frame();
    EXPECT_EQ(stop_code_of([&] { CKNVAR(frame, in, "3.1.1", c.min_count, c.max_count, frame.values); }),
              300);

    // The listing, then the file and line of the card.
    std::vector<std::string> expected{header};
    expected.insert(expected.end(), c.listing.begin(), c.listing.end());
    expected.push_back(" File deck.dat, line 1");
    EXPECT_EQ(message_tmp_records(), expected);

    // The front end gets the eight lines after the header, and the status 1.
    const auto message = lines_of(TempProject::read(project_.work() / "MESSAGE.INP"));
    ASSERT_EQ(message.size(), 9U);
    EXPECT_EQ(std::stoi(message[0]), 8);
    // Record 0 of the message file is the line count and expected[0] is the header, which is left
    // out there; the indexes of both therefore agree from 1 on. The message lines have a fixed
    // width of 60, hence the padding before the comparison.
    for (std::size_t i = 0; i < 8; ++i) {
      std::string line = expected[i + 1];
      line.resize(60, ' ');
      EXPECT_EQ(message[i + 1], line) << "message line " << i + 1;
    }
    EXPECT_EQ(std::stoi(TempProject::read(project_.config() / "DKOLV.DAT")), 1);
  }
}

// The preprocessor frame has no message unit here, and the same listing goes to the console
// instead. A blank card with limits 2-3 sets it off.
TEST_F(CardReadingTest, PreprocessorListsOnTheConsole) {
  TextReader in = deck("\n");
  preprocessor_.values[2] = 0.0F;
  EXPECT_EQ(stop_code_of([&] { CKNVAR(preprocessor_, in, "1.0", 2, 3, preprocessor_.values); }), 300);
  // The card group name fills a field of twelve columns, so "requires" starts in the same column
  // for "1.0" as for "3.1.1".
  const std::vector<std::string> expected{
      " ************* ERROR IN THE USER INPUT **************",
      " Card Group No: 1.0         requires     3 data entry",
      " But user input contains     0 data ",
      " Please check the following listing of input data   ",
      "",
      " ------------",
      "  Blank data ",
      " ------------",
      " File deck.dat, line 1",
  };
  EXPECT_EQ(lines_of(console_out_.str()), expected);
  // No dialog and no status.
  EXPECT_FALSE(std::filesystem::exists(project_.work() / "MESSAGE.INP"));
  EXPECT_FALSE(std::filesystem::exists(project_.config() / "MERVA.DAT"));
}

TEST_F(CardReadingTest, UnreadableCardsAreInputErrors) {
  const struct {
    const char* name;
    const char* text;
    const char* detail;
    const char* place;  // the file and the line that was read last
    // Left null for faults that have no range to tell. 1e300 is a valid number in double precision
    // but lies far beyond the largest float, so its report gains this line.
    const char* range = nullptr;  // the range line of a value out of range
  } cases[] = {
      {"letter in a numeric field", "1 X1 3\n", "Value is not a number: X1", "File deck.dat, line 1"},
      {"two decimal points", "1.2.3\n", "Value is not a number: 1.2.3", "File deck.dat, line 1"},
      {"end of file where a card is expected", "", "End of file where a card is expected", "File deck.dat"},
      // A number the value array's single precision cannot hold says so, with the range.
      {"number beyond single precision", "1 1e300\n", "Value is out of range: 1e300", "File deck.dat, line 1",
       "A real here lies within -3.4E+38 to 3.4E+38"},
      {"negative number beyond single precision", "-1E+308\n", "Value is out of range: -1E+308",
       "File deck.dat, line 1", "A real here lies within -3.4E+38 to 3.4E+38"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextReader in = deck(c.text);
    DeckFrame& frame = reader_frame();
    // The group name is passed with trailing blanks, as a fixed-width field would hold it. The
    // comparison goes through trimmed, so it checks the words of each record and not their
    // padding.
    EXPECT_EQ(stop_code_of([&] { CKNVAR(frame, in, "9.3.2      ", 1, 3, frame.values); }), 300);
    std::vector<std::string> expected{
        "************* ERROR IN THE USER INPUT **************",
        "ERROR IN CARD GROUP 9.3.2",
        c.detail,
    };
    // The order matters to the comparison: the range comes after the detail and before the place,
    // which closes the report. With an empty deck no line was read, and the place is the file name
    // alone.
    if (c.range != nullptr) expected.emplace_back(c.range);
    expected.emplace_back(c.place);
    EXPECT_EQ(trimmed(message_tmp_records()), expected);
    EXPECT_EQ(std::stoi(TempProject::read(project_.config() / "DKOLV.DAT")), 1);
  }
}

TEST_F(CardReadingTest, ReadListContinuesOverRecords) {
  TextReader in = deck("1 2\n3\n4 5\n");
  DeckFrame& frame = reader_frame();
  std::vector<int> numbers(3, 0);
  // The list takes "1 2" from the first record and goes on to "3" in the second. Unlike a card, a
  // list is not bound to one line.
  read_list(frame, in, "10.3", std::span<int>(numbers));
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
  std::vector<float> rest(3, 0.0F);
  EXPECT_EQ(stop_code_of([&] { read_list(frame, in, "10.3", std::span<float>(rest)); }), 300);
  // Values stored before the end of the file stay in place: 4 and 5 are kept, and the third entry
  // still holds its preset 0. The caller's array is thus partly filled when the error is thrown.
  EXPECT_EQ(rest, (std::vector<float>{4, 5, 0}));
  const auto records = trimmed(message_tmp_records());
  ASSERT_EQ(records.size(), 4U);
  EXPECT_EQ(records[1], "ERROR IN CARD GROUP 10.3");
  EXPECT_EQ(records[2], "End of file after 2 values");
}

// A card or list line of a user's file that held values beyond column 132 (its copy was cut there)
// is an input error naming the group and the user's line, however the cut line would count.
TEST_F(CardReadingTest, LinesCutWithValuesBeyondColumn132AreInputErrors) {
  {
    TextReader in = deck("1 2\n3 4\n");
    in.set_source_label("Data file");
    in.set_source_name("..\\model.dat");
    in.set_line_map({3, 7});
    in.set_cut_records({1});
    DeckFrame& frame = reader_frame();
    EXPECT_EQ(CKNVAR(frame, in, "5.2.2", 1, 2, frame.values), 2);  // record 0 is whole
    // "3 4" has two values and meets the limits 1-2; only the mark as a cut record makes this call
    // fail.
    EXPECT_EQ(stop_code_of([&] { CKNVAR(frame, in, "5.2.2", 1, 2, frame.values); }), 300);
    const std::vector<std::string> expected{"************* ERROR IN THE USER INPUT **************",
                                            "ERROR IN CARD GROUP 5.2.2",
                                            "The line holds values beyond column 132, where a card ends",
                                            "Data file ..\\model.dat, line 7"};
    EXPECT_EQ(trimmed(message_tmp_records()), expected);
  }
  {
    // A list that runs over a cut line: the line named is the cut one, not the last one read.
    TextReader in = deck("1\n2\n3\n");
    in.set_source_label("Data file");
    in.set_source_name("..\\model.dat");
    in.set_cut_records({1});
    DeckFrame& frame = reader_frame();
    std::vector<float> values(3, 0.0F);
    EXPECT_EQ(stop_code_of([&] { read_list(frame, in, "10.4", std::span<float>(values)); }), 300);
    const auto records = trimmed(message_tmp_records());
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(records[1], "ERROR IN CARD GROUP 10.4");
    EXPECT_EQ(records[3], "Data file ..\\model.dat, line 2");
  }
}

// The length is the column of the last non-blank character within the first 132 columns, held to
// at most 80. An "A" in column 11 gives 11 even with a "B" in column 142, while an "x" in column
// 132 gives 80.
TEST(DBLANK, LengthOfATextLine) {
  const struct {
    const char* name;
    std::string line;
    int length;
  } cases[] = {
      {"blank title", std::string(132, ' '), 0},
      {"empty", "", 0},
      {"trailing blanks", "TUNNEL  A   ", 9},
      {"title of 100 characters", std::string(100, 'T'), 80},
      {"non-blank in column 132", std::string(131, ' ') + "x", 80},
      {"comma is not a blank", "A,", 2},
      {"beyond column 132 ignored", std::string(10, ' ') + "A" + std::string(130, ' ') + "B", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DBLANK(c.line), c.length);
  }
}

// Both writers drop trailing blanks and write a single blank for an empty result; they differ in
// the limit. The echo stops at column 80 and WRITE_TEXT at column 132, so a title of 100
// characters is shortened by the first and kept whole by the second.
TEST(TextLineWriting, EchoAndWriteText) {
  const std::string stars(132, '*');
  const struct {
    const char* name;
    std::string line;
    std::string echoed;   // echo_text_line
    std::string written;  // WRITE_TEXT
  } cases[] = {
      {"blank line", std::string(132, ' '), " ", " "},
      {"short title", "TITLE  ", "TITLE", "TITLE"},
      {"title of 100 characters", std::string(100, 'T'), std::string(80, 'T'), std::string(100, 'T')},
      {"line of 132 stars", stars, std::string(80, '*'), stars},
      {"line longer than a card", stars + "++", std::string(80, '*'), stars},
  };
  TempProject project;
  const auto path = project.work() / "echo.dat";
  TextWriter out(path);
  for (const auto& c : cases) {
    echo_text_line(out, c.line);
    WRITE_TEXT(out, c.line);
  }
  out.close();
  const auto records = lines_of(TempProject::read(path));
  ASSERT_EQ(records.size(), 2 * std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Each case wrote its echo first and its full text second, so case i owns records 2i and 2i +
    // 1.
    EXPECT_EQ(records[2 * i], cases[i].echoed);
    EXPECT_EQ(records[2 * i + 1], cases[i].written);
  }
}

}  // namespace

// The place of a fault in a user's file as message lines of at most 60 columns: one line when it
// fits, else the place and the detail apart, a long name broken behind its separators.
TEST(PlaceLines, FitSixtyColumnsAndKeepTheDetailLast) {
  // The name has 71 characters and cannot fit in 60 columns even on its own line. It is broken
  // behind "variants\", the last separator that fits, and each piece is indented by two blanks.
  const std::string long_name = "..\\projects\\tunnel lining\\stage two\\variants\\model-with-a-long-name.msh";
  const struct {
    const char* name;
    std::string file;
    // Zero stands for no line read yet and drops the ", line" part. With a line of 37 the place
    // takes 29 columns and a detail of 24 still fits beside it; a detail of 53 would make 82 and
    // moves to its own line.
    std::size_t line;
    const char* detail;
    std::vector<std::string> lines;
  } cases[] = {
      {"one line", "..\\m.dat", 37, " material 2 of element 5",
       {" Data file ..\\m.dat, line 37: material 2 of element 5"}},
      {"no detail", "..\\m.dat", 4, "", {" Data file ..\\m.dat, line 4"}},
      {"no line read yet", "..\\m.dat", 0, "", {" Data file ..\\m.dat"}},
      {"detail on its own line", "..\\m.dat", 12, " expected 7 nodes (card 4.1), found a heading after 6",
       {" Data file ..\\m.dat, line 12:", " expected 7 nodes (card 4.1), found a heading after 6"}},
      {"long name", long_name, 3, " NODEK 99 is not a node of the mesh",
       {" Data file, line 3:", "  ..\\projects\\tunnel lining\\stage two\\variants\\",
        "  model-with-a-long-name.msh", " NODEK 99 is not a node of the mesh"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = place_lines("Data file", c.file, c.line, c.detail);
    EXPECT_EQ(lines, c.lines);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 60U) << line;
  }
}

}  // namespace kolv
