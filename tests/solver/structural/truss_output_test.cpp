// The truss block of the stress output, line by line: an active and an inactive truss with their
// ends and offset points, and a dummy whose nodes lie nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/truss_output.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::test::lines_of;
using kolv::test::TempProject;

// The fixture keeps one project folder and two open writers for a test; each test writes its truss
// blocks through them and then compares whole files.
class TrussOutput : public ::testing::Test {
 protected:
  TrussOutput() {
    truss_file.open(project.work() / "TRUSS.DAT");
    plot_file.open(project.work() / "T66.DAT");
  }
  // Closes the writer before reading its file back, so that the comparison sees the complete text;
  // it therefore comes after the last block written.
  std::vector<std::string> closed_lines(kolv::TextWriter& w) {
    w.close();
    return lines_of(TempProject::read(w.path()));
  }
  // Declared before the writers, so it is built first and destroyed last: the folder exists for as
  // long as they do.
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
  // The state holds tension as negative and the output as positive: -2.5 prints as 0.2500E+01, and
  // times the area 2.0 it gives 0.5000E+01.
  t.TSIG = -2.5F;  // tension
  t.TEPS = -0.0125F;
  kolv::write_truss_block(truss_file, plot_file, 5, false, r, t, X, Y);
  // Same record and state, ISTAT still 1: the flag alone turns the status and results to zero.
  kolv::write_truss_block(truss_file, plot_file, 6, true, r, t, X, Y);
  EXPECT_EQ(closed_lines(truss_file), (std::vector<std::string>{"    5         1      0.2500E+01      0.1250E-01",
                                                                "    6         0      0.0000E+00      0.0000E+00"}));
  // The last two columns are the offset point of each end: the direction (3, 4) / 5 = (0.6, 0.8)
  // turned clockwise is (0.8, -0.6), which added to (3, 4) gives (3.8, 3.4). An inactive truss
  // keeps these points.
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

TEST_F(TrussOutput, DummyWithoutNodesPrintsItsEndsAtZero) {
  kolv::TrussRecord r;
  r.NEL = -4;
  // The only coordinate is 1.0, so an end wrongly looked up there would not print as zero.
  kolv::write_truss_block(truss_file, plot_file, 4, true, r, kolv::TSTATE{}, std::vector<float>{1.0F},
                          std::vector<float>{1.0F});
  EXPECT_EQ(closed_lines(truss_file), (std::vector<std::string>{"    4         0      0.0000E+00      0.0000E+00"}));
  const std::string zeros = "   0.00000E+00 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.00000E+00 0.00000E+00";
  EXPECT_EQ(closed_lines(plot_file), (std::vector<std::string>{"    4", "   1" + zeros, "    ", "   2" + zeros, "    "}));
}

}  // namespace
