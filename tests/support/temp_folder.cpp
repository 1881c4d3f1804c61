/*
 * Builds a throwaway project tree under the system's temporary folder, fills it with model and
 * configuration files, and deletes it with the object. The constructor makes the folders, so the
 * copy functions can rely on them. Entering the project changes the current folder and KOLV_ROOT
 * for the whole process, and the destructor restores both before it removes the tree.
 */
#include "temp_folder.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace kolv::test {

// A final line end adds no empty line, but blank lines inside the text are kept: "a\n\nb\n" gives
// three lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string unit_file(const std::string& title, const std::string& codes) {
  std::string text;
  for (int i = 1; i <= 4; ++i) text += "note " + std::to_string(i) + "\n";
  text += title + "\n";
  for (int i = 6; i <= 15; ++i) text += "note " + std::to_string(i) + "\n";
  return text + codes + "\n";
}

TempProject::TempProject() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kolv-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so afterwards the pattern holds the name of the
  // created folder.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  project_ = root_ / "project";
  work_ = project_ / "work";
  kolv_root_ = root_ / "KOLV";
  std::filesystem::create_directories(work_);
  std::filesystem::create_directories(config());
}

TempProject::~TempProject() {
  if (entered_) {
    std::error_code ec;
    // The error code keeps a failure, such as an old folder that has gone, from throwing out of
    // the destructor.
    std::filesystem::current_path(old_cwd_, ec);
    // An unset variable must become unset again, not empty.
    if (had_root_) setenv("KOLV_ROOT", old_root_.c_str(), 1);
    else unsetenv("KOLV_ROOT");
  }
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void TempProject::write(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string TempProject::read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void TempProject::copy_example(const std::filesystem::path& examples_folder) {
  const std::filesystem::path example = examples_folder / "block";
  for (const char* name : {"block.prj", "block.msh", "block.dat", "block.pos"}) {
    std::filesystem::copy_file(example / name, project_ / name, std::filesystem::copy_options::overwrite_existing);
  }
  // The path is relative to the working folder and holds a single backslash in the file.
  write(work_ / "TFNAME.TMP", "..\\block.prj\n");
  write(config() / "PROGRAM.DAT", " 1\n");
  write(config() / "MANUAL.DAT", " 0\n");
  write(config() / "Merva" / "Merva_Q7.dat", " 0 0 0\n");
  copy_plot_configuration(examples_folder);
}

void TempProject::copy_plot_configuration(const std::filesystem::path& examples_folder) {
  for (const char* name : {"UNIT.DAT", "PLTD1.TXT", "PLTD2.TXT"}) {
    std::filesystem::copy_file(examples_folder / "config" / "ZQ" / "ZQDATA" / name, config() / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

void TempProject::enter() {
  // A second call would save the working folder and this project's root as the old state, and the
  // destructor would then restore those.
  if (entered_) return;
  old_cwd_ = std::filesystem::current_path();
  if (const char* r = std::getenv("KOLV_ROOT")) {
    had_root_ = true;
    old_root_ = r;
  }
  setenv("KOLV_ROOT", kolv_root_.c_str(), 1);
  std::filesystem::current_path(work_);
  entered_ = true;
}

}  // namespace kolv::test
