// What every program does before it touches a file: its help text on request, and a clear message
// when the installation folder is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "temp_folder.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE) && \
    defined(KOLV_REFERENCE_EXE)

namespace {

using kolv::test::TempProject;

// The name is also the prefix that the program's help text must start with, as in "DkolvQ7: ", so
// it has to match the program's own spelling.
struct Program {
  const char* name;
  const char* executable;
};

const std::vector<Program> programs = {{"DkolvQ7", KOLV_READER_EXE},
                                       {"MervaQ7", KOLV_PREPROCESSOR_EXE},
                                       {"KolvQ7", KOLV_SOLVER_EXE},
                                       {"Ringcalc", KOLV_REFERENCE_EXE}};

// The files below a folder, the folder's own helper folder for standard streams left out.
std::vector<std::filesystem::path> files_below(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> r;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    // The test is on the whole path, so whatever lies inside the helper folder is left out along
    // with the folder itself.
    if (e.path().string().find("/.io") == std::string::npos) r.push_back(e.path());
  }
  return r;
}

TEST(CommandLine, HelpTellsWhatTheProgramDoesAndTouchesNoFile) {
  for (const Program& p : programs) {
    for (const char* option : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(p.name) + " " + option);
      // A new project for each option, so that nothing left by one run can appear in the listing
      // of the next.
      TempProject project;
      // This folder is never created. Status 0 below therefore shows that help is answered without
      // an installation, where a run without options ends with status 1 (see the next test).
      const std::filesystem::path missing_root = project.root() / "no-such-root";
      const std::vector<std::filesystem::path> before = files_below(project.root());
      const auto r = kolv::test::run_program(p.executable, project.work(), missing_root, "", {option});
      EXPECT_EQ(r.exit_status, 0) << r.err;
      // Searching backwards from position 0 can match only at the very start: the result is 0 if
      // the output begins with the name and a colon, npos otherwise.
      EXPECT_EQ(r.out.rfind(std::string(p.name) + ": ", 0), 0U) << r.out;
      EXPECT_NE(r.out.find("Files"), std::string::npos) << r.out;
      EXPECT_EQ(r.err, "");
      // Paths are compared, not contents: a file or folder added or removed by the run makes the
      // lists differ.
      EXPECT_EQ(files_below(project.root()), before);
    }
  }
}

TEST(CommandLine, MissingInstallationFolderIsNamedWithTheVariableThatNamesIt) {
  for (const Program& p : programs) {
    if (std::string(p.name) == "Ringcalc") continue;  // it needs no installation
    SCOPED_TRACE(p.name);
    TempProject project;
    const std::filesystem::path missing_root = project.root() / "no-such-root";
    const auto r = kolv::test::run_program(p.executable, project.work(), missing_root);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find(" The installation folder " + missing_root.string() + " does not exist."), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("KOLV_ROOT"), std::string::npos) << r.err;
    // The program must report the missing folder, not create it.
    EXPECT_FALSE(std::filesystem::exists(missing_root));
  }
}

}  // namespace

#endif
