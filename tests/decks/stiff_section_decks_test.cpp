// Layered sections of beam type 3 whose main material follows the soil and rock law, with moduli of
// concrete and steel and beyond, through the chain (DkolvQ7, MervaQ7, KolvQ7) against closed forms:
// an elastic cantilever, and a strut of little strength pushed far beyond its squash load beside an
// elastic bar, whose section flows at the stress of steady plastic flow of its beam condition; the
// fixed-capacity solver writes the same result files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "../solver/result_files.hpp"
#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::FixedCapacitySolver;
using kolv::test::TempProject;

std::string real(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Chapter 6 of one section of beam type 3: the main material card (E nu and the strength values
// from phi on; those not given by default: c 0, ECC 1, tension limit 1, divisors 1), an elastic bar
// material, and the section of depth 1 (width 1) without bars.
std::string type_3_section(int KTYPEB, double E, const std::string& strength) {
  return "* 6.2  KTYPEB IPT NBLT\n" + std::to_string(KTYPEB) + " 0 3\n* 6.6.1.1\n1\n* 6.6.1.2-1\n" + real(E) + " 0.2 " +
         strength + "\n* 6.6.1.2-2\n2.1E8 0.3 0.0\n* 6.6.1.3\n1 0 0 0 0.0 1.0\n* 6.6.1.4-1\n1.0 0 0 0 0\n* 6.6.1.4-2\n0 0 0 0 0\n";
}

// ---------------------------------------------------------------------------------------------
// A cantilever of two beams from x = 0 to 4, fixed at node 1, under a load P = -10 across its tip,
// in a nonlinear analysis whose cohesion and tension limit keep the section elastic: the tip deflects by
// P L^3/(3 E I) and turns by P L^2/(2 E I) with I = 1/12, whatever the modulus.

const char* const cantilever_mesh =
    "Cantilever\nthree nodes along x\n    3    0    2    0\nNodes\n NODE  IDX  IDY  IDT  IEX  IEY     X     Y\n"
    "    1    1    1    1    1    1   0.0   0.0\n    2    0    0    0    1    1   2.0   0.0\n"
    "    3    0    0    0    1    1   4.0   0.0\nBeam elements\n  NEL    I    J MSEC NODEK\n"
    "    1    1    2    1    0\n    2    2    3    1    0\n";

std::string cantilever_data(double E) {
  return "* 1.1\n1\n* 2\nStiff cantilever\n* 3.1.1\n1 1 1 0 0.0\n* 3.1.2\n1 1 30 -1 0.001\n0 0\n* 4.1\n3\n* 5.1\n0\n"
         "* 6.1\n2\n" +
         type_3_section(3, E, "30.0 1.0E30 1.0 1.0E30") +
         "* 7.1\n0\n* 8.1\n0\n* 9.1\n0 0.0 0.0\n* 10.1\n1\n3 2 1 -10.0\n1 3\n0.0 0.0\n1.0 1.0\n2.0 1.0\n"
         "* 10.5.1\n0\n* 10.6.1\n0\n* 10.7.1\n1\n1\n";
}

struct CantileverCase {
  const char* name;
  double E;
  // Of the end forces, per P: the step ends when its out-of-balance load is within the tolerance
  // 0.001 of the load. At the largest modulus the displacements are some 1e-35, so that the
  // corrections of single precision stop short of that (they fall below its smallest numbers).
  double force_tolerance;
};

void PrintTo(const CantileverCase& c, std::ostream* os) { *os << c.name; }

class StiffCantilever : public kolv::test::PreprocessorToSolver, public ::testing::WithParamInterface<CantileverCase> {};

TEST_P(StiffCantilever, DeflectsAsTheElasticBeam) {
  const double E = GetParam().E;
  const double tolerance = GetParam().force_tolerance;
  TempProject::write(project.project() / "model.msh", cantilever_mesh);
  TempProject::write(project.project() / "model.dat", cantilever_data(E));
  prepare();
  const kolv::test::SolverInput input = solver_input();
  EXPECT_EQ(input.read3[2], 0);  // KBEAM: layered beams
  solve();
  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), 1U);
  ASSERT_EQ(displacements[0].nodes.size(), 3U);
  const double I = 1.0 / 12.0;
  const double L = 4.0;
  const double P = -10.0;
  const auto& tip = displacements[0].nodes[2];
  // The file prints five digits.
  EXPECT_NEAR(tip[0], 0.0, 1e-4 * std::fabs(P * L * L * L / (3.0 * E * I)));
  EXPECT_NEAR(tip[1], P * L * L * L / (3.0 * E * I), 1e-4 * std::fabs(P * L * L * L / (3.0 * E * I)));
  EXPECT_NEAR(tip[2], P * L * L / (2.0 * E * I), 1e-4 * std::fabs(P * L * L / (2.0 * E * I)));
  std::vector<kolv::test::BeamForceStep> forces;
  ASSERT_NO_THROW(forces = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  ASSERT_EQ(forces.size(), 1U);
  ASSERT_EQ(forces[0].elements.size(), 2U);
  // The first print point of each beam carries its end I's forces: the moment -P (L - x) at the end
  // at x and the shear P.
  for (std::size_t e = 0; e < 2; ++e) {
    const auto& first = forces[0].elements[e].points.at(0);
    const double x = 2.0 * static_cast<double>(e);
    EXPECT_NEAR(first.moment, -P * (L - x), tolerance * std::fabs(P) * L) << "beam " << e + 1;
    EXPECT_NEAR(first.shear, P, tolerance * std::fabs(P)) << "beam " << e + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Moduli, StiffCantilever,
                         ::testing::Values(CantileverCase{"Concrete", 3.0e7, 1e-4}, CantileverCase{"StiffConcrete", 1.0e8, 1e-4},
                                           CantileverCase{"Steel", 2.0e8, 1e-4},
                                           CantileverCase{"LargestSinglePrecision", 3.4e38, 3e-3}),
                         [](const ::testing::TestParamInfo<CantileverCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A strut from node 1 (fixed) to node 2 (free along x only), 2 long, of the unit section with
// phi 30 and c 10 and modulus E, beside an elastic bar of E A = 1e4 between the same nodes, pushed
// by P = -1000 along x in one step. The strut's squash stress X (compression) is a tiny part of the
// load: it yields through its section and holds -X, the bar the rest, so node 2 moves by
// (P + X) L/(E A) whatever E is. The strain of the strut is some 1e5 of its yield strains.
//
// Steady plastic flow along the strut's axis (compression positive, g = 1 on the circular section,
// s0 = C + K and M of the material row): uniaxial stress (beam condition 3) has q = X and p = X/3 on
// F = q - s0 - M p = 0, so X = s0/(1 - M/3); a plate strip (beam condition 2: no stress through the
// depth, no strain across the width) flows with dF/dY = 0 for the stress Y across the width, which
// gives X = s0 / ((sqrt(3)/2) sqrt(1 - M^2/9) - M/2) and Y = X/2 + q M/3, q = (sqrt(3)/2) X / sqrt(1 - M^2/9).

struct StrutCase {
  const char* name;
  int KTYPEB;
  double E;
};

void PrintTo(const StrutCase& c, std::ostream* os) { *os << c.name; }

const char* const strut_mesh =
    "Strut and bar\ntwo nodes along x\n    2    0    1    1\nNodes\n NODE  IDX  IDY  IDT  IEX  IEY     X     Y\n"
    "    1    1    1    1    1    1   0.0   0.0\n    2    0    1    1    1    1   2.0   0.0\n"
    "Beam elements\n  NEL    I    J MSEC NODEK\n    1    1    2    1    0\nTrusses\n  NEL    I    J MATT\n"
    "    2    1    2    1\n";

std::string strut_data(const StrutCase& c) {
  return "* 1.1\n1\n* 2\nStrut beside a bar\n* 3.1.1\n1 1 1 0 0.0\n* 3.1.2\n1 1 30 -1 0.001\n0 0\n* 4.1\n2\n* 5.1\n0\n"
         "* 6.1\n1\n" +
         type_3_section(c.KTYPEB, c.E, "30.0 10.0") +
         "* 7.1\n1\n* 7.2\n1\n* 7.3\n1\n1 3 0\n1.0 0.0 1.0E4 0.0\n0.0 0.0 0.0 0.0 0.0\n* 8.1\n0\n* 9.1\n0 0.0 0.0\n"
         "* 10.1\n1\n2 1 1 -1000.0\n1 3\n0.0 0.0\n1.0 1.0\n2.0 1.0\n* 10.5.1\n0\n* 10.6.1\n0\n* 10.7.1\n1\n1\n";
}

class WeakStrut : public kolv::test::PreprocessorToSolver, public ::testing::WithParamInterface<StrutCase> {};

TEST_P(WeakStrut, FlowsAtItsSquashStressBesideTheElasticBar) {
  const StrutCase& c = GetParam();
  TempProject::write(project.project() / "model.msh", strut_mesh);
  TempProject::write(project.project() / "model.dat", strut_data(c));
  prepare();
  solve();
  // The row as the preprocessor makes it (pi as 3.1416): M = 6 sin(phi)/(3 - sin(phi)),
  // s0 = 6 c cos(phi)/(3 - sin(phi)).
  const double phi = 30.0 * 3.1416 / 180.0;
  const double M = 6.0 * std::sin(phi) / (3.0 - std::sin(phi));
  const double s0 = 60.0 * std::cos(phi) / (3.0 - std::sin(phi));
  const double root = std::sqrt(1.0 - M * M / 9.0);
  const double X = c.KTYPEB == 3 ? s0 / (1.0 - M / 3.0) : s0 / (std::sqrt(3.0) / 2.0 * root - M / 2.0);
  const double Y = c.KTYPEB == 3 ? 0.0 : X / 2.0 + std::sqrt(3.0) / 2.0 * X / root * M / 3.0;
  const double u = (-1000.0 + X) * 2.0 / 1.0e4;

  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), 1U);
  ASSERT_EQ(displacements[0].nodes.size(), 2U);
  EXPECT_NEAR(displacements[0].nodes[1][0], u, 1e-4 * std::fabs(u));
  std::vector<kolv::test::BeamForceStep> forces;
  ASSERT_NO_THROW(forces = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  ASSERT_EQ(forces.size(), 1U);
  ASSERT_EQ(forces[0].elements.size(), 1U);
  for (const auto& p : forces[0].elements[0].points) {
    EXPECT_NEAR(p.thrust, -X, 1e-3 * X) << "point " << p.number;
    EXPECT_NEAR(p.moment, 0.0, 1e-3 * X) << "point " << p.number;
  }
  std::vector<kolv::test::BeamFibreStep> fibres;
  ASSERT_NO_THROW(fibres = kolv::test::read_beam_fibre_file(project.project() / "BEAMSS.DAT"));
  ASSERT_EQ(fibres.size(), 1U);
  ASSERT_EQ(fibres[0].elements.size(), 1U);
  for (const auto& f : fibres[0].elements[0].fibres) {
    EXPECT_EQ(f.flag, 1.0);  // yielding
    EXPECT_NEAR(f.stress[0], -X, 1e-3 * X);
    EXPECT_NEAR(f.stress[2], -Y, 1e-3 * X);  // across the width
    EXPECT_NEAR(f.strain[0], u / 2.0, 1e-4 * std::fabs(u / 2.0));
  }
}

INSTANTIATE_TEST_SUITE_P(Struts, WeakStrut,
                         ::testing::Values(StrutCase{"PlateStripOfConcreteModulus", 2, 1.0e8},
                                           StrutCase{"PlateStripOfSteelModulus", 2, 2.0e8},
                                           StrutCase{"BarOfConcreteModulus", 3, 1.0e8}),
                         [](const ::testing::TestParamInfo<StrutCase>& info) { return std::string(info.param.name); });

// The plate strip through the release solver and the fixed-capacity solver: the same result files.
INSTANTIATE_TEST_SUITE_P(
    StiffSections, FixedCapacitySolver,
    ::testing::Values(kolv::test::FixedCapacityCase{
        "WeakPlateStripStrut",
        [](kolv::test::PreprocessorToSolver& chain) {
          TempProject::write(chain.project.project() / "model.msh", strut_mesh);
          TempProject::write(chain.project.project() / "model.dat", strut_data(StrutCase{"", 2, 1.0e8}));
          chain.prepare();
        },
        0,
        [](const kolv::test::SolverRuns& runs) {
          EXPECT_NE(runs.files.at("BEAMSF.DAT").find("-0.1073E+03"), std::string::npos) << runs.files.at("BEAMSF.DAT");
        }}),
    kolv::test::fixed_capacity_case_name);

}  // namespace

#endif
