// Layered beams under scheme 0 whose kept stiffness is formed while section points yield or crush,
// and which then unload in the same step: the points give the stiffness their elastic tangent, and
// the step converges to what a new stiffness in every iteration (scheme -1) gives.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "beam_test_support.hpp"
#include "solver/beam_output.hpp"

namespace {

using kolv::BeamRecord;
using kolv::beam_test::BeamDeck;

// Two layered beams of length 2 side by side (section 0.3 by 0.4, four layers) between a fixed node
// and a node free along the axis, loaded along the axis at step 1 until the first one is plastic
// throughout its section, and unloaded at steps 2 and 3 to a load both carry elastically. The
// first beam is far stiffer than the elastic second one (E 3e7, E A/L = 1.8e6), so a kept stiffness
// of the second one alone overshoots several times.
struct UnloadingCase {
  const char* name;
  int KTYPEB;
  kolv::MaterialRow first;  // main-body material of the first beam
  bool bar;                 // a bar of area 0.05 (E 2e8, von Mises yield stress 400) on its axis
  bool plane_stress_bar;    // the bar under the stress-point update in plane stress
  std::vector<float> factors;
  double closed_form;  // u at step 3 by hand, 0: none
};

void PrintTo(const UnloadingCase& c, std::ostream* os) { *os << c.name; }

const kolv::MaterialRow weak = kolv::beam_test::elastic_material(3.0e5F, 0.25F);

const UnloadingCase unloading_cases[] = {
    // Von Mises fibres (uniaxial yield stress 300) of E 9e7: E A/L = 5.4e6. At step 1 the first beam
    // yields throughout and holds 36, the second 64; unloaded by 30 both are elastic, and the first
    // passes from its tensile yield stress back into the elastic range in the step's increment.
    {"YieldingFibres", 3, {9.0e7F, 0.25F, 0.0F, 0, 0, 299.0F, 1.0F, 0, 0, 0, 0}, false, false, {100, 70, 70},
     64.0 / 1.8e6 - 30.0 / 7.2e6},
    // Crushing at fc = C + K = 300 with a friction angle of 0: at step 1 the first beam holds 36 and
    // the second one 64; at -40 both are elastic again, u = -40/(5.4e6 + 1.8e6).
    {"CrushedFibres", 3, {9.0e7F, 0.25F, 1.0F, 0, 0, 300.0F, 1.0F, 0, 0, 100.0F, 0}, false, false,
     {-100, -40, -40}, -40.0 / 7.2e6},
    // A weak beam with a bar of E A/L = 5e6 that yields at 20.
    {"YieldingBar", 3, weak, true, false, {60, 50, 50}, 0.0},
    {"YieldingPlaneStressBar", 2, weak, true, true, {60, 50, 50}, 0.0},
};

class BeamKeptStiffness : public kolv::solver_test::SolverTest, public ::testing::WithParamInterface<UnloadingCase> {
 protected:
  // Runs the model under a scheme, the load of step 1 at once or in three steps; the displacement of
  // node 2 along the axis after the last step.
  double run(int ISCHEME, bool split = false) {
    const UnloadingCase& c = GetParam();
    BeamDeck deck;
    deck.KBEAM = 0;
    deck.KTYPEB = c.KTYPEB;
    deck.NLOPT = 1;
    std::vector<float> factors = c.factors;
    if (split) factors.insert(factors.begin(), {c.factors[0] / 3.0F, 2.0F * c.factors[0] / 3.0F});
    deck.NSTEP = static_cast<int>(factors.size());
    deck.NITER = 100;
    deck.ISCHEME = ISCHEME;
    deck.TOL = 1e-7F;
    deck.nodes = {{0.0, 0.0, {1, 1, 1}}, {2.0, 0.0, {0, 1, 1}}};
    BeamRecord first = kolv::beam_test::test_beam(1, 1, 2, kolv::beam_test::layered);
    BeamRecord second = kolv::beam_test::test_beam(2, 1, 2, kolv::beam_test::layered);
    kolv::beam_test::rectangular_section(second, 0.3F, 0.4F, 4, 2);
    deck.BMAT = {c.first, kolv::beam_test::elastic_material(3.0e7F, 0.25F)};
    if (c.bar) {
      deck.RMAT = {{2.0e8F, 0.3F, 0.0F, 0, 0, 400.0F, 1.0F, 0, 0, 0, 0}};
      deck.curves = {{{0.2F, 0.05F}}};
      first.NBAR = 1;
      first.MATR = 1;
      first.IBAR = 1;
      if (c.plane_stress_bar) first.BARSW = -1.0F;
    }
    deck.beams = {first, second};
    deck.step_factors = factors;
    deck.loads = {{2, 1, 1.0}};
    write_input(deck.deck().text());
    out.str("");
    kolv::Solver run(console);
    run.packages.BELPC = kolv::beam_element_package();
    run.packages.beam_block = kolv::beam_block;
    EXPECT_EQ(kolv::run_solver_program(run, err), 0) << err.str() << console_text();
    const std::int32_t e = run.ID()(2);
    return e >= 1 ? static_cast<double>(run.TU()(e)) : 0.0;
  }
  bool converged() const { return console_text().find("WITHOUT CONVERGENCE") == std::string::npos; }
  std::ostringstream err;
};

TEST_P(BeamKeptStiffness, UnloadingStepAgreesWithANewStiffnessInEveryIteration) {
  const UnloadingCase& c = GetParam();
  const double reference = run(-1);
  ASSERT_TRUE(converged()) << console_text();
  if (c.closed_form != 0.0) {
    EXPECT_NEAR(reference, c.closed_form, 1e-5 * std::fabs(c.closed_form));
  }
  const double kept = run(0);
  EXPECT_TRUE(converged()) << console_text();
  EXPECT_NEAR(kept, reference, 1e-5 * std::fabs(reference));
  // The load of step 1 in three steps: the same end, within what the explicit sub-steps of a point's
  // update give for a plastic increment taken in one or in three parts.
  const double split = run(-1, true);
  EXPECT_TRUE(converged()) << console_text();
  EXPECT_NEAR(split, reference, 1e-4 * std::fabs(reference));
}

INSTANTIATE_TEST_SUITE_P(Sections, BeamKeptStiffness, ::testing::ValuesIn(unloading_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
