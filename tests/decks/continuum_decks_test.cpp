// Continuum decks through the whole chain: the bundled example and its variants (plane strain,
// plane stress, axisymmetry, incompatible modes, mid-side nodes, the nonlinear soil model, an
// element removed at a construction stage) go through DkolvQ7, MervaQ7 and KolvQ7 to status 0 and
// to their result files; and the result files are the same bytes from the fixed-capacity solver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../solver/result_files.hpp"
#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::FixedCapacitySolver;
using kolv::test::PreprocessorToSolver;
using kolv::test::TempProject;

// One change of the example's data file: a card's line replaced by another.
void replace(std::string& data, const std::string& from, const std::string& to) {
  const std::size_t at = data.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  data.replace(at, from.size(), to);
}

struct Variant {
  const char* name;
  std::function<void(std::string&)> change;
  bool second_element_removed = false;
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class ContinuumDecks : public PreprocessorToSolver, public ::testing::WithParamInterface<Variant> {};

TEST_P(ContinuumDecks, RunThroughTheChainToTheirResults) {
  use_example();
  std::string data = TempProject::read(project.project() / "model.dat");
  ASSERT_NO_FATAL_FAILURE(GetParam().change(data));
  TempProject::write(project.project() / "model.dat", data);
  prepare();
  solve();
  // Print steps 1 and 2: the two elements at their four points and at their corners, and the
  // displacements of the six corner nodes, every value a number.
  for (const char* file : {"CONTSS.DAT", "CONTSSN.DAT"}) {
    SCOPED_TRACE(file);
    std::vector<kolv::test::StressStep> steps;
    ASSERT_NO_THROW(steps = kolv::test::read_stress_file(project.project() / file));
    ASSERT_EQ(steps.size(), 2U);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(steps[k].step, static_cast<double>(k + 1));
      ASSERT_EQ(steps[k].elements.size(), 2U);
      for (std::size_t e = 0; e < 2; ++e) {
        ASSERT_EQ(steps[k].elements[e].points.size(), 4U);
        const bool removed = GetParam().second_element_removed && e == 1 && k == 1;
        for (const auto& point : steps[k].elements[e].points) {
          EXPECT_EQ(point.blank, removed);
          if (!removed) {
            EXPECT_TRUE(std::isfinite(point.stress[1]));
            EXPECT_GE(point.safety, 1.0);
          }
        }
      }
    }
  }
  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), 2U);
  EXPECT_EQ(displacements[0].nodes.size(), 6U);
  EXPECT_LT(displacements[0].nodes[5][1], 0.0);  // node 6 is pressed down
}

INSTANTIATE_TEST_SUITE_P(
    Example, ContinuumDecks,
    ::testing::Values(
        Variant{"PlaneStrain", [](std::string&) {}},
        Variant{"PlaneStress", [](std::string& d) { replace(d, "INCOMP\n1 0 0", "INCOMP\n2 0 0"); }},
        Variant{"Axisymmetric", [](std::string& d) { replace(d, "INCOMP\n1 0 0", "INCOMP\n0 0 0"); }},
        Variant{"IncompatibleModes", [](std::string& d) { replace(d, "INCOMP\n1 0 0", "INCOMP\n1 0 1"); }},
        Variant{"MidsideNodes", [](std::string& d) { replace(d, "DEMAX\n0 2 1 0 0.0", "DEMAX\n0 2 1 1 0.0"); }},
        // The soil model with a straight meridian (friction angle 30 degrees, cohesion 6): the
        // points at the loaded corner yield. Scheme -1 brings each step into balance; scheme 0 with
        // the example's ten iterations left the second far from balance (and with cohesion 2 the
        // block flows to strains of some per cent under its point loads, near its collapse).
        Variant{"NonlinearSoil",
                [](std::string& d) {
                  replace(d, "DEMAX\n0 2 1 0 0.0", "DEMAX\n1 2 1 0 0.001");
                  replace(d, "(RELAX)\n1 1 10 0 0.001", "(RELAX)\n1 1 300 -1 0.001");
                  replace(d, "copy\n1 1 0.0 0\n* 5.3.2.2  properties of model 1\n30000.0 0.3 0.0",
                          "copy\n1 3 0.0 0\n30000.0 0.3 0.0\n30.0 6.0 0.8 1.0 100.0 100.0");
                }},
        // Element 2 is excavated at step 2, its forces released over three iterations (and no
        // material-change history, card 9.2). The load on its corner node 6 is taken off with it, on
        // a curve of its own: a node left without stiffness cannot carry a load.
        Variant{"ConstructionStage",
                [](std::string& d) {
                  replace(d, "activity rows\n0\n", "activity rows\n2\n3\n1 1 100 0\n2 1 2 0\n");
                  replace(d, "* 9.1\n0 0.0 0.0\n", "* 9.1\n0 0.0 0.0\n0\n");
                  replace(d, "6 2 1 -10.0\n* 10.3  NUMLH  NUMSP\n1 4\n", "6 2 2 -10.0\n* 10.3  NUMLH  NUMSP\n2 4\n");
                  replace(d, "0.0 0.0\n1.0 1.0\n2.0 1.0\n3.0 1.0\n", "0.0 0.0 0.0\n1.0 1.0 1.0\n2.0 1.0 0.0\n3.0 1.0 0.0\n");
                },
                true}),
    [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

// The example's nonlinear variant through the release solver and the fixed-capacity solver: the same
// result files, with points on the yield surface among the stresses.
INSTANTIATE_TEST_SUITE_P(
    Continuum, FixedCapacitySolver,
    ::testing::Values(kolv::test::FixedCapacityCase{
        "NonlinearExample",
        [](PreprocessorToSolver& chain) {
          chain.use_example();
          std::string data = TempProject::read(chain.project.project() / "model.dat");
          replace(data, "DEMAX\n0 2 1 0 0.0", "DEMAX\n1 2 1 0 0.001");
          replace(data, "(RELAX)\n1 1 10 0 0.001", "(RELAX)\n1 1 300 -1 0.001");
          replace(data, "copy\n1 1 0.0 0\n* 5.3.2.2  properties of model 1\n30000.0 0.3 0.0",
                  "copy\n1 3 0.0 0\n30000.0 0.3 0.0\n30.0 6.0 0.8 1.0 100.0 100.0");
          TempProject::write(chain.project.project() / "model.dat", data);
          chain.prepare();
        },
        0,
        [](const kolv::test::SolverRuns& runs) {
          EXPECT_NE(runs.files.at("CONTSS.DAT").find("    1.00\n"), std::string::npos);
        }}),
    kolv::test::fixed_capacity_case_name);

}  // namespace

#endif
