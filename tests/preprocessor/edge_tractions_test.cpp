// Edge tractions in the solver input file: the first-row index that each continuum record carries,
// the rows of an inactive element, and records that make no row.
#include <filesystem>
#include <string>
#include <vector>

#include "pass2_fixture.hpp"

namespace {

using kolv::test::CheckedDeck;
using kolv::test::LaterChapters;
using kolv::test::Pass2Project;
using kolv::test::SolverInput;

TEST_F(Pass2Project, ContinuumRecordsPointAtTheirFirstEdgeLoadRow) {
  CheckedDeck deck = kolv::test::twelve_element_deck();
  deck.elements[5] = "-6 1 2 5 4 0 0 0 0 3 1.0 0.0";
  deck.edge_tractions = {"4 0", "8 1 0 0 1.0 0.0 0.0", "3 2 0 0 2.0 0.0 0.0", "8 3 0 0 3.0 0.0 0.0",
                         "6 4 0 0 4.0 0.0 0.0"};
  ASSERT_EQ(run(deck, LaterChapters{}), 0);
  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  EXPECT_EQ(s.read5[1], 4);
  // Sorted rows 3, 6, 8, 8: element 3 from row 1, element 8 from row 3; the inactive element 6
  // keeps its row, but its record is all zeros.
  std::vector<float> first_rows;
  for (const auto& e : s.continuum) first_rows.push_back(e.reals[2]);
  EXPECT_EQ(first_rows, (std::vector<float>{0, 0, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0}));
  EXPECT_EQ(s.continuum[5].integers, (std::array<int, 12>{-6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.edge_rows[1][0], 6.0F);
  EXPECT_EQ(s.edge_rows[1][7], 0.0F);
}

TEST_F(Pass2Project, RecordsThatMakeNoRow) {
  CheckedDeck deck = kolv::test::twelve_element_deck();
  // Material 4 has no element; the element range -2 after element 5 is empty.
  deck.edge_tractions = {"3 1", "4 1 0 0 1.0 0.0 0.0", "5 1 0 0 1.0 0.0 0.0", "-2 1 0 0 1.0 0.0 0.0"};
  ASSERT_EQ(run(deck, LaterChapters{}), 0);
  SolverInput s;
  ASSERT_NO_THROW(s = solver_file());
  ASSERT_EQ(s.edge_rows.size(), 1U);
  EXPECT_EQ(s.edge_rows[0][0], 5.0F);
  EXPECT_EQ(file("ELSUR.DAT").size(), 3U);
}

}  // namespace
