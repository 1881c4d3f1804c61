/*
 * Runs two solvers one after the other on the same prepared project and compares what they leave
 * behind. The first run's files are read into memory and deleted, then the second run's files are
 * checked against those texts. Both runs share the same folders, so the order of running, reading
 * and deleting matters.
 */
#include "solver_comparison.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace kolv::test {

namespace {

// The files compared, each with the folder it lives in.
std::vector<std::pair<std::string, std::filesystem::path>> compared_files(const TempProject& project) {
  std::vector<std::pair<std::string, std::filesystem::path>> files;
  for (const char* name : solver_result_files) files.emplace_back(name, project.project() / name);
  files.emplace_back("MESSAGE.INP", project.work() / "MESSAGE.INP");
  return files;
}

// A missing file and an empty one both give an empty text; callers that must tell them apart also
// check that the file exists.
std::string read_if_present(const std::filesystem::path& path) {
  return std::filesystem::exists(path) ? TempProject::read(path) : std::string();
}

std::string status_of(const TempProject& project) { return read_if_present(project.config() / "KOLVMS.DAT"); }

}  // namespace

// An unset variable and an empty one give the same result.
std::string fixed_capacity_solver() {
  const char* fixed = std::getenv("KOLV_FIXED_CAPACITY_SOLVER");
  return fixed == nullptr ? std::string() : std::string(fixed);
}

SolverRuns expect_same_solver_results(const TempProject& project, const std::filesystem::path& solver,
                                      const std::filesystem::path& fixed, int exit_status) {
  SolverRuns runs;
  runs.release = run_program(solver, project.work(), project.kolv_root());
  EXPECT_EQ(runs.release.exit_status, exit_status) << runs.release.out << runs.release.err;
  // Read before the second run, which works with the same configuration folder.
  const std::string release_status = status_of(project);
  // Kept apart from the texts, because a file that was written empty must not match one that was
  // never written.
  std::map<std::string, bool> written;
  for (const auto& [name, path] : compared_files(project)) {
    written[name] = std::filesystem::exists(path);
    runs.files[name] = read_if_present(path);
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }

  runs.fixed = run_program(fixed, project.work(), project.kolv_root());
  EXPECT_EQ(runs.fixed.exit_status, exit_status) << runs.fixed.out << runs.fixed.err;
  EXPECT_EQ(status_of(project), release_status) << "KOLVMS.DAT";
  for (const auto& [name, path] : compared_files(project)) {
    EXPECT_EQ(std::filesystem::exists(path), written[name]) << name << " written by one solver only";
    EXPECT_EQ(read_if_present(path), runs.files[name]) << name;
  }
  return runs;
}

}  // namespace kolv::test
