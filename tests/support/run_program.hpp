#pragma once
// Runs a program of the chain as a child process, in a given working folder, with KOLV_ROOT set and
// a given standard input, and collects its exit status and output.

#include <filesystem>
#include <string>
#include <vector>

namespace kolv::test {

struct ProgramRun {
  int exit_status = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// The arguments follow the program's name on its command line.
ProgramRun run_program(const std::filesystem::path& executable, const std::filesystem::path& work_folder,
                       const std::filesystem::path& kolv_root, const std::string& input = {},
                       const std::vector<std::string>& arguments = {});

}  // namespace kolv::test
