// X-Y plots and plot requests through the reader and the preprocessor: "PLTXYI.DAT" ends with
// chapter 12's records exactly, from the user's post file and from the default post file, and
// "PLOTI.DAT" holds the plot flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace {

using kolv::test::lines_of;
using kolv::test::PreprocessorToSolver;
using kolv::test::TempProject;

std::vector<std::string> padded(const std::vector<std::string>& records, std::size_t width) {
  std::vector<std::string> result;
  for (std::string r : records) {
    r.resize(width, ' ');
    result.push_back(r);
  }
  return result;
}

struct XYPlotChain : PreprocessorToSolver {
  std::vector<std::string> file(const char* name) { return lines_of(TempProject::read(project.work() / name)); }
};

// The example's history element 1 and history node 6, each in a short form of the post file.
TEST_F(XYPlotChain, XYPlotInputEndsWithTheDefinitionsOfThePostFile) {
  use_example();
  TempProject::write(project.project() / "model.pos",
                     "* no plot requests\n0\n* element 1 over time\n5\n1\n2\n2\n3\n1.0 1.0 1.0\n"
                     "Stresses of element 1\nTime\nStress\n* nodes over time, one curve pair\n8\n1\n6\n2 3\n1.0 2.0\n"
                     "Node 6\nTime\nDisplacement\n0\n");
  prepare();
  const std::vector<std::string> chapter_12 = {
      "    1 ", "    0 ", "    1     0  0.00000E+00  0.10000E+31  0.00000E+00 ", "    1 ", "    2 ", "    1     2 ",
      "    1     3 ", " 0.10000E+01  0.10000E+01  0.10000E+01 ", "Stresses of element 1", "Time", "Stress", "    2 ",
      "    1 ", "    1     0  0.00000E+00  0.10000E+31  0.00000E+00 ", "    6 ", "    1 ", "    2     3 ",
      " 0.10000E+01  0.20000E+01  0.10000E+01  0.10000E+01     0  0.00000E+00 ", "Node 6", "Time", "Displacement",
      "    0 "};
  // Rule order 2, the model's counts, steps and lists (print steps 1 and 2), then chapter 12 in 126
  // columns.
  std::vector<std::string> expected = {"    2     1     4 ", "    2     6     0     0     0     2 ", "    2     1 ",
                                       "    1 ", "      1 ", "    1 ", "      6 ", "    2 ", "      1      2 "};
  for (const std::string& record : padded(chapter_12, 126)) expected.push_back(record);
  EXPECT_EQ(file("PLTXYI.DAT"), expected);
  EXPECT_EQ(file("PLOTI.DAT"), std::vector<std::string>{"   -1     0     1     1    -1     0     1     1 "});
}

// The example asks for no X-Y plot: its histories are plotted from the default post file.
TEST_F(XYPlotChain, XYPlotInputEndsWithTheDefinitionsOfTheDefaultPostFile) {
  use_example();
  prepare();
  const auto deck = file("MESSAGE.TMP");
  const auto xy = file("PLTXYI.DAT");
  // Six definitions of element 1 (3, 3, 2, 2, 2 and 1 curve pairs) and one of node 6 (2 pairs),
  // each of nine records and one per pair, and the closing record.
  const std::size_t records = (9 + 3) + (9 + 3) + (9 + 2) + (9 + 2) + (9 + 2) + (9 + 1) + (9 + 2) + 1;
  ASSERT_GE(xy.size(), records);
  ASSERT_GE(deck.size(), records);
  EXPECT_EQ(std::vector<std::string>(xy.end() - static_cast<std::ptrdiff_t>(records), xy.end()),
            padded(std::vector<std::string>(deck.end() - static_cast<std::ptrdiff_t>(records), deck.end()), 126));
  const std::vector<std::string> node_definition = {
      "    2 ", "    0 ", "    1     0  0.00000E+00  0.10000E+31  0.00000E+00 ", "    6 ", "    2 ", "    1     2 ",
      "    1     3 ", " 0.10000E+01  0.10000E+01  0.10000E+01  0.10000E+01     0  0.00000E+00 ",
      "Units: force KN, length m, time sec", " Time (sec)", " Displacement  m", "    0 "};
  EXPECT_EQ(std::vector<std::string>(xy.end() - 12, xy.end()), padded(node_definition, 126));
  const std::vector<std::string> first = {"    1 ", "    0 ", "    1     0  0.00000E+00  0.10000E+31  0.00000E+00 ",
                                          "    1 ", "    3 ", "    1     2 ", "    1     3 ", "    1     4 "};
  EXPECT_EQ(std::vector<std::string>(xy.end() - static_cast<std::ptrdiff_t>(records),
                                     xy.end() - static_cast<std::ptrdiff_t>(records) + 8),
            padded(first, 126));
  EXPECT_EQ(file("PLOTI.DAT"), std::vector<std::string>{"   -1     0     1     1    -1     0     1     1 "});
}

// Plot requests pass the reader and the preprocessor: a mesh plot and the tail in "..\Plot2d.dat",
// the X-Y plots of the default post file in "PLTXYI.DAT".
TEST_F(XYPlotChain, PlotRequestsPassTheReaderAndThePreprocessor) {
  use_example();
  TempProject::write(project.project() / "model.pos", "1\nMesh\n1\n0\n0\n0\n0\n");
  const auto reader = kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
  ASSERT_EQ(reader.exit_status, 0) << reader.err;
  EXPECT_EQ(file("PLOTI.DAT"), std::vector<std::string>{"    1     1     1     1    -1     0     1     1 "});
  const auto preprocessor = kolv::test::run_program(KOLV_PREPROCESSOR_EXE, project.work(), project.kolv_root());
  EXPECT_EQ(preprocessor.exit_status, 0) << preprocessor.err;
  const std::string plots = TempProject::read(project.project() / "Plot2d.dat");
  EXPECT_NE(plots.find("PLOT NO:   1"), std::string::npos);
  EXPECT_NE(plots.find("PLOT NO:   2"), std::string::npos);
  EXPECT_FALSE(file("PLTXYI.DAT").empty());
}

}  // namespace

#endif
