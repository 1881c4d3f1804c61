// Whole runs of the solver in-process: start-up, control data, nodes and the end of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/fp_mode.hpp"
#include "solver_test_support.hpp"
#include "status_sampler.hpp"
#include "test_packages.hpp"

namespace {

using kolv::solver_test::InputDeck;
using kolv::solver_test::lines_of;

// The text must be at most 126 characters long: the blank count is unsigned, so a longer text
// would wrap to a huge count and make the string constructor throw.
std::string a126(const std::string& text) { return text + std::string(126 - text.size(), ' '); }

// Derived fixtures set up the configuration files first and then start the solver on s. The solver
// runs in this process, so a test can afterwards inspect both the files and the fields left in s.
class SolverRun : public kolv::solver_test::SolverTest {
 protected:
  SolverRun() {
    // A clock that advances one minute at every reading, from 10:00:00.
    s.clock = [this] { return kolv::TimeOfDay{10, readings++, 0, 0}; };
    // The default model's continuum element goes through a package that adds nothing.
    s.packages.CELPC = kolv::solver_test::inert_continuum_package;
  }
  // Returns the exit status. Configuration files must be in place before the call. A test that has
  // to change something between writing the input and starting the solver calls the two steps
  // itself, as FailedRuns does.
  int run(const InputDeck& deck = {}) {
    write_input(deck.text());
    return kolv::run_solver_program(s, err);
  }
  std::string file(const std::filesystem::path& path) { return kolv::test::TempProject::read(path); }
  // Each beep is one BEL character, counted over the whole console text of the run.
  long beeps() const {
    const std::string text = console_text();
    return std::count(text.begin(), text.end(), '\a');
  }
  // Number of clock readings so far and also the minute the next one returns: the first reading
  // gives 10:00, the second 10:01. Elapsed times therefore depend on how often the program reads
  // the clock, so one more reading in the solver shifts the times expected below.
  int readings = 0;
  std::ostringstream err;
};

// The status file starts with a stale 1, so the 0 found at the end must have been written by this
// run.
TEST_F(SolverRun, NormalRunReadsTheModelAndEndsWithStatusZero) {
  kolv::test::TempProject::write(project.config() / "KOLVMS.DAT", " 1\n");
  EXPECT_EQ(run(), 0) << err.str();
  EXPECT_TRUE(err.str().empty());
  EXPECT_EQ(status(), 0);
  const std::vector<std::string> console = lines_of(console_text());
  std::vector<std::string> expected = {"    ", " K O L V - Q7 (7.05)  Program is running - - - ",
                                       "Test model" + std::string(39, ' '), "", " RELEM:        ",
                                       " MBAND        =            4"};
  // The memory report of the main build counts the bytes of the work arrays: IA 25, RA 9 and RB 9
  // words of 4 bytes, RC 21 of 8.
  if constexpr (!kolv::fixed_capacity_build) {
    // 25 * 4 + 9 * 4 + 9 * 4 + 21 * 8 = 100 + 36 + 36 + 168 = 340 bytes, and 340 / 10^9 gives the
    // 0.34E-06 of the next line.
    for (const char* line : {"", " INI. N_TOT   =          340", " INI. R_TOTi  = 0.340000E-06", ""}) {
      expected.emplace_back(line);
    }
  }
  // This line and the next are padded to 70 columns, 10 + 60 and 19 + 51, while the first title
  // line above has 49.
  expected.push_back("Test model" + std::string(60, ' '));
  expected.push_back("  IN-CORE SOLUTION " + std::string(51, ' '));
  expected.push_back("  Masp = 3001");
  expected.push_back("");
  if constexpr (kolv::fixed_capacity_build) expected.push_back(" IN-CORE SOLUTION ");
  // Two load steps: progress lines at the start of step 2 and of the extra pass.
  ASSERT_EQ(console.size(), expected.size() + 2) << console_text();
  // The last two lines end in an elapsed time, so they are left out here and compared by their
  // beginnings below. The size assertion above keeps the iterators and the two indices in range.
  EXPECT_EQ(std::vector<std::string>(console.begin(), console.end() - 2), expected);
  // Searching backwards from position 0 can match only at the start of the line, so a result of 0
  // means that the line begins with this text. One of two steps done gives the 50 per cent.
  EXPECT_EQ(console[expected.size()].rfind("  FINISHED   50.00% AT LOAD STEP #     1  : ELAPSED TIME = ", 0), 0U)
      << console[expected.size()];
  EXPECT_EQ(console[expected.size() + 1].rfind("  FINISHED  100.00% AT LOAD STEP #     2  : ELAPSED TIME = ", 0), 0U);
  const std::vector<std::string> title = lines_of(file(project.config() / "TITLE.DAT"));
  ASSERT_EQ(title.size(), kolv::fixed_capacity_build ? 3U : 11U);
  // In the file the same two texts are padded to 80 columns: 10 + 70 and 19 + 61.
  EXPECT_EQ(title[0], "Test model" + std::string(70, ' '));
  EXPECT_EQ(title[1], "  IN-CORE SOLUTION " + std::string(61, ' '));
  EXPECT_EQ(title[2], " 1001");
  if constexpr (!kolv::fixed_capacity_build) {
    EXPECT_EQ(title[3], " 3.4e-07");  // the requirement in units of 10^9 bytes
    EXPECT_TRUE(std::filesystem::exists(project.config() / "Memory.Dat"));
  }
  EXPECT_EQ(file(project.config() / "KOLVTIME.DAT").substr(0, 11), "      100.0");
  EXPECT_EQ(file(project.work() / "ERROR.TMP"), " Program is finished successfully\n");
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP"));
  EXPECT_EQ(s.SIZES.NEQ, 4);  // the four free degrees of freedom of the default nodes
  // The fixed-capacity build counts LASTNZ (one word per equation) in its integer array.
  EXPECT_EQ(s.layout.N_IA4, 5 * 4 + 1 + 4 * 1 + (kolv::fixed_capacity_build ? 4 : 0));
  EXPECT_EQ(s.SIZES.MBAND, 4);
  EXPECT_EQ(s.ITYPE()(1), 1);
  // The sizes of RB and RC and the place of the load-time table in RB.
  EXPECT_EQ(s.layout.N_RB4, 2 * 4 + 1);
  // Two words for each of the 4 equations come first, so the table starts at word 9 counted from
  // one.
  EXPECT_EQ(s.SIZES.LDTOFF, 2 * 4 + 1);
  if constexpr (!kolv::fixed_capacity_build) {
    // These 21 words of 8 bytes are the 168 bytes of RC in the total of 340.
    EXPECT_EQ(s.layout.N_RC8, 4 * 5 + 1);
  }
  // The file is exactly one element record long, with nothing before or after it.
  EXPECT_EQ(std::filesystem::file_size(project.work() / "T9.TMP"), kolv::element_record_bytes);
  EXPECT_TRUE(kolv::flush_to_zero_is_set());
  for (const char* name : {"T6.DAT", "T66.DAT", "BEAMSF.DAT", "BEAMSS.DAT", "RBARSS.DAT", "CONTSS.DAT",
                           "CONTSSN.DAT", "DISPLT.DAT", "TRUSS.DAT"}) {
    EXPECT_TRUE(std::filesystem::exists(project.project() / name)) << name;
  }
  for (const char* name : {"T9.TMP", "T10.TMP", "T11.TMP", "T15.TMP", "T16.TMP"}) {
    EXPECT_TRUE(std::filesystem::exists(project.work() / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(project.work() / "Kolv_Q7.deb"));
}

// The list takes one word per node after the five per node of ID. With 4 nodes, 24 words precede
// ITYPE and its position counted from one is 25.
TEST_F(SolverRun, RenumberedModelReadsItsList) {
  InputDeck deck;
  deck.read8 = "    1     0     0     0     1";
  deck.renumbering = {"      4      3      2      1"};
  EXPECT_EQ(run(deck), 0) << err.str();
  EXPECT_EQ(std::vector<std::int32_t>(s.JNT().begin(), s.JNT().end()), (std::vector<std::int32_t>{4, 3, 2, 1}));
  EXPECT_EQ(s.layout.ITYPE, 6 * 4 + 1);
}

#if defined(KOLV_FIXED_CAPACITY)
// The deck keeps its few default node records although it announces 2,000,000 nodes. Getting the
// dimension message, and not one about a node record, shows that the size is tested first.
TEST_F(SolverRun, FixedCapacityBuildRefusesAModelBeyondItsIntegerArrayBeforeReadingNodes) {
  InputDeck deck;
  deck.read7 = " 2000000     0     0     1     0     0";  // ID alone needs 10,000,000 words
  EXPECT_EQ(run(deck), 1);
  EXPECT_EQ(status(), 1);
  // B = 5*2000000+1, then four words per element.
  EXPECT_NE(console_text().find("Information on array dimensions"), std::string::npos);
  // 5 * 2000000 + 1 + 4 * 1 = 10000005, with one element in the model.
  EXPECT_NE(console_text().find(" Required integer dimension -------------------- =   10000005\n"),
            std::string::npos);
  EXPECT_NE(message_file().find("Required integer dimension -------------------- =   10000005"), std::string::npos);
}
#endif

// IRUN goes into the input deck and level into the debug switches; the other two fields are what
// the console must then show.
struct RunCode {
  int IRUN;
  int level;
  long beeps;
  bool total_time_line;
};

// GoogleTest finds this overload through the type's namespace and uses it in failure messages;
// without it the case would be printed as raw bytes.
void PrintTo(const RunCode& c, std::ostream* os) { *os << "IRUN " << c.IRUN << ", level " << c.level; }

// SolverRun is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RunCodes : public SolverRun, public ::testing::WithParamInterface<RunCode> {};

TEST_P(RunCodes, EndWithBeepsAndTheTotalTimeLine) {
  const RunCode& c = GetParam();
  // The step limit 99 keeps the level through the load steps.
  write_config("DEBUG\\Kolv_Q7.dat", " " + std::to_string(c.level) + " 99 0 0 0\n");
  InputDeck deck;
  deck.run_code = " " + std::to_string(c.IRUN);
  EXPECT_EQ(run(deck), 0) << err.str();
  EXPECT_EQ(beeps(), c.beeps);
  // The line carries the elapsed time at the end of the run.
  static const kolv::Format total_time("(1X,'*****  TOTAL ELAPSED TIME = ',F8.2,' (MIN) *****')");
  // Built after the run because it needs the final ELTIME. The record is padded to the 126 columns
  // of the console line, so the search also checks the trailing blanks.
  const std::string line =
      a126(kolv::format_records(total_time, std::initializer_list<kolv::FormatItem>{s.ELTIME}).front());
  // Comparing the search result with the flag covers both directions: the line must be there when
  // expected and absent otherwise.
  EXPECT_EQ(console_text().find(line) != std::string::npos, c.total_time_line);
  EXPECT_GT(s.ELTIME, 5.0F);
}

// A negative code beeps as often as its size, up to 100: -3 gives 3 and -150 gives 100, while 0
// and 7 give none. The time line needs both the code and the level: -11 has it at level 1 but not
// at level 0, and -3 lacks it even at level 1.
INSTANTIATE_TEST_SUITE_P(Cases, RunCodes,
                         ::testing::Values(RunCode{-11, 1, 11, true}, RunCode{-11, 0, 11, false},
                                           RunCode{-3, 1, 3, false}, RunCode{-150, 0, 100, false},
                                           RunCode{0, 1, 0, false}, RunCode{7, 0, 0, false}));

TEST_F(SolverRun, LevelOneWithTheFileSwitchTracesTheTimingLinesToTheTraceFile) {
  write_config("DEBUG\\Kolv_Q7.dat", " -1 5 1 0 0\n");
  EXPECT_EQ(run(), 0) << err.str();
  // The switch file says -1, but the run ends with level 1 and with DBGTIME set.
  EXPECT_EQ(s.debug.DBGLEV, 1);
  EXPECT_EQ(s.debug.DBGTIME, 1);
  std::vector<std::string> expected = {a126("  B CALL DREAD IN KOLVQ7: ELTIME =  1"),
                                       a126("  A CALL DREAD IN KOLVQ7: ELTIME =  2"),
                                       a126("  A CALL RNODE IN KOLVQ7: ELTIME =  3"),
                                       "",
                                       " RELEM:     ",
                                       " MBAND     =            4",
                                       "",
                                       a126("  A CALL RELEM IN KOLVQ7: ELTIME =  4")};
  // The main build's size block follows; N_TOT counts the bytes of IA (25 words), RA (9), RB (9)
  // and RC (21 of 8 bytes).
  if constexpr (!kolv::fixed_capacity_build) {
    for (const char* line : {"", " DPKOL:     ", " NSYM      =            0", " IOPTDB    =            1",
                             " NEQ       =            4", " MBAND     =            4", " N_IA4     =           25",
                             " N_RA4     =            9", " N_RB4     =            9", " N_RC8     =           21",
                             " N_TOT     =          340", " ELTIME    = 0.500000E+01", ""}) {
      expected.emplace_back(line);
    }
  }
  // The memory report and the load steps follow.
  const std::vector<std::string> traced = lines_of(file(project.work() / "Kolv_Q7.deb"));
  // Only the head of the trace is compared, and this assertion keeps the end iterator inside it.
  ASSERT_GT(traced.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(traced.begin(), traced.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
  // Two load steps give three headings, as the extra pass after the last step counts as step 3.
  for (const int step : {1, 2, 3}) {
    const std::string line = a126(kolv::free_format_record(std::initializer_list<kolv::FormatItem>{
        " ====================== STEP = ", step, " ====================== "}));
    EXPECT_EQ(std::count(traced.begin(), traced.end(), line), 1) << "step " << step;
  }
  // Each solution of the two steps is timed: one each, as nothing moves the inert element's model
  // and such a step converges at once.
  const auto timed = std::count_if(traced.begin(), traced.end(), [](const std::string& l) {
    return l.rfind(kolv::fixed_capacity_build ? "  B CALL BACKS IN MATSOL: NSOL =  0" : "  B CALL BACKS IN MATSOL ELTIME = ",
                   0) == 0;
  });
  EXPECT_EQ(timed, 2);
}

TEST_F(SolverRun, LevelZeroOpensNoTraceFile) {
  write_config("DEBUG\\Kolv_Q7.dat", " 0 0 1 0 0\n");
  EXPECT_EQ(run(), 0) << err.str();
  // The third number of the switch file asks for a trace file, but at level 0 the run leaves the
  // switch at 0.
  EXPECT_EQ(s.debug.DBGFILE, 0);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "Kolv_Q7.deb"));
}

TEST_F(SolverRun, LevelTwoLeavesTheLastTraceLineInTheNumberedFile) {
  write_config("DEBUG\\Kolv_Q7.dat", " 2 0 1 0 0\n");
  EXPECT_EQ(run(), 0) << err.str();
  EXPECT_FALSE(std::filesystem::exists(project.work() / "Kolv_Q7.deb"));
  // The whole file must be this one line, so earlier trace lines may not remain in it. The
  // expected time is the ELTIME left in s, which matches only while nothing updates ELTIME after
  // that line is written.
  EXPECT_EQ(lines_of(file(project.kolv_root() / "KOLV3D" / "DEBUG" / "DBG_0000.OUT")),
            (std::vector<std::string>{a126(kolv::free_format_record(std::initializer_list<kolv::FormatItem>{
                " A CALL SOLVE IN KOLVQ7: ELTIME = ", s.ELTIME}))}));
}

struct FailedRun {
  // Becomes the suffix of the test name, so it must be unique and made of letters and digits.
  const char* name;
  // Spoils the configuration folder or the input deck.
  void (*prepare)(const std::filesystem::path& config, InputDeck& deck);
  // A part of the text expected both in the message file and on standard error.
  const char* message;
  // Deletes the input file after it is written; prepare cannot do that, because it runs before the
  // file exists.
  bool remove_input = false;
};

void PrintTo(const FailedRun& c, std::ostream* os) { *os << c.name; }

class FailedRuns : public SolverRun, public ::testing::WithParamInterface<FailedRun> {};

TEST_P(FailedRuns, EndWithStatusOneAndTheirMessage) {
  // A stale success of an earlier run must not survive.
  kolv::test::TempProject::write(project.config() / "KOLVMS.DAT", " 0\n");
  InputDeck deck;
  // Must come before write_input, since changes to the deck reach the solver only through its
  // text.
  GetParam().prepare(project.config(), deck);
  write_input(deck.text());
  if (GetParam().remove_input) std::filesystem::remove(project.work() / "KVQ7DT.DAT");
  EXPECT_EQ(kolv::run_solver_program(s, err), 1);
  EXPECT_EQ(status(), 1);
  const std::string message = message_file();
  EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  // Standard error shows the message too, and ends with the stop.
  EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(" The message is in "), std::string::npos) << err.str();
  EXPECT_EQ(err.str().substr(err.str().size() - 7), "STOP 1\n");
  EXPECT_NE(console_text().find(" PROGRAM IS TERMINATED DUE TO ERROR "), std::string::npos);
  EXPECT_EQ(file(project.work() / "ERROR.TMP").find("Program is finished successfully"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRuns,
    ::testing::Values(
        FailedRun{"MissingDebugSwitches",
                  [](const std::filesystem::path& config, InputDeck&) {
                    std::filesystem::remove(config / "DEBUG" / "Kolv_Q7.dat");
                  },
                  "Kolv_Q7.dat"},
        FailedRun{"DebugSwitchNotANumber",
                  [](const std::filesystem::path& config, InputDeck&) {
                    kolv::test::TempProject::write(config / "DEBUG" / "Kolv_Q7.dat", " 1 x 0 0 0\n");
                  },
                  "VALUE IS NOT AN INTEGER: x"},
        FailedRun{"MissingEditionFile",
                  [](const std::filesystem::path& config, InputDeck&) {
                    std::filesystem::remove(config / "PROGRAM.DAT");
                  },
                  "PROGRAM.DAT"},
        FailedRun{"MissingInputFile", [](const std::filesystem::path&, InputDeck&) {}, "KVQ7DT.DAT", true},
        FailedRun{"NegativeNodeCount",
                  [](const std::filesystem::path&, InputDeck& d) {
                    d.read7 = "   -4     0     0     1     0     0";
                  },
                  "NEGATIVE COUNT NUMNP = -4"},
        FailedRun{"TruncatedNodes",
                  [](const std::filesystem::path&, InputDeck& d) {
                    // The remaining lines of the deck have to go too; otherwise the reader would
                    // take the next one as node record 3 instead of meeting the end of the file.
                    d.nodes.resize(2);
                    d.rest.clear();
                  },
                  "NODE RECORD 3"}),
    [](const ::testing::TestParamInfo<FailedRun>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(SolverRun, StatusSaysOneWhileTheSolverRunsAndZeroOnlyAtItsEnd) {
  // The old 0 makes the samples meaningful: if the solver wrote to the console before setting its
  // status to 1, a sample could show 0.
  write_config("KOLVMS.DAT", " 0\n");
  write_input(InputDeck{}.text());
  kolv::test::StatusSampler sampled(project.config() / "KOLVMS.DAT");
  kolv::Console sampling_console(in, sampled, err);
  // A new solver has none of the settings the fixture made on s, so the inert package is set
  // again; the clock is left as it is.
  kolv::Solver solver(sampling_console);
  solver.packages.CELPC = kolv::solver_test::inert_continuum_package;
  EXPECT_EQ(kolv::run_solver_program(solver, err), 0) << err.str();
  // all_of holds for an empty range, so without this check a run that sampled nothing would pass.
  ASSERT_FALSE(sampled.samples().empty());
  EXPECT_TRUE(std::all_of(sampled.samples().begin(), sampled.samples().end(), [](int v) { return v == 1; }));
  EXPECT_EQ(status(), 0);
}

TEST_F(SolverRun, MessageFileThatCannotBeWrittenGoesToStandardError) {
  write_input("   -3\n");  // the control data end after the run code
  // Folders stand where the message file and its new copy would go.
  std::filesystem::create_directories(project.work() / "MESSAGE.INP.new");
  // The inner folder keeps MESSAGE.INP from being empty, so it can be neither replaced by a rename
  // nor removed as an empty folder.
  std::filesystem::create_directories(project.work() / "MESSAGE.INP" / "keep");
  // The console gets the error stream as well, so its own error output and that of
  // run_solver_program land in the same text, in order.
  kolv::Console error_console(in, out, err);
  kolv::Solver solver(error_console);
  EXPECT_EQ(kolv::run_solver_program(solver, err), 1);
  EXPECT_EQ(status(), 1);
  const auto lines = lines_of(err.str());
  ASSERT_GE(lines.size(), 3U);
  EXPECT_NE(err.str().find(" cannot write the file: MESSAGE.INP"), std::string::npos);
  EXPECT_EQ(lines.back(), "STOP 1");
}

}  // namespace
