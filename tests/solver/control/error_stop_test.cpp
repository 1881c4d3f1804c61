// The error stop and the normal end: "ERROR.TMP", "MESSAGE.INP" and "KOLVMS.DAT".
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "solver_test_support.hpp"

namespace {

using kolv::solver_test::lines_of;

// Cuts at 60 columns and then fills with blanks, so the result has exactly 60 characters: a line
// of 75 loses its last 15, a line of 20 gains 40 blanks.
std::string padded(const std::string& line) {
  std::string p = line.substr(0, 60);
  p.resize(60, ' ');
  return p;
}

struct LogCase {
  const char* name;
  std::vector<std::string> log;
  std::vector<std::string> passed_on;  // the log lines that reach "MESSAGE.INP"
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside LogCase; a failure
// then shows the case name.
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class ErrorStop : public kolv::solver_test::SolverTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ErrorStop, FirstTenLogLinesOf60ColumnsReachTheMessageFile) {
  s.ERROR_TMP.open("ERROR.TMP");
  for (const std::string& line : GetParam().log) s.ERROR_TMP.record(line);
  EXPECT_THROW(kolv::PROGRAMEND(s, kolv::IUMS, kolv::IUERR, 1), kolv::StopError);
  // The message file opens with the count of lines passed on, after one blank: " 10" for the
  // twelve-line log, " 0" alone for the empty one.
  std::vector<std::string> expected = {" " + std::to_string(GetParam().passed_on.size())};
  for (const std::string& line : GetParam().passed_on) expected.push_back(padded(line));
  EXPECT_EQ(lines_of(message_file()), expected);
  EXPECT_EQ(status(), 1);
  EXPECT_NE(console_text().find(" PROGRAM IS TERMINATED DUE TO ERROR \n"), std::string::npos);
}

// numbered(10) equals the head of numbered(12), so the pair shows that the first ten lines are
// kept and not the last ten.
std::vector<std::string> numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(" line " + std::to_string(i));
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ErrorStop,
    ::testing::Values(LogCase{"TwelveLinesGiveTheFirstTen", numbered(12), numbered(10)},
                      LogCase{"EmptyLog", {}, {}},
                      LogCase{"LongLineIsCutShortLinePadded",
                              {std::string(15, 'x') + std::string(60, 'y'), std::string(20, 'z')},
                              {std::string(15, 'x') + std::string(45, 'y'), std::string(20, 'z')}}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

class NormalEnd : public kolv::solver_test::SolverTest {};

// Both files are filled beforehand: the status must change from 1 to 0, while the old message must
// survive unchanged.
TEST_F(NormalEnd, WritesStatusZeroAndLeavesTheMessageFileAlone) {
  kolv::test::TempProject::write(project.work() / "MESSAGE.INP", "earlier run\n");
  kolv::test::TempProject::write(project.config() / "KOLVMS.DAT", " 1\n");
  s.ERROR_TMP.open("ERROR.TMP");
  kolv::PROGRAMEND(s, kolv::IUMS, kolv::IUERR, 0);
  EXPECT_EQ(status(), 0);
  EXPECT_EQ(message_file(), "earlier run\n");
  EXPECT_TRUE(console_text().empty());
}

TEST_F(NormalEnd, CloseFilesClosesTheResultScratchAndInputFilesOnly) {
  s.ERROR_TMP.open("ERROR.TMP");
  open_input(" 0\n");
  // Everything is opened before the call, since a closed state afterwards proves nothing for a
  // file that was never open.
  for (auto& r : s.results) r.file.open(kolv::map_file_name(r.name));
  s.THSTR.open("../THSTR.DAT");
  s.T9.open("T9.TMP", 4, true);
  kolv::CLOSE_FILES(s);
  for (auto& r : s.results) EXPECT_FALSE(r.file.is_open()) << r.name;
  EXPECT_FALSE(s.KVQ7DT.is_open());
  EXPECT_FALSE(s.T9.is_open());
  EXPECT_TRUE(s.THSTR.is_open());
  EXPECT_TRUE(s.ERROR_TMP.is_open());
}

TEST_F(NormalEnd, ErrorBeforeTheLogIsOpenStillReachesTheMessageFile) {
  // A log left by an earlier run is not this run's message.
  kolv::test::TempProject::write(project.work() / "ERROR.TMP", " old message\n");
  // The log is not opened here, so the count must be 1 and the text must come from this argument
  // alone.
  const std::vector<std::string> message = {" NO LOG YET"};
  EXPECT_THROW(kolv::error_stop(s, message), kolv::StopError);
  EXPECT_EQ(lines_of(message_file()), (std::vector<std::string>{" 1", padded(" NO LOG YET")}));
  EXPECT_EQ(status(), 1);
}

}  // namespace
