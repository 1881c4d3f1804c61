#pragma once
// A temporary project for tests: a project folder with a working folder inside it, and an
// installation root with the configuration folder. Removed when the object goes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kolv::test {

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// A unit file "UNIT.DAT": four lines of notes, the title, ten lines of notes and the five codes
// (KN, m, sec unless given).
std::string unit_file(const std::string& title = "Test units KN m", const std::string& codes = "2 2 1 1 1");

class TempProject {
 public:
  TempProject();
  ~TempProject();
  TempProject(const TempProject&) = delete;
  TempProject& operator=(const TempProject&) = delete;

  const std::filesystem::path& root() const { return root_; }          // everything lives below
  const std::filesystem::path& project() const { return project_; }    // the parent folder
  const std::filesystem::path& work() const { return work_; }          // the working folder
  const std::filesystem::path& kolv_root() const { return kolv_root_; }
  std::filesystem::path config() const { return kolv_root_ / "ZQ" / "ZQDATA"; }

  // Writes a file (creating its folders) below the given folder.
  static void write(const std::filesystem::path& path, std::string_view text);
  static std::string read(const std::filesystem::path& path);

  // Copies the bundled example model "block" into the project folder and writes the configuration
  // of a front-end run of the standard edition: "TFNAME.TMP", "PROGRAM.DAT", "MANUAL.DAT" and the
  // preprocessor's set-up file, with the example's unit file and plot templates.
  void copy_example(const std::filesystem::path& examples_folder);
  // The example configuration's unit file "UNIT.DAT" and plot templates "PLTD1.TXT" and "PLTD2.TXT".
  void copy_plot_configuration(const std::filesystem::path& examples_folder);

  // Makes this object's installation root the one the program code sees, and its working folder the
  // current folder, for in-process tests. Undone by the destructor.
  void enter();

 private:
  std::filesystem::path root_, project_, work_, kolv_root_;
  std::filesystem::path old_cwd_;
  std::string old_root_;
  bool had_root_ = false;
  bool entered_ = false;
};

}  // namespace kolv::test
