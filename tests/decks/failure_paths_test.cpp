// How the three programs end when their files fail them: a full device, a message file or a status
// file that cannot be written, and the outputs of an earlier run. Each runs as a process on the
// bundled example, with its own installation root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "run_program.hpp"
#include "solver_inputs.hpp"
#include "temp_folder.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::TempProject;

const std::filesystem::path full_device("/dev/full");

struct Program {
  const char* name;
  const char* executable;
  const char* status_file;
};

const Program reader{"reader", KOLV_READER_EXE, "DKOLV.DAT"};
const Program preprocessor{"preprocessor", KOLV_PREPROCESSOR_EXE, "MERVA.DAT"};
const Program solver{"solver", KOLV_SOLVER_EXE, "KOLVMS.DAT"};

struct FailurePaths : ::testing::Test {
  void SetUp() override {
    project.copy_example(KOLV_EXAMPLES_DIR);
    TempProject::write(project.config() / "DEBUG" / "Kolv_Q7.dat", " 0 0 0 0 0\n");
  }
  kolv::test::ProgramRun run(const Program& program) {
    return kolv::test::run_program(program.executable, project.work(), project.kolv_root());
  }
  // Prepares the input of the program: the reader and the preprocessor run on the bundled example
  // before it; the solver takes a model of nodal loads alone, which runs all its steps.
  void prepare_input(const Program& program) {
    if (program.executable == solver.executable) {
      TempProject::write(project.work() / "KVQ7DT.DAT", kolv::test::loads_only_input);
      return;
    }
    for (const Program* before : {&reader, &preprocessor}) {
      if (before->executable == program.executable) return;
      const auto r = run(*before);
      ASSERT_EQ(r.exit_status, 0) << before->name << ": " << r.err;
    }
  }
  int status(const Program& program) {
    return kolv::read_single_integer(project.config() / program.status_file).value_or(-1);
  }
  void stale_success(const Program& program) { TempProject::write(project.config() / program.status_file, " 0\n"); }
  std::string message() { return TempProject::read(project.work() / "MESSAGE.INP"); }
  // A file of the run that writes to the full device.
  void on_full_device(const std::filesystem::path& path) {
    std::filesystem::remove(path);
    std::filesystem::create_symlink(full_device, path);
  }
  TempProject project;
};

struct FullDeviceCase {
  const Program* program;
  const char* file;  // from the working folder
};

TEST_F(FailurePaths, FileOnAFullDeviceEndsTheRunWithStatusOneAndAMessageNamingIt) {
  if (!std::filesystem::exists(full_device)) GTEST_SKIP() << "no /dev/full";
  const std::vector<FullDeviceCase> cases = {
      {&reader, "PLOTI.DAT"},       // the plot flags, closed before the status
      {&reader, "TT55.TMP"},        // the comment-free copy the cards are read from
      {&preprocessor, "BW.TMP"},    // the neighbour records of the numbering
      {&preprocessor, "ELTYPE.DAT"},
      {&solver, "ERROR.TMP"},       // the log, closed before the status says 0
      {&solver, "../DISPLT.DAT"},   // the displacements of the print steps
  };
  for (const FullDeviceCase& c : cases) {
    SCOPED_TRACE(std::string(c.program->name) + " " + c.file);
    SetUp();
    prepare_input(*c.program);
    on_full_device(project.work() / c.file);
    stale_success(*c.program);
    const auto r = run(*c.program);
    EXPECT_NE(r.exit_status, 0);
    EXPECT_EQ(status(*c.program), 1);
    const std::string text = message();
    EXPECT_NE(text.find("ERROR IN FILE ACCESS"), std::string::npos) << text;
    EXPECT_NE(text.find(std::filesystem::path(c.file).filename().string()), std::string::npos) << text;
    std::filesystem::remove(project.work() / c.file);
  }
}

TEST_F(FailurePaths, ANewReaderRunClearsTheResultsAndStatusesOfTheEarlierRun) {
  for (const Program* program : {&reader, &preprocessor, &solver}) {
    ASSERT_EQ(run(*program).exit_status, 0) << program->name;
  }
  const std::vector<const char*> results = {"DISPLT.DAT", "CONTSS.DAT", "CONTSSN.DAT", "BEAMSF.DAT",
                                            "BEAMSS.DAT", "RBARSS.DAT", "TRUSS.DAT",   "T6.DAT",
                                            "T66.DAT",    "THSTR.DAT",  "THDIS.DAT"};
  ASSERT_TRUE(std::filesystem::exists(project.project() / "DISPLT.DAT"));
  for (const char* name : results) TempProject::write(project.project() / name, "an earlier result\n");
  ASSERT_EQ(status(solver), 0);

  // A reader run that fails at once: nothing of the earlier run looks current any more.
  TempProject::write(project.work() / "TFNAME.TMP", "..\\missing.prj\n");
  EXPECT_NE(run(reader).exit_status, 0);
  for (const char* name : results) EXPECT_FALSE(std::filesystem::exists(project.project() / name)) << name;
  for (const Program* program : {&reader, &preprocessor, &solver}) EXPECT_EQ(status(*program), 1) << program->name;

  // A preprocessor run on its own also clears the solver's success.
  TempProject::write(project.work() / "TFNAME.TMP", "..\\block.prj\n");
  ASSERT_EQ(run(reader).exit_status, 0);
  stale_success(solver);
  ASSERT_EQ(run(preprocessor).exit_status, 0);
  EXPECT_EQ(status(solver), 1);
}

TEST_F(FailurePaths, EarlierOutputsAreGoneWhenARunStopsEarly) {
  ASSERT_EQ(run(reader).exit_status, 0);
  ASSERT_EQ(run(preprocessor).exit_status, 0);
  TempProject::write(project.work() / "MESSAGE.INP", " 1\n an earlier message\n");

  // The reader cannot open the project file: the model of the earlier run must not go on.
  TempProject::write(project.work() / "TFNAME.TMP", "..\\missing.prj\n");
  EXPECT_NE(run(reader).exit_status, 0);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.TMP"));
  EXPECT_FALSE(std::filesystem::exists(project.work() / "KEYDIM.TMP"));
  EXPECT_NE(message().find("missing.prj"), std::string::npos);

  // The preprocessor then finds no model dimensions: its earlier solver input is gone too.
  stale_success(preprocessor);
  EXPECT_NE(run(preprocessor).exit_status, 0);
  EXPECT_EQ(status(preprocessor), 1);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "KVQ7DT.DAT"));
  stale_success(solver);
  EXPECT_EQ(run(solver).exit_status, 1);
  EXPECT_EQ(status(solver), 1);

  // A good run leaves no message of the earlier ones.
  TempProject::write(project.work() / "TFNAME.TMP", "..\\block.prj\n");
  for (const Program* program : {&reader, &preprocessor, &solver}) {
    if (program == &solver) prepare_input(solver);
    TempProject::write(project.work() / "MESSAGE.INP", " 1\n an earlier message\n");
    EXPECT_EQ(run(*program).exit_status, 0) << program->name;
    EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP")) << program->name;
  }
}

TEST_F(FailurePaths, InputErrorGoesToStandardErrorWithThePathOfTheMessageFile) {
  std::string data = TempProject::read(project.project() / "block.dat");
  data.replace(data.find("* 5.1  NCONT\n2"), 14, "* 5.1  NCONT\n-2");
  TempProject::write(project.project() / "block.dat", data);
  for (const char* manual : {" 0\n", " 1\n"}) {
    SCOPED_TRACE(manual);
    TempProject::write(project.config() / "MANUAL.DAT", manual);
    // At the console the reader asks for the project file, and waits for a blank line after the message.
    const auto r = kolv::test::run_program(reader.executable, project.work(), project.kolv_root(), "block.prj\n\n");
    EXPECT_EQ(r.exit_status, 51);
    const std::vector<std::string> expected = {" ************* ERROR IN THE USER INPUT **************",
                                               "  ERROR IN CARD GROUP 5.1", "  NCONT is less than 0"};
    const auto err = kolv::test::lines_of(r.err);
    ASSERT_GE(err.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(err.begin(), err.begin() + 3), expected);
    const bool front_end = std::string(manual) == " 0\n";
    EXPECT_EQ(r.err.find(" The message is in " + (project.work() / "MESSAGE.INP").string()) != std::string::npos,
              front_end);
    EXPECT_EQ(r.err.find("STOP 51"), r.err.size() - 8);
  }
}

TEST_F(FailurePaths, MessageFileThatCannotBeWrittenIsShownOnStandardError) {
  // A folder where the message file and its new copy would go: neither can be written.
  std::filesystem::create_directories(project.work() / "MESSAGE.INP.new");
  std::filesystem::create_directories(project.work() / "MESSAGE.INP" / "keep");

  // The preprocessor without its model dimensions.
  const auto p = run(preprocessor);
  EXPECT_NE(p.exit_status, 0);
  EXPECT_EQ(status(preprocessor), 1);
  EXPECT_NE(p.err.find("KEYDIM.TMP"), std::string::npos) << p.err;
  EXPECT_NE(p.err.find(" cannot write the file: MESSAGE.INP"), std::string::npos) << p.err;

  // The solver without its input.
  const auto s = run(solver);
  EXPECT_EQ(s.exit_status, 1);
  EXPECT_EQ(status(solver), 1);
  EXPECT_NE(s.err.find(" ERROR IN FILE ACCESS"), std::string::npos) << s.err;
  EXPECT_NE(s.err.find("KVQ7DT.DAT"), std::string::npos) << s.err;
  EXPECT_NE(s.err.find(" cannot write the file: MESSAGE.INP"), std::string::npos) << s.err;
}

TEST_F(FailurePaths, StatusThatCannotBeRecordedIsToldOnStandardError) {
  for (const Program* program : {&reader, &solver}) {
    SCOPED_TRACE(program->name);
    // Neither a new copy nor the file itself can take the status, and it cannot be removed either:
    // folders stand where they would go.
    const std::filesystem::path status_path = project.config() / program->status_file;
    std::filesystem::remove(status_path);
    std::filesystem::create_directories(project.config() / (std::string(program->status_file) + ".new"));
    std::filesystem::create_directories(status_path / "keep");
    const auto r = run(*program);
    EXPECT_NE(r.exit_status, 0);
    EXPECT_NE(r.err.find(" The status could not be recorded: " + status_path.string()), std::string::npos) << r.err;
  }
}

}  // namespace

#endif
