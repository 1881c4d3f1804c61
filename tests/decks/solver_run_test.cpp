// The solver as a program: KolvQ7 reads a prepared model in a temporary project with its own
// installation root and ends with its status file, its exit status and, after an error, its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../solver/result_files.hpp"
#include "kolv/status_files.hpp"
#include "run_program.hpp"
#include "solver_inputs.hpp"
#include "temp_folder.hpp"

#ifdef KOLV_SOLVER_EXE

namespace {

using kolv::test::loads_only_input;
using kolv::test::TempProject;

// A plane-strain block of two four-node elements on six nodes, renumbered, as the preprocessor
// writes it: control records, node records, the renumbering list, the elements, the material with
// its joint curve, and the nodal loads with their load-time curve.
const char* const block_input =
    "   -3\n"
    "Block of two quadrilaterals\n"
    "    1     0     3     2     1     1     0     0\n"
    "    1     0     1     0     0     5     0  1.000000047E-03\n"
    "    0     0     0     0     1  1.000000000E+00\n"
    "  0.000000000E+00     6\n"
    "    6     0     0     2     0     0\n"
    "    1     0     2     0     1\n"
    "  1.000000047E-03    10     0\n"
    "    1     3\n"
    "    0  0.000000000E+00  0.000000000E+00     0     0\n"
    "      0      0      0      1      1\n"
    "      2\n"
    "     1  1  1  1  1  1  0.000000000E+00  0.000000000E+00\n"
    "     2  0  1  1  1  1  1.000000000E+00  0.000000000E+00\n"
    "     3  0  1  1  1  1  2.000000000E+00  0.000000000E+00\n"
    "     4  1  0  1  1  1  0.000000000E+00  1.000000000E+00\n"
    "     5  0  0  1  1  1  1.000000000E+00  1.000000000E+00\n"
    "     6  0  0  1  1  1  2.000000000E+00  1.000000000E+00\n"
    "      1      2      3      6      5      4\n"
    "    1     1     2     5     4     0     0     0     0     1     2     2  1.000000000E+00  0.000000000E+00"
    "  0.000000000E+00\n"
    "    2     2     3     6     5     0     0     0     0     1     2     2  1.000000000E+00  0.000000000E+00"
    "  0.000000000E+00\n"
    "    1  3.000000000E+04  3.000000119E-01 -1.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00"
    "  0.000000000E+00\n"
    "       0.000000000E+00  0.000000000E+00  0.000000000E+00  2.000000000E+01  0.000000000E+00\n"
    "  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00  0.000000000E+00"
    "  0.000000000E+00  0.000000000E+00\n"
    "     5     2     1 -1.000000000E+01\n"
    "     6     2     1 -1.000000000E+01\n"
    "  0.000000000E+00  1.000000000E+00  3.000000000E+00\n"
    "  0.000000000E+00  1.000000000E+00  1.000000000E+00\n"
    " 0\n";

struct SolverProgram : ::testing::Test {
  void SetUp() override {
    TempProject::write(project.config() / "PROGRAM.DAT", " 1\n");
    TempProject::write(project.config() / "DEBUG" / "Kolv_Q7.dat", " 0 0 0 0 0\n");
    // A stale success must not survive a failed run.
    TempProject::write(project.config() / "KOLVMS.DAT", " 0\n");
    TempProject::write(project.work() / "KVQ7DT.DAT", block_input);
  }
  kolv::test::ProgramRun run() {
    return kolv::test::run_program(KOLV_SOLVER_EXE, project.work(), project.kolv_root());
  }
  int status() { return kolv::read_single_integer(project.config() / "KOLVMS.DAT").value_or(-1); }
  TempProject project;
};

TEST_F(SolverProgram, PreparedModelRunsItsStepsAndWritesTheResultsOfItsPrintStep) {
  const auto r = run();
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  // Equation numbers 1 and 2 at the bottom, 3 to 7 at the top: element 2 spans 1 to 7.
  EXPECT_NE(r.out.find("\n RELEM:        \n MBAND        =            7\n"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(project.work() / "T9.TMP"), 2 * 356U);
  EXPECT_EQ(status(), 0);
  EXPECT_NE(r.out.find(" K O L V - Q7 (7.05)  Program is running - - - \n"), std::string::npos);
  EXPECT_NE(r.out.find("Block of two quadrilaterals"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP"));
  // Print step 2 of three: the stresses of both elements at their four points and the
  // displacements of the six nodes.
  const auto stresses = kolv::test::read_stress_file(project.project() / "CONTSS.DAT");
  ASSERT_EQ(stresses.size(), 1U);
  EXPECT_EQ(stresses[0].step, 2.0);
  ASSERT_EQ(stresses[0].elements.size(), 2U);
  EXPECT_EQ(stresses[0].elements[1].points.size(), 4U);
  EXPECT_EQ(kolv::test::read_stress_file(project.project() / "CONTSSN.DAT").size(), 1U);
  const auto displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT");
  ASSERT_EQ(displacements.size(), 1U);
  EXPECT_EQ(displacements[0].nodes.size(), 6U);
  EXPECT_LT(displacements[0].nodes[4][1], 0.0);  // the loaded nodes move down
}

// A nodal load on a node that no element names cannot be carried (the preprocessor fixes every
// freedom of such a node, where the load would be dropped): the run stops at the first step where
// the load is not 0, naming the node, the freedom and the step.
TEST_F(SolverProgram, LoadOnANodeThatNoElementNamesStopsTheRun) {
  TempProject::write(project.work() / "KVQ7DT.DAT", kolv::test::loads_only_input_with_load);
  const auto r = run();
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status(), 1);
  EXPECT_EQ(TempProject::read(project.work() / "MESSAGE.INP"),
            " 3\n A LOAD FALLS ON A FREEDOM WITHOUT STIFFNESS AND CANNOT     \n"
            " BE CARRIED: THE LOAD ON THE Y DISPLACEMENT                 \n"
            " OF NODE 1 AT LOAD STEP 1                                   \n");
}

// A nodal load of 0 on three nodes without elements: every free degree of freedom lacks stiffness
// and carries no load, so its equation is solved as 0. The run goes through all its load steps and
// writes its files.
TEST_F(SolverProgram, ModelWithNodalLoadsAloneRunsAllItsSteps) {
  TempProject::write(project.work() / "KVQ7DT.DAT", loads_only_input);
  const auto r = run();
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status(), 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\a'), 3);  // run code -3
  EXPECT_EQ(TempProject::read(project.work() / "ERROR.TMP"), " Program is finished successfully\n");
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP"));
  EXPECT_NE(r.out.find("  FINISHED  100.00% AT LOAD STEP #     3  : ELAPSED TIME = "), std::string::npos);
  // Print steps 1 and 3 of three; every node prints three zeros.
  const std::string zeros = "    0.00000E+00    0.00000E+00    0.00000E+00";
  std::vector<std::string> expected;
  for (const char* step : {"        1.", "        3."}) {
    for (const std::string& line :
         {std::string("\f"), std::string(), std::string("  Nodal Displacements"), "  at Load Step = " + std::string(step),
          std::string(), std::string(), std::string(), std::string(),
          std::string(" Node No         X-displ        Y-displ       Z-rotation "), std::string()}) {
      expected.push_back(line);
    }
    for (const char* node : {"      1   ", "      2   ", "      3   "}) expected.push_back(node + zeros);
  }
  std::istringstream displacements(TempProject::read(project.project() / "DISPLT.DAT"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(displacements, line);) lines.push_back(line);
  EXPECT_EQ(lines, expected);
  for (const char* name : {"TITLE.DAT", "KOLVTIME.DAT", "Memory.Dat"}) {
    EXPECT_TRUE(std::filesystem::exists(project.config() / name)) << name;
  }
}

TEST_F(SolverProgram, MissingInputEndsWithStatusOneAndAMessageNamingIt) {
  std::filesystem::remove(project.work() / "KVQ7DT.DAT");
  const auto r = run();
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("STOP 1"), std::string::npos);
  EXPECT_NE(r.out.find(" PROGRAM IS TERMINATED DUE TO ERROR "), std::string::npos);
  EXPECT_EQ(status(), 1);
  EXPECT_NE(TempProject::read(project.work() / "MESSAGE.INP").find("KVQ7DT.DAT"), std::string::npos);
}

TEST_F(SolverProgram, NodeGivenTwiceEndsWithItsMessage) {
  std::string input = block_input;
  input.replace(input.find("     5  0  0"), 6, "     4");
  TempProject::write(project.work() / "KVQ7DT.DAT", input);
  const auto r = run();
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(status(), 1);
  std::istringstream message(TempProject::read(project.work() / "MESSAGE.INP"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(message, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], " 2");
  EXPECT_EQ(lines[1], " ERROR IN THE SOLVER INPUT FILE KVQ7DT.DAT" + std::string(18, ' '));
  EXPECT_EQ(lines[2], " NODE 4 IS GIVEN TWICE" + std::string(38, ' '));
}

}  // namespace

#endif
