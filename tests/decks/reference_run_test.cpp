// The reference program as a program: Ringcalc, run in a working folder, writes its nine files
// there and nothing on the console; a second run writes the same bytes; a result file that cannot
// be written ends the run with a message naming it and exit status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "temp_folder.hpp"

#ifdef KOLV_REFERENCE_EXE

namespace {

using kolv::test::TempProject;

const std::vector<std::string> nine_files = {"Result.dat", "U_1.dat", "U_2.dat", "U_3.dat", "U_4.dat",
                                             "M_1.dat",    "M_2.dat", "M_3.dat", "M_4.dat"};

struct ReferenceProgram : ::testing::Test {
  kolv::test::ProgramRun run() {
    return kolv::test::run_program(KOLV_REFERENCE_EXE, project.work(), project.kolv_root());
  }
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> contents;
    for (const std::string& name : nine_files) contents[name] = TempProject::read(project.work() / name);
    return contents;
  }
  TempProject project;
};

TEST_F(ReferenceProgram, WritesItsNineFilesInTheWorkingFolderAndAgainTheSame) {
  const auto first = run();
  ASSERT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "");
  const auto written = files();
  const std::size_t lines[] = {10, 101, 101, 102, 102, 101, 101, 102, 102};
  for (std::size_t i = 0; i < nine_files.size(); ++i) {
    EXPECT_EQ(kolv::test::lines_of(written.at(nine_files[i])).size(), lines[i]) << nine_files[i];
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(project.project()),
                          std::filesystem::directory_iterator()),
            1);  // only the working folder: nothing goes to the parent folder

  const auto second = run();
  ASSERT_EQ(second.exit_status, 0) << second.err;
  EXPECT_EQ(files(), written);
}

TEST_F(ReferenceProgram, ResultFileThatCannotBeWrittenEndsWithItsNameAndStatusOne) {
  std::filesystem::create_directory(project.work() / "Result.dat");
  const auto r = run();
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("Result.dat"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("STOP 1"), std::string::npos) << r.err;
}

}  // namespace

#endif
