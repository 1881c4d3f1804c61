// The joint kernel JELEM: the reordering between the record's and the local order for the four
// node-order codes, a rectangular joint's stiffness and forces by hand (Gauss and closed rules,
// plane strain, plane stress, axisymmetry, a single material point), the same joint described with
// another node-order code, the two-strut joints on the same rectangle, and the stop on a side
// without length.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../../control/solver_test_support.hpp"
#include "kolv/errors.hpp"
#include "solver/joint_element.hpp"
#include "solver/joint_laws.hpp"
#include "solver/material_point.hpp"

namespace {

namespace word = kolv::point_word;
using kolv::ElementMatrix;
using kolv::ElementVector;
using Positions = std::array<int, 8>;

// Entry k of a table: the new position of old entry k.
const std::array<Positions, 4> record_to_local = {
    {{1, 5, 2, 6, 3, 7, 4, 8}, {4, 8, 1, 5, 2, 6, 3, 7}, {3, 7, 4, 8, 1, 5, 2, 6}, {2, 6, 3, 7, 4, 8, 1, 5}}};
const std::array<Positions, 4> local_to_record = {
    {{1, 3, 5, 7, 2, 4, 6, 8}, {3, 5, 7, 1, 4, 6, 8, 2}, {5, 7, 1, 3, 6, 8, 2, 4}, {7, 1, 3, 5, 8, 2, 4, 6}}};

TEST(JointReordering, PositionTablesOfTheFourNodeOrderCodesAndTheirRoundTrip) {
  for (int noc = 1; noc <= 4; ++noc) {
    SCOPED_TRACE(noc);
    const auto n = static_cast<std::size_t>(noc - 1);
    std::array<double, 8> A = {1, 2, 3, 4, 5, 6, 7, 8};
    kolv::JREFORM(A, noc, 2);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(A[static_cast<std::size_t>(record_to_local[n][k] - 1)], k + 1.0);
    kolv::JREFORM(A, noc, 0);
    EXPECT_EQ(A, (std::array<double, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    kolv::JREFORM(A, noc, 0);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(A[static_cast<std::size_t>(local_to_record[n][k] - 1)], k + 1.0);

    // MODE 1: rows and columns of the 8 by 8 block (leading extent 16) from local to record order.
    ElementMatrix S;
    for (int i = 1; i <= 16; ++i) {
      for (int j = 1; j <= 16; ++j) S(i, j) = 100.0 * i + j;
    }
    const ElementMatrix before = S;
    kolv::JREFORM(S.v, noc, 1);
    for (int i = 1; i <= 8; ++i) {
      for (int j = 1; j <= 8; ++j) {
        EXPECT_EQ(S(local_to_record[n][static_cast<std::size_t>(i - 1)], local_to_record[n][static_cast<std::size_t>(j - 1)]),
                  before(i, j));
      }
    }
    EXPECT_EQ(S(9, 3), before(9, 3));  // outside the block nothing moves
    EXPECT_EQ(S(12, 14), before(12, 14));
  }
  std::array<double, 8> A = {1, 2, 3, 4, 5, 6, 7, 8};
  kolv::JREFORM(A, 1, 3);
  kolv::JREFORM(A, 5, 2);
  EXPECT_EQ(A, (std::array<double, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(JointVectors, UnitVectorAndLength) {
  std::array<double, 3> V{};
  kolv::JVECT2D(V, 1.0, 1.0, 4.0, 5.0);
  EXPECT_EQ(V, (std::array<double, 3>{0.6, 0.8, 5.0}));
}

// A joint of material 1 (kn 1000, ks 100, thickness b) in the record buffer, with its corners.
class JointKernel : public kolv::solver_test::SolverTest {
 protected:
  JointKernel() {
    s.ERROR_TMP.open("ERROR.TMP");
    s.CONTROL.KTYPE = 1;
    s.CONTROL.NLOPT = 1;
    kolv::SELINT(s.INTRULE, 0, 0);
    s.STEPVAR.HVAL = {1.0F, 1.0F};
    s.STEPVAR.HVALO = {1.0F, 1.0F};
    s.STEPVAR.KFORM = 0;
    material(0.0F);
  }
  void material(float code) {
    s.MATTAB.CMAT[1] = {code, kn, ks, static_cast<float>(b), 0.0F, 10.0F, static_cast<float>(std::atan(0.5)), 0, 0, 0, 0};
    s.MATTAB.JCUR[1] = {-0.02F, -0.01F, 0.0F, 0.01F, -20.0F, -10.0F, 0.0F, 10.0F};
  }
  // Corners 1 to 4 of the record, its node-order code, IPT and NGP.
  void joint(const std::array<std::array<float, 2>, 4>& corners, int noc, int IPT = 2, int NGP = 2,
             float THICK = 1.0F) {
    kolv::ContinuumRecord& r = s.ELREC.continuum;
    r = {};
    r.NEL = 6;
    r.NNODE = 4;
    r.NODES = {1, 2, 3, 4, 0, 0, 0, 0};
    r.IMAT = 1;
    r.IPT = IPT;
    r.NGP = NGP;
    r.THICK = THICK;
    r.JCODE = -static_cast<float>(noc);
    for (std::size_t k = 0; k < 4; ++k) {
      r.XY[2 * k] = corners[k][0];
      r.XY[2 * k + 1] = corners[k][1];
    }
  }
  // A rectangle L long (along x), b thick, its face 1-2 at the bottom.
  void rectangle(int IPT = 2, int NGP = 2, float THICK = 1.0F, float x0 = 0.0F) {
    const auto t = static_cast<float>(b);
    joint({{{x0, 0.0F}, {x0 + L, 0.0F}, {x0 + L, t}, {x0, t}}}, 1, IPT, NGP, THICK);
  }
  void run(const kolv::ElementIncrements& U = {}) {
    S = {};
    F = {};
    kolv::JELEM(s, s.STEPVAR, s.ELREC.continuum, state, U, S, F);
  }
  const float kn = 1000.0F;
  const float ks = 100.0F;
  const double b = 0.05;  // held in single precision in the material row and the coordinates
  const float L = 2.0F;
  kolv::CSTATE state;
  ElementMatrix S;
  ElementVector F{};
};

// Record degrees of freedom: x of corner k is 2k-1, y is 2k.
int x_of(int corner) { return 2 * corner - 1; }
int y_of(int corner) { return 2 * corner; }

TEST_F(JointKernel, RectangleUnderTheGaussRuleSharesAThirdAndASixthOfKnLOverB) {
  rectangle();
  run();
  const double normal = kn * L / b;
  const double shear = ks * L / b;
  // The rule's points and weights are held in single precision.
  const double tolerance = 1e-6 * normal;
  // Face 1-2 against face 4-3: node 1 faces node 4, node 2 faces node 3.
  const std::vector<std::array<double, 3>> pairs = {
      {1, 1, 1.0 / 3.0}, {1, 2, 1.0 / 6.0}, {1, 3, -1.0 / 6.0}, {1, 4, -1.0 / 3.0},
      {2, 2, 1.0 / 3.0}, {3, 3, 1.0 / 3.0}, {3, 4, 1.0 / 6.0},  {2, 4, -1.0 / 6.0}};
  for (const auto& [i, j, share] : pairs) {
    SCOPED_TRACE(std::to_string(i) + "-" + std::to_string(j));
    const int a = static_cast<int>(i);
    const int c = static_cast<int>(j);
    EXPECT_NEAR(S(y_of(a), y_of(c)), share * normal, tolerance);
    EXPECT_NEAR(S(y_of(c), y_of(a)), share * normal, tolerance);
    EXPECT_NEAR(S(x_of(a), x_of(c)), share * shear, tolerance);
    EXPECT_NEAR(S(x_of(a), y_of(c)), 0.0, tolerance);
  }
  for (int i = 9; i <= 16; ++i) EXPECT_EQ(S(i, i), 0.0);
}

// An edge load of a joint: a pressure p on its face 4-3 (edge 3 of the record) takes p L/2 off the
// y forces of corners 3 and 4, whatever the node-order code; in a model with mid-side nodes the
// joint, which has none, still has two-node edges.
TEST_F(JointKernel, EdgeLoadsComeOffTheForcesOfTheRecordsCorners) {
  const float p = 3.0F;
  s.EDGELD.NUMEST = 1;
  s.EDGELD.rows = {{6, 3, 0, 0, p, 0, 0, 0}};
  for (const int IQUAD : {0, 1}) {
    for (const int noc : {1, 2}) {
      SCOPED_TRACE("IQUAD " + std::to_string(IQUAD) + ", code " + std::to_string(noc));
      s.INTRULE.IQUAD = IQUAD;
      const auto t = static_cast<float>(b);
      joint({{{0.0F, 0.0F}, {L, 0.0F}, {L, t}, {0.0F, t}}}, noc);
      s.ELREC.continuum.IEDGE = 1.0F;
      run();
      for (int k = 1; k <= 16; ++k) {
        const bool loaded = k == y_of(3) || k == y_of(4);
        EXPECT_NEAR(F[static_cast<std::size_t>(k - 1)], loaded ? p * L / 2.0 : 0.0, 1e-9) << "entry " << k;
      }
    }
  }
}

TEST_F(JointKernel, ClosedTwoPointRuleLumpsHalfOfKnLOverBOnEachNode) {
  kolv::SELINT(s.INTRULE, 1, 0);
  rectangle();
  run();
  const double normal = kn * L / b;
  EXPECT_NEAR(S(y_of(1), y_of(1)), normal / 2.0, 1e-6 * normal);
  EXPECT_NEAR(S(y_of(1), y_of(4)), -normal / 2.0, 1e-6 * normal);
  EXPECT_NEAR(S(y_of(1), y_of(2)), 0.0, 1e-6 * normal);
  EXPECT_NEAR(S(y_of(1), y_of(3)), 0.0, 1e-6 * normal);
}

TEST_F(JointKernel, PlaneStrainTakesThicknessOnePlaneStressTheElementsThickness) {
  rectangle(2, 2, 5.0F);
  run();
  EXPECT_NEAR(S(y_of(1), y_of(1)), kn * L / b / 3.0, 1e-2);
  EXPECT_EQ(s.ELREC.continuum.THICK, 5.0F);  // the record stays as read
  s.CONTROL.KTYPE = 2;
  rectangle(2, 2, 5.0F);
  run();
  EXPECT_NEAR(S(y_of(1), y_of(1)), 5.0 * kn * L / b / 3.0, 5e-2);
}

TEST_F(JointKernel, AxisymmetricWeightsTakeTheRadiusOfEachPoint) {
  // From radius 1 (node 1) to radius 3 (node 2): the integral of N1 N1 r over the side is
  // (L/2)(r1/2 + r2/6) = 1, of N1 N2 r is (L/2)(r1 + r2)/6 = 2/3, of N2 N2 r is (L/2)(r1/6 + r2/2) = 5/3.
  s.CONTROL.KTYPE = 0;
  rectangle(2, 2, 1.0F, 1.0F);
  run();
  const double k = kn / b;
  EXPECT_NEAR(S(y_of(1), y_of(1)), k * 1.0, 1e-6 * k);
  EXPECT_NEAR(S(y_of(1), y_of(2)), k * 2.0 / 3.0, 1e-6 * k);
  EXPECT_NEAR(S(y_of(2), y_of(2)), k * 5.0 / 3.0, 1e-6 * k);
}

TEST_F(JointKernel, FacesMovingApartOpenTheJointWithPositiveStrainAndStress) {
  // Face 1-2 moves 0.001 down, away from face 4-3: normal strain 0.001/b, stress kn times it; the
  // internal forces pull the faces together, kn (0.001/b) L/2 on each node.
  rectangle();
  kolv::ElementIncrements U{};
  U[1] = U[3] = -0.001F;
  run(U);
  const double strain = 0.001 / b;
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(state.point(i, 1)[word::SYY], kn * strain, 1e-3);
    EXPECT_NEAR(state.point_strain(i, 1)[1], strain, 1e-7);
    EXPECT_EQ(state.point(i, 1)[word::SXY], 0.0F);
  }
  const double force = kn * strain * L / 2.0;
  EXPECT_NEAR(F[1], -force, 1e-3);
  EXPECT_NEAR(F[3], -force, 1e-3);
  EXPECT_NEAR(F[5], force, 1e-3);
  EXPECT_NEAR(F[7], force, 1e-3);
  EXPECT_NEAR(F[0], 0.0, 1e-9);
}

TEST_F(JointKernel, SingleMaterialPointRunsTheLawOnceAtTheCentre) {
  // IPT 1 with NGP 2: node 1 opens by 0.001, node 2 not; the strain at the centre is half that of
  // node 1 and both integration points use point (1, 1); point (2, 1) stays empty.
  rectangle(1, 2);
  kolv::ElementIncrements U{};
  U[1] = -0.001F;
  run(U);
  const double strain = 0.0005 / b;
  EXPECT_NEAR(state.point_strain(1, 1)[1], strain, 1e-7);
  EXPECT_EQ(state.point(2, 1)[word::SYY], 0.0F);
  EXPECT_EQ(state.point_strain(2, 1)[1], 0.0F);
  const double sigma = static_cast<double>(state.point(1, 1)[word::SYY]);
  EXPECT_NEAR(sigma, kn * strain, 1e-3);
  // A uniform stress over the side: L/2 of it on each node of each face.
  EXPECT_NEAR(F[1], -sigma * L / 2.0, 1e-6);
  EXPECT_NEAR(F[3], -sigma * L / 2.0, 1e-6);
}

TEST_F(JointKernel, NoStiffnessWhileKFORMIsNotZeroButForces) {
  rectangle();
  s.STEPVAR.KFORM = 1;
  kolv::ElementIncrements U{};
  U[1] = -0.001F;
  run(U);
  for (double v : S.v) EXPECT_EQ(v, 0.0);
  EXPECT_LT(F[1], 0.0);
}

TEST_F(JointKernel, NodeOrderCodeTwoAssemblesTheSameAsTheJointRenumberedWithCodeOne) {
  // A skewed joint P1 P2 P3 P4 with code 1, and the same joint recorded from P4 on (record corners
  // P4 P1 P2 P3) with code 2, so that P1 is again its local node 1; the same increments.
  material(1.0F);
  const std::array<std::array<float, 2>, 4> P = {{{0.0F, 0.0F}, {2.0F, 0.5F}, {1.9F, 0.56F}, {-0.1F, 0.06F}}};
  const std::array<std::array<float, 2>, 4> motion = {{{0.0002F, -0.0004F}, {-0.0001F, -0.0003F}, {0.0F, 0.0F},
                                                       {0.00005F, 0.0001F}}};
  joint(P, 1);
  kolv::ElementIncrements U1{};
  for (std::size_t k = 0; k < 4; ++k) {
    U1[2 * k] = motion[k][0];
    U1[2 * k + 1] = motion[k][1];
  }
  run(U1);
  const ElementMatrix S1 = S;
  const ElementVector F1 = F;
  const kolv::CSTATE state1 = state;

  // Point Pk (k from 0) is record corner (k + 1) mod 4 + 1 of the second description.
  const auto corner = [](std::size_t k) { return (k + 1) % 4; };
  std::array<std::array<float, 2>, 4> Q{};
  kolv::ElementIncrements U2{};
  for (std::size_t k = 0; k < 4; ++k) {
    Q[corner(k)] = P[k];
    U2[2 * corner(k)] = motion[k][0];
    U2[2 * corner(k) + 1] = motion[k][1];
  }
  state = {};
  joint(Q, 2);
  run(U2);
  for (std::size_t k = 0; k < 4; ++k) {
    for (std::size_t a = 0; a < 2; ++a) {
      const std::size_t i1 = 2 * k + a;
      const std::size_t i2 = 2 * corner(k) + a;
      EXPECT_NEAR(F[i2], F1[i1], 1e-9 * (1.0 + std::fabs(F1[i1]))) << k << a;
      for (std::size_t l = 0; l < 4; ++l) {
        for (std::size_t c = 0; c < 2; ++c) {
          const int j1 = static_cast<int>(2 * l + c) + 1;
          const int j2 = static_cast<int>(2 * corner(l) + c) + 1;
          EXPECT_NEAR(S(static_cast<int>(i2) + 1, j2), S1(static_cast<int>(i1) + 1, j1), 1e-9 * kn * L / b);
        }
      }
    }
  }
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(state.point(i, 1)[word::SYY], state1.point(i, 1)[word::SYY]);
}

TEST_F(JointKernel, SideWithoutLengthStopsTheRun) {
  joint({{{1.0F, 0.0F}, {1.0F, 0.0F}, {1.0F, 0.1F}, {0.0F, 0.1F}}}, 1);
  EXPECT_THROW(run(), kolv::StopError);
  EXPECT_EQ(status(), 1);
  const auto lines = kolv::test::lines_of(message_file());
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[1].substr(0, 42), "  ZERO JACOBIAN DETERMINANT FOR ELEMENT  6");
  EXPECT_EQ(lines[2].substr(0, 18), "  DETERMINANT =  0");
}

// The two-strut joints on the rectangle: strut 1 along its side 2-3, strut 2 along side 1-4, both
// vertical (directions (0, -1) from the top face to the bottom face).
TEST_F(JointKernel, VerticalOpeningStrainsBothStrutsAndSlidingNoStrutOfTheStrutJoint) {
  for (const float code : {2.0F, 3.0F}) {
    SCOPED_TRACE(code);
    material(code);
    s.CONTROL.NLOPT = 0;  // linear laws: kn and ks
    rectangle();
    // Face 1-2 moves 0.001 down: both struts strained 0.001/b, in normal only.
    kolv::ElementIncrements U{};
    U[1] = U[3] = -0.001F;
    state = {};
    run(U);
    const auto strain = state.point_strain(1, 1);
    const double opening = 0.001 / b;
    const auto point = state.point(1, 1);
    if (code == 3.0F) {
      EXPECT_NEAR(strain[0], opening, 1e-7);
      EXPECT_NEAR(strain[1], opening, 1e-7);
      EXPECT_NEAR(point[kolv::joint_word::AVN], kn * opening, 1e-3);
    } else {
      EXPECT_NEAR(strain[0], 0.0, 1e-12);
      EXPECT_NEAR(strain[1], opening, 1e-7);
      EXPECT_NEAR(strain[2], 0.0, 1e-12);
      EXPECT_NEAR(strain[3], opening, 1e-7);
      EXPECT_NEAR(point[kolv::joint_word::AVN], kn * opening, 1e-3);
      EXPECT_NEAR(point[kolv::joint_word::AVT], 0.0, 1e-6);
    }
    // The strut joint's normal stiffness lumps kn L/(2b) on each end node.
    EXPECT_NEAR(S(y_of(1), y_of(1)), kn * L / b / 2.0, 1e-2);
    EXPECT_NEAR(S(y_of(1), y_of(2)), 0.0, 1e-9);
    EXPECT_NEAR(S(y_of(2), y_of(3)), -kn * L / b / 2.0, 1e-2);

    // Face 1-2 slides 0.001 along +x: no strut is lengthened; the strut-and-shear joint takes pure
    // shear, -0.001/b (the same sign as the continuous joint's shear strain t . d / b with
    // t = (-1, 0)), with its mean tangential stress ks times it.
    U = {};
    U[0] = U[2] = 0.001F;
    state = {};
    run(U);
    if (code == 3.0F) {
      EXPECT_NEAR(strain[0], 0.0, 1e-12);
      EXPECT_NEAR(strain[1], 0.0, 1e-12);
      EXPECT_NEAR(point[kolv::joint_word::AVN], 0.0, 1e-9);
      EXPECT_EQ(S(x_of(1), x_of(1)), 0.0);  // no shear stiffness
    } else {
      EXPECT_NEAR(strain[0], -opening, 1e-7);
      EXPECT_NEAR(strain[1], 0.0, 1e-12);
      EXPECT_NEAR(strain[2], -opening, 1e-7);
      EXPECT_NEAR(strain[3], 0.0, 1e-12);
      EXPECT_NEAR(point[kolv::joint_word::AVN], 0.0, 1e-9);
      EXPECT_NEAR(point[kolv::joint_word::AVT], -ks * opening, 1e-4);
      EXPECT_NEAR(S(x_of(1), x_of(1)), ks * L / b / 2.0, 1e-3);
    }
  }
}

TEST_F(JointKernel, MeanStressesWeighTheStrutForcesByHand) {
  // Strut stresses and weights given: the strut forces projected on the frame of side 1-2.
  kolv::StrutDirections d;
  d.DIRS = {{{1.0, 0.0}, {0.0, -1.0}, {0.6, 0.8}, {0.8, -0.6}}};  // p', p, r', r
  d.FRAME = {{{-1.0, 0.0}, {0.0, -1.0}}};                         // t, n
  double AVN = 0.0;
  double AVT = 0.0;
  // f1 = 1 (2 p' + 3 p) = (2, -3), f2 = 3 (4 r' + 5 r) = (19.2, 0.6): (f1 + f2) . n / 4 = 0.6,
  // . t / 4 = -5.3.
  kolv::PJAVSTRS({2.0, 3.0, 4.0, 5.0}, d, {1.0, 3.0}, AVN, AVT);
  EXPECT_NEAR(AVN, 0.6, 1e-12);
  EXPECT_NEAR(AVT, -5.3, 1e-12);
  // f1 = 1 (3 p) = (0, -3), f2 = 3 (5 r) = (12, -9): AVN = 3, AVT = -3.
  kolv::CJAVSTRS({3.0, 5.0, 0.0, 0.0}, d, {1.0, 3.0}, AVN, AVT);
  EXPECT_NEAR(AVN, 3.0, 1e-12);
  EXPECT_NEAR(AVT, -3.0, 1e-12);
  kolv::CJAVSTRS({3.0, 5.0, 0.0, 0.0}, d, {0.0, 0.0}, AVN, AVT);
  EXPECT_EQ(AVN, 0.0);
  EXPECT_EQ(AVT, 0.0);
}

TEST_F(JointKernel, AxisymmetricStrutsWeighAQuarterOfTheSideFromEachEnd) {
  // From radius 1 (node 1) to radius 3 (node 2): strut 1 (at node 2) at radius 2.5, strut 2 (at
  // node 1) at radius 1.5, each with half the side: W = r L b / 2, stiffness W kn / b^2.
  s.CONTROL.KTYPE = 0;
  material(3.0F);
  s.CONTROL.NLOPT = 0;
  rectangle(2, 2, 1.0F, 1.0F);
  run();
  EXPECT_NEAR(S(y_of(2), y_of(2)), 2.5 * L / 2.0 * kn / b, 1e-2);
  EXPECT_NEAR(S(y_of(1), y_of(1)), 1.5 * L / 2.0 * kn / b, 1e-2);
  EXPECT_NEAR(S(y_of(1), y_of(4)), -1.5 * L / 2.0 * kn / b, 1e-2);
}

TEST_F(JointKernel, StrutWithoutLengthStopsTheRun) {
  material(3.0F);
  // Corner 3 on corner 2: strut 1 has no direction.
  joint({{{0.0F, 0.0F}, {1.0F, 0.0F}, {1.0F, 0.0F}, {0.0F, 0.1F}}}, 1);
  EXPECT_THROW(run(), kolv::StopError);
  EXPECT_NE(message_file().find("ZERO JACOBIAN DETERMINANT FOR ELEMENT  6"), std::string::npos) << message_file();
}

}  // namespace
