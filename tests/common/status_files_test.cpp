/*
 * Checks the small text files that carry a status number or a list of message lines, and the
 * mapping of a stop code to an exit status. Status values go through a write and a read back,
 * including the fallbacks when the file cannot be replaced by a rename. Message files are written
 * into the entered project's work folder, then read back as a count line followed by lines of
 * fixed width. Long paths are split into lines that must join up to the same path again. Tests
 * that touch files work in a temporary project of their own, so none depends on what another left
 * behind.
 */
#include "kolv/status_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "temp_folder.hpp"

namespace kolv {
namespace {

using test::lines_of;

class StatusFileTest : public ::testing::Test {
 protected:
  test::TempProject project_;
};

TEST_F(StatusFileTest, WrittenAsOneFreeFormatIntegerAndReadBack) {
  const auto path = project_.config() / "DKOLV.DAT";
  // The old text is longer than what any of the values below produces, so a write that did not
  // replace the whole content would leave a visible tail.
  test::TempProject::write(path, "   12345678 left over from an earlier run\n");
  for (const int value : {1, 0, 2, -7, 1111}) {
    write_single_integer(path, value);
    EXPECT_EQ(test::TempProject::read(path), " " + std::to_string(value) + "\n");
    EXPECT_EQ(read_single_integer(path), value);
  }
  // Only the status file is left: the temporary file beside it is renamed over it.
  std::size_t files = 0;
  // Counts every entry of the folder, so a leftover temporary file would make it 2.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(project_.config())) ++files;
  EXPECT_EQ(files, 1U);
}

TEST_F(StatusFileTest, WriteIntoAMissingFolderThrows) {
  const auto path = project_.root() / "missing" / "MERVA.DAT";
  EXPECT_THROW(write_single_integer(path, 1), FileError);
}

TEST_F(StatusFileTest, StatusThatCannotBeReplacedIsWrittenInPlaceOrRemoved) {
  const auto path = project_.config() / "KOLVMS.DAT";
  test::TempProject::write(path, " 0\n");
  // A folder where the new copy would go: the rename cannot happen, the file is rewritten in place.
  std::filesystem::create_directories(project_.config() / "KOLVMS.DAT.new");
  // Opening the new copy fails because its name is taken by a folder, yet the old 0 must still
  // become 1 without an exception.
  write_single_integer(path, 1);
  EXPECT_EQ(read_single_integer(path), 1);

  // In place fails too (the file is the full device): it is removed, so no earlier 0 stays.
  const std::filesystem::path full("/dev/full");
  // The skip ends the test here, after the in-place rewrite has already been checked.
  if (!std::filesystem::exists(full)) GTEST_SKIP() << "no /dev/full";
  std::filesystem::remove(path);
  // The folder from above still blocks the rename, and through the link each write meets a device
  // that reports no space left, so both ways fail.
  std::filesystem::create_symlink(full, path);
  EXPECT_THROW(write_single_integer(path, 0), FileError);
  // Asks about the link itself without following it, so a link left behind would be noticed.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

TEST_F(StatusFileTest, LongPathsBreakBetweenFolderNames) {
  struct Case {
    const char* path;
    std::size_t width;
    std::vector<std::string> lines;
  };
  // The width includes the two-column indent. With width 20, "  /home/user/" takes 13 columns and
  // "projects/" would make it 22, so a new line starts. With width 12 the long name is cut into
  // pieces of 10 characters.
  const std::vector<Case> cases = {
      {"/tmp/a/MESSAGE.INP", 20, {"  /tmp/a/MESSAGE.INP"}},
      {"/home/user/projects/tunnel/work/KVQ7DT.DAT", 20,
       {"  /home/user/", "  projects/tunnel/", "  work/KVQ7DT.DAT"}},
      // A single name longer than a line is cut.
      {"/a/averyveryverylongname/b", 12, {"  /a/", "  averyveryv", "  erylongnam", "  e/b"}},
      {"", 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto lines = path_lines(c.path, "  ", c.width);
    EXPECT_EQ(lines, c.lines);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), c.width);
      // Without the indents the pieces must give the path exactly, so no character is lost,
      // doubled or added at a break.
      joined += line.substr(2);
    }
    EXPECT_EQ(joined, c.path);
  }
}

TEST_F(StatusFileTest, ReadTakesTheFirstValueOrNothing) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // A blank, comma or line end closes the number and blank lines before it are skipped. "1.5" and
  // "1e3" give nothing instead of a 1, and 99999999999 does not fit an int.
  const Case cases[] = {
      {" 0\n", 0},          {"2", 2},           {"1\r\n", 1},      {"  3, 4\n", 3},    {"5,6", 5},
      {"\n  \n 7\n", 7},    {"-12 x\n", -12},   {"", std::nullopt}, {"abc\n", std::nullopt},
      {"1.5\n", std::nullopt}, {"1e3\n", std::nullopt}, {"99999999999\n", std::nullopt},
  };
  const auto path = project_.work() / "MERVA_L1.DAT";
  for (const Case& c : cases) {
    test::TempProject::write(path, c.text);
    EXPECT_EQ(read_single_integer(path), c.value) << "file text: \"" << c.text << "\"";
  }
  // A file that does not exist gives nothing as well, not an exception.
  EXPECT_EQ(read_single_integer(project_.work() / "KOLVMS.DAT"), std::nullopt);
}

struct MessageCase {
  const char* name;
  std::size_t given_lines;
  // The least number of lines to write: 3 lines in 8 slots give 8, while 10 lines in 0 slots still
  // give all 10.
  std::size_t slots;
  std::size_t expected_lines;  // lines after the count line
};

// GoogleTest finds this overload by the argument's namespace and shows the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class MessageFileTest : public ::testing::TestWithParam<MessageCase> {
 protected:
  // Must run before the write, because write_message_file takes no path and the test looks for its
  // file in this project's work folder.
  void SetUp() override { project_.enter(); }
  test::TempProject project_;
};

TEST_P(MessageFileTest, CountLineThenSixtyColumnLines) {
  const MessageCase& c = GetParam();
  std::vector<std::string> given;
  for (std::size_t i = 0; i < c.given_lines; ++i) given.push_back(" line " + std::to_string(i + 1));
  write_message_file(given, c.slots);

  const auto lines = lines_of(test::TempProject::read(project_.work() / "MESSAGE.INP"));
  ASSERT_EQ(lines.size(), 1 + c.expected_lines);
  // The count is that of the lines given, without the blank filler lines: 3 lines in 8 slots are
  // announced as 3.
  EXPECT_EQ(lines[0], " " + std::to_string(c.given_lines));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), message_columns) << "line " << i;
    // Lines past the given ones compare with an empty text, so the check below requires them to be
    // blank over their full width.
    const std::string text = i <= c.given_lines ? given[i - 1] : "";
    EXPECT_EQ(lines[i].substr(0, text.size()), text);
    EXPECT_EQ(lines[i].find_first_not_of(' ', text.size()), std::string::npos) << "line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MessageFileTest,
    ::testing::Values(MessageCase{"ThreeLinesInEightSlots", 3, 8, 8}, MessageCase{"SevenLinesInEightSlots", 7, 8, 8},
                      MessageCase{"EightLinesInEightSlots", 8, 8, 8}, MessageCase{"SolverTenLines", 10, 0, 10},
                      MessageCase{"SolverEmptyLog", 0, 0, 0}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST(MessageFile, LongLineIsCutAtColumnSixty) {
  test::TempProject project;
  project.enter();
  // No leading blanks to give up, and the digits fill columns 51 to 60, so a cut one column off
  // would show.
  const std::string seventy = std::string(50, 'a') + "0123456789" + "abcdefghij";
  write_message_file(std::vector<std::string>{seventy}, 8);
  const auto lines = lines_of(test::TempProject::read(project.work() / "MESSAGE.INP"));
  ASSERT_EQ(lines.size(), 9U);
  EXPECT_EQ(lines[0], " 1");
  EXPECT_EQ(lines[1], std::string(50, 'a') + "0123456789");
}

// A 61-column report line keeps its figure whole: the leading blank goes first.
TEST(MessageFile, LongLineGivesUpItsLeadingBlanksBeforeItIsCut) {
  test::TempProject project;
  project.enter();
  const std::string report = " Maximum real dimension set in program --------- =    9400000";
  ASSERT_EQ(report.size(), 61U);
  // Dropping one blank brings the report to 60 columns with its last digit kept. The short line
  // fits, so it keeps both leading blanks and is filled with 53 more.
  write_message_file(std::vector<std::string>{report, "  short"}, 0);
  const auto lines = lines_of(test::TempProject::read(project.work() / "MESSAGE.INP"));
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[1], report.substr(1));
  EXPECT_EQ(lines[2], "  short" + std::string(53, ' '));
}

TEST(ExitStatus, StopCodeMapsIntoTheRangeOfAnExitStatus) {
  struct Case {
    int stop_code;
    int status;
  };
  // Codes 1 to 255 pass unchanged, larger ones become 255, and 0 or negative ones become 1. An
  // exit status keeps only the low eight bits on POSIX systems, so 256 passed on as it is would
  // arrive as 0, which means success.
  for (const Case c : {Case{1, 1}, Case{255, 255}, Case{256, 255}, Case{1111, 255}, Case{0, 1}, Case{-3, 1},
                       Case{300, 255}, Case{100, 100}}) {
    EXPECT_EQ(exit_status_of(c.stop_code), c.status) << "stop code " << c.stop_code;
  }
}

}  // namespace
}  // namespace kolv
