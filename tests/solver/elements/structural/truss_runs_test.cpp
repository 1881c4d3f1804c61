// Truss models run through the solver's load steps, checked against closed forms: a bar under a
// load and under its self-weight, two bars in parallel of which one yields, a strut on its
// post-buckling path and beyond first yield, bonds that slip, a pre-tensioned string under a
// large-displacement analysis, and a bar removed in equal parts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "../../result_files.hpp"
#include "truss_model.hpp"

namespace {

using kolv::truss_test::ModelNode;
using kolv::truss_test::ModelTruss;
using kolv::truss_test::TrussModel;
using kolv::truss_test::TrussRun;

using kolv::truss_test::fixed;
using kolv::truss_test::x_free;
using kolv::truss_test::y_free;
using kolv::truss_test::xy_free;
using kolv::truss_test::x_slip_free;

void expect_relative(double actual, double expected, double tolerance, const std::string& what = "") {
  EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

ModelTruss bar(int NEL, int I, int J, double E, double A) {
  ModelTruss t;
  t.NEL = NEL;
  t.I = I;
  t.J = J;
  t.E = E;
  t.A = A;
  return t;
}

// A bar of length 2, E 1000, A 0.5 from a fixed node to a node free in x, pulled by P = 3.
TEST_F(TrussRun, BarStretchesByPLOverEA) {
  TrussModel m;
  m.nodes = {{fixed, 0, 0}, {x_free, 2, 0}};
  m.trusses = {bar(1, 1, 2, 1000, 0.5)};
  m.loads = {{2, 1, 3.0}};
  m.curve = {0, 1, 1};
  ASSERT_TRUE(run(m));
  expect_relative(step(1).TU[0], 3.0 * 2.0 / 500.0, 1e-5);
  EXPECT_LT(step(1).states[0].TSIG, 0.0F);  // tension
}

TEST_F(TrussRun, InclinedBarWithItsEndFreeInX) {
  // At 30 degrees the load along x meets the stiffness EA cos^2/L.
  const double c = std::cos(std::numbers::pi / 6.0);
  const double s30 = std::sin(std::numbers::pi / 6.0);
  TrussModel m;
  m.nodes = {{fixed, 0, 0}, {x_free, 2 * c, 2 * s30}};
  m.trusses = {bar(1, 1, 2, 1000, 0.5)};
  m.loads = {{2, 1, 3.0}};
  m.curve = {0, 1, 1};
  ASSERT_TRUE(run(m));
  expect_relative(step(1).TU[0], 3.0 * 2.0 / (500.0 * c * c), 1e-5);
}

TEST_F(TrussRun, HangingBarCarriesHalfItsWeightAtItsLowerEnd) {
  // Weight 4 per length over length 2 with the body-force factor -1: 4 at the lower end.
  TrussModel m;
  m.GY0 = -1.0;
  m.nodes = {{fixed, 0, 2}, {y_free, 0, 0}};
  ModelTruss t = bar(1, 1, 2, 1000, 0.5);
  t.WL = 4.0;
  m.trusses = {t};
  ASSERT_TRUE(run(m));
  expect_relative(step(1).TU[0], -4.0 * 2.0 / 500.0, 1e-5);
}

// Two bars of length 2, E 1000, A 0.5 in parallel, the first yielding in tension at 2 (fracture
// strain 0.5), pulled by 1 at step 1 and by 3 at step 2.
TrussModel two_bars() {
  TrussModel m;
  m.NSTEP = 2;
  m.nodes = {{fixed, 0, 0}, {x_free, 2, 0}};
  ModelTruss yielding = bar(1, 1, 2, 1000, 0.5);
  yielding.SIGYT = 2.0;
  yielding.SIGYC = 100.0;
  yielding.EPSILONF = 0.5;
  m.trusses = {yielding, bar(2, 1, 2, 1000, 0.5)};
  m.loads = {{2, 1, 1.0}};
  m.curve = {0, 1, 3, 3};
  return m;
}

TEST_F(TrussRun, ParallelBarsOneOfWhichYields) {
  // Below yield both carry half the load; above it the first holds A sigma_y = 1 and the second the
  // rest.
  ASSERT_TRUE(run(two_bars()));
  expect_relative(step(1).TU[0], 1.0 * 2.0 / 1000.0, 1e-5, "before yield");
  EXPECT_EQ(step(1).states[0].ISTAT, 0);
  expect_relative(step(2).TU[0], (3.0 - 0.5 * 2.0) * 2.0 / 500.0, 1e-5, "after yield");
  EXPECT_EQ(step(2).states[0].ISTAT, 1);
  EXPECT_EQ(step(2).states[0].TSIG, -2.0F);
  // "..\TRUSS.DAT" prints the yielded bar with status 1 at its yield stress, tension positive.
  const auto truss_file = kolv::test::read_truss_file(project.project() / "TRUSS.DAT");
  ASSERT_EQ(truss_file.size(), 2U);
  EXPECT_EQ(truss_file[1].step, 2);
  EXPECT_EQ(truss_file[1].elements[0].status, 1);
  EXPECT_EQ(truss_file[1].elements[0].stress, 2.0);
  EXPECT_EQ(truss_file[1].elements[1].status, 0);
}

TEST_F(TrussRun, ResultFilesOfTwoBarsLineByLine) {
  // The two bars before and after yield: at step 1 both at stress 1 and strain 0.001, at step 2
  // the first at 2 (status 1) and the second at 4, both at strain 0.004; forces A S with A 0.5.
  ASSERT_TRUE(run(two_bars()));
  const auto truss_heading = [](const char* step) {
    return std::vector<std::string>{"\f", "", "", std::string(" Stress/strain in truss element at load step = ") + step,
                                    "", "", "", "", " Element   Status        Sxx             Exx ",
                                    " Number    Number                            ", ""};
  };
  std::vector<std::string> truss_lines = truss_heading("    1");
  truss_lines.push_back("    1         0      0.1000E+01      0.1000E-02");
  truss_lines.push_back("    2         0      0.1000E+01      0.1000E-02");
  for (const std::string& line : truss_heading("    2")) truss_lines.push_back(line);
  truss_lines.push_back("    1         1      0.2000E+01      0.4000E-02");
  truss_lines.push_back("    2         0      0.4000E+01      0.4000E-02");
  EXPECT_EQ(result_lines("TRUSS.DAT"), truss_lines);

  const std::string blank(5, ' ');
  std::vector<std::string> plot_lines;
  const auto plot_step = [&](const char* step, const std::vector<std::array<const char*, 3>>& values) {
    for (int k = 0; k < 3; ++k) plot_lines.push_back(blank);
    plot_lines.push_back(std::string("  At load step =         ") + step);
    for (int k = 0; k < 6; ++k) plot_lines.push_back(blank);
    for (std::size_t e = 0; e < values.size(); ++e) {
      const std::string results = std::string("   ") + values[e][0] + "   " + values[e][1] + "   " + values[e][2];
      plot_lines.push_back("    " + std::to_string(e + 1));
      plot_lines.push_back("   1   0.00000E+00 0.00000E+00" + results + "   0.00000E+00-0.10000E+01");
      plot_lines.push_back("    ");
      plot_lines.push_back("   2   0.20000E+01 0.00000E+00" + results + "   0.20000E+01-0.10000E+01");
      plot_lines.push_back("    ");
    }
  };
  plot_step("1.", {{"0.5000E+00", "0.1000E+01", "0.1000E-02"}, {"0.5000E+00", "0.1000E+01", "0.1000E-02"}});
  plot_step("2.", {{"0.1000E+01", "0.2000E+01", "0.4000E-02"}, {"0.2000E+01", "0.4000E+01", "0.4000E-02"}});
  EXPECT_EQ(result_lines("T66.DAT"), plot_lines);
}

TEST_F(TrussRun, EmbeddedBarFollowsAUniformlyStretchedBlock) {
  // A square plane-stress block of side 2 (E 1000, Poisson's ratio 0) on rollers, under the stresses
  // 10 in x and -4 in y: its displacements are u = 0.01 x, v = -0.004 y. A bar of negligible
  // section embedded in it from (0.4, 0.3) to (1.6, 1.2) (direction cosines 0.8 and 0.6) has its
  // ends on that field and the strain 0.01 c^2 - 0.004 s^2 = 0.00496, a lengthening.
  TrussModel m;
  m.KTYPE = 2;
  m.NLOPT = 0;
  m.nodes = {{fixed, 0, 0}, {x_free, 2, 0}, {xy_free, 2, 2}, {y_free, 0, 2}, {xy_free, 0.4, 0.3}, {xy_free, 1.6, 1.2}};
  m.continuum = {{{1, 2, 3, 4, 0, 0, 0, 0}}};
  ModelTruss embedded = bar(2, 5, 6, 1000, 1e-8);
  embedded.ME = 1;
  embedded.host_I = embedded.host_J = 1;
  embedded.host_nodes_I = embedded.host_nodes_J = {1, 2, 3, 4, 0, 0, 0, 0};
  m.trusses = {embedded};
  m.loads = {{2, 1, 10.0}, {3, 1, 10.0}, {3, 2, -4.0}, {4, 2, -4.0}};
  m.curve = {0, 1, 1};
  ASSERT_TRUE(run(m));
  const auto displacements = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT");
  ASSERT_EQ(displacements.size(), 1U);
  const auto& nodes = displacements[0].nodes;
  ASSERT_EQ(nodes.size(), 6U);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const double x = m.nodes[n].x, y = m.nodes[n].y;
    EXPECT_NEAR(nodes[n][0], 0.01 * x, 1e-5 * 0.01 * 2) << "node " << n + 1;
    EXPECT_NEAR(nodes[n][1], -0.004 * y, 1e-5 * 0.01 * 2) << "node " << n + 1;
  }
  expect_relative(-step(1).states[0].TEPS, 0.01 * 0.64 - 0.004 * 0.36, 1e-5, "bar strain");
  const auto truss_file = kolv::test::read_truss_file(project.project() / "TRUSS.DAT");
  EXPECT_EQ(truss_file.at(0).elements.at(0).strain, 0.496e-2);
}

// A strut of length 10, E 1000, A 1 whose Euler strain 0.001 lies far below its yield strain 0.1:
// I = 0.001 L^2 A/pi^2. Its stress unit is SU = E I/(L^2 A).
struct Strut {
  double L = 10.0, E = 1000.0, A = 1.0;
  double I = static_cast<float>(0.001 * 100.0 / (std::numbers::pi * std::numbers::pi));
  double SU() const { return E * I / (L * L * A); }
  // The Euler strain as the element input forms it, in single precision.
  double EPSCR() const {
    const float i = static_cast<float>(I), e = static_cast<float>(E), l = static_cast<float>(L);
    return 9.869605F * e * i / (l * l) / static_cast<float>(A) / e;
  }
  ModelTruss truss(int NEL, int I_node, int J_node, double YMAX = 0.0, double SIGYC = 100.0) const {
    ModelTruss t = bar(NEL, I_node, J_node, E, A);
    t.inertia = I;
    t.SIGYC = SIGYC;
    t.SIGYT = 100.0;
    t.EPSILONF = 1.0;
    t.YMAX = YMAX;
    return t;
  }
};

// Reference rows of the elastica: row, X, Y.
struct ElasticaRow {
  int i;
  double X, Y;
};
constexpr ElasticaRow elastica_rows[] = {{31, 0.068294276795, 10.2200874441},
                                         {61, 0.261754265205, 11.3854591794},
                                         {91, 0.548850317899, 13.8078557781},
                                         {121, 0.886248009703, 18.7770731742}};

TEST_F(TrussRun, StrutFollowsTheElastica) {
  // Below the Euler load (about 1) the strut is elastic; pushed by P = A SU Y(i) for a reference
  // row i it shortens by L (EPSCR + X(i)).
  const Strut st;
  TrussModel m;
  m.NSTEP = 5;
  m.nodes = {{fixed, 0, 0}, {x_free, st.L, 0}};
  m.trusses = {st.truss(1, 1, 2)};
  m.loads = {{2, 1, -1.0}};
  m.curve = {0, 0.5};
  for (const ElasticaRow& r : elastica_rows) m.curve.push_back(st.A * st.SU() * r.Y);
  m.curve.push_back(m.curve.back());
  ASSERT_TRUE(run(m));
  expect_relative(step(1).TU[0], -0.5 * st.L / (st.E * st.A), 1e-5, "elastic");
  EXPECT_EQ(step(1).states[0].ISTAT, 0);
  for (int k = 2; k <= 5; ++k) {
    const ElasticaRow& r = elastica_rows[k - 2];
    expect_relative(step(k).TU[0], -st.L * (st.EPSCR() + r.X), 1e-4, "row " + std::to_string(r.i));
    EXPECT_EQ(step(k).states[0].ISTAT, 5);
  }
}

TEST_F(TrussRun, BuckledStrutUnloadsOnTheElasticLine) {
  // The strut beside a bar of stiffness EA/L = 1: on the path at row 31, then unloaded to 0.5,
  // where both are elastic again and share the load by their stiffnesses 100 and 1.
  const Strut st;
  TrussModel m;
  m.NSTEP = 3;
  m.nodes = {{fixed, 0, 0}, {x_free, st.L, 0}};
  m.trusses = {st.truss(1, 1, 2), bar(2, 1, 2, 1.0, 10.0)};
  const double shortening = st.L * (st.EPSCR() + 0.068294276795);
  const double P_path = st.A * st.SU() * 10.2200874441 + shortening / st.L * 10.0;
  m.loads = {{2, 1, -1.0}};
  m.curve = {0, 0.5, P_path, 0.5, 0.5};
  ASSERT_TRUE(run(m));
  const double elastic = -0.5 / (st.E * st.A / st.L + 1.0);
  expect_relative(step(1).TU[0], elastic, 1e-5, "elastic");
  expect_relative(step(2).TU[0], -shortening, 1e-4, "on the path");
  EXPECT_EQ(step(2).states[0].ISTAT, 5);
  // Back from a shortening of 0.69, the single-precision displacement holds about 1e-7 absolute.
  expect_relative(step(3).TU[0], elastic, 1e-4, "unloaded");
  EXPECT_EQ(step(3).states[0].ISTAT, 0);
}

TEST_F(TrussRun, StrutHoldsItsFirstYieldStressBesideAnElasticBar) {
  // Extreme fibre 0.1: the fibre stress at row 31 is s(31) = Z(31) YMAX E/L + Y(31) SU, and with
  // SIGYC = s(31) the strut first yields at XPB = X(31) with SIGPB = SU Y(31). Beyond it the strut
  // holds SIGPB and a bar of stiffness EA/L = 1 beside it takes the rest of the load.
  const Strut st;
  const double YMAX = 0.1;
  const double s31 = 1.65483055846 * YMAX * st.E / st.L + 10.2200874441 * st.SU();
  TrussModel m;
  m.NSTEP = 2;
  m.nodes = {{fixed, 0, 0}, {x_free, st.L, 0}};
  m.trusses = {st.truss(1, 1, 2, YMAX, s31), bar(2, 1, 2, 1.0, 10.0)};
  const double SIGPB = st.SU() * 10.2200874441;
  const double P = st.A * SIGPB + 1.0 * 1.0;  // a shortening of 1, beyond L (EPSCR + XPB) = 0.69
  m.loads = {{2, 1, -1.0}};
  m.curve = {0, 0.5, P, P};
  ASSERT_TRUE(run(m));
  EXPECT_EQ(step(2).states[0].ISTAT, 6);
  EXPECT_NEAR(step(2).states[0].TSIG / SIGPB, 1.0, 1e-5);
  expect_relative(step(2).TU[0], -(P - st.A * step(2).states[0].TSIG) * st.L / 10.0, 1e-5);
}

TEST_F(TrussRun, BondsSlipInParallel) {
  // Two bond-slip bars of length 2 on the same nodes, pulled by P/2 on the x slip freedom of each
  // end: the ends slip alike, so the bars are not strained and the mean slip s carries
  // P = SLIPA1 tau1 + SLIPA2 tau2. The weak bond (k 100, strength 1, incremental) yields at slip
  // 0.01; the strong one (k 200) stays elastic. SLIPA = 3.14156 Dslip L.
  TrussModel m;
  m.NSTEP = 2;
  m.nodes = {{x_slip_free, 0, 0}, {x_slip_free, 2, 0}};
  ModelTruss weak = bar(1, 1, 2, 1000, 0.5);
  weak.MS = 2;
  weak.Kslip = 100;
  weak.Cmax = 1;
  weak.Dslip = 0.1;
  ModelTruss strong = bar(2, 1, 2, 1000, 0.5);
  strong.MS = 1;
  strong.Kslip = 200;
  strong.Cmax = 1000;
  strong.Dslip = 0.2;
  m.trusses = {weak, strong};
  m.loads = {{1, 4, 0.5}, {2, 4, 0.5}};
  m.curve = {0, 2, 6, 6};
  ASSERT_TRUE(run(m));
  const double SLIPA1 = static_cast<float>(0.1F * 3.14156F * 2.0F);
  const double SLIPA2 = static_cast<float>(0.2F * 3.14156F * 2.0F);
  const double below = 2.0 / (SLIPA1 * 100 + SLIPA2 * 200);
  for (const std::size_t e : {0U, 1U}) expect_relative(step(1).TU[e], below, 1e-5, "elastic bonds");
  expect_relative(step(1).states[0].TSLIP, below, 1e-5, "mean slip");
  const double beyond = (6.0 - SLIPA1 * 1.0) / (SLIPA2 * 200);
  for (const std::size_t e : {0U, 1U}) expect_relative(step(2).TU[e], beyond, 1e-5, "weak bond at its strength");
  EXPECT_FLOAT_EQ(step(2).states[0].TBOND, 1.0F);
  // Its plastic slip is the slip beyond its elastic 0.01.
  expect_relative(step(2).states[0].TSLIPP, beyond - 0.01, 1e-4, "plastic slip");
  EXPECT_NEAR(step(2).states[0].TEPS, 0.0F, 1e-9);
}

TEST_F(TrussRun, PreTensionedStringUnderASmallCentreLoad) {
  // Span 10 of two bars pre-tensioned to N = A STRSI = 100 (E 1e4, A 1): under a centre load of 1
  // the centre sags by P L/(4 N) = 0.025.
  TrussModel m;
  m.NLOPT = 2;
  m.nodes = {{fixed, 0, 0}, {xy_free, 5, 0}, {fixed, 10, 0}};
  ModelTruss left = bar(1, 1, 2, 1.0e4, 1.0);
  left.STRSI = 100.0;
  ModelTruss right = left;
  right.NEL = 2;
  right.I = 2;
  right.J = 3;
  m.trusses = {left, right};
  m.loads = {{2, 2, -1.0}};
  m.curve = {0, 1, 1};
  ASSERT_TRUE(run(m));
  EXPECT_NEAR(step(1).TU[1], -0.025, 0.01 * 0.025);
  EXPECT_NEAR(step(1).TU[0], 0.0, 1e-9);
}

TEST_F(TrussRun, RemovedBarReleasesItsForceInEqualParts) {
  // A bar pre-tensioned by 10 (strain 0.01) and an elastic bar hold node 2 at u1 = -10/2010. The
  // first is removed at step 2 over four iterations: after iteration i node 2 stands at
  // (4 - i)/4 u1, and at 0 after the last.
  TrussModel m;
  m.NSTEP = 2;
  m.NREMIT = 4;
  m.ISCHEME = 0;
  m.nodes = {{fixed, 0, 0}, {x_free, 1, 0}};
  ModelTruss tensioned = bar(1, 1, 2, 1000, 1);
  tensioned.STRSI = 10.0;
  m.trusses = {tensioned, bar(2, 1, 2, 1000, 1)};
  m.activity = {{1, 0, 2, 0}};
  std::vector<std::pair<int, float>> after;  // step and node 2 at the start of each pass of element 1
  s.packages.TELPC = [&after](kolv::Solver& solver, const kolv::ElementCall& call) {
    if (call.element == 1) after.emplace_back(solver.STEPVAR.KSTEP, solver.TU()(1));
    kolv::TELPC(solver, call);
  };
  ASSERT_TRUE(run(m));
  const double u1 = -10.0 / 2010.0;
  expect_relative(step(1).TU[0], u1, 1e-5);
  std::vector<float> removal;
  for (const auto& [k, u] : after) {
    if (k >= 2) removal.push_back(u);
  }
  // The passes of step 2 (the removal iterations 1 to 4, then those under the convergence test)
  // and the extra pass.
  ASSERT_GE(removal.size(), 5U);
  for (int i = 1; i <= 3; ++i) {
    expect_relative(removal[static_cast<std::size_t>(i)], (4 - i) / 4.0 * u1, 1e-5,
                    "after iteration " + std::to_string(i));
  }
  for (std::size_t k = 4; k < removal.size(); ++k) EXPECT_NEAR(removal[k], 0.0, 1e-9) << "pass " << k;
}

// The displacements of the bond-slip model (36 freedoms per truss) with the band in memory and, in
// the fixed-capacity build, on "STIFF.TMP" when its capacity is made too small: the same bits.
// The model has no mechanism: node 2 is held in y (free in y, it could turn about node 3 on truss 2
// while the two slips of truss 1 take up its x), and beside the bond that yields (without a tangent
// after it) a strong elastic bond holds the mean slip.
TEST_F(TrussRun, BandOnDiskGivesTheSameDisplacements) {
  TrussModel m;
  m.NSTEP = 2;
  m.nodes = {{x_slip_free, 0, 0}, {{0, 1, 1, 0, 1}, 2, 0}, {x_free, 4, 1}};
  ModelTruss slip = bar(1, 1, 2, 1000, 0.5);
  slip.MS = 2;
  slip.Kslip = 100;
  slip.Cmax = 1;
  slip.Dslip = 0.1;
  ModelTruss strong = bar(4, 1, 2, 1000, 0.5);
  strong.MS = 1;
  strong.Kslip = 200;
  strong.Cmax = 1000;
  strong.Dslip = 0.2;
  m.trusses = {slip, bar(2, 2, 3, 1000, 0.5), bar(3, 1, 3, 500, 0.5), strong};
  m.loads = {{1, 4, 0.5}, {2, 1, 1.0}, {3, 1, -0.5}};
  m.curve = {0, 2, 6, 6};
  ASSERT_TRUE(run(m));
  const std::vector<float> in_memory = step(2).TU;

  std::istringstream in2;
  std::ostringstream out2;
  kolv::Console console2{in2, out2};
  kolv::Solver second{console2};
  second.packages = s.packages;
  second.capacity.MAXD = 16;  // the band of 4 by 3 needs 12 words beside the 5 of RLOAD in memory, 11 on disk
  printed.clear();
  std::ostringstream err2;
  ASSERT_EQ(kolv::run_solver_program(second, err2), 0) << err2.str() << out2.str();
  EXPECT_EQ(std::filesystem::exists(project.work() / "STIFF.TMP"), kolv::fixed_capacity_build);
  EXPECT_EQ(step(2).TU, in_memory);
}

}  // namespace
