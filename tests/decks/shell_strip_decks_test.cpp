// A pressurised cylinder of axisymmetric shell strips from the user's files through DkolvQ7, MervaQ7
// and KolvQ7: chapter 6 with beam condition code 0 (shell-like sections of beam type 3) makes the
// strips; the radial displacement p R^2/(E t) is read from "..\DISPLT.DAT" and the hoop stress p R/t
// of both extreme fibres from "..\BEAMSS.DAT", with the elastic strip (closed-form and point-by-point
// stiffness) and the nonlinear strip. Free strips heated through "..\ELTEMP.DAT": a cylinder grows
// and an annular plate with a through-wall gradient dishes, both without stress. The fixed-capacity
// solver writes the same result files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../solver/result_files.hpp"
#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::FixedCapacitySolver;
using kolv::test::PreprocessorToSolver;
using kolv::test::TempProject;

// Radius 3, wall 0.3, length 2 in four strips of 0.5; pressure 10: radial loads p R L/2 = 7.5 at the
// end nodes and 15 between. Node 1 held axially and in rotation, node 5 in rotation.
constexpr double R = 3.0;
constexpr double t = 0.3;
constexpr double E = 2.1e6;
constexpr double p = 10.0;

// A mesh of five nodes (codes IDX IDY IDT and the coordinates of each) and four strips in a row.
std::string strip_mesh(const std::string& title, const std::vector<std::string>& nodes) {
  std::string text = title + "\nfour shell strips\n    5    0    4    0\nNodes\n NODE  IDX  IDY  IDT  IEX  IEY     X     Y\n";
  for (std::size_t k = 0; k < nodes.size(); ++k) text += std::to_string(k + 1) + " " + nodes[k] + "\n";
  text += "Beam elements\n  NEL    I    J MSEC NODEK\n";
  for (int e = 1; e <= 4; ++e) text += std::to_string(e) + " " + std::to_string(e) + " " + std::to_string(e + 1) + " 1 0\n";
  return text;
}

const std::string cylinder_mesh =
    strip_mesh("Pressurised cylinder", {"0 1 1 1 1 3.0 0.0", "0 0 0 1 1 3.0 0.5", "0 0 0 1 1 3.0 1.0",
                                        "0 0 0 1 1 3.0 1.5", "0 0 1 1 1 3.0 2.0"});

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

// A free heated strip model through the chain: no loads, the temperature switch on, one step that
// reaches the heating of "..\ELTEMP.DAT" (material 1, alpha 1e-5; faces 1 and 2 of every strip).
std::string heated_data(int NLOPT, const std::string& material, const std::string& shear) {
  return "* 1.1\n1\n* 2\nHeated shell strips\n* 3.1.1\n" + std::to_string(NLOPT) +
         " 1 1 0 0.0\n* 3.1.2\n1 1 10 0 0.0001\n0 1\n* 4.1\n5\n* 5.1\n0\n* 6.1\n4\n* 6.2 KTYPEB point code NBLT\n0 0 3\n"
         "* 6.6.1.1\n1\n* 6.6.1.2-1\n" +
         material + "\n* 6.6.1.2-2\n2.1E7 0.3\n* 6.6.1.3\n1 0 0 0 0.0 " + shear +
         "\n* 6.6.1.4-1\n0.3 0 0 0 0\n* 6.6.1.4-2\n0 0 0 0 0\n* 7.1\n0\n* 8.1\n0\n* 9.1\n0 0.0 0.0\n* 10.1\n0\n"
         "* 10.5.1\n0\n* 10.6.1\n0\n* 10.7.1\n1\n1\n";
}

std::string heating(double face1, double face2) {
  std::string rows;
  for (int e = 1; e <= 4; ++e) rows += std::to_string(e) + " 1 " + std::to_string(face1) + " " + std::to_string(face2) + "\n";
  return "Heated strips\nmaterial, alpha\n1 1.0E-5\n-1 0\n"
         "block 1\n0.0\nelement, material, face 1, face 2\n1 1 0.0 0.0\n2 1 0.0 0.0\n3 1 0.0 0.0\n4 1 0.0 0.0\n"
         "-1 0 0.0 0.0\nblock 2\n1.0\nelement, material, face 1, face 2\n" +
         rows + "-1 0 0.0 0.0\nend\n-1\n";
}

// The cylinder of the pressure test held only axially at node 1.
const std::string free_cylinder_mesh =
    strip_mesh("Free cylinder", {"0 1 0 1 1 3.0 0.0", "0 0 0 1 1 3.0 0.5", "0 0 0 1 1 3.0 1.0", "0 0 0 1 1 3.0 1.5",
                                 "0 0 0 1 1 3.0 2.0"});

// An annular plate of horizontal strips from radius 1 to 3, its inner edge held vertically.
const std::string free_plate_mesh =
    strip_mesh("Free annular plate", {"0 1 0 1 1 1.0 0.0", "0 0 0 1 1 1.5 0.0", "0 0 0 1 1 2.0 0.0",
                                      "0 0 0 1 1 2.5 0.0", "0 0 0 1 1 3.0 0.0"});

constexpr double alpha = 1.0e-5;
constexpr double dT = 100.0;

class HeatedShellStripDecks : public PreprocessorToSolver, public ::testing::WithParamInterface<Strip> {
 protected:
  // Runs the model heated by face1 and face2 and returns the displacements of the step.
  std::vector<std::array<double, 3>> run(const std::string& mesh, double face1, double face2) {
    const Strip& strip = GetParam();
    TempProject::write(project.project() / "model.msh", mesh);
    TempProject::write(project.project() / "model.dat", heated_data(strip.NLOPT, strip.material, strip.shear));
    TempProject::write(project.project() / "ELTEMP.DAT", heating(face1, face2));
    prepare();
    const kolv::test::SolverInput input = solver_input();
    EXPECT_EQ(input.read3[2], 3);  // KBEAM: shell strips
    solve();
    std::vector<kolv::test::DisplacementStep> displacements;
    EXPECT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
    if (displacements.size() != 1U || displacements[0].nodes.size() != 5U) {
      ADD_FAILURE() << "expected one step of five nodes in DISPLT.DAT";
      return {};
    }
    return displacements[0].nodes;
  }
  // Every printed meridional and hoop stress of the step is 0 against E alpha dT.
  void expect_no_stress() {
    std::vector<kolv::test::BeamFibreStep> fibres;
    ASSERT_NO_THROW(fibres = kolv::test::read_beam_fibre_file(project.project() / "BEAMSS.DAT"));
    ASSERT_EQ(fibres.size(), 1U);
    ASSERT_EQ(fibres[0].elements.size(), 4U);
    const double scale = E * alpha * dT;
    for (const auto& element : fibres[0].elements) {
      ASSERT_EQ(element.fibres.size(), 6U);
      for (const auto& f : element.fibres) {
        EXPECT_NEAR(f.stress[0], 0.0, 1e-4 * scale) << "meridional, element " << element.number;
        EXPECT_NEAR(f.stress[2], 0.0, 1e-4 * scale) << "hoop, element " << element.number;
      }
    }
  }
};

TEST_P(HeatedShellStripDecks, FreeCylinderGrowsWithoutStress) {
  // A uniform rise dT: every radius grows by alpha dT R, the length by alpha dT L, no rotation.
  const auto nodes = run(free_cylinder_mesh, dT, dT);
  ASSERT_EQ(nodes.size(), 5U);
  const double e = alpha * dT;
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE("node " + std::to_string(k + 1));
    EXPECT_NEAR(nodes[k][0], e * R, 1e-3 * e * R);
    EXPECT_NEAR(nodes[k][1], e * 0.5 * static_cast<double>(k), 1e-3 * e * 2.0);
    EXPECT_NEAR(nodes[k][2], 0.0, 1e-3 * e);
  }
  expect_no_stress();
}

TEST_P(HeatedShellStripDecks, FreeAnnularPlateWithAThroughWallGradientDishesWithoutStress) {
  // Face 1 heated by dT, face 2 not: the mean rise dT/2 moves each radius r by alpha dT r/2; the
  // gradient over the wall t gives the curvature kappa = alpha dT/t in both directions, which a
  // free plate takes as a dish: rotation kappa r, deflection kappa (r^2 - 1)/2 from the held inner
  // edge; no stress.
  const auto nodes = run(free_plate_mesh, dT, 0.0);
  ASSERT_EQ(nodes.size(), 5U);
  const double kappa = alpha * dT / t;
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE("node " + std::to_string(k + 1));
    const double r = 1.0 + 0.5 * static_cast<double>(k);
    EXPECT_NEAR(nodes[k][0], alpha * dT / 2.0 * r, 1e-3 * alpha * dT / 2.0 * r);
    EXPECT_NEAR(std::fabs(nodes[k][1]), kappa * (r * r - 1.0) / 2.0, 1e-3 * kappa * 4.0);
    EXPECT_NEAR(std::fabs(nodes[k][2]), kappa * r, 1e-3 * kappa * r);
  }
  // One dish: deflection and rotation of the same sense.
  EXPECT_GT(nodes[4][1] * nodes[4][2], 0.0);
  expect_no_stress();
}

// The nonlinear strip with a cohesion of 1e5 carries any in-step stress elastically; with a cohesion
// of 1000 the stress E alpha dT/(1 - nu) = 2471 that the thermal strain would give as strain of the
// material passes the tension yield 1155: the temperature strain must leave the points in the
// iteration that brings it, or the heating step yields.
INSTANTIATE_TEST_SUITE_P(
    Strips, HeatedShellStripDecks,
    ::testing::Values(Strip{"ElasticClosedForm", 0, "2.1E6 0.15", "-1.0"}, Strip{"ElasticPoints", 0, "2.1E6 0.15", "1.0"},
                      Strip{"Nonlinear", 1, "2.1E6 0.15 30.0 1.0E5 1.0 1.0E6 1.0 1.0", "1.0"},
                      Strip{"NonlinearNearYield", 1, "2.1E6 0.15 30.0 1000.0 1.0 1.0E6 1.0 1.0", "1.0"}),
    [](const ::testing::TestParamInfo<Strip>& info) { return std::string(info.param.name); });

// With meridional bars and two points of hoop bars in each direction, through the release solver and
// the fixed-capacity solver: the same result files, the hoop bars printing their stresses (records
// of points 3 and 4 in the bar file).
INSTANTIATE_TEST_SUITE_P(
    ShellStrips, FixedCapacitySolver,
    ::testing::Values(kolv::test::FixedCapacityCase{
        "CylinderWithMeridionalAndHoopBars",
        [](PreprocessorToSolver& chain) {
          TempProject::write(chain.project.project() / "model.msh", cylinder_mesh);
          TempProject::write(chain.project.project() / "model.dat",
                             cylinder_data(1, "2.1E6 0.15 30.0 1000.0 1.0 1.0E6 1.0 1.0", "1.0",
                                           "0.05 0.0005 0.05 0.0005", "2 0.07 0.0004 0.07 0.0004"));
          chain.prepare();
        },
        0,
        [](const kolv::test::SolverRuns& runs) {
          EXPECT_NE(runs.files.at("RBARSS.DAT").find("\n        3 "), std::string::npos);
          EXPECT_NE(runs.files.at("RBARSS.DAT").find("\n        4 "), std::string::npos);
        }}),
    kolv::test::fixed_capacity_case_name);

}  // namespace

#endif
