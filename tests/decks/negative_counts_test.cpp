// Negative counts that mean "none", from the user's files through DkolvQ7, MervaQ7 and KolvQ7: a
// lined block whose deck gives a negative step-range count, edge-load count, history count, point
// count of a beam section and list counts. Each reaches the model dimensions as given, reads nothing
// after it, and the solver runs the model to its end (the fixed-capacity solver to the same files).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace {

using kolv::test::SolverInput;
using kolv::test::TempProject;

using NegativeCountDecks = kolv::test::PreprocessorToSolver;

// Beam type 1 (KTYPEB 2): two materials, section 1 of three zones with the point count -2, section
// 2 of one zone without points. (Material 2 named history 5, which this deck, without histories,
// does not give: such a deck now stops at its card.)
const char* const zone_sections =
    "2 1 1\n2\n1 1 0\n30000 0.2\n2 2 0\n200000 0.3\n400\n2\n"
    "1 0 0 2.5 0.3 1.2 5.0 6.0\n1 4 0.2 1.0\n1 4 0.2 1.0\n1 4 0.2 1.0\n-2\n"
    "2 0 0 0 0.3 0\n1 10 0.6 1.0\n0 0 0 0\n0 0 0 0\n0";

// The lined block of two steps: step ranges asked for (IRANGE 1) with the count -1, the edge-load
// count -2, one activity row with the history count -2 behind card 9.1, one nodal load, and the
// list counts -3, -1 and -2.
std::string negative_counts_data() {
  return std::string("1\nNegative counts\n1 2 1 0 0.0\n1 1 10 0 0.001\n1 0\n-1\n6\n2\n1 0 0\n0\n1\n1 1 0.0 0\n"
                     "30000 0.3 20\n-2 0\n2\n") +
         zone_sections + "\n0\n1\n1\n1 0 32000 0\n0 0.0 -1.0\n-2\n1\n5 2 1 -10\n1 2\n0 0\n3 1\n-3\n-1\n-2\n";
}

TEST_F(NegativeCountDecks, NegativeCountsMeanNoneThroughTheChain) {
  TempProject::write(project.project() / "model.dat", negative_counts_data());
  TempProject::write(project.project() / "model.msh", kolv::test::lined_block);
  prepare();

  // The model dimensions carry the counts as the user gave them.
  const std::string keydim = TempProject::read(project.work() / "KEYDIM.TMP");
  EXPECT_EQ(keydim, " 0\n 6 2 2 0\n -2 1 0 1\n 1 1 2\n -3 -1 -2\n");

  SolverInput s;
  ASSERT_NO_THROW(s = solver_input());
  // IRANGE 1 with no range, no edge-load row, no history slot, one point per history at most.
  EXPECT_EQ(s.read5, (std::array<int, 5>{1, 0, 0, 0, 1}));
  EXPECT_TRUE(s.ranges.empty());
  // One activity entry and no history.
  EXPECT_EQ(s.read4[1], 1);
  EXPECT_EQ(s.read4[4], 0);
  // No list: the counts the solver reads are 0 and no list record follows.
  EXPECT_EQ(s.read12, (std::array<int, 5>{0, 0, 0, 1, 0}));
  EXPECT_TRUE(s.history_elements.empty());
  EXPECT_TRUE(s.history_nodes.empty());
  EXPECT_TRUE(s.print_steps.empty());
  // Section 1: its bar count is the point count -2 and its curve has no point; section 2 (count 0)
  // is written with the one point (0, 0).
  ASSERT_EQ(s.beams.size(), 2U);
  EXPECT_EQ(s.beams[0].second, (std::array<int, 8>{4, 1, 4, 1, 4, 1, -2, 0}));
  EXPECT_EQ(s.beams[1].second, (std::array<int, 8>{10, 1, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(s.point_curves.size(), 2U);
  EXPECT_TRUE(s.point_curves[0].empty());
  ASSERT_EQ(s.point_curves[1].size(), 1U);
  EXPECT_EQ(s.point_curves[1][0], (std::array<float, 2>{0.0F, 0.0F}));
  EXPECT_EQ(TempProject::read(project.work() / "TimeList.Dat"), "    0\n");

#ifdef KOLV_SOLVER_EXE
  // The solver runs both steps.
  solve();
#endif
}

#ifdef KOLV_SOLVER_EXE
// The fixed-capacity solver writes the same result files.
using kolv::test::FixedCapacitySolver;

INSTANTIATE_TEST_SUITE_P(NegativeCounts, FixedCapacitySolver,
                         ::testing::Values(kolv::test::FixedCapacityCase{
                             "LinedBlock",
                             [](kolv::test::PreprocessorToSolver& chain) {
                               TempProject::write(chain.project.project() / "model.dat", negative_counts_data());
                               TempProject::write(chain.project.project() / "model.msh", kolv::test::lined_block);
                               chain.prepare();
                             },
                             0,
                             {}}),
                         kolv::test::fixed_capacity_case_name);
#endif

}  // namespace

#endif
