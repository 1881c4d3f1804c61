// A cantilever through the chain for each integration-point code of card 6.2 and each beam type:
// the tip displacements and the end forces against the closed form, the fibre stresses at the print
// points against the statics, and the solution of a linear model in one iteration (the second
// iteration only measures a correction of rounding size).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "../solver/result_files.hpp"
#include "cantilever_mesh.hpp"
#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::FixedCapacitySolver;
using kolv::test::TempProject;

// The section of every beam type: the unit square (A = 1, I = 1/12) about its middle, E = 30000,
// nu = 0.25, six freedoms, rigidly connected.
enum class CodeSection { shapes, zones, equivalent_closed_form, equivalent_integrated, shell };

struct PointCodeCase {
  CodeSection section;
  int IPT;  // value 2 of card 6.2
};

const char* code_section_name(CodeSection s) {
  switch (s) {
    case CodeSection::shapes: return "LayeredRectangleOfBeamType0";
    case CodeSection::zones: return "ZonesOfBeamType1";
    case CodeSection::equivalent_closed_form: return "EquivalentClosedFormOfBeamType2";
    case CodeSection::equivalent_integrated: return "EquivalentIntegratedOfBeamType2";
    case CodeSection::shell: return "ShellSectionOfBeamType3";
  }
  return "";
}

void PrintTo(const PointCodeCase& c, std::ostream* os) { *os << code_section_name(c.section) << ", IPT " << c.IPT; }

// Chapter 6 for the beam condition 3 (a beam in uniaxial stress), the point code and the section.
std::string point_code_chapter_6(const PointCodeCase& c) {
  const std::string card_62 = "3 " + std::to_string(c.IPT) + " ";
  switch (c.section) {
    case CodeSection::shapes:
      // Three material lists of a linear analysis, one section of shape 2 (depth, width) in 4 layers.
      return card_62 + "0\n30000 0.25\n30000 0.25\n30000 0.25\n1\n1 0 0 2 4 0 0.0 1.0\n1.0 1.0\n";
    case CodeSection::zones:
      // One material of model 1; the axis 0.5 above the bottom; zones of 0.25, 0.5 and 0.25; no bars.
      return card_62 + "1\n1\n1 1 0\n30000 0.25\n1\n1 0 0 0.0 0.5 1.0\n1 4 0.25 1.0\n1 2 0.5 1.0\n1 4 0.25 1.0\n0\n";
    case CodeSection::equivalent_closed_form:
      return card_62 + "2\n1\n1 0 0 0 0.0 -1.0\n0.5 0.5 1.0 1.0 0.083333333 30000 0.25\n";
    case CodeSection::equivalent_integrated:
      return card_62 + "2\n1\n1 0 0 0 0.0 1.0\n0.5 0.5 1.0 1.0 0.083333333 30000 0.25\n";
    case CodeSection::shell:
      // The main material and the bar material; the depth 1 and bar layers of no area.
      return card_62 + "3\n1\n30000 0.25\n200000 0.3\n1 0 0 0 0.0 1.0\n1.0 0.05 0 0.05 0\n0 0.05 0 0.05 0\n";
  }
  return "";
}

// Two beams from x = 0 to 4, fixed at node 1; at the tip a thrust of 100 and a load of -10 across,
// in one linear load step (at most 10 iterations, tolerance 0.001), printed.
std::string point_code_data(const PointCodeCase& c) {
  return "1\nCantilever\n0 1 1 0 0.0\n1 1 10 0 0.001\n0 0\n3\n0\n2\n" + point_code_chapter_6(c) +
         "0\n0\n0 0.0 0.0\n2\n3 1 1 100.0\n3 2 1 -10.0\n1 3\n0.0 0.0\n1.0 1.0\n2.0 1.0\n0\n0\n1\n1\n";
}


class PointCodeDecks : public kolv::test::PreprocessorToSolver, public ::testing::WithParamInterface<PointCodeCase> {};

TEST_P(PointCodeDecks, CantileverIsExactAfterOneSolution) {
  const PointCodeCase& c = GetParam();
  TempProject::write(project.project() / "model.dat", point_code_data(c));
  TempProject::write(project.project() / "model.msh", kolv::test::cantilever_mesh);
  // The solver's trace of the convergence ratio of every iteration, on the console.
  TempProject::write(project.config() / "DEBUG" / "Kolv_Q7.dat", " 1 99 0 1 0\n");
  prepare();
  const auto solver = kolv::test::run_program(KOLV_SOLVER_EXE, project.work(), project.kolv_root());
  ASSERT_EQ(solver.exit_status, 0) << solver.out << solver.err;

  // Iteration 1 solves the step (the ratio of its whole increment is 1), iteration 2 finds a
  // correction of rounding size and ends it.
  std::vector<std::pair<int, double>> ratios;
  const std::string label = " ITERATION NO. =";
  for (const std::string& line : kolv::test::lines_of(solver.out)) {
    // Each iteration's line of the force test follows its displacement ratio.
    if (line.compare(0, label.size(), label) != 0 || line.find("FORCE RATIO") != std::string::npos) continue;
    const std::size_t at = line.find("RATIO (DU/U) =");
    ASSERT_NE(at, std::string::npos) << line;
    ratios.emplace_back(std::atoi(line.c_str() + label.size()), std::strtod(line.c_str() + at + 14, nullptr));
  }
  ASSERT_EQ(ratios.size(), 2U) << solver.out;
  EXPECT_EQ(ratios[1].first, 2);
  EXPECT_LT(ratios[1].second, 1e-5);
  EXPECT_EQ(solver.out.find("WITHOUT CONVERGENCE"), std::string::npos) << solver.out;

  // Tip: u = N L/(E A), v = P L^3/(3 E I) and theta = P L^2/(2 E I). The rule of n points in the
  // middles of equal segments (a negative code) integrates the square of the curvature's varying
  // part short by 1/n^2, which acts as a shear flexibility L^3/(12 E I (n^2 - 1)) of each beam of
  // length L: it adds to v but not to theta. The closed-form section takes no rule. The file prints
  // five digits.
  const double E = 30000.0;
  const double I = 1.0 / 12.0;
  const double L = 4.0;
  const double N = 100.0;
  const double P = -10.0;
  const bool closed_form = c.section == CodeSection::equivalent_closed_form;
  const bool exact_rule = c.IPT >= 0 || closed_form;
  double v = P * L * L * L / (3 * E * I);
  if (!exact_rule) {
    const double n = -c.IPT;
    v += 2 * P * 8.0 / (12 * E * I * (n * n - 1));
  }
  std::vector<kolv::test::DisplacementStep> displacements;
  ASSERT_NO_THROW(displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
  ASSERT_EQ(displacements.size(), 1U);
  ASSERT_EQ(displacements[0].nodes.size(), 3U);
  const auto& tip = displacements[0].nodes[2];
  EXPECT_NEAR(tip[0], N * L / E, 1e-4 * N * L / E);
  EXPECT_NEAR(tip[1], v, 1e-4 * std::fabs(v));
  EXPECT_NEAR(tip[2], P * L * L / (2 * E * I), 1e-4 * std::fabs(P * L * L / (2 * E * I)));

  // The first print point of each beam carries its end I's forces: the moment -P (L - x) at the end
  // at x (the top fibres in tension), the thrust N and the shear P; at the clamped end 40. Code 1
  // prints that one point only, at mid-length.
  std::vector<kolv::test::BeamForceStep> forces;
  ASSERT_NO_THROW(forces = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  ASSERT_EQ(forces.size(), 1U);
  ASSERT_EQ(forces[0].elements.size(), 2U);
  const std::size_t points =
      c.IPT == 1 ? 1U : c.IPT == 0 ? 3U : c.IPT == 2 ? 5U : static_cast<std::size_t>(std::abs(c.IPT));
  for (std::size_t e = 0; e < 2; ++e) {
    SCOPED_TRACE("beam " + std::to_string(e + 1));
    const auto& printed = forces[0].elements[e].points;
    ASSERT_EQ(printed.size(), points);
    const double x = 2.0 * static_cast<double>(e);
    EXPECT_NEAR(printed[0].moment, -P * (L - x), 1e-4 * std::fabs(P * L));
    EXPECT_NEAR(printed[0].thrust, N, 1e-4 * N);
    EXPECT_NEAR(printed[0].shear, P, 1e-4 * std::fabs(P));
    if (c.IPT == 1) {
      EXPECT_NEAR(printed[0].x, x + 1.0, 1e-3);
    }
  }

  // The fibre stresses at each print point's station, N/A -+ M(x) (D/2)/I = 100 -+ 6 M(x), with
  // M(x) = -P (L - x): for code 1 the one point is the station at mid-length. The stations lie at
  // the rule's abscissae a on [-1, 1] of each beam, x = x0 + (a + 1) (the file prints three
  // digits of x). (With the rule of segment middles the beam's own field departs from the exact one
  // between the nodes.)
  if (!exact_rule) return;
  const double g3 = std::sqrt(0.6);
  const double g5a = std::sqrt(5.0 - 2.0 * std::sqrt(10.0 / 7.0)) / 3.0;
  const double g5b = std::sqrt(5.0 + 2.0 * std::sqrt(10.0 / 7.0)) / 3.0;
  std::vector<double> abscissae;
  switch (c.IPT) {
    case 0: abscissae = {-g3, 0.0, g3}; break;
    case 1: abscissae = {0.0}; break;
    case 2: abscissae = {-g5b, -g5a, 0.0, g5a, g5b}; break;
    case 3: abscissae = {-1.0, 0.0, 1.0}; break;
    case 5: abscissae = {-1.0, -0.5, 0.0, 0.5, 1.0}; break;
    default:
      for (int i = 1; i <= -c.IPT; ++i) abscissae.push_back(-1.0 + (2.0 * i - 1.0) / -c.IPT);
      break;
  }
  std::vector<kolv::test::BeamFibreStep> fibres;
  ASSERT_NO_THROW(fibres = kolv::test::read_beam_fibre_file(project.project() / "BEAMSS.DAT"));
  ASSERT_EQ(fibres.size(), 1U);
  ASSERT_EQ(fibres[0].elements.size(), 2U);
  for (std::size_t e = 0; e < 2; ++e) {
    const auto& printed = fibres[0].elements[e].fibres;
    ASSERT_EQ(printed.size(), 2 * points);
    for (std::size_t k = 0; k < printed.size(); ++k) {
      const auto& f = printed[k];
      SCOPED_TRACE("beam " + std::to_string(e + 1) + ", point " + std::to_string(k / 2 + 1) + ", fibre " +
                   std::to_string(f.fibre));
      const double x = 2.0 * static_cast<double>(e) + abscissae[k / 2] + 1.0;
      EXPECT_NEAR(f.x, x, 0.006);
      const double M = -P * (L - x);
      EXPECT_NEAR(f.stress[0], N + (f.fibre == 2 ? 6.0 : -6.0) * M, 2e-4 * (N + 6.0 * -P * L));
    }
  }
}

std::vector<PointCodeCase> point_code_cases() {
  std::vector<PointCodeCase> cases;
  for (const CodeSection s : {CodeSection::shapes, CodeSection::zones, CodeSection::equivalent_closed_form,
                          CodeSection::equivalent_integrated, CodeSection::shell}) {
    // Three Gauss points; five with results at mid-length; five; three and five closed Newton-Cotes
    // points; four middles of equal segments.
    for (const int IPT : {0, 1, 2, 3, 5, -4}) cases.push_back({s, IPT});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Beams, PointCodeDecks, ::testing::ValuesIn(point_code_cases()),
                         [](const ::testing::TestParamInfo<PointCodeCase>& info) {
                           const int IPT = info.param.IPT;
                           return std::string(code_section_name(info.param.section)) + "Code" +
                                  (IPT < 0 ? "Minus" + std::to_string(-IPT) : std::to_string(IPT));
                         });

// The layered cantilever with results at the middle for the fixed-capacity solver, which must
// write the same bytes: its one print point per beam at x = 1 and 3.
std::vector<kolv::test::FixedCapacityCase> point_code_models() {
  const PointCodeCase layered{CodeSection::shapes, 1};
  return {{"LayeredCantileverWithResultsAtTheMiddle",
           [layered](kolv::test::PreprocessorToSolver& chain) {
             TempProject::write(chain.project.project() / "model.dat", point_code_data(layered));
             TempProject::write(chain.project.project() / "model.msh", kolv::test::cantilever_mesh);
             chain.prepare();
           },
           0,
           [](const kolv::test::SolverRuns& runs) {
             EXPECT_NE(runs.files.at("BEAMSF.DAT").find("        1   0.300E+01 0.000E+00"), std::string::npos);
           }}};
}

INSTANTIATE_TEST_SUITE_P(PointCodes, FixedCapacitySolver, ::testing::ValuesIn(point_code_models()),
                         kolv::test::fixed_capacity_case_name);

}  // namespace

#endif
