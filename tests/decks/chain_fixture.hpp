#pragma once
// Runs of the reader and the preprocessor programs on a user's deck in a temporary project, and the
// solver input file read back in the solver's order, with the input number of each node.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../preprocessor/solver_input_reader.hpp"
#include "kolv/status_files.hpp"
#include "run_program.hpp"
#include "solver_comparison.hpp"
#include "temp_folder.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace kolv::test {

// A project "model.prj" naming "model.msh", "model.dat" and "model.pos" (no plots).
struct PreprocessorToSolver : ::testing::Test {
  void SetUp() override {
    TempProject::write(project.config() / "PROGRAM.DAT", " 1\n");
    TempProject::write(project.config() / "MANUAL.DAT", " 0\n");
    TempProject::write(project.config() / "Merva" / "Merva_Q7.dat", " 0 0 0\n");
    TempProject::write(project.config() / "DEBUG" / "Kolv_Q7.dat", " 0 0 0 0 0\n");
    project.copy_plot_configuration(KOLV_EXAMPLES_DIR);
    TempProject::write(project.work() / "TFNAME.TMP", "..\\model.prj\n");
    TempProject::write(project.project() / "model.prj",
                       "Mesh file\nmodel.msh\nData file\nmodel.dat\nPost file\nmodel.pos\n");
    TempProject::write(project.project() / "model.pos", "0\n0\n");
  }
  void use_example() {
    const std::filesystem::path example = std::filesystem::path(KOLV_EXAMPLES_DIR) / "block";
    for (const char* name : {"block.msh", "block.dat", "block.pos"}) {
      std::filesystem::copy_file(example / name, project.project() / std::string(name).replace(0, 5, "model"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  // The reader and the preprocessor, each to its status 0.
  void prepare() {
    const auto reader = kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
    ASSERT_EQ(reader.exit_status, 0) << reader.out;
    const auto preprocessor = kolv::test::run_program(KOLV_PREPROCESSOR_EXE, project.work(), project.kolv_root());
    ASSERT_EQ(preprocessor.exit_status, 0) << preprocessor.out << preprocessor.err;
    EXPECT_NE(preprocessor.out.find("\n END OF MERVA\n"), std::string::npos);
    EXPECT_EQ(kolv::read_single_integer(project.config() / "MERVA.DAT"), 0);
  }
  // The solver reads the control records, the nodes, the renumbering list, the elements and the
  // materials of the file, writes one element record per element and shows the band width. Without
  // a stop message it runs to its end with status 0; with one (what a model needs that is not built
  // yet) it stops before its first load step with that message.
  void solve(const std::string& stop_message = "") {
#ifdef KOLV_SOLVER_EXE
    const auto solver = kolv::test::run_program(KOLV_SOLVER_EXE, project.work(), project.kolv_root());
    EXPECT_NE(solver.out.find("\n RELEM:        \n MBAND        ="), std::string::npos) << solver.out;
    const auto records = std::filesystem::file_size(project.work() / "T9.TMP");
    EXPECT_TRUE(records > 0 && records % 356U == 0) << records;
    if (stop_message.empty()) {
      EXPECT_EQ(solver.exit_status, 0) << solver.out << solver.err;
      EXPECT_EQ(kolv::read_single_integer(project.config() / "KOLVMS.DAT"), 0);
      EXPECT_EQ(TempProject::read(project.work() / "ERROR.TMP"), " Program is finished successfully\n");
      return;
    }
    EXPECT_EQ(solver.exit_status, 1) << solver.out;
    EXPECT_EQ(kolv::read_single_integer(project.config() / "KOLVMS.DAT"), 1);
    EXPECT_NE(TempProject::read(project.work() / "MESSAGE.INP").find(stop_message), std::string::npos)
        << TempProject::read(project.work() / "MESSAGE.INP");
#else
    (void)stop_message;
#endif
  }
#ifdef KOLV_SOLVER_EXE
  // The solver's result files in the order of `result_files`.
  static constexpr std::array<const char*, 6> result_files = {"CONTSS.DAT", "CONTSSN.DAT", "DISPLT.DAT",
                                                              "T6.DAT",     "T66.DAT",     "TRUSS.DAT"};
  // Runs the release solver and then the fixed-capacity solver `fixed` on the prepared solver input
  // (see expect_same_solver_results). Returns the texts of the release run in the order of
  // `result_files`.
  std::vector<std::string> expect_same_result_files(const char* fixed) {
    const SolverRuns runs = expect_same_solver_results(project, KOLV_SOLVER_EXE, fixed);
    std::vector<std::string> release;
    for (const char* f : result_files) release.push_back(runs.files.at(f));
    return release;
  }
#endif
  SolverInput solver_input() { return kolv::test::read_solver_input(project.work() / "KVQ7DT.DAT"); }
  TempProject project;
};

// A model that the release solver and the fixed-capacity solver must solve alike: the one
// parametrised test of fixed_capacity_solver_test.cpp runs every case, and each deck file feeds its
// own cases with INSTANTIATE_TEST_SUITE_P(<its decks>, FixedCapacitySolver, ...).
struct FixedCapacityCase {
  std::string name;
  // Writes the deck into the fixture's project and makes the solver input (usually with prepare()).
  std::function<void(PreprocessorToSolver&)> prepare;
  int exit_status = 0;  // how both solvers end
  // What the release run must show, so that the comparison is not one of empty files. Optional.
  std::function<void(const SolverRuns&)> check;
};

inline void PrintTo(const FixedCapacityCase& c, std::ostream* os) { *os << c.name; }

inline std::string fixed_capacity_case_name(const ::testing::TestParamInfo<FixedCapacityCase>& info) {
  return info.param.name;
}

class FixedCapacitySolver : public PreprocessorToSolver, public ::testing::WithParamInterface<FixedCapacityCase> {};

// The data file of a lined block: nonlinear analysis of two load steps, one continuum material,
// chapter 6 as given, a load at node 5.
// `chapters_8_and_9`: cards 8.1 to 9.3.3, by default no activity row and card 9.1 alone.
inline std::string lined_block_data(const std::string& title, const std::string& chapter_6,
                                    const std::string& chapters_8_and_9 = "0\n0 0.0 -1.0") {
  return "1\n" + title + "\n1 2 1 0 0.0\n1 1 10 0 0.001\n0 0\n6\n2\n1 0 0\n0\n1\n1 1 0.0 0\n30000 0.3 20\n0\n2\n" +
         chapter_6 + "\n0\n" + chapters_8_and_9 + "\n1\n5 2 1 -10\n1 2\n0 0\n3 1\n0\n0\n0\n";
}
// Chapters 8 and 9 that give history h (the factors 1 throughout): one activity row that keeps
// element 1 active, and the history. A deck whose beams name a history needs it.
inline std::string history_chapters(int h) {
  return "1\n1\n1 0 100 0\n0 0.0 -1.0\n1\n" + std::to_string(h) + "\n2\n0 1 1\n3 1 1";
}

inline const char* const lined_block =
    "Lined block\n"
    "two quadrilaterals with two beams along their top\n"
    "    6    2    2    0\n"
    "Nodes\n"
    " NODE  IDX  IDY  IDT  IEX  IEY     X     Y\n"
    "    1    1    1    1    1    1   0.0   0.0\n"
    "    2    0    1    1    1    1   1.0   0.0\n"
    "    3    0    1    1    1    1   2.0   0.0\n"
    "    4    1    0    0    1    1   0.0   1.0\n"
    "    5    0    0    0    1    1   1.0   1.0\n"
    "    6    0    0    0    1    1   2.0   1.0\n"
    "Continuum elements\n"
    "  NEL   I1   I2   I3   I4   M5   M6   M7   M8 MATC   THIC    DEN\n"
    "    1    1    2    5    4    0    0    0    0    1    1.0    0.0\n"
    "    2    2    3    6    5    0    0    0    0    1    1.0    0.0\n"
    "Beam elements\n"
    "  NEL    I    J MSEC NODEK\n"
    "    3    4    5    1    0\n"
    "    4    5    6    2    0\n";

// The input number of every internal node number, from the renumbering list (or the same number).
inline std::vector<int> input_numbers(const SolverInput& s) {
  std::vector<int> input(s.nodes.size() + 1);
  for (std::size_t n = 1; n < input.size(); ++n) {
    const int internal = s.renumbering.empty() ? static_cast<int>(n) : s.renumbering[n - 1];
    input.at(static_cast<std::size_t>(internal)) = static_cast<int>(n);
  }
  return input;
}

// The node record of input node n.
inline const SolverInput::Node& input_node(const SolverInput& s, int n) {
  const int internal = s.renumbering.empty() ? n : s.renumbering.at(static_cast<std::size_t>(n - 1));
  return s.nodes.at(static_cast<std::size_t>(internal - 1));
}

}  // namespace kolv::test

#endif
