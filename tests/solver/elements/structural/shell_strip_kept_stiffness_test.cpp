// Axisymmetric shell strips under scheme 0 whose kept stiffness is formed while wall points or bars
// yield, and which then unload in the same step: the wall points and the bars give the stiffness
// their elastic tangent, and the step converges to the closed-form answer that a new stiffness in
// every iteration (scheme -1) also reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "beam_test_support.hpp"
#include "solver/beam_output.hpp"

namespace {

using kolv::BeamRecord;
using kolv::MaterialRow;
using kolv::beam_test::BeamDeck;

// A cylinder of radius 3 and length 2 in four strips of 0.5 along the axis, wall 0.3 in four
// layers: node 1 held axially, both end nodes held in rotation. In every case the wall and one bar
// layer act as two springs side by side in a membrane state, one of them perfectly plastic: loaded
// at step 1 to twice the yield force of the plastic one and unloaded at steps 2 and 3 by a quarter
// of it, which both take elastically. The plastic spring is the stiffer one (both together 4.33
// times the elastic one), so a kept stiffness of the elastic one alone overshoots more than
// twofold. The unloading is small enough that even a first correction on the elastic spring alone
// leaves the trial stress of a yielding bar short of the opposite side of its yield surface: the
// bar law integrates a trial stress beyond it from the yield stress with the plastic tangent and
// keeps the yield stress, which would stop the reference run (scheme -1) at a wrong answer too.
constexpr double R = 3.0;
constexpr double h = 0.5;
constexpr int strips = 4;
const double t = static_cast<double>(0.3F);
constexpr float Ec = 2.1e6F;
constexpr float nu = 0.15F;
constexpr float Es = 2.1e8F;
constexpr float steel_yield = 4.0e5F;

// Main-body material rows: elastic, and von Mises (deviatoric strength K + 1 under YTYPE 0, no
// tension cut-off) with a uniaxial yield stress of 1000.
const MaterialRow elastic_wall = kolv::beam_test::elastic_material(Ec, nu);
const MaterialRow yielding_wall = {Ec, nu, 0.0F, 0, 0, 999.0F, 1.0F, 0, 0, 0, 0};
constexpr double wall_yield = 1000.0;
// Bar material rows: elastic, and von Mises with the yield stress of the steel.
const MaterialRow elastic_steel = kolv::beam_test::elastic_material(Es, 0.3F);
const MaterialRow yielding_steel = {Es, 0.3F, 0.0F, 0, 0, steel_yield, 1.0F, 0, 0, 0, 0};

struct UnloadingCase {
  const char* name;
  MaterialRow wall;
  MaterialRow steel;
  // Hoop bars at mid-depth of this area per unit length under an internal pressure (the load the
  // hoop force per unit length N, u = R eps radially), or meridional bars at mid-depth of this area
  // per radian pulled along the axis at node 5 (the load the axial force per radian, u = 2 eps).
  bool hoop;
  float area;
  // Per unit strain: the stiffness of the plastic spring and of the elastic one, and the force at
  // which the plastic one yields.
  double plastic;
  double elastic;
  double yield;
};

void PrintTo(const UnloadingCase& c, std::ostream* os) { *os << c.name; }

const UnloadingCase unloading_cases[] = {
    // The wall yields in hoop tension (its meridional stress stays 0); elastic hoop bars of
    // Es A = 1.89e5 against the wall's Ec t = 6.3e5.
    {"YieldingWall", yielding_wall, elastic_steel, true, 9.0e-4F, Ec * t, Es * static_cast<double>(9.0e-4F),
     wall_yield * t},
    // Hoop bars of Es A = 2.1e6 yielding inside an elastic wall.
    {"YieldingHoopBars", elastic_wall, yielding_steel, true, 0.01F, Es * static_cast<double>(0.01F), Ec * t,
     steel_yield * static_cast<double>(0.01F)},
    // Meridional bars of Es A = 6.3e6 per radian yielding beside an elastic wall of Ec t R = 1.89e6.
    {"YieldingMeridionalBars", elastic_wall, yielding_steel, false, 0.03F, Es * static_cast<double>(0.03F),
     Ec * t * R, steel_yield * static_cast<double>(0.03F)},
};

// The displacement after unloading, by hand: at step 1 the plastic spring carries its yield force
// and the elastic one the rest; the unloading is elastic in both.
double closed_form(const UnloadingCase& c) {
  const double loaded = 2.0 * c.yield;
  const double unloaded = 1.75 * c.yield;
  const double strain = (loaded - c.yield) / c.elastic + (unloaded - loaded) / (c.plastic + c.elastic);
  return c.hoop ? R * strain : strips * h * strain;
}

class ShellStripKeptStiffness : public kolv::solver_test::SolverTest,
                                public ::testing::WithParamInterface<UnloadingCase> {
 protected:
  // Runs the model under a scheme; the radial displacement of node 3 (pressure) or the axial one of
  // node 5 (pull) after the last step.
  double run(int ISCHEME, bool split = false) {
    const UnloadingCase& c = GetParam();
    BeamDeck deck;
    deck.KTYPE = 0;
    deck.KBEAM = 3;
    deck.NLOPT = 1;
    deck.NSTEP = split ? 5 : 3;
    deck.NITER = 100;
    deck.ISCHEME = ISCHEME;
    deck.TOL = 1e-7F;
    // A wall point integrates the load of step 1 in sub-increments of about a fifth of its yield
    // strain, so that it ends on its yield surface within the tolerance.
    deck.DEMAX = 1e-4F;
    deck.NSUBMAX = 20;
    for (int n = 0; n <= strips; ++n) deck.nodes.push_back({R, n * h, {0, 0, 0}});
    deck.nodes.front().fixed = {0, 1, 1};
    deck.nodes.back().fixed = {0, 0, 1};
    for (int e = 1; e <= strips; ++e) {
      BeamRecord r;
      r.NEL = e;
      r.NODEI = e;
      r.NODEJ = e + 1;
      r.NGPB = 2;
      r.MATR = 1;
      r.NBAR = 5;
      r.IBAR = 1;
      r.SHRK = 0.8333333F;
      r.XOUT = r.YOUT = 1.0E30F;
      kolv::beam_test::rectangular_section(r, 1.0F, 0.3F, 4);
      deck.beams.push_back(r);
    }
    deck.BMAT = {c.wall};
    deck.RMAT = {c.steel};
    if (c.hoop) {
      // One layer of hoop bars, the area of a strip spread over six rings.
      deck.curves = {{{0.0F, 0.0F}, {0.0F, 0.0F}, {0.0F, c.area * static_cast<float>(h)}, {0.0F, 0.0F}, {0.0F, 6.0F}}};
      for (int n = 1; n <= strips + 1; ++n) {
        deck.loads.push_back({n, 1, h * (n == 1 || n == strips + 1 ? 0.5 : 1.0)});
      }
    } else {
      deck.curves = {{{0.0F, c.area}, {0.0F, 0.0F}, {0.0F, 0.0F}, {0.0F, 0.0F}, {1.0F, 0.0F}}};
      deck.loads = {{strips + 1, 2, 1.0}};
    }
    const float yield = static_cast<float>(c.yield);
    deck.step_factors = {2.0F * yield, 1.75F * yield, 1.75F * yield};
    if (split) deck.step_factors.insert(deck.step_factors.begin(), {2.0F * yield / 3.0F, 4.0F * yield / 3.0F});

    write_input(deck.deck().text());
    out.str("");
    kolv::Solver run(console);
    run.packages.BELPC = kolv::beam_element_package();
    run.packages.beam_block = kolv::beam_block;
    EXPECT_EQ(kolv::run_solver_program(run, err), 0) << err.str() << console_text();
    const int node = c.hoop ? 3 : strips + 1;
    const int dof = c.hoop ? 1 : 2;
    const std::int32_t e = run.ID()((dof - 1) * run.SIZES.NUMNP + node);
    return e >= 1 ? static_cast<double>(run.TU()(e)) : 0.0;
  }
  bool converged() const { return console_text().find("WITHOUT CONVERGENCE") == std::string::npos; }
  std::ostringstream err;
};

TEST_P(ShellStripKeptStiffness, UnloadingStepReachesTheClosedForm) {
  const double expected = closed_form(GetParam());
  const double reference = run(-1);
  ASSERT_TRUE(converged()) << console_text();
  EXPECT_NEAR(reference, expected, 1e-5 * std::fabs(expected));
  const double kept = run(0);
  EXPECT_TRUE(converged()) << console_text();
  EXPECT_NEAR(kept, expected, 1e-5 * std::fabs(expected));
  EXPECT_NEAR(kept, reference, 1e-5 * std::fabs(reference));
  // The load of step 1 in three steps: the same end.
  const double split = run(-1, true);
  EXPECT_TRUE(converged()) << console_text();
  EXPECT_NEAR(split, expected, 1e-5 * std::fabs(expected));
}

INSTANTIATE_TEST_SUITE_P(Cylinders, ShellStripKeptStiffness, ::testing::ValuesIn(unloading_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
