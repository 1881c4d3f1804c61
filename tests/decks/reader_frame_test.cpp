// The reader as a program: runs DkolvQ7 in a temporary project with its own installation root.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "run_program.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::test::TempProject;

// Extraction stops at the first token that is not an integer, so anything after it is dropped
// without an error, and empty text gives an empty vector.
std::vector<int> integers_of(const std::string& text) {
  std::vector<int> values;
  std::istringstream in(text);
  for (int v; in >> v;) values.push_back(v);
  return values;
}

// GoogleTest builds a new fixture for each test, so every test has its own project. A test edits
// the copied example's files, calls run(), then reads the outcome back through status() and
// message().
struct ReaderRun : ::testing::Test {
  void SetUp() override {
    project.copy_example(KOLV_EXAMPLES_DIR);
    // A stale success must not survive a failed run.
    TempProject::write(project.config() / "DKOLV.DAT", " 0\n");
  }
  kolv::test::ProgramRun run(const std::string& input = {}) {
    return kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root(), input);
  }
  // The -1 stands for a file with no readable integer, distinct from the 0 and 1 the tests expect.
  // SetUp leaves a 0 there, so a 1 must come from the run, while a 0 counts only together with the
  // exit status.
  int status() { return kolv::read_single_integer(project.config() / "DKOLV.DAT").value_or(-1); }
  std::string message() { return TempProject::read(project.work() / "MESSAGE.INP"); }
  TempProject project;
};

// The example lists a history element and a history node, so its X-Y plots come from the default
// post file.
TEST_F(ReaderRun, ExampleRunsThroughWithStatusZeroAndPlotFlagsOfTheDefaultPostFile) {
  const auto r = run();
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(status(), 0);
  EXPECT_NE(r.out.find(" Program is running ... "), std::string::npos);
  const std::vector<int> flags = {-1, 0, 1, 1, -1, 0, 1, 1};
  EXPECT_EQ(integers_of(TempProject::read(project.work() / "PLOTI.DAT")), flags);
  // integers_of ignores spacing, so this line pins the layout: four values, each right-aligned in
  // five columns and followed by a blank, 4 x 6 = 24 characters.
  EXPECT_EQ(TempProject::read(project.work() / "PLOTI.DAT").substr(0, 24), "   -1     0     1     1 ");
  EXPECT_TRUE(std::filesystem::exists(project.project() / "DefaultXY.Pos"));
  for (const char* scratch : {"TT55.TMP", "TEMPMESH.TMP", "TEMPPOST.TMP", "MESSAGE.TMP", "DefaultXY.Tmp"}) {
    EXPECT_TRUE(std::filesystem::exists(project.work() / scratch)) << scratch;
  }
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP"));
}

TEST_F(ReaderRun, ProjectFileEndingBeforeItsThirdNameStops1111) {
  // The third label, Post, is the last line, so the name that should follow it is absent.
  TempProject::write(project.project() / "block.prj", "Mesh\nblock.msh\nData\nblock.dat\nPost\n");
  const auto r = run();
  // The stop number is looked for in the error text only; 1111 does not fit an eight-bit exit
  // status.
  EXPECT_EQ(r.exit_status, 255);
  EXPECT_NE(r.err.find("STOP 1111"), std::string::npos);
  EXPECT_EQ(status(), 1);
  EXPECT_NE(message().find("ERROR IN THE PROJECT FILE"), std::string::npos);
}

TEST_F(ReaderRun, MissingMeshFileIsAnInputErrorNamingIt) {
  std::filesystem::remove(project.project() / "block.msh");
  const auto r = run();
  EXPECT_NE(r.exit_status, 0);
  EXPECT_EQ(status(), 1);
  const std::string text = message();
  EXPECT_NE(text.find("ERROR IN FILE ACCESS"), std::string::npos);
  EXPECT_NE(TempProject::read(project.work() / "MESSAGE.TMP").find("block.msh"), std::string::npos);
}

TEST_F(ReaderRun, MissingEditionFileIsAnInputErrorWithStatusOne) {
  std::filesystem::remove(project.config() / "PROGRAM.DAT");
  const auto r = run();
  EXPECT_NE(r.exit_status, 0);
  EXPECT_EQ(status(), 1);
  EXPECT_NE(message().find("PROGRAM.DAT"), std::string::npos);
}

TEST_F(ReaderRun, EditionSevenTakesItsOwnProjectFile) {
  TempProject::write(project.config() / "PROGRAM.DAT", " 7\n");
  // With these two files gone and no console input, VESK.INP, a copy of block.prj, is left to
  // supply the names.
  std::filesystem::remove(project.config() / "MANUAL.DAT");
  std::filesystem::remove(project.work() / "TFNAME.TMP");
  std::filesystem::copy_file(project.project() / "block.prj", project.project() / "VESK.INP");
  const auto r = run();
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(status(), 0);
}

TEST_F(ReaderRun, InteractiveModeAsksForTheProjectFile) {
  TempProject::write(project.config() / "MANUAL.DAT", " 1\n");
  std::filesystem::remove(project.work() / "TFNAME.TMP");
  const auto r = run("block.prj\n");
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find(" Type input  file name : "), std::string::npos);
  EXPECT_EQ(status(), 0);
}

TEST_F(ReaderRun, InteractiveModeWithoutAnAnswerStops) {
  TempProject::write(project.config() / "MANUAL.DAT", " 1\n");
  // The input is empty, as in the plain example run that succeeds, so MANUAL.DAT alone makes the
  // difference.
  const auto r = run("");
  EXPECT_NE(r.exit_status, 0);
  EXPECT_EQ(status(), 1);
}

// The value lines of a deck file with the blanks between values turned into tabs.
std::string tabbed(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(' ');
    // The cast matters because isdigit is undefined for negative char values.
    const bool values = first != std::string::npos && (std::isdigit(static_cast<unsigned char>(line[first])) != 0 ||
                                                       line[first] == '-');
    if (values) {
      std::string t = line.substr(0, first);
      bool gap = false;
      for (std::size_t i = first; i < line.size(); ++i) {
        if (line[i] == ' ') {
          gap = true;
          continue;
        }
        // A tab is written only once another character follows, which is why trailing blanks leave
        // none.
        if (gap) t += '\t';
        gap = false;
        t += line[i];
      }
      line = t;
    }
    out += line + "\n";
  }
  return out;
}

TEST_F(ReaderRun, TabsSeparateValuesAsBlanksDo) {
  // This run on the untouched files provides the baseline; its outputs must be read before the
  // second run in the same folder.
  ASSERT_EQ(run().exit_status, 0);
  const std::string checked = TempProject::read(project.work() / "MESSAGE.TMP");
  const std::string dimensions = TempProject::read(project.work() / "KEYDIM.TMP");
  for (const char* name : {"block.msh", "block.dat"}) {
    const std::string text = TempProject::read(project.project() / name);
    // Without a real change to the text, the comparison below would prove nothing.
    ASSERT_NE(tabbed(text), text);
    TempProject::write(project.project() / name, tabbed(text));
  }
  const auto r = run();
  ASSERT_EQ(r.exit_status, 0) << r.err << message();
  EXPECT_EQ(TempProject::read(project.work() / "MESSAGE.TMP"), checked);
  EXPECT_EQ(TempProject::read(project.work() / "KEYDIM.TMP"), dimensions);
}

}  // namespace
