#include "kolv/text_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "temp_folder.hpp"

namespace kolv {
namespace {

using test::TempProject;

// Opens a reader on a file holding the given text.
class TextReaderTest : public ::testing::Test {
 protected:
  TextReader open_text(std::string_view text) {
    const auto path = project_.work() / "deck.dat";
    TempProject::write(path, text);
    return TextReader(path);
  }
  static std::vector<std::string> all_records(TextReader& in) {
    std::vector<std::string> records;
    std::string line;
    while (in.read_line(line)) records.push_back(line);
    return records;
  }
  TempProject project_;
};

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> records;
};

TEST_F(TextReaderTest, SplitsRecordsAtLineEnds) {
  const SplitCase cases[] = {
      {"empty file has no records", "", {}},
      {"LF ends", "a\nb\n", {"a", "b"}},
      {"CRLF ends", "a\r\nb\r\n", {"a", "b"}},
      {"last line without LF", "a\nb", {"a", "b"}},
      {"single line end is one empty record", "\n", {""}},
      {"empty records kept", "a\n\n\r\nb", {"a", "", "", "b"}},
      // A carriage return without a line feed ends a line too (files of some editors).
      {"CR then CRLF: two line ends", "a\r\r\n", {"a", ""}},
      {"CR without LF at the end", "x\r", {"x"}},
      {"CR-only line ends", "a\rb\r\rc", {"a", "b", "", "c"}},
      {"CR and LF ends mixed", "a\rb\nc\r\nd\r", {"a", "b", "c", "d"}},
      // A UTF-8 byte-order mark at the start is no part of the first line; one further on is text.
      {"byte-order mark at the start", "\xEF\xBB\xBF* comment\n1\n", {"* comment", "1"}},
      {"byte-order mark alone", "\xEF\xBB\xBF", {}},
      {"byte-order mark inside a line stays", "1\n\xEF\xBB\xBF" "2\n", {"1", "\xEF\xBB\xBF" "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextReader in = open_text(c.text);
    EXPECT_EQ(all_records(in), c.records);
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(in.record_number(), c.records.size());
  }
}

TEST_F(TextReaderTest, CardIsExactly132Columns) {
  const std::string long_line = std::string(131, 'x') + "yz";
  TextReader in = open_text("12 3\r\n" + long_line + "\n");
  std::string card;
  ASSERT_TRUE(in.read_card(card));
  EXPECT_EQ(card, "12 3" + std::string(128, ' '));
  ASSERT_TRUE(in.read_card(card));
  EXPECT_EQ(card, std::string(131, 'x') + "y");
  EXPECT_FALSE(in.read_card(card));
}

TEST_F(TextReaderTest, BackspaceAndRewind) {
  TextReader in = open_text("r1\nr2\nr3\n");
  std::string line;
  in.backspace();  // before the first record: no effect
  ASSERT_TRUE(in.read_line(line));
  EXPECT_EQ(line, "r1");
  ASSERT_TRUE(in.read_line(line));
  in.backspace();
  ASSERT_TRUE(in.read_line(line));
  EXPECT_EQ(line, "r2");

  // Past the end, then back to the last record and then twice more.
  ASSERT_TRUE(in.read_line(line));
  EXPECT_FALSE(in.read_line(line));
  EXPECT_TRUE(in.at_end());
  in.backspace();
  EXPECT_FALSE(in.at_end());
  ASSERT_TRUE(in.read_line(line));
  EXPECT_EQ(line, "r3");
  in.backspace();
  in.backspace();
  in.backspace();
  in.backspace();
  EXPECT_EQ(in.record_number(), 0U);
  ASSERT_TRUE(in.read_line(line));
  EXPECT_EQ(line, "r1");

  in.rewind();
  EXPECT_EQ(all_records(in), (std::vector<std::string>{"r1", "r2", "r3"}));
}

TEST_F(TextReaderTest, MissingFileNamesThePath) {
  const auto path = project_.work() / "NOFILE.DAT";
  try {
    TextReader in(path);
    FAIL() << "no error for a missing file";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), path);
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos);
  }
  EXPECT_THROW(TextReader{project_.work()}, FileError);  // a folder is not readable as a file
}

TEST_F(TextReaderTest, ReopenStartsAfresh) {
  TextReader in = open_text("a\nb\n");
  std::string line;
  ASSERT_TRUE(in.read_line(line));
  const auto other = project_.work() / "other.dat";
  TempProject::write(other, "c\n");
  in.open(other);
  EXPECT_EQ(in.path(), other);
  EXPECT_EQ(all_records(in), std::vector<std::string>{"c"});
  in.close();
  EXPECT_FALSE(in.is_open());
  EXPECT_FALSE(in.read_line(line));
}

// The rewrite of a user's file counts its lines as the reader does.
TEST(NormaliseLineEnds, KeepsEveryLineAndItsLength) {
  std::string text = "\xEF\xBB\xBF" "a\rbb\r\nccc\r";
  normalise_line_ends(text);
  EXPECT_EQ(text, "a\nbb\r\nccc\n");
  std::string plain = "1 2\n3\n";
  normalise_line_ends(plain);
  EXPECT_EQ(plain, "1 2\n3\n");
}

// What lies beyond the card's 132 columns: separators may, values may not.
TEST(HoldsValuesBeyondCard, OnlyValuesCount) {
  const std::string card(132, '1');
  EXPECT_FALSE(holds_values_beyond_card(card));
  EXPECT_FALSE(holds_values_beyond_card(card + "   ,\t  "));
  EXPECT_TRUE(holds_values_beyond_card(card + "  5.0"));
  EXPECT_TRUE(holds_values_beyond_card(std::string(131, ' ') + "12"));  // a value across column 132
  EXPECT_FALSE(holds_values_beyond_card(std::string(131, ' ') + "1 "));
}

TEST_F(TextReaderTest, CutRecordsAreKnownByNumber) {
  TextReader in = open_text("a\nb\nc\n");
  in.set_cut_records({0, 2});
  EXPECT_TRUE(in.record_cut(0));
  EXPECT_FALSE(in.record_cut(1));
  EXPECT_TRUE(in.record_cut(2));
  EXPECT_FALSE(in.record_cut(3));
  in.close();
  EXPECT_FALSE(in.record_cut(0));
}

}  // namespace
}  // namespace kolv
