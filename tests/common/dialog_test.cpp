/*
 * Follows an input error from the call to its traces: the lines in the checked deck, the message
 * file or console text, the status files and the StopError that ends the run. The number in
 * MANUAL.DAT decides between message file and console, so the fixture writes it before each test
 * and single tests replace or remove it. The later tests switch on the debug trace through a file
 * in the DEBUG folder, pass checkpoints to it and read the trace back. There the order is open,
 * checkpoints, end, and only then reading.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kolv/debug_trace.hpp"
#include "kolv/dialog.hpp"
#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/status_files.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::test::TempProject;

using kolv::test::lines_of;

struct DialogFixture : ::testing::Test {
  void SetUp() override {
    project.enter();
    // With 0 an error goes to the message file without a pause. A test that wants the console
    // writes 1 over it before it raises the error.
    TempProject::write(project.config() / "MANUAL.DAT", " 0\n");
  }
  TempProject project;
  std::istringstream in;
  std::ostringstream out;
  kolv::Console console{in, out};
};

TEST_F(DialogFixture, InputErrorWritesCheckedDeckMessageFileAndStatus) {
  kolv::DeckFrame frame(kolv::DeckProgram::reader, console);
  kolv::TextWriter deck(kolv::map_file_name("MESSAGE.TMP"));
  // A record already in the deck shows that the report is added behind it: the header is then
  // record 1, not 0.
  deck.record("    5");
  frame.message_unit = &deck;
  try {
    // Each report line gets one more leading blank when it is written, so " NSTMCH" comes back
    // with two. The last argument is the code that the StopError carries.
    kolv::input_error(frame, kolv::header_52, "9.3.2 ", {" NSTMCH is less than 1 "}, 932);
    FAIL() << "input_error returned";
  } catch (const kolv::StopError& s) {
    EXPECT_EQ(s.code(), 932);
  }
  deck.close();
  const auto checked = lines_of(TempProject::read(project.work() / "MESSAGE.TMP"));
  ASSERT_EQ(checked.size(), 4U);
  EXPECT_EQ(checked[1], " ************* ERROR IN THE USER INPUT **************");
  EXPECT_EQ(checked[2], "  ERROR IN CARD GROUP 9.3.2 ");
  EXPECT_EQ(checked[3], "  NSTMCH is less than 1 ");

  const auto message = lines_of(TempProject::read(project.work() / "MESSAGE.INP"));
  ASSERT_EQ(message.size(), 9U);
  EXPECT_EQ(message[0], " 3");
  EXPECT_EQ(message[1].substr(0, 53), checked[1]);
  for (std::size_t i = 1; i < message.size(); ++i) EXPECT_EQ(message[i].size(), 60U) << i;
  // The report has three lines, the count in record 0 says so, and the rest of the eight places
  // are filled with blank lines of 60 columns. Record 4 is the first of these.
  EXPECT_EQ(message[4], std::string(60, ' '));
  EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT"), 1);
}

TEST_F(DialogFixture, InteractiveModeShowsLinesOnConsoleAndPausesWithoutMessageFile) {
  TempProject::write(project.config() / "MANUAL.DAT", " 1\n");
  // The pause skips "x" and ends at the empty line, which uses up the whole input. Without that
  // line it would end only because the input ran out.
  in.str("x\n\n");
  kolv::DeckFrame frame(kolv::DeckProgram::reader, console);
  EXPECT_THROW(kolv::input_error(frame, kolv::header_52, "10.3", {" NUMLH is less than 1 "}, 103),
               kolv::StopError);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP"));
  const auto shown = lines_of(out.str());
  // A lower bound, since the pause writes its prompt to the same stream after the report.
  ASSERT_GE(shown.size(), 8U);
  EXPECT_EQ(shown[0].substr(0, 53), " ************* ERROR IN THE USER INPUT **************");
  EXPECT_EQ(shown[2].substr(0, 23), "  NUMLH is less than 1 ");
  // The pause read up to the blank line.
  EXPECT_TRUE(in.eof() || in.peek() == EOF);
  EXPECT_EQ(kolv::read_single_integer(project.config() / "DKOLV.DAT"), 1);
}

TEST_F(DialogFixture, MessageFileKeepsLastEightLinesOfALongReport) {
  kolv::DeckFrame frame(kolv::DeckProgram::reader, console);
  std::vector<std::string> lines;
  for (int i = 1; i <= 10; ++i) lines.push_back("line " + std::to_string(i));
  EXPECT_THROW(kolv::input_error_lines(frame, lines, 10, 5), kolv::StopError);
  const auto message = lines_of(TempProject::read(project.work() / "MESSAGE.INP"));
  ASSERT_EQ(message.size(), 9U);
  EXPECT_EQ(message[0], " 8");
  EXPECT_EQ(message[1].substr(0, 8), " line 3 ");
  EXPECT_EQ(message[8].substr(0, 9), " line 10 ");
}

TEST_F(DialogFixture, PreprocessorErrorSetsBandWidthFilesToo) {
  kolv::DeckFrame frame(kolv::DeckProgram::preprocessor, console);
  kolv::END_PROG(frame, 1);
  EXPECT_EQ(kolv::read_single_integer(project.config() / "MERVA.DAT"), 1);
  EXPECT_EQ(kolv::read_single_integer(project.config() / "MERVA_L1.DAT"), 1);
  EXPECT_EQ(kolv::read_single_integer(project.config() / "MERVA_L2.DAT"), 1);
  // The second call replaces the status instead of adding to it. The reader's own status file must
  // not appear, as this frame belongs to the preprocessor.
  kolv::END_PROG(frame, 2);
  EXPECT_EQ(kolv::read_single_integer(project.config() / "MERVA.DAT"), 2);
  EXPECT_FALSE(std::filesystem::exists(project.config() / "DKOLV.DAT"));
}

TEST_F(DialogFixture, MissingManualFileStillReportsThroughMessageFile) {
  // The fixture has just written this file, so it has to be removed here. Its absence then acts
  // like a 0 in it.
  std::filesystem::remove(project.config() / "MANUAL.DAT");
  kolv::DeckFrame frame(kolv::DeckProgram::reader, console);
  EXPECT_THROW(kolv::input_error(frame, kolv::header_52, "1.1", {" detail"}, 11), kolv::StopError);
  EXPECT_TRUE(std::filesystem::exists(project.work() / "MESSAGE.INP"));
}

// The reader's trace: level 1 with limit 5.0 holds the start line and steps 1.0 to 5.0 only.
TEST_F(DialogFixture, ReaderTraceEndsAtItsStepLimit) {
  TempProject::write(project.config() / "DEBUG" / "Dkolv_Q7.dat", "1 5.0\n");
  kolv::DeckFrame frame(kolv::DeckProgram::reader, console);
  kolv::OPEN_DEBUG_FILE(frame);
  for (float step : {1.0F, 2.0F, 3.0F, 3.01F, 4.0F, 5.0F, 6.0F}) {
    // Step 3.01 is passed as level 2 and is left out by a trace of level 1, although it lies below
    // the limit. Step 6.0 is left out because it lies beyond the limit.
    kolv::WDEBUG(frame, step, step == 3.01F ? 2 : 1);
  }
  // The trace has already reached its limit, so no " Pass  End " line is added here; a trace that
  // stays below its limit gets one.
  kolv::end_debug_trace(frame);
  const auto trace = lines_of(TempProject::read(project.work() / "Dkolv_Q7.deb"));
  const std::vector<std::string> expected = {" Start Debugging ... ", " Pass   1.", " Pass   2.",
                                             " Pass   3.", " Pass   4.", " Pass   5."};
  EXPECT_EQ(trace, expected);
}

TEST_F(DialogFixture, ReaderTraceLevelTwoWritesSubStepsAndEndLine) {
  TempProject::write(project.config() / "DEBUG" / "Dkolv_Q7.dat", "2 100.0\n");
  kolv::DeckFrame frame(kolv::DeckProgram::reader, console);
  kolv::OPEN_DEBUG_FILE(frame);
  kolv::WDEBUG(frame, 12.03F, 2);
  kolv::end_debug_trace(frame);
  const auto trace = lines_of(TempProject::read(project.work() / "Dkolv_Q7.deb"));
  // A step with a fraction is printed with its two decimals, while a whole step ends at the point,
  // as in " Pass   1.".
  const std::vector<std::string> expected = {" Start Debugging ... ", " Pass  12.03", " Pass  End "};
  EXPECT_EQ(trace, expected);
}

TEST_F(DialogFixture, NoSwitchFileOrLevelZeroWritesNoTrace) {
  kolv::DeckFrame frame(kolv::DeckProgram::reader, console);
  kolv::OPEN_DEBUG_FILE(frame);
  kolv::WDEBUG(frame, 1.0F, 1);
  kolv::end_debug_trace(frame);
  // The second half uses the same frame with a switch file of level 0. The one check at the end
  // covers both halves, since either could have created the trace.
  TempProject::write(project.config() / "DEBUG" / "Dkolv_Q7.dat", "0 5.0\n");
  kolv::OPEN_DEBUG_FILE(frame);
  kolv::WDEBUG(frame, 1.0F, 1);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "Dkolv_Q7.deb"));
}

// The preprocessor's negative level prints every checkpoint on the console; its trace gets only
// the start and end lines when the limit is 0.
TEST_F(DialogFixture, PreprocessorNegativeLevelPrintsCheckpointsOnConsole) {
  TempProject::write(project.config() / "DEBUG" / "Merva_Q7.dat", "-1 0\n");
  kolv::DeckFrame frame(kolv::DeckProgram::preprocessor, console);
  kolv::OPEN_DEBUG_FILE(frame);
  // The sign is kept apart from the size: signed_level holds the -1 of the card and level the 1.
  EXPECT_EQ(frame.debug.signed_level, -1);
  EXPECT_EQ(frame.debug.level, 1);
  EXPECT_EQ(frame.debug.option, 0);
  kolv::WDEBUG(frame, 1.0F, 1);
  // This checkpoint has level 2 and the trace level is only 1, yet it must reach the console,
  // because a negative level prints without regard to the checkpoint's own level.
  kolv::WDEBUG(frame, 2.05F, 2);
  kolv::end_debug_trace(frame);
  EXPECT_NE(out.str().find(" Pass   1.\n"), std::string::npos);
  EXPECT_NE(out.str().find(" Pass   2.05\n"), std::string::npos);
  const auto trace = lines_of(TempProject::read(project.work() / "Merva_Q7.deb"));
  const std::vector<std::string> expected = {" Start Debugging ... ", " Pass  End "};
  EXPECT_EQ(trace, expected);
}

TEST_F(DialogFixture, PreprocessorSwitchCardWithWrongCountStops300) {
  // Four values are one more than the card may hold. The count check stops with 300 and lists the
  // card on the console.
  TempProject::write(project.config() / "DEBUG" / "Merva_Q7.dat", "1 2 3 4\n");
  kolv::DeckFrame frame(kolv::DeckProgram::preprocessor, console);
  try {
    kolv::OPEN_DEBUG_FILE(frame);
    FAIL();
  } catch (const kolv::StopError& s) {
    EXPECT_EQ(s.code(), 300);
  }
  EXPECT_NE(out.str().find(" Card Group No: 1.0         requires     3 data entry"), std::string::npos);
}

}  // namespace
