// The continuum package and its kernel helpers: the static condensation of the incompatible modes
// and the recovery of their amplitudes (with the stop on a singular mode block), the packed
// stiffness, the geometric stiffness of a point, the point stresses, the joint elements of each
// formulation in a run and in the output, and the run that must stop on singular modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "../../result_files.hpp"
#include "continuum_models.hpp"
#include "kolv/errors.hpp"
#include "solver/continuum_kernel.hpp"
#include "solver/continuum_state.hpp"

namespace {

using kolv::solver_test::ContinuumModel;
using Matrix16 = kolv::ColumnMatrix<16, 16>;

Matrix16 matrix(const std::vector<std::vector<double>>& rows) {
  Matrix16 S;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) S(static_cast<int>(i) + 1, static_cast<int>(j) + 1) = rows[i][j];
  }
  return S;
}

TEST(Condensation, LeavesTheSchurComplementOfTheCondensedFreedoms) {
  // [[4, 1, 2], [1, 3, 1], [2, 1, 5]] condensed on its last freedom: A - b b^T / 5.
  Matrix16 S = matrix({{4, 1, 2}, {1, 3, 1}, {2, 1, 5}});
  ASSERT_TRUE(kolv::EXSTATCO(S, 3, 1));
  EXPECT_DOUBLE_EQ(S(1, 1), 4.0 - 4.0 / 5.0);
  EXPECT_DOUBLE_EQ(S(1, 2), 1.0 - 2.0 / 5.0);
  EXPECT_DOUBLE_EQ(S(2, 1), 1.0 - 2.0 / 5.0);
  EXPECT_DOUBLE_EQ(S(2, 2), 3.0 - 1.0 / 5.0);
  // Two freedoms of four, last first: the same as condensing both at once. With
  // [[2, 0, 1, 0], [0, 2, 0, 1], [1, 0, 2, 0], [0, 1, 0, 2]] each pair decouples: 2 - 1/2.
  S = matrix({{2, 0, 1, 0}, {0, 2, 0, 1}, {1, 0, 2, 0}, {0, 1, 0, 2}});
  ASSERT_TRUE(kolv::EXSTATCO(S, 4, 2));
  EXPECT_DOUBLE_EQ(S(1, 1), 1.5);
  EXPECT_DOUBLE_EQ(S(2, 2), 1.5);
  EXPECT_DOUBLE_EQ(S(1, 2), 0.0);
}

TEST(Condensation, ModeWithoutStiffnessIsPassedOverAndASingularOneIsRefused) {
  // An element without stiffness (its modulus or its volume factor 0): nothing to condense.
  Matrix16 S = matrix({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  EXPECT_TRUE(kolv::EXSTATCO(S, 3, 1));
  EXPECT_EQ(S(1, 1), 0.0);
  // A mode of zero pivot that still couples to the element's freedoms cannot be condensed.
  S = matrix({{4, 1, 2}, {1, 3, 1}, {2, 1, 0}});
  EXPECT_FALSE(kolv::EXSTATCO(S, 3, 1));
  S = matrix({{4, 1, 0}, {1, 3, 0}, {0, 0, std::numeric_limits<double>::quiet_NaN()}});
  EXPECT_FALSE(kolv::EXSTATCO(S, 3, 1));
}

TEST(ModeAmplitudes, SolveTheModeEquationsWithoutPivoting) {
  // [[4, 1, 0], [1, 3, 1], [0, 1, 2]] x = (6, 10, 8) has the solution (1, 2, 3).
  std::vector<float> A = {4, 1, 0, 1, 3, 1, 0, 1, 2};
  std::vector<float> B = {6, 10, 8};
  ASSERT_TRUE(kolv::EXINVER(A, B, 3));
  EXPECT_FLOAT_EQ(B[0], 1.0F);
  EXPECT_FLOAT_EQ(B[1], 2.0F);
  EXPECT_FLOAT_EQ(B[2], 3.0F);
  // A mode without stiffness and without load stays at 0; with a load it has no solution.
  A = {2, 0, 0, 0};
  B = {4, 0};
  ASSERT_TRUE(kolv::EXINVER(A, B, 2));
  EXPECT_EQ(B, (std::vector<float>{2, 0}));
  A = {2, 0, 0, 0};
  B = {4, 1};
  EXPECT_FALSE(kolv::EXINVER(A, B, 2));
  // A zero pivot above a nonzero entry would need pivoting.
  A = {0, 1, 1, 0};
  B = {1, 1};
  EXPECT_FALSE(kolv::EXINVER(A, B, 2));
}

TEST(PackedStiffness, LowerTriangleColumnByColumn) {
  EXPECT_EQ(kolv::packed_index(1, 1, 4), 0U);
  EXPECT_EQ(kolv::packed_index(4, 1, 4), 3U);
  EXPECT_EQ(kolv::packed_index(2, 2, 4), 4U);
  EXPECT_EQ(kolv::packed_index(4, 4, 4), 9U);
  EXPECT_EQ(kolv::packed_index(16, 16, 16), 135U);
}

TEST(GeometricStiffness, OfOnePointFromItsStressesAndDerivatives) {
  // Two slots with derivatives (dN/dx, dN/dy) = (1, 2) and (3, -1); stresses sxx 2, sxy 0.5, syy
  // -1 (times the volume): g(k, j) = dNk/dx (sxx dNj/dx + sxy dNj/dy) + dNk/dy (sxy dNj/dx + syy dNj/dy).
  kolv::ColumnMatrix<4, 16> B;
  B(1, 1) = 1;
  B(3, 1) = 2;
  B(1, 3) = 3;
  B(3, 3) = -1;
  B(4, 1) = 0.5;
  B(4, 3) = 0.25;
  const auto g = [](double xk, double yk, double xj, double yj) {
    return xk * (2 * xj + 0.5 * yj) + yk * (0.5 * xj - 1 * yj);
  };
  kolv::PackedStiffness P{};
  kolv::NLCON(3, 4, 2.0, 0.5, -1.0, 7.0, B, P);
  EXPECT_DOUBLE_EQ(P[kolv::packed_index(1, 1, 4)], g(1, 2, 1, 2));
  EXPECT_DOUBLE_EQ(P[kolv::packed_index(2, 2, 4)], g(1, 2, 1, 2));
  EXPECT_DOUBLE_EQ(P[kolv::packed_index(3, 1, 4)], g(3, -1, 1, 2));
  EXPECT_DOUBLE_EQ(P[kolv::packed_index(4, 2, 4)], g(3, -1, 1, 2));
  EXPECT_DOUBLE_EQ(P[kolv::packed_index(3, 3, 4)], g(3, -1, 3, -1));
  EXPECT_EQ(P[kolv::packed_index(2, 1, 4)], 0.0);
  // Axisymmetric: the hoop term B(4, 2k-1) B(4, 2j-1) szz on the x entries.
  kolv::PackedStiffness Q{};
  kolv::NLCON(4, 4, 2.0, 0.5, -1.0, 7.0, B, Q);
  EXPECT_DOUBLE_EQ(Q[kolv::packed_index(3, 1, 4)], g(3, -1, 1, 2) + 0.25 * 0.5 * 7.0);
  EXPECT_DOUBLE_EQ(Q[kolv::packed_index(4, 2, 4)], g(3, -1, 1, 2));
}

TEST(PointStresses, OfTheirPointOrOfTheSinglePoint) {
  kolv::CSTATE state;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      for (std::size_t w = 1; w <= 4; ++w) state.point(i, j)[w] = static_cast<float>(10 * i + j) + 0.1F * w;
    }
  }
  std::array<float, 4> SIG{};
  kolv::GETST(2, SIG, state, 2, 3);
  EXPECT_EQ(SIG, (std::array<float, 4>{23.1F, 23.2F, 23.3F, 23.4F}));
  kolv::GETST(1, SIG, state, 2, 3);
  EXPECT_EQ(SIG, (std::array<float, 4>{11.1F, 11.2F, 11.3F, 11.4F}));
  // The record has room for 3 x 3 points.
  EXPECT_THROW(state.point(4, 1), std::out_of_range);
}

// A unit square of one element, node 1 held, nodes 2 and 4 on rollers, pressed on its top.
ContinuumModel square() {
  ContinuumModel m;
  m.nodes = {{0, 0, true, true}, {1, 0, false, true}, {1, 1}, {0, 1, true, false}};
  m.elements = {ContinuumModel::Element{{1, 2, 3, 4, 0, 0, 0, 0}}};
  m.materials = {ContinuumModel::elastic(1000.0F, 0.25F)};
  m.loads = {{3, 2, -5.0}, {4, 2, -5.0}};
  m.NITER = 2;
  return m;
}

class ContinuumPackage : public kolv::solver_test::ContinuumRun {};

// The record of a unit square of material 1 whose freedoms are on the equations LM.
kolv::ContinuumRecord unit_square(const std::array<std::int32_t, 8>& LM) {
  kolv::ContinuumRecord r;
  r.NEL = 1;
  r.NNODE = 4;
  r.NODES = {1, 2, 3, 4, 0, 0, 0, 0};
  std::copy(LM.begin(), LM.end(), r.LM.begin());
  r.IMAT = 1;
  r.IPT = 2;
  r.NGP = 2;
  r.XY = {0, 0, 1, 0, 1, 1, 0, 1};
  r.THICK = 1;
  return r;
}

// A joint 1.0 long and 0.1 thick between the fixed nodes 1 and 2 and the free nodes 3 and 4 (face
// 1-2 at the bottom, code 1), of a joint material of code `code` (kn 1000, ks 100, b 0.1), pressed
// by 10 on its top.
ContinuumModel pressed_joint(float code) {
  ContinuumModel m;
  m.nodes = {{0, 0, true, true}, {1, 0, true, true}, {1, 0.1}, {0, 0.1}};
  m.elements = {ContinuumModel::Element{{1, 2, 3, 4, 0, 0, 0, 0}}};
  m.elements[0].unit_weight = -1.0;
  ContinuumModel::Material joint;
  joint.values = {code, 1000.0F, 100.0F, 0.1F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F};
  m.materials = {joint};
  m.loads = {{3, 2, -5.0}, {4, 2, -5.0}};
  m.print_steps = {1};
  return m;
}

TEST_F(ContinuumPackage, JointOfCodeTwoAndAHalfIsAStrutAndShearJointInItsPassesAndItsOutput) {
  // Linear struts: each takes half the load over its weight L/2, a stress of -10 at the strain
  // -10/kn, and closes the joint by b times it. Every printed point carries the joint's mean
  // normal stress and the strains of strut 1; the flag, Sxx, Szz and the factor of safety are 0.
  ASSERT_EQ(run(pressed_joint(2.5F)), 0) << err.str() << console_text();
  EXPECT_NEAR(displacement(3, 1), -0.001, 1e-7);
  EXPECT_NEAR(displacement(4, 1), -0.001, 1e-7);
  for (const char* file : {"CONTSS.DAT", "CONTSSN.DAT"}) {
    SCOPED_TRACE(file);
    const auto steps = kolv::test::read_stress_file(result(file));
    ASSERT_EQ(steps.size(), 1U);
    const auto& points = steps[0].elements.at(0).points;
    ASSERT_EQ(points.size(), 4U);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(points[i].number, static_cast<int>(i + 1));
      EXPECT_EQ(points[i].flag, 0.0);
      EXPECT_EQ(points[i].stress[0], 0.0);
      EXPECT_NEAR(points[i].stress[1], -10.0, 1e-3);
      EXPECT_NEAR(points[i].stress[2], 0.0, 1e-6);
      EXPECT_EQ(points[i].stress[3], 0.0);
      EXPECT_EQ(points[i].safety, 0.0);
      EXPECT_EQ(points[i].strain[0], 0.0);
      EXPECT_NEAR(points[i].strain[1], -0.01, 1e-6);
      EXPECT_NEAR(points[i].strain[2], 0.0, 1e-9);
    }
  }
}

TEST_F(ContinuumPackage, StrutJointPrintsItsMeanNormalStressAndTheStrainOfStrutOne) {
  ASSERT_EQ(run(pressed_joint(3.0F)), 0) << err.str() << console_text();
  const auto steps = kolv::test::read_stress_file(result("CONTSS.DAT"));
  for (const auto& point : steps.at(0).elements.at(0).points) {
    EXPECT_NEAR(point.stress[1], -10.0, 1e-3);
    EXPECT_EQ(point.stress[2], 0.0);
    EXPECT_NEAR(point.strain[1], -0.01, 1e-6);
    EXPECT_EQ(point.strain[2], 0.0);
  }
}

TEST_F(ContinuumPackage, ContinuousJointPrintsItsPointsWithTheirShearReserve) {
  // Code 0: linear, the factor of safety 10; the points (1, 1) and (2, 1) of the two-point rule
  // carry the joint's stresses, points (1, 2) and (2, 2) and the corner points stay empty.
  ASSERT_EQ(run(pressed_joint(0.0F)), 0) << err.str() << console_text();
  const auto steps = kolv::test::read_stress_file(result("CONTSS.DAT"));
  const auto& points = steps.at(0).elements.at(0).points;
  ASSERT_EQ(points.size(), 4U);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(points[i].stress[1], i % 2 == 0 ? -10.0 : 0.0, 1e-3);
    EXPECT_NEAR(points[i].strain[1], i % 2 == 0 ? -0.01 : 0.0, 1e-6);
    EXPECT_EQ(points[i].safety, 10.0);
  }
}

TEST_F(ContinuumPackage, ClockwiseJointGivesTheResultsOfItsCounterClockwiseTwin) {
  // The pressed joint sheared as well, given counter-clockwise with code 1 and clockwise as 1 4 3 2
  // with code 4 (the same faces, 2-1 and 3-4): the same displacements and stresses.
  ContinuumModel m = pressed_joint(0.0F);
  m.loads.push_back({3, 1, 2.0});
  ASSERT_EQ(run(m), 0) << err.str() << console_text();
  std::vector<double> twin;
  for (int n : {3, 4}) {
    for (int d : {0, 1}) twin.push_back(displacement(n, d));
  }
  const std::string twin_stresses = kolv::test::TempProject::read(result("CONTSS.DAT"));
  m.elements[0].nodes = {1, 4, 3, 2, 0, 0, 0, 0};
  m.elements[0].unit_weight = -4.0;
  ASSERT_EQ(run(m), 0) << err.str() << console_text();
  std::vector<double> clockwise;
  for (int n : {3, 4}) {
    for (int d : {0, 1}) clockwise.push_back(displacement(n, d));
  }
  EXPECT_EQ(clockwise, twin);
  EXPECT_NE(twin[0], 0.0);
  EXPECT_EQ(kolv::test::TempProject::read(result("CONTSS.DAT")), twin_stresses);
}

TEST_F(ContinuumPackage, ContinuumElementOfModulusTwoPrintsItsOwnStresses) {
  // The first value of a material row is a joint's model code but a continuum element's modulus:
  // a modulus of 2.0 (or 3.0) still prints the element's stresses and strains.
  ContinuumModel m = square();
  m.print_steps = {1};
  m.materials = {ContinuumModel::elastic(2.0F, 0.25F)};
  ASSERT_EQ(run(m), 0) << err.str() << console_text();
  const auto steps = kolv::test::read_stress_file(result("CONTSS.DAT"));
  ASSERT_EQ(steps.size(), 1U);
  for (const auto& point : steps[0].elements.at(0).points) {
    EXPECT_NEAR(point.stress[1], -10.0, 1e-3);
    EXPECT_NEAR(point.strain[1], -10.0 * (1 - 0.25 * 0.25) / 2.0, 1e-3);
  }
}

TEST_F(ContinuumPackage, ElementWithoutStiffnessKeepsItsModesOutOfTheRun) {
  // With incompatible modes, a second element of modulus 0 beside the square: its modes carry
  // nothing; the square is pressed as before, the empty element keeps zero stresses.
  ContinuumModel m = square();
  m.INCOMP = 1;
  m.print_steps = {1};
  m.nodes.push_back({2, 0, false, true});
  m.nodes.push_back({2, 1});
  m.elements.push_back(ContinuumModel::Element{{2, 5, 6, 3, 0, 0, 0, 0}});
  m.elements[1].material = 2;
  m.materials.push_back(ContinuumModel::elastic(0.0F, 0.25F));
  ASSERT_EQ(run(m), 0) << err.str() << console_text();
  const auto steps = kolv::test::read_stress_file(result("CONTSS.DAT"));
  ASSERT_EQ(steps.size(), 1U);
  for (const auto& point : steps[0].elements.at(0).points) EXPECT_NEAR(point.stress[1], -10.0, 1e-3);
  for (const auto& point : steps[0].elements.at(1).points) EXPECT_EQ(point.stress, (std::array<double, 4>{}));
}

TEST_F(ContinuumPackage, SingularModeBlockStopsTheRunNamingTheElement) {
  // The square with incompatible modes, its state read from a file whose condensation rows couple
  // the element's freedoms to a mode block without stiffness: the mode amplitudes have no solution.
  s.ERROR_TMP.open("ERROR.TMP");
  s.T9.open("T9.TMP", kolv::element_record_bytes, true);
  s.T10.open("T10.TMP", kolv::continuum_state_bytes, true);
  s.T11.open("T11.TMP", kolv::continuum_state_bytes, true);
  s.SUBINC.INCOMP = 1;
  s.STEPVAR.ITER = 1;
  s.STEPVAR.KFORM = 1;
  kolv::write_element_record(s.T9, unit_square({0, 0, 1, 0, 2, 3, 0, 4}));
  kolv::CSTATE state;
  state.NEL = 1;
  state.crow(1, 3) = 1.0F;  // a coupling to the x freedom of node 2, and no mode stiffness at all
  kolv::write_state_record(s.T10, state);
  s.T9.rewind();
  s.T10.rewind();
  s.band.allocate(4, 4);
  const std::vector<float> DU = {0.5F, 0.0F, 0.0F, 0.0F};
  kolv::ElementCall call{s.band};
  call.element = 1;
  call.IFLAG = 1;
  call.step = s.STEPVAR;  // the step values, as the element pass hands them
  call.NEQ = 4;
  call.DU = DU;
  EXPECT_THROW(kolv::CELPC(s, call), kolv::StopError);
  EXPECT_EQ(kolv::test::lines_of(message_file()),
            (std::vector<std::string>{" 1", "0*** Error Singular Incompatible Modes for Element (    1)" +
                                                std::string(2, ' ')}));
}

TEST_F(ContinuumPackage, StressThatIsNotFiniteStopsTheRunNamingTheElementAndPoint) {
  // Poisson's ratio 0.5 has no finite bulk modulus: the material law throws at the element's first
  // point, and the package ends the run with the law's message.
  ContinuumModel m = square();
  m.materials = {ContinuumModel::elastic(1000.0F, 0.5F)};
  EXPECT_EQ(run(m), 1);
  EXPECT_EQ(status(), 1);
  const std::string head = "0*** Error Stress is not finite in Element (    1)";
  const std::string where = " at integration point (1,1)";
  EXPECT_EQ(kolv::test::lines_of(message_file()),
            (std::vector<std::string>{" 2", head + std::string(60 - head.size(), ' '),
                                      where + std::string(60 - where.size(), ' ')}));
}

TEST_F(ContinuumPackage, EquationOutsideThePassStopsTheRunNamingTheElement) {
  // A square whose last freedom names equation 5 of a pass of 4: refused before the element is
  // formed, also when the element is added at this step and takes no increments.
  for (const kolv::Activity IACT : {kolv::Activity::active, kolv::Activity::added}) {
    SCOPED_TRACE(static_cast<int>(IACT));
    kolv::Solver run{console};
    run.T9.open("T9.TMP", kolv::element_record_bytes, true);
    run.T10.open("T10.TMP", kolv::continuum_state_bytes, true);
    run.T11.open("T11.TMP", kolv::continuum_state_bytes, true);
    run.STEPVAR.ITER = 1;
    kolv::write_element_record(run.T9, unit_square({0, 0, 1, 0, 2, 3, 0, 5}));
    run.T9.rewind();
    kolv::BandSystem band;
    band.allocate(4, 4);
    const std::vector<float> DU(4, 0.0F);
    kolv::ElementCall call{band};
    call.element = 1;
    call.IACT = IACT;
    call.step = run.STEPVAR;
    call.NEQ = 4;
    call.DU = DU;
    EXPECT_THROW(kolv::CELPC(run, call), kolv::StopError);
    EXPECT_EQ(kolv::solver_test::message_lines(message_file()),
              (std::vector<std::string>{" 2", " THE EQUATIONS OF ELEMENT 1 DO NOT FIT THE BAND",
                                        " EQUATION 5 IS ABOVE THE 4 EQUATIONS OF THE PASS"}));
  }
}

}  // namespace
