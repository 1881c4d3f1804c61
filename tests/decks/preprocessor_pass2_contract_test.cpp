// The solver input file as the contract between the preprocessor and the solver: a continuum deck
// with activity rows, edge loads, a history and nodal loads, and the bundled example, go from the
// user's files through DkolvQ7 and MervaQ7 to "KVQ7DT.DAT"; KolvQ7 runs the file (the staged deck
// up to its first solution, where it stops as a mechanism), and a reader of the whole file in the
// solver's order gives back the model of the deck.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE)

namespace {

using kolv::test::input_node;
using kolv::test::input_numbers;
using kolv::test::PreprocessorToSolver;
using kolv::test::SolverInput;
using kolv::test::TempProject;

const char* const staged_data =
    "1\n"
    "Staged block: activity, edge loads, a history and nodal loads\n"
    "1 4 1 0 0.0\n"
    "1 1 10 0 0.001\n"
    "0 0\n"
    "6\n"
    "2\n"
    "1 0 0\n"
    "0 -5.0\n"
    "2\n"
    "1 1 0.1 0\n"
    "30000.0 0.3 20.0\n"
    "2 1 0.0 0\n"
    "15000.0 0.25 18.0\n"
    "* edge loads on elements 1 and 2, scaled by load-time curve 1\n"
    "2 0\n"
    "1 3 1 0 -5.0 0.0 0.0\n"
    "2 3 1 0 -5.0 0.0 0.0\n"
    "0\n"
    "0\n"
    "* a continuum group row for material 2, then an element row for element 1\n"
    "2 1 0 0\n"
    "1\n"
    "2 1 3 1\n"
    "1 1 0 0\n"
    "0 0.0 -1.0\n"
    "1\n"
    "1\n"
    "2\n"
    "0.0 1.0 1.0\n"
    "4.0 0.5 0.5\n"
    "2\n"
    "5 2 1 -10.0\n"
    "6 2 1 -10.0\n"
    "1 3\n"
    "0.0 0.0\n"
    "1.0 1.0\n"
    "5.0 1.0\n"
    "1\n"
    "1\n"
    "1\n"
    "6\n"
    "2\n"
    "4 2\n";

const char* const staged_mesh =
    "Staged block: mesh\n"
    "two quadrilaterals of two materials\n"
    "    6    2    0    0\n"
    "Nodes\n"
    " NODE  IDX  IDY  IDT  IEX  IEY     X     Y\n"
    "    1    1    1    1    1    1   0.0   0.0\n"
    "    2    0    1    1    1    1   1.0   0.0\n"
    "    3    0    1    1    1    1   2.0   0.0\n"
    "    4    1    0    1    1    1   0.0   1.0\n"
    "    5    0    0    1    1    1   1.0   1.0\n"
    "    6    0    0    1    1    1   2.0   1.0\n"
    "Continuum elements\n"
    "  NEL   I1   I2   I3   I4   M5   M6   M7   M8 MATC   THIC    DEN\n"
    "    1    1    2    5    4    0    0    0    0    1    1.0    0.0\n"
    "    2    2    3    6    5    0    0    0    0    2    0.5    0.0\n";

TEST_F(PreprocessorToSolver, StagedContinuumDeckReadsBackInTheSolversOrder) {
  TempProject::write(project.project() / "model.dat", staged_data);
  TempProject::write(project.project() / "model.msh", staged_mesh);
  prepare();
  // Element 1 (removal step 0) is never active, and nothing holds element 2 in x: the solver stops
  // at its first solution, the model being a mechanism.
  solve(" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR");
  SolverInput s;
  ASSERT_NO_THROW(s = solver_input());

  EXPECT_EQ(s.read3, (std::array<int, 8>{1, 0, 0, 4, 1, 1, 0, 0}));
  // NLOPT 1, two activity entries, one removal iteration, one history, 10 iterations, tolerance.
  EXPECT_EQ(s.read4, (std::array<int, 7>{1, 2, 1, 0, 1, 10, 0}));
  EXPECT_EQ(s.TOL, 0.001F);
  // Two edge-load rows; one history slot; the history ends at step 4 and closes at step 5: 3 records.
  EXPECT_EQ(std::vector<int>({s.read5[1], s.read5[3], s.read5[4]}), std::vector<int>({2, 1, 3}));
  EXPECT_EQ(s.water_level, -5.0F);
  EXPECT_EQ(s.NCORN, 6);
  EXPECT_EQ(s.read7, (std::array<int, 6>{6, 0, 0, 2, 0, 0}));
  EXPECT_EQ(std::vector<int>({s.read8[0], s.read8[2]}), std::vector<int>({2, 2}));
  EXPECT_EQ(std::vector<int>({s.NUMLH, s.NUMSP}), std::vector<int>({1, 3}));
  EXPECT_EQ(s.GY0, -1.0F);
  EXPECT_EQ(s.history_elements, std::vector<int>{1});
  EXPECT_EQ(s.history_nodes, std::vector<int>{6});
  EXPECT_EQ(s.print_steps, (std::vector<int>{2, 4}));

  // Nodes of the mesh file, each under its internal number.
  ASSERT_EQ(s.nodes.size(), 6U);
  const std::vector<std::array<float, 2>> xy = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  const std::vector<std::array<int, 2>> fixed = {{1, 1}, {0, 1}, {0, 1}, {1, 0}, {0, 0}, {0, 0}};
  for (int n = 1; n <= 6; ++n) {
    const SolverInput::Node& node = input_node(s, n);
    EXPECT_EQ(node.x, xy[static_cast<std::size_t>(n - 1)][0]) << "node " << n;
    EXPECT_EQ(node.y, xy[static_cast<std::size_t>(n - 1)][1]) << "node " << n;
    EXPECT_EQ(node.codes[0], fixed[static_cast<std::size_t>(n - 1)][0]) << "node " << n;
    EXPECT_EQ(node.codes[1], fixed[static_cast<std::size_t>(n - 1)][1]) << "node " << n;
  }

  // Elements with their input nodes, materials, rule orders, thickness and first edge-load row.
  const std::vector<int> input = input_numbers(s);
  ASSERT_EQ(s.continuum.size(), 2U);
  const std::vector<std::array<int, 4>> corners = {{1, 2, 5, 4}, {2, 3, 6, 5}};
  for (std::size_t e = 0; e < 2; ++e) {
    const auto& record = s.continuum[e];
    EXPECT_EQ(record.integers[0], static_cast<int>(e) + 1);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(input.at(static_cast<std::size_t>(record.integers[k + 1])), corners[e][k]) << "element " << e + 1;
    }
    EXPECT_EQ(std::vector<int>(record.integers.begin() + 9, record.integers.end()),
              std::vector<int>({static_cast<int>(e) + 1, 2, 2}));
    EXPECT_EQ(record.reals[0], e == 0 ? 1.0F : 0.5F);
    EXPECT_EQ(record.reals[2], static_cast<float>(e + 1));
  }
  EXPECT_EQ(s.edge_rows, (std::vector<std::array<float, 8>>{{1, 3, 1, 0, -5, 0, 0, 0}, {2, 3, 1, 0, -5, 0, 0, 0}}));
  EXPECT_EQ(s.activity, (std::vector<std::array<int, 4>>{{2, 1, 3, 1}, {1, 1, 0, 0}}));

  // Materials of model 1: E, nu, the elastic type -1 and the unit weight; the pore-water factor.
  ASSERT_EQ(s.continuum_materials.size(), 2U);
  EXPECT_EQ(s.continuum_materials[0].values,
            (std::array<float, 11>{30000.0F, 0.3F, -1.0F, 0, 0, 0, 0, 0, 0, 0, 20.0F}));
  EXPECT_EQ(s.continuum_materials[0].pore_water, 0.1F);
  EXPECT_EQ(s.continuum_materials[1].values[0], 15000.0F);
  EXPECT_EQ(s.continuum_materials[1].values[10], 18.0F);

  // Loads on input nodes 5 and 6, and load-time curve 1.
  ASSERT_EQ(s.loads.size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(input.at(static_cast<std::size_t>(s.loads[i].node)), static_cast<int>(i) + 5);
    EXPECT_EQ(std::vector<int>({s.loads[i].freedom, s.loads[i].curve}), std::vector<int>({2, 1}));
    EXPECT_EQ(s.loads[i].magnitude, -10.0F);
  }
  EXPECT_EQ(s.times, (std::vector<float>{0.0F, 1.0F, 5.0F}));
  EXPECT_EQ(s.curve_values, (std::vector<float>{0.0F, 1.0F, 1.0F}));

  ASSERT_EQ(s.histories.size(), 1U);
  EXPECT_EQ(s.histories[0].number, 1);
  EXPECT_EQ(s.histories[0].records,
            (std::vector<std::array<float, 3>>{{0.0F, 1.0F, 1.0F}, {4.0F, 0.5F, 0.5F}, {5.0F, 0.5F, 0.5F}}));
}

TEST_F(PreprocessorToSolver, BundledExampleEndsWithItsSolverInputFile) {
  use_example();
  prepare();
  solve();
  SolverInput s;
  ASSERT_NO_THROW(s = solver_input());
  EXPECT_EQ(s.read7[0], 6);
  EXPECT_EQ(s.continuum.size(), 2U);
  ASSERT_EQ(s.loads.size(), 2U);
  const std::vector<int> input = input_numbers(s);
  EXPECT_EQ(input.at(static_cast<std::size_t>(s.loads[0].node)), 5);
  EXPECT_EQ(input.at(static_cast<std::size_t>(s.loads[1].node)), 6);
  EXPECT_EQ(s.times, (std::vector<float>{0.0F, 1.0F, 2.0F, 3.0F}));
  for (const char* listing : {"ELTYPE.DAT", "LCNF.dat", "TimeList.Dat", "PLTXYI.DAT"}) {
    EXPECT_TRUE(std::filesystem::exists(project.work() / listing)) << listing;
  }
}

// A mesh-plot-only run ends with the mesh as the deck gives it, status 2 and no solver input.
TEST_F(PreprocessorToSolver, MeshPlotOnlyRunEndsWithThePlotMesh) {
  use_example();
  std::string data = TempProject::read(project.project() / "model.dat");
  data.replace(data.find("\n1\n"), 3, "\n2\n");  // the run kind of card 1.1
  TempProject::write(project.project() / "model.dat", data);
  const auto reader = kolv::test::run_program(KOLV_READER_EXE, project.work(), project.kolv_root());
  ASSERT_EQ(reader.exit_status, 0);
  const auto preprocessor = kolv::test::run_program(KOLV_PREPROCESSOR_EXE, project.work(), project.kolv_root());
  EXPECT_EQ(preprocessor.exit_status, 0) << preprocessor.err;
  EXPECT_EQ(kolv::read_single_integer(project.config() / "MERVA.DAT"), 2);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP"));
  EXPECT_EQ(TempProject::read(project.work() / "KVQ7DT.DAT"), "");
  for (const char* name : {"MeshFile.Mes", "PLT3DI.DAT", "PLTXYI.DAT"}) {
    EXPECT_FALSE(std::filesystem::exists(project.work() / name)) << name;
  }
  std::string title = "Example block: two quadrilaterals, top load";
  title.resize(60, ' ');
  const std::vector<std::string> expected = {
      title,
      "  NUMNP   NCONT   NBEAM   NTRUSS  ",
      "     6       2       0       0   ",
      "     NODAL COORDINATES ",
      "    NODE  IDX  IDY  IDT  IEX  IEY       XC            YC ",
      "      1    1    1    1    1    1  0.000000E+00  0.000000E+00 ",
      "      2    0    1    1    1    1  0.100000E+01  0.000000E+00 ",
      "      3    0    1    1    1    1  0.200000E+01  0.000000E+00 ",
      "      4    1    0    1    1    1  0.000000E+00  0.100000E+01 ",
      "      5    0    0    1    1    1  0.100000E+01  0.100000E+01 ",
      "      6    0    0    1    1    1  0.200000E+01  0.100000E+01 ",
      "     CONTINUUM ELEMENT INDEX ",
      "    NEL     I1     I2     I3     I4     M5     M6     M7     M8  MATC   THIC        DEN",
      "      1      1      2      5      4      0      0      0      0    1 0.1000E+01  0.0000E+00 ",
      "      2      2      3      6      5      0      0      0      0    1 0.1000E+01  0.0000E+00 ",
      "     0",
      "     0"};
  EXPECT_EQ(kolv::test::lines_of(TempProject::read(project.work() / "PlotMesh.Mes")), expected);
}

}  // namespace

#endif
