// The preprocessor as a program: runs DkolvQ7 and MervaQ7 one after the other in a temporary
// project with its own installation root, and MervaQ7 alone on missing and faulty start-up files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "run_program.hpp"
#include "temp_folder.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace {

using kolv::test::TempProject;

using kolv::test::lines_of;

// GoogleTest builds a new fixture, and so a new project, for each test. The order inside a test
// matters: edits to block.dat come before read_deck(), because the preprocessor works from the
// deck the reader has checked, while start-up and switch files are changed after it, so that only
// the preprocessor meets the change.
struct PreprocessorRun : ::testing::Test {
  void SetUp() override {
    project.copy_example(KOLV_EXAMPLES_DIR);
    // A stale success must not survive a failed run.
    for (const char* name : {"MERVA.DAT", "MERVA_L1.DAT", "MERVA_L2.DAT"}) {
      TempProject::write(project.config() / name, " 0\n");
    }
  }
  kolv::test::ProgramRun read_deck() {
    return kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
  }
  kolv::test::ProgramRun preprocess(const std::string& input = {}) {
    return kolv::test::run_program(KOLV_PREPROCESSOR_EXE, project.work(), project.kolv_root(), input);
  }
  // SetUp() seeds the three files with 0, so a 1 here must have been written during the test. A
  // read that yields no value also fails, since an empty optional never equals 1.
  void expect_error_status() {
    for (const char* name : {"MERVA.DAT", "MERVA_L1.DAT", "MERVA_L2.DAT"}) {
      EXPECT_EQ(kolv::read_single_integer(project.config() / name), 1) << name;
    }
  }
  std::string message() { return TempProject::read(project.work() / "MESSAGE.INP"); }
  TempProject project;
};

TEST_F(PreprocessorRun, ExampleReadsItsCheckedDeckInBothPasses) {
  ASSERT_EQ(read_deck().exit_status, 0);
  const auto r = preprocess();
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find(" Program is running ... "), std::string::npos);
  EXPECT_NE(r.out.find(" IDMAL =   0"), std::string::npos);
  EXPECT_EQ(lines_of(TempProject::read(project.work() / "MidNode.dat")), std::vector<std::string>{"    0 "});
  // An input error is reported inside the solver input file itself, so its text is searched as
  // well as the exit status.
  EXPECT_EQ(TempProject::read(project.work() / "KVQ7DT.DAT").find("ERROR"), std::string::npos);
  for (const char* name : {"ELTYPE.DAT", "INDEX.DAT", "BW.TMP"}) {
    EXPECT_TRUE(std::filesystem::exists(project.work() / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP"));
}

TEST_F(PreprocessorRun, InputErrorEndsWithMessageFileStatusAndStopCode) {
  // Poisson's ratio 0.6 passes the reader, which gives the values no meaning; the preprocessor's
  // elastic matrix has none for it.
  std::string data = TempProject::read(project.project() / "block.dat");
  // The replacement is as long as the original (15 characters) and adds no line, so the card keeps
  // its line number. If the example no longer held this text, find() would return npos and
  // replace() would throw instead of letting an unchanged deck run.
  data.replace(data.find("30000.0 0.3 0.0"), 15, "30000.0 0.6 0.0");
  TempProject::write(project.project() / "block.dat", data);
  ASSERT_EQ(read_deck().exit_status, 0);

  const auto r = preprocess();
  EXPECT_EQ(r.exit_status, 100);
  EXPECT_NE(r.err.find("STOP 100"), std::string::npos);
  expect_error_status();
  // The material card is line 25 of the data file: the reader's map of the checked deck names it.
  const std::vector<std::string> written = {" ************* ERROR IN THE USER INPUT **************",
                                            "  ERROR IN CARD GROUP 5.3.2.2",
                                            "  Data file ..\\block.dat, line 25",
                                            "  Material 1: Poisson's ratio = 0.6 must be below 0.5"};
  // The whole file is compared: after an input error it holds these four lines and no solver
  // records.
  EXPECT_EQ(lines_of(TempProject::read(project.work() / "KVQ7DT.DAT")), written);
  const auto shown = lines_of(message());
  ASSERT_EQ(shown.size(), 9U);
  EXPECT_EQ(shown[0], " 4");
  // Message rows are padded with blanks to 60 columns: the 53 characters of the Poisson's ratio
  // line get 7. A text over 60 would wrap the unsigned subtraction and make the string constructor
  // throw.
  EXPECT_EQ(shown[3], written[2] + std::string(60 - written[2].size(), ' '));
  EXPECT_EQ(shown[4], written[3] + std::string(60 - written[3].size(), ' '));
  EXPECT_EQ(shown[5], std::string(60, ' '));
}

TEST_F(PreprocessorRun, InteractiveModeShowsTheMessageOnTheConsoleInstead) {
  std::string data = TempProject::read(project.project() / "block.dat");
  data.replace(data.find("30000.0 0.3 0.0"), 15, "30000.0 0.6 0.0");
  TempProject::write(project.project() / "block.dat", data);
  ASSERT_EQ(read_deck().exit_status, 0);
  // Written after the reader has finished, so the switch can affect the preprocessor's run alone.
  TempProject::write(project.config() / "MANUAL.DAT", " 1\n");

  const auto r = preprocess("\n");
  EXPECT_EQ(r.exit_status, 100);
  const std::string detail = "  Material 1: Poisson's ratio = 0.6 must be below 0.5";
  EXPECT_NE(r.out.find(detail + std::string(60 - detail.size(), ' ') + "\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP"));
  expect_error_status();
}

TEST_F(PreprocessorRun, MissingModelDimensionsAreAnErrorNamingTheFile) {
  ASSERT_EQ(read_deck().exit_status, 0);
  std::filesystem::remove(project.work() / "KEYDIM.TMP");
  const auto r = preprocess();
  // A file that cannot be opened ends with status 1, unlike the 100 of an error in the user's
  // deck.
  EXPECT_EQ(r.exit_status, 1);
  expect_error_status();
  const std::string text = message();
  EXPECT_NE(text.find("ERROR IN FILE ACCESS"), std::string::npos);
  EXPECT_NE(text.find("KEYDIM.TMP"), std::string::npos);
}

TEST_F(PreprocessorRun, MissingSetUpFileIsAnErrorNamingIt) {
  ASSERT_EQ(read_deck().exit_status, 0);
  // This is the set-up file in the Merva folder; the debug switch file has the same name but lies
  // in DEBUG.
  std::filesystem::remove(project.config() / "Merva" / "Merva_Q7.dat");
  const auto r = preprocess();
  EXPECT_EQ(r.exit_status, 1);
  expect_error_status();
  EXPECT_NE(message().find("Merva_Q7.dat"), std::string::npos);
}

TEST_F(PreprocessorRun, DebugSwitchWithFourValuesStops300WithTheListingOnTheConsole) {
  ASSERT_EQ(read_deck().exit_status, 0);
  TempProject::write(project.config() / "DEBUG" / "Merva_Q7.dat", "1 5.0 0 7\n");
  const auto r = preprocess();
  // 300 does not fit an eight-bit exit status, and cutting it to eight bits would give 44; the
  // expected status is 255, so the stop code itself is checked in the error output.
  EXPECT_EQ(r.exit_status, 255);
  EXPECT_NE(r.err.find("STOP 300"), std::string::npos);
  EXPECT_NE(r.out.find(" Card Group No: 1.0         requires     3 data entry"), std::string::npos);
  EXPECT_NE(r.out.find(" 1 5.0 0 7"), std::string::npos);
  expect_error_status();
}

}  // namespace

#endif
