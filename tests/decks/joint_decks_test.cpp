// Joint decks through the whole chain (DkolvQ7, MervaQ7, KolvQ7) against closed forms: a block
// pressed onto a joint whose lower face is fixed, the pressure raised over three steps across two
// segments of the normal curve, for the continuous, the strut-and-shear and the strut joint in
// plane strain and in axisymmetry; the same block pushed sideways beyond slip while a strut holds
// it; the block on a strut joint with nothing holding it sideways, which the solver stops as a
// mechanism; a joint of a linear analysis; and a quadratic block on a thin joint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../solver/result_files.hpp"
#include "chain_fixture.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::FixedCapacitySolver;
using kolv::test::PreprocessorToSolver;
using kolv::test::StressPoint;
using kolv::test::TempProject;

// The block's modulus (Poisson's ratio 0: a uniaxial stress), the joint's thickness after the
// thin-element move, its stiffnesses and its normal curve: points (-0.02, -300), (-0.01, -100),
// (0, 0), (0.01, 20).
constexpr double E = 1.0e6;
constexpr double b = 0.01;
constexpr double kn = 1.0e4;
const char* const curve = "-0.02 -0.01 0.0 0.01 -300.0 -100.0 0.0 20.0";

// The normal strain at which the curve gives the stress sn (the inverse of the curve).
double closure(double sn) {
  if (sn >= -100.0) return sn / 10000.0;
  return -0.01 + (sn + 100.0) / 20000.0;
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// A deck of the chain: mesh cards and the data file's chapters.
struct Deck {
  int KTYPE = 1;
  int NLOPT = 1;
  int quadratic = 0;
  int NSTEP = 3;
  std::vector<std::string> nodes;     // node number, five codes, x, y
  std::vector<std::string> elements;  // NEL I1 I2 I3 I4 M5 M6 M7 M8 MATC THIC DEN
  std::vector<std::string> materials;
  std::vector<std::string> loads;     // node, freedom, curve, magnitude
  std::vector<std::string> table;     // time and one value per curve
  int curves = 1;

  std::string mesh() const {
    std::string t = "Joint deck: mesh\nblock on a joint\n " + std::to_string(nodes.size()) + " " +
                    std::to_string(elements.size()) + " 0 0\nNodes\n NODE  IDX  IDY  IDT  IEX  IEY  X  Y\n";
    for (const std::string& n : nodes) t += n + "\n";
    t += "Continuum elements\n  NEL   I1   I2   I3   I4   M5   M6   M7   M8 MATC   THIC    DEN\n";
    for (const std::string& e : elements) t += e + "\n";
    return t;
  }
  std::string data() const {
    std::string t = "* 1.1\n1\n* 2\nJoint deck\n* 3.1.1  NLOPT NSTEP interval quadratic DEMAX\n" +
                    std::to_string(NLOPT) + " " + std::to_string(NSTEP) + " 1 " + std::to_string(quadratic) +
                    " 0.001\n* 3.1.2  NSUBMAX - NITER scheme TOL\n10 1 40 -1 1.0E-6\n0 0\n* 4.1\n" +
                    std::to_string(nodes.size()) + "\n* 5.1\n" + std::to_string(elements.size()) + "\n* 5.2.1\n" +
                    std::to_string(KTYPE) + " 0 0\n0\n";
    for (const std::string& m : materials) t += m + "\n";
    t += "* 5.5.1\n0\n* 6.1\n0\n* 7.1\n0\n* 8.1\n0\n* 9.1\n0 0.0 0.0\n* 10.1\n" + std::to_string(loads.size()) + "\n";
    for (const std::string& l : loads) t += l + "\n";
    t += std::to_string(curves) + " " + std::to_string(table.size()) + "\n";
    for (const std::string& r : table) t += r + "\n";
    t += "* 10.5.1\n0\n* 10.6.1\n0\n* 10.7.1\n" + std::to_string(NSTEP) + "\n";
    for (int k = 1; k <= NSTEP; ++k) t += std::to_string(k) + " ";
    return t + "\n";
  }
};

// Materials: 1 the block (model 1), 2 the joint of code `code` (model 5) with its thickness value,
// and for a code other than 0 its cohesion and friction angle and its curve.
std::vector<std::string> block_and_joint(int code, const std::string& joint_value, const std::string& c_phi = "0.0 0.0") {
  std::vector<std::string> m = {"2", "1 1 0.0 0", number(E) + " 0.0 0.0", "2 5 0.0 0",
                                std::to_string(code) + " " + number(kn) + " 1.0E3 " + joint_value};
  if (code != 0) m.insert(m.end(), {c_phi, curve});
  return m;
}

// A block of height 1.0 on a joint drawn 0.1 thick (made 0.01 thick by the preprocessor) whose
// bottom nodes 1 and 2 are fixed; the block 4-3-5-6 on top, from x0 to x0 + 1, its left side held
// in x (a uniaxial stress with Poisson's ratio 0).
Deck block_on_a_joint(int code, int KTYPE, double x0) {
  Deck d;
  d.KTYPE = KTYPE;
  const auto node = [&](int n, const char* codes, double x, double y) {
    d.nodes.push_back(std::to_string(n) + " " + codes + " " + number(x0 + x) + " " + number(y));
  };
  node(1, "1 1 1 1 1", 0.0, 0.0);
  node(2, "1 1 1 1 1", 1.0, 0.0);
  node(3, "0 0 1 1 1", 1.0, 0.1);
  node(4, "1 0 1 1 1", 0.0, 0.1);
  node(5, "0 0 1 1 1", 1.0, 1.1);
  node(6, "1 0 1 1 1", 0.0, 1.1);
  d.elements = {"1 1 2 3 4 0 0 0 0 2 1.0 -1.0", "2 4 3 5 6 0 0 0 0 1 1.0 0.0"};
  d.materials = block_and_joint(code, "0.01");
  return d;
}

// The pressure on the block's top in the three steps, across two segments of the curve.
const std::vector<double> pressures = {50.0, 150.0, 250.0};

// The nodal loads of a unit pressure on the top edge from x0 to x0 + 1 (nodes 6 and 5): half each
// in plane strain; in axisymmetry (per radian) L (2 r6 + r5)/6 and L (r6 + 2 r5)/6.
void top_pressure(Deck& d, double x0) {
  const double r6 = x0;
  const double r5 = x0 + 1.0;
  const bool axisymmetric = d.KTYPE == 0;
  d.loads = {"6 2 1 " + number(axisymmetric ? -(2 * r6 + r5) / 6.0 : -0.5),
             "5 2 1 " + number(axisymmetric ? -(r6 + 2 * r5) / 6.0 : -0.5)};
  d.table = {"0.0 0.0", "1.0 50.0", "2.0 150.0", "3.0 250.0", "4.0 250.0"};
}

class JointDecks : public PreprocessorToSolver {
 protected:
  void run(const Deck& d) {
    TempProject::write(project.project() / "model.msh", d.mesh());
    TempProject::write(project.project() / "model.dat", d.data());
    prepare();
    solve();
  }
  std::vector<kolv::test::StressStep> stresses(const char* file = "CONTSS.DAT") {
    return kolv::test::read_stress_file(project.project() / file);
  }
  std::vector<kolv::test::DisplacementStep> displacements() {
    return kolv::test::read_displacement_file(project.project() / "DISPLT.DAT");
  }
};

struct PressedCase {
  const char* name;
  int code;
  int KTYPE;
};

void PrintTo(const PressedCase& c, std::ostream* os) { *os << c.name; }

class PressedJoint : public JointDecks, public ::testing::WithParamInterface<PressedCase> {};

TEST_P(PressedJoint, FollowsTheNormalCurveAcrossItsSegments) {
  const PressedCase& c = GetParam();
  const bool axisymmetric = c.KTYPE == 0;
  const double x0 = axisymmetric ? 1.0 : 0.0;
  Deck d = block_on_a_joint(c.code, c.KTYPE, x0);
  top_pressure(d, x0);
  ASSERT_NO_FATAL_FAILURE(run(d));

  const auto steps = stresses();
  const auto corners = stresses("CONTSSN.DAT");
  const auto moved = displacements();
  ASSERT_EQ(steps.size(), 3U);
  ASSERT_EQ(moved.size(), 3U);
  // The block of height 1.1 - b: the joint closes by b N^-1(-p), the block shortens by p h / E. The
  // two-strut joints in axisymmetry put their struts at other radii than the loads: the block bends
  // a little, and only their mean normal stress is exact.
  const double h = 1.1 - b;
  const bool exact_closure = !(axisymmetric && c.code != 1);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const double p = pressures[k];
    const double u = closure(-p);
    const auto& joint = steps[k].elements.at(0);
    ASSERT_EQ(joint.points.size(), 4U);
    for (std::size_t i = 0; i < 4; ++i) {
      const StressPoint& q = joint.points[i];
      // The continuous joint holds its points (1, 1) and (2, 1) (printed first and third).
      if (c.code == 1 && i % 2 == 1) {
        EXPECT_EQ(q.stress[1], 0.0);
        continue;
      }
      EXPECT_NEAR(q.stress[1], -p, 1e-3 * p) << "point " << i + 1;
      if (exact_closure) {
        EXPECT_NEAR(q.strain[1], u, 1e-3 * std::fabs(u)) << "point " << i + 1;
      }
      EXPECT_EQ(q.stress[0], 0.0);
      EXPECT_NEAR(q.stress[2], 0.0, 1e-6 * p);
      EXPECT_EQ(q.safety, c.code == 1 ? 10.0 : 0.0);
    }
    if (c.code != 1) {
      for (const StressPoint& q : corners[k].elements.at(0).points) EXPECT_NEAR(q.stress[1], -p, 1e-3 * p);
    }
    if (!exact_closure) continue;
    for (const StressPoint& q : steps[k].elements.at(1).points) EXPECT_NEAR(q.stress[1], -p, 1e-3 * p);
    for (const int n : {3, 4}) EXPECT_NEAR(moved[k].nodes[n - 1][1], b * u, 1e-4 * b * std::fabs(u)) << n;
    const double top = b * u - p * h / E;
    for (const int n : {5, 6}) EXPECT_NEAR(moved[k].nodes[n - 1][1], top, 1e-4 * std::fabs(top)) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Joints, PressedJoint,
    ::testing::Values(PressedCase{"ContinuousPlaneStrain", 1, 1}, PressedCase{"StrutAndShearPlaneStrain", 2, 1},
                      PressedCase{"StrutPlaneStrain", 3, 1}, PressedCase{"ContinuousAxisymmetric", 1, 0},
                      PressedCase{"StrutAndShearAxisymmetric", 2, 0}, PressedCase{"StrutAxisymmetric", 3, 0}),
    [](const ::testing::TestParamInfo<PressedCase>& info) { return std::string(info.param.name); });

TEST_F(JointDecks, PushedSidewaysEveryJointPointSlipsAtItsMohrCoulombLimit) {
  // A continuous joint of cohesion 5 and friction angle 30 degrees, drawn 0.01 thick, under a
  // pressure of 150 (step 1), then pushed at its top left node by 120 (step 2), more than its
  // strength c + p tan(phi) = 91.6 over its unit length. A horizontal strut (a strut joint of a
  // straight curve: 1000 per unit strain) holds its top right node against fixed nodes.
  Deck d;
  d.NSTEP = 2;
  d.nodes = {"1 1 1 1 1 1 0.0 0.0",  "2 1 1 1 1 1 1.0 0.0",  "3 0 0 1 1 1 1.0 0.01", "4 0 0 1 1 1 0.0 0.01",
             "5 0 0 1 1 1 1.0 1.01", "6 0 0 1 1 1 0.0 1.01", "7 1 1 1 1 1 1.0 0.6",  "8 1 1 1 1 1 1.1 0.01",
             "9 1 1 1 1 1 1.1 0.6"};
  // The holder: local nodes 7, 3, 8, 9; its strut 1 runs from node 8 to node 3, strut 2 between
  // fixed nodes.
  d.elements = {"1 1 2 3 4 0 0 0 0 2 1.0 -1.0", "2 4 3 5 6 0 0 0 0 1 1.0 0.0", "3 7 3 8 9 0 0 0 0 3 1.0 -1.0"};
  d.materials = block_and_joint(1, "0.01", "5.0 30.0");
  d.materials[0] = "3";
  d.materials.insert(d.materials.end(), {"3 5 0.0 0", "3 1.0E3 0.0 -0.1", "0.0 0.0",
                                         "-0.2 -0.1 0.1 0.2 -200.0 -100.0 100.0 200.0"});
  d.loads = {"6 2 1 -0.5", "5 2 1 -0.5", "4 1 2 1.0"};
  d.curves = 2;
  d.table = {"0.0 0.0 0.0", "1.0 150.0 0.0", "2.0 150.0 120.0", "3.0 150.0 120.0"};
  ASSERT_NO_FATAL_FAILURE(run(d));

  const auto steps = stresses();
  ASSERT_EQ(steps.size(), 2U);
  // tan(phi) of the angle as the preprocessor converts it.
  const double tan_phi = std::tan(static_cast<double>(30.0F * 3.1416F / 180.0F));
  const double c = 5.0;
  const double p = 150.0;
  const auto& joint = steps[1].elements.at(0);
  double mean_tau = 0.0;
  double mean_sn = 0.0;
  for (const std::size_t i : {0U, 2U}) {
    const StressPoint& q = joint.points.at(i);
    SCOPED_TRACE("point " + std::to_string(i + 1));
    EXPECT_EQ(q.flag, 1.0);
    EXPECT_LT(q.stress[1], 0.0);
    EXPECT_NEAR(q.stress[2], c - tan_phi * q.stress[1], 1e-3 * q.stress[2]);
    EXPECT_EQ(q.safety, 1.0);
    mean_tau += q.stress[2] / 2.0;
    mean_sn += q.stress[1] / 2.0;
  }
  EXPECT_NEAR(mean_sn, -p, 1e-3 * p);
  EXPECT_NEAR(mean_tau, c + p * tan_phi, 1e-3 * (c + p * tan_phi));
  // Step 1 had no shear: the joint stuck, every factor of safety 10.
  for (const std::size_t i : {0U, 2U}) {
    EXPECT_EQ(steps[0].elements.at(0).points.at(i).flag, 0.0);
    EXPECT_EQ(steps[0].elements.at(0).points.at(i).safety, 10.0);
  }
  // The holder takes the rest of the push: its mean normal stress is half that of its one loaded
  // strut, whose weight is half the holder's side 7-3 of length 0.59.
  const double holder = -steps[1].elements.at(2).points.at(0).stress[1] * 0.59;
  EXPECT_NEAR(holder, 120.0 - (c + p * tan_phi), 1e-3 * 120.0);
}

// The block on a strut joint (normal stiffness only) with its left side not held in x: nothing
// holds the block sideways. The solver stops at its first solution, naming the x displacement of
// the block node whose x equation comes last (the x equations of all four block nodes together
// make the floating mode, so the pivot of the last of them vanishes); the fixed-capacity solver
// stops with the same message (the case of FixedCapacitySolver below).
Deck block_without_lateral_support() {
  Deck d = block_on_a_joint(3, 1, 0.0);
  d.nodes[3] = "4 0 0 1 1 1 0.0 0.1";
  d.nodes[5] = "6 0 0 1 1 1 0.0 1.1";
  top_pressure(d, 0.0);
  return d;
}

TEST_F(JointDecks, BlockOnAStrutJointWithoutLateralSupportIsAMechanism) {
  const Deck d = block_without_lateral_support();
  TempProject::write(project.project() / "model.msh", d.mesh());
  TempProject::write(project.project() / "model.dat", d.data());
  ASSERT_NO_FATAL_FAILURE(prepare());
  ASSERT_NO_FATAL_FAILURE(solve(" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR"));

  // The block node of the highest internal number, from the solver input's renumbering list.
  const kolv::test::SolverInput input = solver_input();
  const auto internal = [&input](int n) {
    return input.renumbering.empty() ? n : input.renumbering.at(static_cast<std::size_t>(n - 1));
  };
  int last = 3;
  for (const int n : {4, 5, 6}) {
    if (internal(n) > internal(last)) last = n;
  }
  const std::string message = TempProject::read(project.work() / "MESSAGE.INP");
  EXPECT_NE(message.find(" CONNECTION): NO STIFFNESS FOR THE X DISPLACEMENT"), std::string::npos) << message;
  EXPECT_NE(message.find(" OF NODE " + std::to_string(last) + " AT LOAD STEP 1, ITERATION 1"), std::string::npos)
      << message;
  // No step has ended: no displacements were written.
  EXPECT_TRUE(displacements().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Joints, FixedCapacitySolver,
    ::testing::Values(kolv::test::FixedCapacityCase{
        "MechanismOfABlockWithoutLateralSupport",
        [](PreprocessorToSolver& chain) {
          const Deck d = block_without_lateral_support();
          TempProject::write(chain.project.project() / "model.msh", d.mesh());
          TempProject::write(chain.project.project() / "model.dat", d.data());
          chain.prepare();
        },
        1,
        [](const kolv::test::SolverRuns& runs) {
          EXPECT_NE(runs.files.at("MESSAGE.INP").find(" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR"),
                    std::string::npos)
              << runs.files.at("MESSAGE.INP");
        }}),
    kolv::test::fixed_capacity_case_name);

TEST_F(JointDecks, JointOfALinearAnalysisTakesItsNormalStiffness) {
  // NLOPT 0: the joint (code 1, with its curve) is linear: stress -p at strain -p/kn.
  Deck d = block_on_a_joint(1, 1, 0.0);
  d.NLOPT = 0;
  d.NSTEP = 1;
  d.loads = {"6 2 1 -50.0", "5 2 1 -50.0"};
  d.table = {"0.0 0.0", "1.0 1.0", "2.0 1.0"};
  ASSERT_NO_FATAL_FAILURE(run(d));
  const double p = 100.0;
  const double u = -p / kn;
  const auto steps = stresses();
  ASSERT_EQ(steps.size(), 1U);
  for (const std::size_t i : {0U, 2U}) {
    EXPECT_NEAR(steps[0].elements.at(0).points.at(i).stress[1], -p, 1e-3 * p);
    EXPECT_NEAR(steps[0].elements.at(0).points.at(i).strain[1], u, 1e-3 * std::fabs(u));
  }
  const auto moved = displacements();
  const double top = b * u - p * (1.1 - b) / E;
  for (const int n : {5, 6}) EXPECT_NEAR(moved.at(0).nodes[n - 1][1], top, 1e-4 * std::fabs(top)) << n;
}

TEST_F(JointDecks, QuadraticBlockOnAThinJointKeepsItsMidSideNodesOnItsSides) {
  // The block of eight nodes (mid-side nodes 7 to 10 made by the preprocessor on the sides 4-3,
  // 3-5, 5-6 and 6-4) on the thin joint of code 0, a linear analysis, the block free in x (the
  // joint's shear holds it), the pressure 100 on the top side as its consistent loads L/6, 2L/3,
  // L/6 on nodes 6, 9 and 5. The model is symmetric: the joint carries half the load at each of its
  // top corners and closes uniformly by b p/kn. The block, held at its corners only, is not
  // uniformly stressed; its results are those of the same block on the joint drawn thin.
  const double p = 100.0;
  const auto quadratic_block = [p](double drawn_top) {
    Deck d = block_on_a_joint(0, 1, 0.0);
    d.NLOPT = 0;
    d.NSTEP = 1;
    d.quadratic = 1;
    d.nodes[2] = "3 0 0 1 1 1 1.0 " + number(drawn_top);
    d.nodes[3] = "4 0 0 1 1 1 0.0 " + number(drawn_top);
    d.nodes[5] = "6 0 0 1 1 1 0.0 1.1";
    d.loads = {"6 2 1 " + number(-p / 6.0), "5 2 1 " + number(-p / 6.0), "9 2 1 " + number(-2.0 * p / 3.0)};
    d.table = {"0.0 0.0", "1.0 1.0", "2.0 1.0"};
    return d;
  };
  ASSERT_NO_FATAL_FAILURE(run(quadratic_block(0.01)));
  const auto drawn_thin = stresses();
  const auto drawn_thin_moves = displacements();
  ASSERT_NO_FATAL_FAILURE(run(quadratic_block(0.1)));
  const auto steps = stresses();
  const auto moved = displacements();
  ASSERT_EQ(steps.size(), 1U);
  ASSERT_EQ(moved.size(), 1U);
  const double joint = -b * p / kn;
  for (const int n : {3, 4}) EXPECT_NEAR(moved[0].nodes[n - 1][1], joint, 1e-4 * std::fabs(joint)) << n;
  for (const std::size_t i : {0U, 2U}) EXPECT_NEAR(steps[0].elements.at(0).points.at(i).stress[1], -p, 1e-3 * p);
  ASSERT_EQ(moved[0].nodes.size(), drawn_thin_moves.at(0).nodes.size());
  for (std::size_t n = 0; n < moved[0].nodes.size(); ++n) {
    for (std::size_t k = 0; k < 2; ++k) {
      const double v = drawn_thin_moves[0].nodes[n][k];
      EXPECT_NEAR(moved[0].nodes[n][k], v, 1e-4 * std::fabs(joint) + 1e-4 * std::fabs(v)) << n + 1;
    }
  }
  const auto& block = steps[0].elements.at(1).points;
  ASSERT_EQ(block.size(), drawn_thin.at(0).elements.at(1).points.size());
  for (std::size_t i = 0; i < block.size(); ++i) {
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(block[i].stress[k], drawn_thin[0].elements[1].points[i].stress[k], 1e-3 * p) << i << k;
    }
  }
}

}  // namespace

#endif
