// Runs of the reference program: a new run replaces all nine files with the same content, and a
// file that cannot be written ends the run with a message naming it and exit status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ringcalc_fixture.hpp"

namespace kolv::test {
namespace {

using ProgramRun = RingcalcRun;

const std::vector<std::string> nine_files = {"Result.dat", "U_1.dat", "U_2.dat", "U_3.dat", "U_4.dat",
                                             "M_1.dat",    "M_2.dat", "M_3.dat", "M_4.dat"};

TEST_F(ProgramRun, SecondRunReplacesEveryFileWithTheSameBytes) {
  ASSERT_EQ(run(), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  std::map<std::string, std::string> first;
  for (const std::string& name : nine_files) {
    first[name] = file(name);
    EXPECT_FALSE(first[name].empty()) << name;
    // Longer stale content must not survive the next run.
    TempProject::write(path(name), first[name] + first[name] + "stale\n");
  }
  ASSERT_EQ(run(), 0) << err.str();
  for (const std::string& name : nine_files) EXPECT_EQ(file(name), first[name]) << name;
}

// A file the program cannot write: a folder in its place, or a device that takes no data.
struct Blocked {
  const char* name;
  bool full_device;  // opens, but no data can be written
};

TEST_F(ProgramRun, FileThatCannotBeWrittenEndsWithItsNameAndStatusOne) {
  const Blocked cases[] = {{"Result.dat", false}, {"M_3.dat", false}, {"U_2.dat", true}};
  for (const Blocked& blocked : cases) {
    SCOPED_TRACE(blocked.name);
    for (const auto& entry : std::filesystem::directory_iterator(project.work())) {
      std::filesystem::remove_all(entry.path());
    }
    if (blocked.full_device) {
      if (!std::filesystem::exists("/dev/full")) continue;
      std::filesystem::create_symlink("/dev/full", path(blocked.name));
    } else {
      std::filesystem::create_directory(path(blocked.name));
    }
    EXPECT_EQ(run(), 1);
    EXPECT_NE(err.str().find(blocked.name), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("STOP 1"), std::string::npos) << err.str();
  }
}

TEST_F(ProgramRun, WorkingFolderThatIsGoneEndsWithStatusOne) {
  // The current folder has been removed: nothing can be created in it, whatever the user's rights.
  std::filesystem::remove_all(project.work());
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err.str().find("Result.dat"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("STOP 1"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace kolv::test
