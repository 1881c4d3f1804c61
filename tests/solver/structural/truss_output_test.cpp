// The truss block of the stress output, line by line: an active and an inactive truss, and the ends
// with their offset points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/truss_output.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::test::lines_of;
using kolv::test::TempProject;

TEST(TrussEnds, OffsetPointsLieOneUnitToTheRight) {
  const std::vector<float> X = {1.0F, 4.0F};
  const std::vector<float> Y = {1.0F, 5.0F};
  float v[8] = {};
  kolv::TRCORD(X, Y, {1, 2}, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  // Direction (0.6, 0.8): to the right is (0.8, -0.6).
  const float expected[8] = {1.0F, 1.0F, 1.8F, 0.4F, 4.0F, 5.0F, 4.8F, 4.4F};
  for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(v[k], expected[k]) << k;
  // Coincident ends have no direction: the offset points are the ends.
  kolv::TRCORD(X, Y, {2, 2}, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  EXPECT_EQ(v[2], 4.0F);
  EXPECT_EQ(v[3], 5.0F);
}

class TrussOutput : public ::testing::Test {
 protected:
  TrussOutput() {
    truss_file.open(project.work() / "TRUSS.DAT");
    plot_file.open(project.work() / "T66.DAT");
  }
  std::vector<std::string> closed_lines(kolv::TextWriter& w) {
    w.close();
    return lines_of(TempProject::read(w.path()));
  }
  TempProject project;
  kolv::TextWriter truss_file;
  kolv::TextWriter plot_file;
};

TEST_F(TrussOutput, ActiveAndInactiveTruss) {
  const std::vector<float> X = {0.0F, 3.0F};
  const std::vector<float> Y = {0.0F, 4.0F};
  kolv::TrussRecord r;
  r.NODEI = 1;
  r.NODEJ = 2;
  r.A = 2.0F;
  kolv::TSTATE t;
  t.ISTAT = 1;
  t.TSIG = -2.5F;  // tension
  t.TEPS = -0.0125F;
  kolv::write_truss_block(truss_file, plot_file, 5, false, r, t, X, Y);
  kolv::write_truss_block(truss_file, plot_file, 6, true, r, t, X, Y);
  EXPECT_EQ(closed_lines(truss_file), (std::vector<std::string>{"    5         1      0.2500E+01      0.1250E-01",
                                                                "    6         0      0.0000E+00      0.0000E+00"}));
  EXPECT_EQ(closed_lines(plot_file),
            (std::vector<std::string>{
                "    5",
                "   1   0.00000E+00 0.00000E+00   0.5000E+01   0.2500E+01   0.1250E-01   0.80000E+00-0.60000E+00",
                "    ",
                "   2   0.30000E+01 0.40000E+01   0.5000E+01   0.2500E+01   0.1250E-01   0.38000E+01 0.34000E+01",
                "    ",
                "    6",
                "   1   0.00000E+00 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.80000E+00-0.60000E+00",
                "    ",
                "   2   0.30000E+01 0.40000E+01   0.0000E+00   0.0000E+00   0.0000E+00   0.38000E+01 0.34000E+01",
                "    "}));
}

}  // namespace
