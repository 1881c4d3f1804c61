// A pressurised cylinder of axisymmetric shell strips from the user's files through DkolvQ7, MervaQ7
// and KolvQ7: chapter 6 with beam condition code 0 (shell-like sections of beam type 3) makes the
// strips; the radial displacement p R^2/(E t) is read from "..\DISPLT.DAT" and the hoop stress p R/t
// of both extreme fibres from "..\BEAMSS.DAT", with the elastic strip (closed-form and point-by-point
// stiffness) and the nonlinear strip. The fixed-capacity solver writes the same result files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../solver/result_files.hpp"
#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::PreprocessorToSolver;
using kolv::test::TempProject;

// Radius 3, wall 0.3, length 2 in four strips of 0.5; pressure 10: radial loads p R L/2 = 7.5 at the
// end nodes and 15 between. Node 1 held axially and in rotation, node 5 in rotation.
constexpr double R = 3.0;
constexpr double t = 0.3;
constexpr double E = 2.1e6;
constexpr double p = 10.0;

const char* const cylinder_mesh =
    "Pressurised cylinder\n"
    "four shell strips\n"
    "    5    0    4    0\n"
    "Nodes\n"
    " NODE  IDX  IDY  IDT  IEX  IEY     X     Y\n"
    "    1    0    1    1    1    1   3.0   0.0\n"
    "    2    0    0    0    1    1   3.0   0.5\n"
    "    3    0    0    0    1    1   3.0   1.0\n"
    "    4    0    0    0    1    1   3.0   1.5\n"
    "    5    0    0    1    1    1   3.0   2.0\n"
    "Beam elements\n"
    "  NEL    I    J MSEC NODEK\n"
    "    1    1    2    1    0\n"
    "    2    2    3    1    0\n"
    "    3    3    4    1    0\n"
    "    4    4    5    1    0\n";

// The data file: NLOPT, the main material card 6.6.1.2-1, the shear factor of the section, the
// bar cards of the section (meridional, then hoop).
std::string cylinder_data(int NLOPT, const std::string& material, const std::string& shear, const std::string& bars,
                          const std::string& hoops) {
  return "* 1.1\n1\n* 2\nPressurised cylinder of shell strips\n* 3.1.1\n" + std::to_string(NLOPT) +
         " 1 1 0 0.0\n* 3.1.2\n1 1 10 0 0.0001\n0 0\n* 4.1\n5\n* 5.1\n0\n* 6.1\n4\n* 6.2 KTYPEB point code NBLT\n0 0 3\n"
         "* 6.6.1.1\n1\n* 6.6.1.2-1\n" +
         material + "\n* 6.6.1.2-2\n2.1E7 0.3\n* 6.6.1.3\n1 0 0 0 0.0 " + shear + "\n* 6.6.1.4-1\n0.3 " + bars +
         "\n* 6.6.1.4-2\n" + hoops +
         "\n* 7.1\n0\n* 8.1\n0\n* 9.1\n0 0.0 0.0\n* 10.1\n5\n1 1 1 7.5\n2 1 1 15.0\n3 1 1 15.0\n4 1 1 15.0\n5 1 1 7.5\n"
         "* 10.3\n1 3\n0.0 0.0\n1.0 1.0\n2.0 1.0\n* 10.5.1\n0\n* 10.6.1\n0\n* 10.7.1\n1\n1\n";
}

struct Strip {
  const char* name;
  int NLOPT;
  const char* material;
  const char* shear;
};

void PrintTo(const Strip& s, std::ostream* os) { *os << s.name; }

class ShellStripDecks : public PreprocessorToSolver, public ::testing::WithParamInterface<Strip> {};

TEST_P(ShellStripDecks, PressurisedCylinderThroughTheChain) {
  const Strip& strip = GetParam();
  TempProject::write(project.project() / "model.msh", cylinder_mesh);
  TempProject::write(project.project() / "model.dat",
                     cylinder_data(strip.NLOPT, strip.material, strip.shear, "0.05 0 0.05 0", "0 0.05 0 0.05 0"));
  prepare();
  const kolv::test::SolverInput input = solver_input();
  EXPECT_EQ(input.read3[2], 3);  // KBEAM: shell strips
  solve();
  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), 1U);
  ASSERT_EQ(displacements[0].nodes.size(), 5U);
  const double u = p * R * R / (E * t);
  for (const auto& node : displacements[0].nodes) EXPECT_NEAR(node[0], u, 1e-4 * u);
  std::vector<kolv::test::BeamFibreStep> fibres;
  ASSERT_NO_THROW(fibres = kolv::test::read_beam_fibre_file(project.project() / "BEAMSS.DAT"));
  ASSERT_EQ(fibres.size(), 1U);
  EXPECT_EQ(fibres[0].step, 1);
  ASSERT_EQ(fibres[0].elements.size(), 4U);
  for (const auto& element : fibres[0].elements) {
    ASSERT_EQ(element.fibres.size(), 6U);  // three print points, two fibres each
    for (const auto& f : element.fibres) {
      EXPECT_NEAR(f.stress[2], p * R / t, 1e-3 * p * R / t) << "element " << element.number;
      EXPECT_EQ(f.flag, 0.0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strips, ShellStripDecks,
    ::testing::Values(Strip{"ElasticClosedForm", 0, "2.1E6 0.15", "-1.0"}, Strip{"ElasticPoints", 0, "2.1E6 0.15", "1.0"},
                      // Friction angle 30 degrees, cohesion 1000 and a tension limit of 1e6: far from
                      // yield.
                      Strip{"Nonlinear", 1, "2.1E6 0.15 30.0 1000.0 1.0 1.0E6 1.0 1.0", "1.0"}),
    [](const ::testing::TestParamInfo<Strip>& info) { return std::string(info.param.name); });

// With meridional bars and two points of hoop bars in each direction, through the release solver
// and, when the test run names it (KOLV_FIXED_CAPACITY_SOLVER), through the fixed-capacity solver:
// the same result files.
TEST_F(PreprocessorToSolver, ShellStripResultFilesAreTheSameBytesFromTheFixedCapacitySolver) {
  const char* fixed = std::getenv("KOLV_FIXED_CAPACITY_SOLVER");
  if (fixed == nullptr || *fixed == '\0') GTEST_SKIP() << "KOLV_FIXED_CAPACITY_SOLVER is not set";
  TempProject::write(project.project() / "model.msh", cylinder_mesh);
  TempProject::write(project.project() / "model.dat",
                     cylinder_data(1, "2.1E6 0.15 30.0 1000.0 1.0 1.0E6 1.0 1.0", "1.0", "0.05 0.0005 0.05 0.0005",
                                   "2 0.07 0.0004 0.07 0.0004"));
  prepare();
  const char* const files[] = {"DISPLT.DAT", "T6.DAT", "BEAMSF.DAT", "BEAMSS.DAT", "RBARSS.DAT"};
  std::vector<std::string> release;
  const auto r = kolv::test::run_program(KOLV_SOLVER_EXE, project.work(), project.kolv_root());
  ASSERT_EQ(r.exit_status, 0) << r.out;
  for (const char* f : files) release.push_back(TempProject::read(project.project() / f));
  const auto c = kolv::test::run_program(fixed, project.work(), project.kolv_root());
  ASSERT_EQ(c.exit_status, 0) << c.out;
  for (std::size_t k = 0; k < std::size(files); ++k) {
    EXPECT_EQ(TempProject::read(project.project() / files[k]), release[k]) << files[k];
  }
  // The hoop bars print their stresses: records of points 3 and 4 in the bar file.
  EXPECT_NE(release[4].find("\n        3 "), std::string::npos);
  EXPECT_NE(release[4].find("\n        4 "), std::string::npos);
}

}  // namespace

#endif
