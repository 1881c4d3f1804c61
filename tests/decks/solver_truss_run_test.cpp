// The solver as a program on a model of trusses: two bars in parallel between a fixed node and a
// node free in x, the first yielding in tension at 2, pulled by 3. The run ends normally, the
// element states of its last pass hold the yielded bar at its yield stress, "..\TRUSS.DAT" prints
// both bars, and the fixed-capacity solver writes the same files.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "chain_fixture.hpp"
#include "run_program.hpp"
#include "temp_folder.hpp"

#ifdef KOLV_SOLVER_EXE

namespace {

using kolv::test::TempProject;

// Bars of length 2, E 1000, A 0.5; the first with the yield stresses 100 (compression) and 2
// (tension) and the fracture strain 0.5. One load step of 3 along x at node 2, printed.
const char* const parallel_bars_input =
    "    0\n"
    "Two bars in parallel\n"
    "    1     0     3     1     1     1     0     0\n"
    "    1     0     1     0     0    30    -1  1.000000012E-07\n"
    "    0     0     0     0     1  1.000000000E+00\n"
    "  0.000000000E+00     2\n"
    "    2     2     0     0     0     0\n"
    "    0     0     1     0     0\n"
    "  1.000000047E-03    10     0\n"
    "    1     3\n"
    "    0  0.000000000E+00  0.000000000E+00     0     0\n"
    "      0      0      0      1      1\n"
    "      1\n"
    "     1  1  1  1  1  1  0.000000000E+00  0.000000000E+00\n"
    "     2  0  1  1  1  1  2.000000000E+00  0.000000000E+00\n"
    "    1     1     2     0     0\n"
    "  5.000000000E-01  0.000000000E+00  1.000000000E+03  0.000000000E+00\n"
    "  1.000000000E+02  2.000000000E+00  5.000000000E-01  0.000000000E+00  0.000000000E+00\n"
    "  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00\n"
    "    0     0     0     0     0     0     0     0     0\n"
    "    0     0     0     0     0     0     0     0     0\n"
    "    2     1     2     0     0\n"
    "  5.000000000E-01  0.000000000E+00  1.000000000E+03  0.000000000E+00\n"
    "  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00\n"
    "  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00\n"
    "    0     0     0     0     0     0     0     0     0\n"
    "    0     0     0     0     0     0     0     0     0\n"
    "     2     1     1  3.000000000E+00\n"
    "  0.000000000E+00  1.000000000E+00  2.000000000E+00\n"
    "  0.000000000E+00  1.000000000E+00  1.000000000E+00\n";

// State code and stress (words 2 and 3) of the first element's state record on a state file.
std::pair<std::int32_t, float> first_state(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, 12> words{};
  in.read(words.data(), words.size());
  std::int32_t state = 0;
  float stress = 0.0F;
  std::memcpy(&state, words.data() + 4, 4);
  std::memcpy(&stress, words.data() + 8, 4);
  return {state, stress};
}

// The solver's installation and its input, without the reader and the preprocessor.
void write_parallel_bars(const TempProject& project) {
  TempProject::write(project.config() / "PROGRAM.DAT", " 1\n");
  TempProject::write(project.config() / "DEBUG" / "Kolv_Q7.dat", " 0 0 0 0 0\n");
  TempProject::write(project.work() / "KVQ7DT.DAT", parallel_bars_input);
}

TEST(SolverTrussProgram, YieldingBarModelRunsToItsEnd) {
  TempProject project;
  write_parallel_bars(project);
  const auto r = kolv::test::run_program(KOLV_SOLVER_EXE, project.work(), project.kolv_root());
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(kolv::read_single_integer(project.config() / "KOLVMS.DAT").value_or(-1), 0);
  // Both state files hold converged passes of the yielded bar.
  for (const char* name : {"T10.TMP", "T11.TMP"}) {
    const auto [state, stress] = first_state(project.work() / name);
    EXPECT_EQ(state, 1) << name;
    EXPECT_EQ(stress, -2.0F) << name;
  }
  // The first at its yield stress 2, the second at 4 = E u/L with u = (3 - 0.5 * 2) * 2/500.
  const std::string truss_file = TempProject::read(project.project() / "TRUSS.DAT");
  EXPECT_NE(truss_file.find("\n    1         1      0.2000E+01      0.4000E-02\n"
                            "    2         0      0.4000E+01      0.4000E-02\n"),
            std::string::npos)
      << truss_file;
}

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)
// The fixed-capacity solver on the same input: the same displacement and truss files. The input is
// written straight into the working folder; the reader and the preprocessor do not run.
using kolv::test::FixedCapacitySolver;

INSTANTIATE_TEST_SUITE_P(SolverTrussProgram, FixedCapacitySolver,
                         ::testing::Values(kolv::test::FixedCapacityCase{
                             "YieldingBarModel",
                             [](kolv::test::PreprocessorToSolver& chain) { write_parallel_bars(chain.project); },
                             0,
                             [](const kolv::test::SolverRuns& runs) {
                               for (const char* f : {"DISPLT.DAT", "TRUSS.DAT", "T66.DAT"})
                                 EXPECT_FALSE(runs.files.at(f).empty()) << f;
                             }}),
                         kolv::test::fixed_capacity_case_name);
#endif

}  // namespace

#endif
