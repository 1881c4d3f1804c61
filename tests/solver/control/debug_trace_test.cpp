// The debug trace at each level, the numbered trace files, the element trace and the elapsed time.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "kolv/file_names.hpp"
#include "solver_test_support.hpp"

namespace {

using kolv::solver_test::lines_of;

// Checks where trace lines go for each debug level and file setting, and how elapsed time is added
// up. A test sets the level with set_level(), places text in MSGLIN and calls kolv::DEB_GL, or
// calls kolv::DEB_EL for a single element, then reads the console, the trace file or a numbered
// file. Lines from DEB_GL are expected at 126 columns, the width a126 pads to; its argument must
// not be longer, since the blank count is unsigned. The ADDTIME tests replace the solver's clock
// to get fixed times.
std::string a126(const std::string& text) { return text + std::string(126 - text.size(), ' '); }

class DebugTrace : public kolv::solver_test::SolverTest {
 protected:
  void set_level(int level, int file) {
    s.debug.DBGLEV = level;
    s.debug.DBGFILE = file;
    // Only level 1 with file 1 opens the trace file. A later call with another level neither
    // closes nor reopens it.
    if (level == 1 && file == 1) s.trace.open("Kolv_Q7.deb");
  }
  std::vector<std::string> trace_file() {
    // Closing first gets buffered lines onto disk. The trace stays closed afterwards, so this
    // belongs after the last line a test wants to find.
    s.trace.close();
    return lines_of(kolv::test::TempProject::read(project.work() / "Kolv_Q7.deb"));
  }
  std::filesystem::path numbered(int k) { return kolv::map_file_name(kolv::numbered_trace_name(k)); }
  // Six lines in MSGLIN(1) to MSGLIN(6).
  void six_lines() {
    // Slot 0 is left alone: DEB_GL with a count of 1 prints that slot, while a higher count n
    // prints slots 1 to n.
    for (std::size_t i = 1; i <= 6; ++i) s.MSGLIN.set(i, " line " + std::to_string(i));
  }
};

TEST_F(DebugTrace, LevelZeroWritesNothing) {
  set_level(0, 0);
  s.MSGLIN.set(0, " one line");
  kolv::DEB_GL(s, 1);
  // Element 3 is chosen and also passed below, so only level 0 can be what keeps the line out.
  s.debug.DBGEL = 3;
  kolv::DEB_EL(s, "BF CELPC in ELPAC: ", 1.0F, 19, 0, 3);
  EXPECT_TRUE(console_text().empty());
  EXPECT_FALSE(std::filesystem::exists(numbered(0)));
}

TEST_F(DebugTrace, LevelOneToTheConsoleIn126Columns) {
  set_level(1, 0);
  s.MSGLIN.set(0, " one line");
  kolv::DEB_GL(s, 1);
  six_lines();
  kolv::DEB_GL(s, 2);
  EXPECT_EQ(lines_of(console_text()),
            (std::vector<std::string>{a126(" one line"), a126(" line 1"), a126(" line 2")}));
}

TEST_F(DebugTrace, LevelOneToTheTraceFile) {
  set_level(1, 1);
  six_lines();
  kolv::DEB_GL(s, 6);
  EXPECT_TRUE(console_text().empty());
  const auto lines = trace_file();
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines[5], a126(" line 6"));
}

TEST_F(DebugTrace, LevelTwoKeepsOnlyTheLastLineInTheNumberedFile) {
  set_level(2, 0);
  s.MSGLIN.set(0, " first");
  kolv::DEB_GL(s, 1);
  six_lines();
  kolv::DEB_GL(s, 6);
  EXPECT_TRUE(console_text().empty());
  // Seven lines were written over two calls, and each replaced the one before. The file number
  // IDBGF stays 0, so DBG_0001.OUT never appears.
  EXPECT_EQ(lines_of(kolv::test::TempProject::read(numbered(0))), (std::vector<std::string>{a126(" line 6")}));
  EXPECT_FALSE(std::filesystem::exists(numbered(1)));
  EXPECT_EQ(s.debug.IDBGF, 0);
}

TEST(NumberedTraceFiles, NamesCarryFourDigits) {
  EXPECT_EQ(kolv::numbered_trace_name(7), "C:\\KOLV\\KOLV3D\\DEBUG\\DBG_0007.OUT");
  EXPECT_EQ(kolv::numbered_trace_name(123), "C:\\KOLV\\KOLV3D\\DEBUG\\DBG_0123.OUT");
  EXPECT_EQ(kolv::numbered_trace_name(0).size(), 33U);
}

TEST_F(DebugTrace, ElementTraceOnlyForTheChosenElement) {
  set_level(1, 0);
  s.debug.DBGEL = 12;
  // Element 11 is not the chosen 12 and leaves no line. The lines that do appear are not padded to
  // 126 columns, unlike those of DEB_GL.
  kolv::DEB_EL(s, "BF CELPC in ELPAC: ", 1.0F, 19, 0, 11);
  kolv::DEB_EL(s, "BF CELPC in ELPAC: ", 1.0F, 19, 0, 12);
  kolv::DEB_EL(s, "AF CELPC in ELPAC: ", 1.0F, 19, 0, 12);
  EXPECT_EQ(lines_of(console_text()),
            (std::vector<std::string>{" NEL =    12  BF CELPC in ELPAC: ", " NEL =    12  AF CELPC in ELPAC: "}));
}

TEST_F(DebugTrace, ElementTraceGoesToTheOpenTraceFileOrNowhere) {
  set_level(1, 1);
  s.debug.DBGEL = 2;
  kolv::DEB_EL(s, "BF TELPC in ELPAC: ", 3.0F, 19, 0, 2);
  EXPECT_EQ(trace_file(), (std::vector<std::string>{" NEL =     2  BF TELPC in ELPAC: "}));
  // At level 2 the trace file is not open: the line is dropped.
  set_level(2, 1);
  // trace_file() has closed the file above, and the element line does not fall back to the
  // console.
  kolv::DEB_EL(s, "AF TELPC in ELPAC: ", 3.0F, 19, 0, 2);
  EXPECT_TRUE(console_text().empty());
}

struct Elapsed {
  const char* name;
  // The time of the previous call, in whole seconds; the clock reading in now also has hundredths.
  kolv::ClockStamp stamp;
  kolv::TimeOfDay now;
  float minutes;
};

void PrintTo(const Elapsed& c, std::ostream* os) { *os << c.name; }

class AddTime : public kolv::solver_test::SolverTest, public ::testing::WithParamInterface<Elapsed> {};

TEST_P(AddTime, AddsTheClockDifferenceInMinutes) {
  const Elapsed& e = GetParam();
  s.stamp = e.stamp;
  // Starting from 2 minutes shows that the difference is added and does not replace the total.
  s.ELTIME = 2.0F;
  s.clock = [&e] { return e.now; };
  kolv::ADDTIME(s);
  EXPECT_FLOAT_EQ(s.ELTIME, 2.0F + e.minutes);
  // The stamp moves on to the time just read, so the next call counts from here and no interval is
  // added twice.
  EXPECT_EQ(s.stamp.hour, e.now.hour);
  EXPECT_EQ(s.stamp.minute, e.now.minute);
  EXPECT_EQ(s.stamp.second, e.now.second);
}

// A clock reading earlier than the stamp means that midnight has passed: 23:59:50 to 0:00:10 gives
// 20 seconds. Hundredths are dropped, so 8:30:15 to 8:30:15.75 adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddTime,
    ::testing::Values(Elapsed{"AcrossMidnight", {23, 59, 50}, {0, 0, 10, 99}, 20.0F / 60.0F},
                      Elapsed{"TwoHoursAcrossMidnight", {22, 0, 0}, {1, 0, 0, 0}, 180.0F},
                      Elapsed{"WithinTheHour", {10, 0, 0}, {10, 1, 30, 50}, 1.5F},
                      Elapsed{"IntoTheNextHour", {10, 59, 59}, {11, 0, 0, 0}, 1.0F / 60.0F},
                      Elapsed{"SameSecond", {8, 30, 15}, {8, 30, 15, 75}, 0.0F}),
    [](const ::testing::TestParamInfo<Elapsed>& info) { return std::string(info.param.name); });

TEST(Clock, TimeOfDayIsWithinItsRanges) {
  const kolv::TimeOfDay t = kolv::time_of_day();
  EXPECT_GE(t.hour, 0);
  EXPECT_LE(t.hour, 23);
  EXPECT_GE(t.minute, 0);
  EXPECT_LE(t.minute, 59);
  EXPECT_GE(t.second, 0);
  // 60 is allowed for a leap second.
  EXPECT_LE(t.second, 60);
  EXPECT_GE(t.hundredths, 0);
  EXPECT_LE(t.hundredths, 99);
}

}  // namespace
