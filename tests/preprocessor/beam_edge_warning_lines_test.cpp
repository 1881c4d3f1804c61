// The lines of a warning for a beam along an edge with a mid-side node fit the 60 columns of a
// message line with the largest numbers a deck can give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocessor/beam_edge_warnings.hpp"

namespace {

TEST(BeamEdgeWarningLines, FitSixtyColumnsWithTheLargestNumbers) {
  const std::vector<std::string> place = {" Mesh file ..\\model.msh, line 999999"};
  for (const int midside : {99990, 199980}) {  // given on the card; made by the preprocessor
    const std::vector<std::string> lines = kolv::beam_edge_warning(99990, 99989, 99990, midside, 99990, 99990, place);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], " WARNING IN CARD GROUP 6.5");
    EXPECT_EQ(lines[1], place[0]);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 60U) << line;
    EXPECT_NE(lines[2].find(midside > 99990 ? "between nodes" : "mid-side node 99990"), std::string::npos) << lines[2];
  }
}

}  // namespace
