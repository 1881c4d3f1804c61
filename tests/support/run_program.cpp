#include "run_program.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace kolv::test {

namespace {
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program to run. With KOLV_TEST_PROGRAM_TREE naming another build tree, a program of this
// test's own build tree is taken from the same place in that one, so that the end-to-end tests
// built once run the programs of another build (the sanitizer build's).
std::filesystem::path program_to_run(const std::filesystem::path& executable) {
  const char* tree = std::getenv("KOLV_TEST_PROGRAM_TREE");
  if (tree == nullptr || *tree == '\0') return executable;
  const std::filesystem::path relative = executable.lexically_relative(KOLV_TEST_BUILD_TREE);
  if (relative.empty() || *relative.begin() == "..") return executable;
  return std::filesystem::path(tree) / relative;
}
}  // namespace

ProgramRun run_program(const std::filesystem::path& executable, const std::filesystem::path& work_folder,
                       const std::filesystem::path& kolv_root, const std::string& input,
                       const std::vector<std::string>& arguments) {
  // Standard streams go through files beside the working folder, so that nothing can block.
  const auto io = work_folder.parent_path() / ".io";
  std::filesystem::create_directories(io);
  const auto in_path = io / "stdin", out_path = io / "stdout", err_path = io / "stderr";
  {
    std::ofstream in(in_path, std::ios::binary);
    in << input;
  }
  const std::filesystem::path program = program_to_run(executable);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(work_folder.c_str()) != 0) _exit(127);
    setenv("KOLV_ROOT", kolv_root.c_str(), 1);
    if (!freopen(in_path.c_str(), "rb", stdin) || !freopen(out_path.c_str(), "wb", stdout) ||
        !freopen(err_path.c_str(), "wb", stderr))
      _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramRun run;
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = slurp(out_path);
  run.err = slurp(err_path);
  std::filesystem::remove_all(io);
  return run;
}

}  // namespace kolv::test
