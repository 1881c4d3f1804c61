// A block of two quadrilaterals with a plain strut, a spring at one end and a truss embedded across
// the common edge of the two elements, whose activity row lies in a range row, from the user's files
// through DkolvQ7 (two passes, the files rewritten, the originals kept) and MervaQ7: "KVQ7DT.DAT",
// read back in the solver's order, holds the generated nodes, the segments with their host records
// and the generated activity row with its parent's steps.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace {

using kolv::test::SolverInput;
using kolv::test::TempProject;

using TrussDecks = kolv::test::PreprocessorToSolver;

const char* const data_file =
    "1\n"
    "Strut, spring and embedded truss\n"
    "* linear, two load steps\n"
    "0 2 1 0 0.0\n"
    "1 1 10 0 0.001\n"
    "0 0\n"
    "8\n"
    "2\n"
    "1 0 0\n"
    "0\n"
    "1\n"
    "1 1 0.0 0\n"
    "30000 0.3 0\n"
    "0\n"
    "0\n"
    "* chapter 7: a strut material, an embedded one and a spring material\n"
    "3\n"
    "3\n"
    "3\n"
    "1 3 0\n"
    "2.0 0.0 200000.0 0.0\n"
    "2 1 0\n"
    "0.5 0.0 210000.0 0.0\n"
    "3 3 0\n"
    "4.0 0.0 100.0 0.0\n"
    "* chapter 8: truss 5 in the range of the last row\n"
    "3\n"
    "1\n"
    "2 1 0 0\n"
    "3 2 0 0\n"
    "-5 3 0 0\n"
    "0 0.0 0.0\n"
    "0\n"
    "1\n"
    "3 2 1 -10\n"
    "1 2\n"
    "0 0\n"
    "3 1\n"
    "0\n"
    "0\n"
    "0\n";

const char* const mesh_file =
    "Strut, spring and embedded truss\n"
    "counts\n"
    " 8 2 0 3\n"
    "Nodes\n"
    " NODE IDX IDY IDT IEX IEY   X   Y\n"
    "1 1 1 1 1 1 0.0 0.0\n"
    "2 0 1 1 1 1 1.0 0.0\n"
    "3 0 1 1 1 1 2.0 0.0\n"
    "4 1 0 1 1 1 0.0 1.0\n"
    "5 0 0 1 1 1 1.0 1.0\n"
    "6 0 0 1 1 1 2.0 1.0\n"
    "7 0 0 1 1 1 0.5 0.5\n"
    "8 0 0 1 1 1 1.5 0.5\n"
    "Continuum elements\n"
    " NEL I1 I2 I3 I4 M5 M6 M7 M8 MATC THIC DEN\n"
    "1 1 2 5 4 0 0 0 0 1 1.0 0.0\n"
    "2 2 3 6 5 0 0 0 0 1 1.0 0.0\n"
    "Trusses\n"
    " NEL I J MATT\n"
    "3 4 6 1\n"
    "4 3 -1 3\n"
    "5 7 8 2\n";

TEST_F(TrussDecks, StrutSpringAndEmbeddedTrussReachTheSolverInput) {
  TempProject::write(project.project() / "model.dat", data_file);
  TempProject::write(project.project() / "model.msh", mesh_file);
  const auto first = kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
  ASSERT_EQ(first.exit_status, 0) << first.out << first.err;
  EXPECT_NE(first.out.find(" AFTER PASS 793"), std::string::npos);
  EXPECT_EQ(TempProject::read(project.project() / "model.dat.orig"), data_file);
  EXPECT_EQ(TempProject::read(project.project() / "model.msh.orig"), mesh_file);
  const std::string checked = TempProject::read(project.work() / "MESSAGE.TMP");
  const std::string rewritten_data = TempProject::read(project.project() / "model.dat");
  EXPECT_NE(rewritten_data.find("* chapter 8: truss 5 in the range of the last row\n"), std::string::npos);

  prepare();
  const SolverInput s = solver_input();
  const auto internal = [&s](int n) { return s.renumbering.empty() ? n : s.renumbering.at(static_cast<std::size_t>(n - 1)); };
  EXPECT_EQ(s.read7[0], 10);  // eight nodes and the two generated ones
  EXPECT_EQ(s.read7[1], 4);   // three trusses and one generated segment
  EXPECT_EQ(s.read7[3], 2);

  // The spring's fixed node 9 one length (1.0) along x from node 3, and the node on the common edge.
  const SolverInput::Node& spring_node = kolv::test::input_node(s, 9);
  EXPECT_EQ(spring_node.codes, (std::array<int, 5>{1, 1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(spring_node.x, 3.0F);
  EXPECT_FLOAT_EQ(spring_node.y, 0.0F);
  const SolverInput::Node& edge_node = kolv::test::input_node(s, 10);
  EXPECT_EQ(edge_node.codes, (std::array<int, 5>{0, 0, 1, 1, 1}));
  EXPECT_FLOAT_EQ(edge_node.x, 1.0F);
  EXPECT_FLOAT_EQ(edge_node.y, 0.5F);

  // Trusses 3 to 6: ends, embedding codes (3 after the rewrite), section A, and the host records.
  const std::array<int, 9> plain{};
  const std::array<int, 9> host_1 = {1, internal(1), internal(2), internal(5), internal(4), 0, 0, 0, 0};
  const std::array<int, 9> host_2 = {2, internal(2), internal(3), internal(6), internal(5), 0, 0, 0, 0};
  struct Expected {
    std::array<int, 5> first;
    float A;
    std::array<int, 9> host_I, host_J;
  };
  const std::vector<Expected> expected = {
      {{3, internal(4), internal(6), 3, 0}, 2.0F, plain, plain},
      {{4, internal(3), internal(9), 3, 0}, 4.0F, plain, plain},
      {{5, internal(7), internal(10), 3, 0}, 0.5F, host_1, host_1},
      {{6, internal(10), internal(8), 3, 0}, 0.5F, host_2, host_2},
  };
  ASSERT_EQ(s.trusses.size(), expected.size());
  for (std::size_t t = 0; t < expected.size(); ++t) {
    SCOPED_TRACE("truss " + std::to_string(t + 3));
    EXPECT_EQ(s.trusses[t].first, expected[t].first);
    EXPECT_FLOAT_EQ(s.trusses[t].second[0], expected[t].A);
    EXPECT_EQ(s.trusses[t].hosts[0], expected[t].host_I);
    EXPECT_EQ(s.trusses[t].hosts[1], expected[t].host_J);
  }

  // The range row gives truss 5 step 3, and its generated segment 6 the same.
  const std::vector<std::array<int, 4>> activity = {{2, 1, 0, 0}, {3, 2, 0, 0}, {4, 3, 0, 0}, {5, 3, 0, 0}, {6, 3, 0, 0}};
  EXPECT_EQ(s.activity, activity);

  // A second reader run on the rewritten files reads them once and writes the same checked deck.
  const auto second = kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
  ASSERT_EQ(second.exit_status, 0) << second.out << second.err;
  EXPECT_EQ(second.out.find("AFTER PASS"), std::string::npos);
  EXPECT_EQ(TempProject::read(project.work() / "MESSAGE.TMP"), checked);
  EXPECT_EQ(TempProject::read(project.project() / "model.dat"), rewritten_data);
  EXPECT_FALSE(std::filesystem::exists(project.project() / "model.dat.orig2"));
}

}  // namespace

#endif
