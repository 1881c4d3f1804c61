/*
 * Checks how Windows file names turn into Linux paths and where the installation root lies when
 * its variable is not set.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "kolv/file_names.hpp"
#include "temp_folder.hpp"

namespace {

TEST(FileNames, WindowsNamesMapToLinuxPaths) {
  kolv::test::TempProject project;
  project.enter();
  const std::string root = project.kolv_root().string();
  struct Case {
    const char* name;
    std::string path;
  };
  // The C:\KOLV prefix is matched in either case and replaced by the root. It must end at a
  // separator, so C:\KOLVX only loses its drive letter. Outer blanks and a closing separator are
  // dropped.
  const Case cases[] = {
      {"..\\T6.DAT", "../T6.DAT"},
      {"DEBUG\\Kolv_Q7.dat", "DEBUG/Kolv_Q7.dat"},
      {"MESSAGE.TMP", "MESSAGE.TMP"},
      {"  ..\\mesh.dat    ", "../mesh.dat"},
      {"../mesh.dat", "../mesh.dat"},
      {"sub/dir\\file.x", "sub/dir/file.x"},
      {"C:\\KOLV\\ZQ\\ZQDATA\\PROGRAM.DAT", root + "/ZQ/ZQDATA/PROGRAM.DAT"},
      {"c:\\kolv\\KOLV3D\\DEBUG\\", root + "/KOLV3D/DEBUG"},
      {"C:/KOLV/ZQ/x.dat", root + "/ZQ/x.dat"},
      {"C:\\KOLVX\\a.dat", "/KOLVX/a.dat"},
      {"D:\\data\\a.dat", "/data/a.dat"},
      {"/home/user/a.dat", "/home/user/a.dat"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kolv::map_file_name(c.name).string(), c.path) << c.name;
  }
  EXPECT_EQ(kolv::config_file("DEBUG\\Dkolv_Q7.dat"), project.config() / "DEBUG" / "Dkolv_Q7.dat");
}

TEST(FileNames, InstallationRootFallsBackToHome) {
  const char* old_root = std::getenv("KOLV_ROOT");
  // A copy is needed, because the pointer from getenv may no longer hold once the variable is
  // removed. The old value is put back at the end for the tests that follow.
  const std::string saved = old_root ? old_root : "";
  unsetenv("KOLV_ROOT");
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    EXPECT_EQ(kolv::installation_root(), std::filesystem::path(home) / "KOLV");
  }
  if (old_root) setenv("KOLV_ROOT", saved.c_str(), 1);
}

}  // namespace
