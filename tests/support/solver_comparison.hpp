#pragma once
// The in-memory solver and the fixed-capacity (out-of-core) solver on one prepared solver input:
// both must end the same way and write the same bytes into every file they write for the user.

#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "run_program.hpp"
#include "temp_folder.hpp"

namespace kolv::test {

// The fixed-capacity solver the test run names in KOLV_FIXED_CAPACITY_SOLVER; empty when it names
// none.
std::string fixed_capacity_solver();

// Every file the solver writes into the project folder.
inline constexpr std::array<const char*, 11> solver_result_files = {
    "DISPLT.DAT", "CONTSS.DAT", "CONTSSN.DAT", "BEAMSF.DAT", "BEAMSS.DAT", "RBARSS.DAT",
    "TRUSS.DAT",  "T6.DAT",     "T66.DAT",     "THSTR.DAT",  "THDIS.DAT"};

struct SolverRuns {
  ProgramRun release, fixed;
  // The release run's result files by name (and "MESSAGE.INP" of the working folder); a file it
  // did not write reads as empty.
  std::map<std::string, std::string> files;
};

// Runs `solver` and then `fixed` in the project's working folder on the solver input prepared there.
// Both must end with `exit_status` and leave the same status in "KOLVMS.DAT"; each result file and
// "MESSAGE.INP" must hold the same bytes after both (or be missing after both). The release run's
// files are removed before the second run, so that each file compared is one that run wrote.
SolverRuns expect_same_solver_results(const TempProject& project, const std::filesystem::path& solver,
                                      const std::filesystem::path& fixed, int exit_status = 0);

}  // namespace kolv::test
