// Whole runs of the solver through the load steps, with test packages plugged into the element
// pass: a chain of linear springs whose displacements are known by hand, and inert elements whose
// passes are recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "solver_test_support.hpp"
#include "test_packages.hpp"

namespace {

using kolv::ElementCall;
using kolv::Solver;
using kolv::solver_test::InputDeck;
using kolv::solver_test::lines_of;
using kolv::solver_test::spring_chain;

// What a package saw in one pass, for the first element of the model.
struct Pass {
  int KSTEP, ITER, KKK, KFORM, IFLAG, IU10;
  int IACT;   // the code of the activity
  float DU1;  // the correction of equation 1 handed to the pass
  bool operator==(const Pass&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pass& p) {
  return os << "{step " << p.KSTEP << ", iter " << p.ITER << ", KKK " << p.KKK << ", KFORM " << p.KFORM << ", IFLAG "
            << p.IFLAG << ", IU10 " << p.IU10 << ", IACT " << p.IACT << ", DU1 " << p.DU1 << "}";
}

// The block of "..\DISPLT.DAT" for a step: the form feed, the heading and one record per node.
std::vector<std::string> displacement_block(const std::string& step, const std::vector<std::string>& x_values) {
  std::vector<std::string> lines = {"\f", "", "  Nodal Displacements", "  at Load Step = " + step, "", "", "", "",
                                    " Node No         X-displ        Y-displ       Z-rotation ", ""};
  for (std::size_t n = 0; n < x_values.size(); ++n) {
    lines.push_back("      " + std::to_string(n + 1) + "   " + x_values[n] + "    0.00000E+00    0.00000E+00");
  }
  return lines;
}

// The displacements of the spring chain at steps 1, 3 and 5: 0.01 k, 0.03 k, 0.07 k.
std::vector<std::string> chain_displacements() {
  std::vector<std::string> expected;
  for (const auto& block :
       {displacement_block("        1.", {"    0.00000E+00", "    0.10000E-01", "    0.30000E-01", "    0.70000E-01"}),
        displacement_block("        3.", {"    0.00000E+00", "    0.30000E-01", "    0.90000E-01", "    0.21000E+00"}),
        displacement_block("        5.", {"    0.00000E+00", "    0.50000E-01", "    0.15000E+00", "    0.35000E+00"})}) {
    expected.insert(expected.end(), block.begin(), block.end());
  }
  return expected;
}

class SpringRun : public kolv::solver_test::SolverTest {
 protected:
  SpringRun() {
    s.packages = kolv::solver_test::spring_packages();
    // The stress output of a print step hands every spring to the truss block.
    s.packages.truss_block = [this](Solver& solver, const kolv::StressBlockCall& call) {
      EXPECT_EQ(call.step, solver.STEPVAR.KSTEP - 1);
      if (call.element == 1) printed.push_back(call.step);
      ++blocks;
    };
  }
  int run(const InputDeck& deck) {
    write_input(deck.text());
    return kolv::run_solver_program(s, err);
  }
  // Records the passes of element 1, handing the call on to the package given.
  void record_passes(kolv::ElementPackage package) {
    s.packages.TELPC = [this, package](Solver& solver, const ElementCall& call) {
      if (call.element == 1) {
        const kolv::STEPVAR& v = solver.STEPVAR;
        passes.push_back(Pass{v.KSTEP, v.ITER, v.KKK, v.KFORM, call.IFLAG, call.IU10, static_cast<int>(call.IACT),
                              call.DU.empty() ? 0.0F : call.DU(1)});
      }
      package(solver, call);
    };
  }
  std::vector<std::string> displacement_file() {
    return lines_of(kolv::test::TempProject::read(project.project() / "DISPLT.DAT"));
  }
  // The steps and iterations of the recorded passes.
  std::vector<std::pair<int, int>> steps_and_iterations() const {
    std::vector<std::pair<int, int>> r;
    for (const Pass& p : passes) r.emplace_back(p.KSTEP, p.ITER);
    return r;
  }
  std::vector<int> printed;
  int blocks = 0;  // elements handed to the truss block
  std::vector<Pass> passes;
  std::ostringstream err;
};

TEST_F(SpringRun, ChainRunsAllItsStepsUnderTheRampedLoadAndPrintsTheListedSteps) {
  ASSERT_EQ(run(spring_chain()), 0) << err.str() << console_text();
  EXPECT_EQ(status(), 0);
  EXPECT_EQ(displacement_file(), chain_displacements());
  // The stress output of print step n follows the first pass of step n+1.
  EXPECT_EQ(printed, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(blocks, 9);
  // P/k by hand at step 5: 50/1000, then 50/500 and 50/250 more.
  const std::span<const float> TU = s.TU();
  EXPECT_NEAR(TU[0], 0.05, 1e-7);
  EXPECT_NEAR(TU[1], 0.15, 1e-7);
  EXPECT_NEAR(TU[2], 0.35, 1e-7);
  // Each step takes two iterations: the second finds the equilibrium of the first.
  // The last progress line reports step 5 at the extra pass; "KOLVTIME.DAT" holds it.
  const float minutes = s.progress.ELTDONE;
  EXPECT_EQ(lines_of(console_text()).back(),
            "  FINISHED  100.00% AT LOAD STEP #     5  : ELAPSED TIME = " + kolv::edit_fixed(minutes, 8, 2) + " (MIN)");
  EXPECT_EQ(kolv::test::TempProject::read(project.config() / "KOLVTIME.DAT"),
            "      100.0" + std::string(10, ' ') + "     5" + std::string(10, ' ') + kolv::edit_fixed(minutes, 10, 2) +
                "\n");
}

// The same model gives the same file wherever the band lives: in memory, or in the fixed-capacity
// build on "STIFF.TMP" when its capacity is too small for the band (3 x 2 words beside RLOAD).
class BandPlacements : public SpringRun, public ::testing::WithParamInterface<bool> {};

TEST_P(BandPlacements, GiveTheSameDisplacementFile) {
  const bool on_disk = GetParam();
  if (on_disk) s.capacity.MAXD = 9;
  ASSERT_EQ(run(spring_chain()), 0) << err.str() << console_text();
  EXPECT_EQ(displacement_file(), chain_displacements());
  const bool disk_used = kolv::fixed_capacity_build && on_disk;
  // The band was held in the form chosen for it, and only in that form.
  EXPECT_EQ(s.band.NSOL(), disk_used ? 1 : 0);
  EXPECT_EQ(s.band.out_of_core() != nullptr, disk_used);
  EXPECT_EQ(s.band.in_memory() != nullptr, !disk_used);
  EXPECT_EQ(std::filesystem::exists(project.work() / "STIFF.TMP"), disk_used);
  EXPECT_EQ(console_text().find(" OUT-OF-CORE SOLUTION : USE RAM-DISK \n") != std::string::npos, disk_used);
  EXPECT_EQ(lines_of(kolv::test::TempProject::read(project.config() / "TITLE.DAT"))[2],
            disk_used ? " 1201" : " 1001");
}

INSTANTIATE_TEST_SUITE_P(Cases, BandPlacements, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "BandOnDiskWhereItDoesNotFit" : "BandInMemory");
                         });

// Scheme 0 keeps the stiffness of the first iteration for the later ones and restarts the count of
// the formation interval; scheme -1 forms in every iteration of a forming step and keeps the state
// files of the first iteration for the third.
struct SchemeCase {
  const char* name;
  int ISCHEME;
  int NFORMI;
  std::vector<Pass> expected;  // steps 1 and 2 of three iterations each, then the extra pass
};

void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }

class Schemes : public SpringRun, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(Schemes, FormTheStiffnessAndExchangeTheStatesByTheirRules) {
  // Springs whose tangent is 1.5 times their stiffness: each iteration leaves a third of the error
  // of the one before, so that no step converges in its three iterations, while each ends close
  // enough to balance for the run to go on. (A model whose displacements stay 0 converges at once.)
  // DU1 is compared as zero or not: 1 stands for a correction that is not zero.
  const SchemeCase& c = GetParam();
  record_passes(kolv::solver_test::spring_with_tangent(1.5));
  InputDeck deck = spring_chain();
  deck.read3 = kolv::solver_test::control_read3(2, 1, c.NFORMI);
  deck.read4 = kolv::solver_test::control_read4(1, 0, 1, 0, 0, 3, c.ISCHEME, 1.0E-3F);
  deck.read12 = "      0      0      0      1      0";
  deck.lists.clear();
  ASSERT_EQ(run(deck), 0) << err.str() << console_text();
  for (Pass& p : passes) p.DU1 = p.DU1 != 0.0F ? 1.0F : 0.0F;
  EXPECT_EQ(passes, c.expected);
  EXPECT_EQ(console_text().find("LOAD STEPS WITHOUT CONVERGENCE:     2") != std::string::npos, true)
      << console_text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Schemes,
    ::testing::Values(
        // Every step forms in its first iteration and reuses the factors in the others.
        SchemeCase{"SchemeZeroEveryStepForms", 0, 1,
                   {{1, 1, 1, 0, 0, 10, 0, 0}, {1, 2, 2, 1, 1, 11, 0, 1}, {1, 3, 2, 1, 1, 10, 0, 1},
                    {2, 1, 1, 0, 1, 11, 0, 1}, {2, 2, 2, 1, 1, 10, 0, 1}, {2, 3, 2, 1, 1, 11, 0, 1},
                    {3, 1, 1, 0, 1, 10, 0, 1}}},
        // With interval 3 the restarted count never reaches 3 again: only step 1 forms.
        SchemeCase{"SchemeZeroIntervalThreeRestartsItsCount", 0, 3,
                   {{1, 1, 1, 0, 0, 10, 0, 0}, {1, 2, 2, 1, 1, 11, 0, 1}, {1, 3, 2, 1, 1, 10, 0, 1},
                    {2, 1, 2, 2, 1, 11, 0, 1}, {2, 2, 2, 1, 1, 10, 0, 1}, {2, 3, 2, 1, 1, 11, 0, 1},
                    {3, 1, 2, 2, 1, 10, 0, 1}}},
        // Every iteration forms; after iteration 2 the states are not exchanged, so iteration 3
        // reads again from the file that iteration 2 read. Iteration 1 applies no correction.
        SchemeCase{"SchemeMinusOneFormsInEveryIteration", -1, 1,
                   {{1, 1, 1, 0, 0, 10, 0, 0}, {1, 2, 1, 0, 1, 11, 0, 0}, {1, 3, 1, 0, 1, 11, 0, 1},
                    {2, 1, 1, 0, 1, 10, 0, 1}, {2, 2, 1, 0, 1, 11, 0, 0}, {2, 3, 1, 0, 1, 11, 0, 1},
                    {3, 1, 1, 0, 1, 10, 0, 1}}}),
    [](const ::testing::TestParamInfo<SchemeCase>& info) { return std::string(info.param.name); });

TEST_F(SpringRun, FormationIntervalThreeFormsInSteps1369) {
  record_passes(kolv::solver_test::inert_truss_package);
  InputDeck deck = spring_chain();
  kolv::solver_test::move_chain_load(deck, 1);
  deck.read3 = kolv::solver_test::control_read3(10, 1, 3);
  deck.read4 = kolv::solver_test::control_read4(1, 0, 1, 0, 0, 1, 0, 1.0E-3F);
  deck.read12 = "      0      0      0      1      0";
  deck.lists.clear();
  deck.rest[deck.rest.size() - 2] = "  0.000000000E+00  1.100000000E+01";
  deck.rest[deck.rest.size() - 1] = "  0.000000000E+00  1.100000000E+01";
  ASSERT_EQ(run(deck), 0) << err.str() << console_text();
  std::vector<int> forming;
  for (const Pass& p : passes) {
    if (p.KKK == 1) forming.push_back(p.KSTEP);
  }
  EXPECT_EQ(forming, (std::vector<int>{1, 3, 6, 9}));
}

TEST_F(SpringRun, RelaxationScalesTheCorrectionsFromTheSecondIterationOn) {
  // Springs whose assembled tangent is twice their stiffness, under a constant load of 60: through
  // the first spring (stiffness 1000) the first correction is 60/2000 = 0.03, the second
  // 0.5 x (60 - 1000 x 0.03)/2000 = 0.0075.
  record_passes(kolv::solver_test::spring_with_tangent(2.0));
  InputDeck deck = spring_chain();
  deck.read3 = kolv::solver_test::control_read3(1, 1, 1);
  deck.read4 = kolv::solver_test::control_read4(1, 0, 1, 0, 0, 3, 0, 1.0E-3F);
  deck.read5 = kolv::solver_test::control_read5(0, 0, 0, 1, 0.5F);
  deck.read12 = "      0      0      0      1      0";
  deck.lists.clear();
  deck.rest.back() = "  6.000000000E+00  6.000000000E+00";  // a constant load of 10 x 6
  ASSERT_EQ(run(deck), 0) << err.str() << console_text();
  ASSERT_GE(passes.size(), 3U);
  EXPECT_FLOAT_EQ(passes[1].DU1, 60.0F / 2000.0F);
  EXPECT_FLOAT_EQ(passes[2].DU1, 0.5F * (60.0F - 1000.0F * 0.03F) / 2000.0F);
}

TEST_F(SpringRun, StepWithNothingToDoConvergesAtOnce) {
  // A load of 1e-14 on the chain moves its nodes by some 1e-16: a correction below 1e-12 of the
  // model's extent moves nothing, so the step converges at its first test (iteration 1 under scheme
  // 0, 3 under scheme -1) instead of running all its iterations, and is not named.
  for (const int scheme : {0, -1}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    passes.clear();
    Solver solver(console);
    solver.packages = s.packages;
    record_passes(kolv::solver_test::spring_package);
    solver.packages.TELPC = s.packages.TELPC;
    InputDeck deck = spring_chain();
    deck.read3 = kolv::solver_test::control_read3(2, 1, 1);
    deck.read4 = kolv::solver_test::control_read4(1, 0, 1, 0, 0, 100, scheme, 1.0E-3F);
    deck.read12 = "      0      0      0      1      0";
    deck.lists.clear();
    deck.rest[deck.rest.size() - 3] = "     4     1     1  1.000000000E-15";
    write_input(deck.text());
    ASSERT_EQ(kolv::run_solver_program(solver, err), 0) << err.str() << console_text();
    const int iterations = scheme == 0 ? 1 : 3;
    std::vector<std::pair<int, int>> expected;
    for (int step = 1; step <= 2; ++step) {
      for (int i = 1; i <= iterations; ++i) expected.emplace_back(step, i);
    }
    expected.emplace_back(3, 1);
    EXPECT_EQ(steps_and_iterations(), expected);
    EXPECT_EQ(console_text().find("WITHOUT CONVERGENCE"), std::string::npos) << console_text();
  }
}

TEST_F(SpringRun, RemovalStepRunsItsRemovalIterationsThenIteratesUnderTheTest) {
  // A model that does not converge within NITER (springs with a tangent 1.5 times their stiffness:
  // each iteration leaves a third of the error): the removal step runs its NREMIT removal
  // iterations and then iterates on under the convergence test to NITER, the removal iterations
  // counted towards it, but at least once after them; a step without removal runs NITER
  // iterations. Node 2 is held, so that element 1, which is removed, carries nothing.
  record_passes(kolv::solver_test::spring_with_tangent(1.5));
  for (const auto& [NREMIT, NITER] : {std::pair{4, 2}, std::pair{2, 5}}) {
    SCOPED_TRACE("NREMIT " + std::to_string(NREMIT) + ", NITER " + std::to_string(NITER));
    passes.clear();
    InputDeck deck = spring_chain();
    deck.nodes[1] = "     2  1  1  1  1  1  1.000000000E+00  0.000000000E+00";
    deck.read3 = kolv::solver_test::control_read3(3, 1, 1);
    deck.read4 = kolv::solver_test::control_read4(1, 1, NREMIT, 0, 0, NITER, 0, 1.0E-3F);
    deck.read12 = "      0      0      0      1      0";
    deck.lists.clear();
    // Element 1 is removed at step 2.
    kolv::solver_test::add_activity_rows(deck, {"    1     0     2     0"});
    Solver solver(console);
    solver.packages = s.packages;
    write_input(deck.text());
    ASSERT_EQ(kolv::run_solver_program(solver, err), 0) << err.str() << console_text();
    std::vector<std::pair<int, int>> expected;
    for (int i = 1; i <= NITER; ++i) expected.emplace_back(1, i);
    for (int i = 1; i <= std::max(NREMIT + 1, NITER); ++i) expected.emplace_back(2, i);
    for (int i = 1; i <= NITER; ++i) expected.emplace_back(3, i);
    expected.emplace_back(4, 1);
    EXPECT_EQ(steps_and_iterations(), expected);
    // Removed at step 2, inactive afterwards.
    EXPECT_EQ(passes[static_cast<std::size_t>(NITER)].IACT, static_cast<int>(kolv::Activity::removed));
    EXPECT_EQ(passes.back().IACT, static_cast<int>(kolv::Activity::inactive));
  }
}

// The console lines of a run that tell of steps without convergence.
std::vector<std::string> convergence_lines(const std::string& console) {
  std::vector<std::string> r;
  const std::vector<std::string> lines = lines_of(console);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].find("WITHOUT CONVERGENCE") == std::string::npos) continue;
    r.push_back(lines[k]);
    if (lines[k].find("LOAD STEPS") != std::string::npos && k + 1 < lines.size()) r.push_back(lines[k + 1]);
  }
  return r;
}

TEST_F(SpringRun, StepsThatEndAtTheirIterationLimitAreNamedAndListedAtTheEnd) {
  // Springs whose assembled tangent is twice their stiffness halve the error in each iteration:
  // after three iterations of step 1 the correction is 1/8 and the displacement 7/8 of the answer,
  // a ratio of 1/7, and every later step falls short alike. The run still ends well.
  s.packages.TELPC = kolv::solver_test::spring_with_tangent(2.0);
  InputDeck deck = spring_chain();
  deck.read4 = kolv::solver_test::control_read4(1, 0, 1, 0, 0, 3, 0, 1.0E-3F);
  ASSERT_EQ(run(deck), 0) << err.str() << console_text();
  EXPECT_EQ(status(), 0);
  const std::vector<std::string> lines = convergence_lines(console_text());
  ASSERT_EQ(lines.size(), 7U) << console_text();
  EXPECT_EQ(lines[0], " LOAD STEP     1 ENDS WITHOUT CONVERGENCE AFTER    3 ITERATIONS: RATIO (DU/U) =  0.14286E+00");
  for (int k = 2; k <= 5; ++k) {
    EXPECT_EQ(lines[static_cast<std::size_t>(k - 1)].substr(0, 64),
              " LOAD STEP     " + std::to_string(k) + " ENDS WITHOUT CONVERGENCE AFTER    3 ITERATIONS:");
  }
  EXPECT_EQ(lines[5], " LOAD STEPS WITHOUT CONVERGENCE:     5");
  EXPECT_EQ(lines[6], "       1      2      3      4      5");
  // Under an absolute tolerance the largest correction is shown: 1/8 of 0.07 at node 4.
  Solver absolute(console);
  absolute.packages = s.packages;
  out.str("");
  deck.read3 = kolv::solver_test::control_read3(1, 1, 1);
  deck.read4 = kolv::solver_test::control_read4(1, 0, 1, 0, 0, 3, 0, -1.0E-5F);
  deck.read12 = "      0      0      0      1      0";
  deck.lists.clear();
  write_input(deck.text());
  ASSERT_EQ(kolv::run_solver_program(absolute, err), 0) << err.str() << console_text();
  EXPECT_EQ(convergence_lines(console_text()),
            (std::vector<std::string>{
                " LOAD STEP     1 ENDS WITHOUT CONVERGENCE AFTER    3 ITERATIONS: MAX UI =  0.87500E-02",
                " LOAD STEPS WITHOUT CONVERGENCE:     1", "       1"}));
}

// Where no convergence test can end a step, reaching the iteration limit says nothing: one
// iteration, steps the range test accepts after one solution, removal iterations, scheme -1 with two
// iterations, and a model in which nothing moves.
struct SilentCase {
  const char* name;
  double tangent_factor;
  int NITER, ISCHEME, IRANGE;
  bool removal;
  bool unloaded;
};

void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class SilentLimits : public SpringRun, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentLimits, AreNotReported) {
  const SilentCase& c = GetParam();
  s.packages.TELPC = kolv::solver_test::spring_with_tangent(c.tangent_factor);
  InputDeck deck = spring_chain();
  deck.read4 = kolv::solver_test::control_read4(1, c.removal ? 1 : 0, c.removal ? 4 : 1, 0, 0, c.NITER, c.ISCHEME,
                                                1.0E-3F);
  if (c.IRANGE != 0) deck.read5 = kolv::solver_test::control_read5(c.IRANGE, 0, 0, 1, 1.0F);
  // The last spring goes at step 2: the load moves to node 3, which keeps its stiffness, and the
  // forces the spring releases fall on node 4, left without stiffness.
  if (c.removal) kolv::solver_test::add_activity_rows(deck, {"    3     0     2     0"});
  if (c.removal) kolv::solver_test::move_chain_load(deck, 3);
  if (c.unloaded) deck.rest[deck.rest.size() - 1] = "  0.000000000E+00  0.000000000E+00";
  if (c.IRANGE != 0) deck.ranges = {"    1", "  1.000000000E+00  2.000000000E+00"};
  ASSERT_EQ(run(deck), 0) << err.str() << console_text();
  EXPECT_EQ(convergence_lines(console_text()), std::vector<std::string>{}) << console_text();
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentLimits,
                         ::testing::Values(SilentCase{"OneIteration", 2.0, 1, 0, 0, false, false},
                                           SilentCase{"StepsAcceptedAfterOneSolution", 2.0, 3, 0, 2, false, false},
                                           SilentCase{"SchemeMinusOneWithTwoIterations", 1.0, 2, -1, 0, false, false},
                                           SilentCase{"RemovalIterations", 2.0, 50, 0, 0, true, false},
                                           SilentCase{"NothingMoves", 1.0, 5, 0, 0, false, true}),
                         [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

TEST_F(SpringRun, WithoutActivityRowsTheRemovalIterationCountIsOne) {
  InputDeck deck = spring_chain();
  deck.read4 = kolv::solver_test::control_read4(1, 0, 5, 0, 0, 5, 0, 1.0E-3F);
  ASSERT_EQ(run(deck), 0) << err.str();
  EXPECT_EQ(s.CONTROL.NREMIT, 1);
  EXPECT_EQ(displacement_file(), chain_displacements());
}

TEST_F(SpringRun, FirstTwoStepsRunOneIterationEachAndCountNotInTheDisplacements) {
  record_passes(kolv::solver_test::spring_package);
  InputDeck deck = spring_chain();
  deck.read3 = kolv::solver_test::control_read3(3, 1, 1);
  deck.read4 = kolv::solver_test::control_read4(1, 0, 1, 1, 0, 10, 0, 1.0E-3F);
  deck.read12 = "      0      0      0      1      3";
  deck.lists = {"      1      2      3"};
  ASSERT_EQ(run(deck), 0) << err.str() << console_text();
  EXPECT_EQ(steps_and_iterations(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 1}}));
  // Steps 1 and 2 are passed over in the print list; step 3 shows only its own increment.
  EXPECT_EQ(displacement_file(),
            displacement_block("        3.",
                               {"    0.00000E+00", "    0.10000E-01", "    0.30000E-01", "    0.70000E-01"}));
  EXPECT_EQ(printed, (std::vector<int>{1, 2, 3}));
}

TEST_F(SpringRun, ListedStepThatIsNotAnOutputStepIsPassedOverByBothOutputs) {
  InputDeck deck = spring_chain();
  deck.read3 = kolv::solver_test::control_read3(6, 3, 1);
  deck.lists = {"      3      4      6"};
  deck.rest[deck.rest.size() - 2] = "  0.000000000E+00  7.000000000E+00";
  deck.rest[deck.rest.size() - 1] = "  0.000000000E+00  7.000000000E+00";
  ASSERT_EQ(run(deck), 0) << err.str() << console_text();
  std::vector<std::string> expected =
      displacement_block("        3.", {"    0.00000E+00", "    0.30000E-01", "    0.90000E-01", "    0.21000E+00"});
  const auto six =
      displacement_block("        6.", {"    0.00000E+00", "    0.60000E-01", "    0.18000E+00", "    0.42000E+00"});
  expected.insert(expected.end(), six.begin(), six.end());
  EXPECT_EQ(displacement_file(), expected);
  EXPECT_EQ(printed, (std::vector<int>{3, 6}));
}

TEST_F(SpringRun, OutputIntervalZeroWritesNothing) {
  InputDeck deck = spring_chain();
  deck.read3 = kolv::solver_test::control_read3(5, 0, 1);
  ASSERT_EQ(run(deck), 0) << err.str();
  EXPECT_TRUE(displacement_file().empty());
  EXPECT_TRUE(printed.empty());
}

TEST_F(SpringRun, GeometricAnalysisMovesTheNodesByTheCorrections) {
  InputDeck deck = spring_chain();
  deck.read4 = kolv::solver_test::control_read4(2, 0, 1, 0, 0, 5, 0, 1.0E-3F);
  ASSERT_EQ(run(deck), 0) << err.str();
  EXPECT_EQ(displacement_file(), chain_displacements());
  const std::span<const float> X = s.X();
  const std::span<const float> TU = s.TU();
  EXPECT_EQ(X[0], 0.0F);
  for (std::size_t n = 1; n < 4; ++n) EXPECT_NEAR(X[n], static_cast<float>(n) + TU[n - 1], 1e-6) << "node " << n + 1;
  for (const float y : s.Y()) EXPECT_EQ(y, 0.0F);
}

struct ProgressCase {
  int IRUN;
  bool lines;
};

class ProgressLines : public SpringRun, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressLines, AppearOnlyForRunCodesAboveMinusElevenOrMinusEleven) {
  InputDeck deck = spring_chain();
  deck.run_code = " " + std::to_string(GetParam().IRUN);
  ASSERT_EQ(run(deck), 0) << err.str();
  // Five steps give the interval 1: every step from 2 on reports the step before, then the extra
  // pass step 5.
  const std::vector<std::string> console = lines_of(console_text());
  std::vector<std::string> progress;
  for (const std::string& line : console) {
    if (line.rfind("  FINISHED ", 0) == 0) progress.push_back(line.substr(0, 40));
  }
  const std::vector<std::string> expected = {
      "  FINISHED   20.00% AT LOAD STEP #     1", "  FINISHED   40.00% AT LOAD STEP #     2",
      "  FINISHED   60.00% AT LOAD STEP #     3", "  FINISHED   80.00% AT LOAD STEP #     4",
      "  FINISHED  100.00% AT LOAD STEP #     5"};
  EXPECT_EQ(progress, GetParam().lines ? expected : std::vector<std::string>{});
  EXPECT_EQ(std::filesystem::exists(project.config() / "KOLVTIME.DAT"), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressLines,
                         ::testing::Values(ProgressCase{-12, false}, ProgressCase{-11, true}, ProgressCase{-10, true},
                                           ProgressCase{0, true}));

TEST_F(SpringRun, StepLimitOfTheTraceLowersLevelOneAfterItsStep) {
  write_config("DEBUG\\Kolv_Q7.dat", " 1 2 0 0 0\n");
  ASSERT_EQ(run(spring_chain()), 0) << err.str();
  EXPECT_EQ(s.debug.DBGLEV, 0);
  const std::string console = console_text();
  EXPECT_NE(console.find(" ====================== STEP =  2 "), std::string::npos);
  EXPECT_EQ(console.find(" ====================== STEP =  3 "), std::string::npos);
}

// Runs that must stop: the message file holds the reason, the status is 1.
struct StoppedRun {
  const char* name;
  void (*prepare)(Solver& s, InputDeck& deck);
  std::vector<std::string> message;
};

void PrintTo(const StoppedRun& c, std::ostream* os) { *os << c.name; }

class StoppedRuns : public SpringRun, public ::testing::WithParamInterface<StoppedRun> {};

TEST_P(StoppedRuns, EndWithTheirMessageAndStatusOne) {
  InputDeck deck = spring_chain();
  GetParam().prepare(s, deck);
  EXPECT_EQ(run(deck), 1);
  EXPECT_EQ(status(), 1);
  std::vector<std::string> expected = {" " + std::to_string(GetParam().message.size())};
  for (std::string line : GetParam().message) expected.push_back(line.append(60 - line.size(), ' '));
  EXPECT_EQ(lines_of(message_file()), expected);
  // Standard error shows the message, where it is kept for the front end, and the stop.
  std::vector<std::string> shown = GetParam().message;
  shown.push_back(" The message is in " + (std::filesystem::current_path() / "MESSAGE.INP").string());
  shown.push_back("STOP 1");
  EXPECT_EQ(lines_of(err.str()), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedRuns,
    ::testing::Values(
        StoppedRun{"TemperatureFileMissing",
                   [](Solver&, InputDeck& d) { d.read5 = kolv::solver_test::control_read5(0, 1, 0, 1, 1.0F); },
                   {" ERROR IN THE TEMPERATURE FILE ..\\ELTEMP.DAT", " THE FILE IS MISSING OR CANNOT BE OPENED"}},
        // A force that is not a number in step 2 reaches the correction of its first iteration.
        StoppedRun{"CorrectionNotFinite",
                   [](Solver& s, InputDeck&) {
                     s.packages.TELPC = [](Solver& solver, const ElementCall& call) {
                       kolv::solver_test::spring_package(solver, call);
                       if (solver.STEPVAR.KSTEP == 2 && call.element == 3) {
                         const std::array<double, 1> F{std::numeric_limits<double>::quiet_NaN()};
                         const std::array<int, 1> LM{3};
                         kolv::ASMBL(call.band, {}, F, LM, 3, 1, 1);
                       }
                     };
                   },
                   {" THE DISPLACEMENT CORRECTION IS NOT FINITE", " AT LOAD STEP 2, ITERATION 1"}},
        // A correction beyond single precision overflows the accumulated displacements.
        StoppedRun{"DisplacementBeyondSinglePrecision",
                   [](Solver& s, InputDeck&) {
                     s.packages.TELPC = [](Solver& solver, const ElementCall& call) {
                       kolv::solver_test::spring_package(solver, call);
                       if (solver.STEPVAR.KSTEP == 3 && call.element == 1) {
                         const std::array<double, 1> F{1.0E300};
                         const std::array<int, 1> LM{1};
                         kolv::ASMBL(call.band, {}, F, LM, 3, 1, 1);
                       }
                     };
                   },
                   {" THE DISPLACEMENT CORRECTION IS NOT FINITE", " AT LOAD STEP 3, ITERATION 1"}},
        // Springs assembling 0.2 of their stiffness overshoot by four times the error: the first
        // correction is 5 times the answer u, and every later one turns back on the one before and
        // is halved, which still overshoots by 1.5 times the error. By hand the corrections are
        // 5, -10, 15, -22.5, ... u and at iteration 10 the correction -256.29 u against the
        // displacement -152.77 u.
        StoppedRun{"DivergingIterations",
                   [](Solver& s, InputDeck& d) {
                     s.packages.TELPC = kolv::solver_test::spring_with_tangent(0.2);
                     d.read4 = kolv::solver_test::control_read4(1, 0, 1, 0, 0, 10, 0, 1.0E-3F);
                   },
                   {" THE ITERATIONS OF LOAD STEP 1 DIVERGE:", " THE CORRECTIONS GROW AND THE LAST EXCEEDS THE",
                    " DISPLACEMENTS (ITERATION 10, RATIO (DU/U) =  0.16776E+01)"}},
        StoppedRun{"ElementOutsideTheBand",
                   [](Solver& s, InputDeck&) {
                     s.packages.TELPC = [](Solver& solver, const ElementCall& call) {
                       kolv::solver_test::spring_package(solver, call);
                       const std::array<double, 4> S{1.0, 0.0, 0.0, 1.0};
                       const std::array<int, 2> LM{1, 3};
                       kolv::ASMBL(call.band, S, {}, LM, 2, 2, 2);
                     };
                   },
                   {" ERROR IN THE BAND MATRIX", " ASMBL: element equations outside the band matrix (NEQ = 3,",
                    " MBAND = 2): LM = 1 3"}},
        StoppedRun{"PackageThatWritesNoState",
                   [](Solver& s, InputDeck&) {
                     s.packages.TELPC = [](Solver& solver, const ElementCall& call) {
                       kolv::TrussRecord r;
                       kolv::read_element_record(solver.scratch_unit(call.IU9), r);
                     };
                   },
                   {" ELEMENT 1: THE TRUSS PACKAGE", " LEFT THE ELEMENT RECORD AND STATE FILES OUT OF STEP"}},
        // Node 1 not held in x: the chain floats, and the last of its x equations (node 4) has no
        // stiffness left in the elimination.
        StoppedRun{"ChainWithoutSupport",
                   [](Solver&, InputDeck& d) {
                     d.nodes[0] = "     1  0  1  1  1  1  0.000000000E+00  0.000000000E+00";
                   },
                   {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR",
                    " CONNECTION): NO STIFFNESS FOR THE X DISPLACEMENT", " OF NODE 4 AT LOAD STEP 1, ITERATION 1"}},
        // The same with the nodes renumbered in reverse: internal node 4 is the user's node 1.
        StoppedRun{"RenumberedChainWithoutSupport",
                   [](Solver&, InputDeck& d) {
                     d.nodes[0] = "     1  0  1  1  1  1  0.000000000E+00  0.000000000E+00";
                     d.read8 = "    0     0     1     0     1";
                     d.renumbering = {"     4     3     2     1"};
                   },
                   {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR",
                    " CONNECTION): NO STIFFNESS FOR THE X DISPLACEMENT", " OF NODE 1 AT LOAD STEP 1, ITERATION 1"}}),
    [](const ::testing::TestParamInfo<StoppedRun>& info) { return std::string(info.param.name); });

// A free freedom that no element stiffens (the y of node 2, across the springs' line) gets its
// zero solution from the small-diagonal rule: not a mechanism, and the run is that of the chain.
TEST_F(SpringRun, FreedomWithoutAnyStiffnessIsNoMechanism) {
  InputDeck deck = spring_chain();
  deck.nodes[1] = "     2  0  0  1  1  1  1.000000000E+00  0.000000000E+00";
  ASSERT_EQ(run(deck), 0) << err.str() << console_text();
  EXPECT_EQ(status(), 0);
  EXPECT_EQ(displacement_file(), chain_displacements());
}

TEST_F(SpringRun, HistoryValuesOfEachStepReachThePackage) {
  // History 1: (0, 1, 2) and (10, 2, 0); element 1 follows it from its activity row.
  std::vector<std::array<float, 5>> seen;  // iteration, HVAL, HVALO
  s.packages.TELPC = [&seen](Solver& solver, const ElementCall& call) {
    const kolv::ElementStep& v = call.step;
    if (call.element == 1 && v.ITER <= 2) {
      seen.push_back({static_cast<float>(v.ITER), v.HVAL[0], v.HVAL[1], v.HVALO[0], v.HVALO[1]});
    }
    kolv::solver_test::spring_package(solver, call);
  };
  InputDeck deck = spring_chain();
  deck.read4 = kolv::solver_test::control_read4(1, 1, 1, 0, 1, 5, -1, 1.0E-3F);
  deck.read5 = kolv::solver_test::control_read5(0, 0, 1, 2, 1.0F);
  kolv::solver_test::add_activity_rows(deck, {"    1     0 32000     1"});
  for (const char* record : {" 1", " 2", "  0.0  1.0  2.0", " 10.0  2.0  0.0"}) deck.rest.emplace_back(record);
  ASSERT_EQ(run(deck), 0) << err.str() << console_text();
  // Under scheme -1 every step runs its first two iterations; the extra pass one.
  ASSERT_EQ(seen.size(), 11U);
  // Value 1 rises by 0.1 a step from 1.0, value 2 falls by 0.2 from 2.0. The later passes of a step
  // integrate its increments with the values of the step before; the first pass of a step ends
  // the integration of the step before, with the values of the step before that (the history
  // below step 0 keeps its first record).
  for (const auto& p : seen) {
    const float step = static_cast<float>(&p - seen.data()) / 2.0F + 1.0F;
    const float k = std::floor(step);
    const float before = p[0] == 1.0F ? std::max(k - 2.0F, 0.0F) : k - 1.0F;
    SCOPED_TRACE(testing::Message() << "step " << k << ", iteration " << p[0]);
    EXPECT_FLOAT_EQ(p[1], 1.0F + 0.1F * k);
    EXPECT_FLOAT_EQ(p[2], 2.0F - 0.2F * k);
    EXPECT_FLOAT_EQ(p[3], 1.0F + 0.1F * before);
    EXPECT_NEAR(p[4], 2.0F - 0.2F * before, 1e-6);
  }
}

}  // namespace
