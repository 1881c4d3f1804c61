// The axisymmetric shell strips at the level of their routines and of one element: the strain rows
// and the resultant rows against hand values, the points of a hoop-bar layer, the elastic point law,
// the closed-form stiffness against the point-by-point one, the nonlinear strip far from yield
// against the elastic one, the history factors, the bars, and the thermal load of a heated strip.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "beam_test_support.hpp"
#include "solver/beam_package.hpp"
#include "solver/shell_strip.hpp"

namespace {

using kolv::BeamRecord;
using kolv::BSTATE;
using kolv::Matrix9;
using kolv::ResultantRows;
using kolv::ShellRows;
using kolv::Tangent3;
using kolv::Vec9;

// A strip of length 2 from radius 3 at the direction (0.6, 0.8): radius 4.2 at end J.
constexpr double L = 2.0;
constexpr double C = 0.6;
constexpr double S = 0.8;
constexpr double rI = 3.0;
constexpr double rJ = 4.2;

double largest(const Matrix9& K, int n) {
  double m = 0.0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) m = std::max(m, std::fabs(K(i, j)));
  }
  return m;
}

TEST(ShellStripRows, HoopRowsOfTheStrainRows) {
  // At XI = 0.25 and y = 0.1: radius 3.3, g = 0.6/3.3, h = 0.8/3.3. The cubic shape values are
  // N1 = 0.84375, N2 = 0.28125, N3 = 0.15625, N4 = -0.09375 and their slopes N'/L = -0.5625,
  // 0.1875, 0.5625, -0.3125.
  const double g = 0.6 / 3.3;
  const double h = 0.8 / 3.3;
  const std::array<double, 6> six = {0.75 * g,
                                     -0.84375 * h + 0.05625 * g,
                                     -0.28125 * h - 0.01875 * g,
                                     0.25 * g,
                                     -0.15625 * h - 0.05625 * g,
                                     0.09375 * h + 0.03125 * g};
  // Nine freedoms: 1, 4 and 7 quadratic, 8 and 9 the shear rotations times y.
  const std::array<double, 9> nine = {0.375 * g, six[1], six[2], -0.125 * g, six[4], six[5], 0.75 * g, 0.075 * g,
                                      0.025 * g};
  for (const int NDOF : {6, 9}) {
    SCOPED_TRACE(NDOF);
    ShellRows B;
    B.fill(7.0);
    kolv::BMTXB_A(B, 0.25, 0.1, NDOF, L, C, S, rI, rJ, 1);
    kolv::StrainRows beam;
    kolv::BMTXB(beam, 0.25, 0.1, NDOF, L);
    for (int j = 1; j <= 9; ++j) {
      const double hoop = j > NDOF ? 0.0 : NDOF == 6 ? six[static_cast<std::size_t>(j - 1)] : nine[static_cast<std::size_t>(j - 1)];
      EXPECT_NEAR(B(2, j), hoop, 1e-14) << "freedom " << j;
      // The meridional and the shear rows are those of the layered beam.
      EXPECT_EQ(B(1, j), j > NDOF ? 0.0 : beam(1, j)) << "freedom " << j;
      EXPECT_EQ(B(3, j), j > NDOF || NDOF == 6 ? 0.0 : beam(2, j)) << "freedom " << j;
    }
    // Mode 2: the meridional row alone; mode 3: the hoop row in the meridional slots.
    kolv::BMTXB_A(B, 0.25, 0.1, NDOF, L, C, S, rI, rJ, 2);
    for (int j = 1; j <= NDOF; ++j) {
      EXPECT_EQ(B(1, j), beam(1, j));
      EXPECT_EQ(B(2, j), 0.0);
      EXPECT_EQ(B(3, j), 0.0);
    }
    kolv::BMTXB_A(B, 0.25, 0.1, NDOF, L, C, S, rI, rJ, 3);
    for (int j = 1; j <= NDOF; ++j) {
      EXPECT_NEAR(B(1, j), NDOF == 6 ? six[static_cast<std::size_t>(j - 1)] : nine[static_cast<std::size_t>(j - 1)], 1e-14);
      EXPECT_EQ(B(2, j), 0.0);
    }
  }
}

TEST(ShellStripRows, AnEndOnTheAxisTakesTheRadius1EMinus5) {
  // A plate strip from the axis (COSA 1): at XI = 0 the hoop entry of freedom 1 is 1/1e-5.
  ShellRows B;
  kolv::BMTXB_A(B, 0.0, 0.0, 6, 1.0, 1.0, 0.0, 0.0, 1.0, 1);
  EXPECT_DOUBLE_EQ(B(2, 1), 1.0e5);
  ResultantRows R;
  kolv::BMTXB_AE(R, 0.0, 6, 1.0, 1.0, 0.0, 0.0, 1.0, 1);
  EXPECT_DOUBLE_EQ(R(2, 1), 1.0e5);
  EXPECT_DOUBLE_EQ(R(4, 3), -1.0e5);
}

struct ResultantCase {
  double XI;
  int NDOF;
  // Entries (row, freedom, value), a = COSA/r and b = SINA/r at the radius of XI as factors
  // (value = v + va a + vb b); every other entry 0.
  std::vector<std::array<double, 5>> entries;
};

TEST(ShellStripRows, ResultantRowsAtTheEndsAndTheMiddle) {
  // L = 2: 1/L = 0.5, 1/L^2 = 0.25. {row, freedom, constant, factor of a, factor of b}.
  const std::vector<ResultantCase> cases = {
      {0.0, 6, {{1, 1, -0.5, 0, 0}, {1, 4, 0.5, 0, 0}, {2, 1, 0, 1, 0}, {2, 2, 0, 0, -1}, {3, 2, -1.5, 0, 0},
                {3, 3, -2, 0, 0}, {3, 5, 1.5, 0, 0}, {3, 6, -1, 0, 0}, {4, 3, 0, -1, 0}}},
      {0.5, 6, {{1, 1, -0.5, 0, 0}, {1, 4, 0.5, 0, 0}, {2, 1, 0, 0.5, 0}, {2, 2, 0, 0, -0.5}, {2, 3, 0, 0, -0.25},
                {2, 4, 0, 0.5, 0}, {2, 5, 0, 0, -0.5}, {2, 6, 0, 0, 0.25}, {3, 3, -0.5, 0, 0}, {3, 6, 0.5, 0, 0},
                {4, 2, 0, 0.75, 0}, {4, 3, 0, 0.25, 0}, {4, 5, 0, -0.75, 0}, {4, 6, 0, 0.25, 0}}},
      {1.0, 6, {{1, 1, -0.5, 0, 0}, {1, 4, 0.5, 0, 0}, {2, 4, 0, 1, 0}, {2, 5, 0, 0, -1}, {3, 2, 1.5, 0, 0},
                {3, 3, 1, 0, 0}, {3, 5, -1.5, 0, 0}, {3, 6, 2, 0, 0}, {4, 6, 0, -1, 0}}},
      // Nine freedoms at the middle: freedoms 1 and 4 quadratic (their hoop entries vanish there),
      // 7 the mid-point, 8 and 9 the shear rotations (hoop curvature with the sign of the point rows).
      {0.5, 9, {{1, 1, -0.5, 0, 0}, {1, 4, 0.5, 0, 0}, {2, 2, 0, 0, -0.5}, {2, 3, 0, 0, -0.25}, {2, 5, 0, 0, -0.5},
                {2, 6, 0, 0, 0.25}, {3, 3, -0.5, 0, 0}, {3, 6, 0.5, 0, 0}, {4, 2, 0, 0.75, 0}, {4, 3, 0, 0.25, 0},
                {4, 5, 0, -0.75, 0}, {4, 6, 0, 0.25, 0}, {2, 7, 0, 1, 0}, {3, 8, 0.5, 0, 0}, {4, 8, 0, 0.5, 0},
                {5, 8, 0.5, 0, 0}, {3, 9, -0.5, 0, 0}, {4, 9, 0, 0.5, 0}, {5, 9, 0.5, 0, 0}}},
  };
  for (const ResultantCase& c : cases) {
    SCOPED_TRACE("XI " + std::to_string(c.XI) + ", NDOF " + std::to_string(c.NDOF));
    const double r = (1.0 - c.XI) * rI + c.XI * rJ;
    const double a = C / r;
    const double b = S / r;
    kolv::ColumnMatrix<5, 9> expected;
    for (const auto& e : c.entries) {
      expected(static_cast<int>(e[0]), static_cast<int>(e[1])) = e[2] + e[3] * a + e[4] * b;
    }
    ResultantRows R;
    R.fill(3.0);
    kolv::BMTXB_AE(R, c.XI, c.NDOF, L, C, S, rI, rJ, 1);
    for (int m = 1; m <= 5; ++m) {
      for (int j = 1; j <= 9; ++j) EXPECT_NEAR(R(m, j), expected(m, j), 1e-14) << "row " << m << ", freedom " << j;
    }
  }
}

TEST(ShellStripRows, PointsOfAHoopBarLayer) {
  // The middles of n equal parts of [-1, 1]; eight points are taken as six, each with a sixth of the
  // layer's area.
  const std::vector<std::vector<double>> positions = {{0.0},
                                                      {-0.5, 0.5},
                                                      {-2.0 / 3.0, 0.0, 2.0 / 3.0},
                                                      {-0.75, -0.25, 0.25, 0.75},
                                                      {-0.8, -0.4, 0.0, 0.4, 0.8},
                                                      {-5.0 / 6.0, -0.5, -1.0 / 6.0, 1.0 / 6.0, 0.5, 5.0 / 6.0}};
  for (const int n : {1, 2, 3, 4, 5, 6, 8}) {
    SCOPED_TRACE(n);
    std::array<double, kolv::hoop_point_capacity> XI{};
    std::array<double, 2> A = {1.2, 0.6};
    const int taken = kolv::RXI_A(n, XI, A);
    const int expected = std::min(n, 6);
    ASSERT_EQ(taken, expected);
    EXPECT_NEAR(A[0], 1.2 / expected, 1e-15);
    EXPECT_NEAR(A[1], 0.6 / expected, 1e-15);
    for (int k = 0; k < expected; ++k) {
      EXPECT_NEAR(XI[static_cast<std::size_t>(k)], positions[static_cast<std::size_t>(expected - 1)][static_cast<std::size_t>(k)], 1e-15);
    }
  }
}

// A shell strip of one element in a solver context: a section of thickness t in layers of one
// material, elastic unless a test changes it.
class ShellStrip : public kolv::beam_test::BeamKernelTest {
 protected:
  static constexpr double E = 2.0e6;
  static constexpr double nu = 0.25;
  static constexpr double t = 0.2;

  ShellStrip() {
    s.CONTROL.KBEAM = 3;
    s.MATTAB.BMAT[1] = kolv::beam_test::elastic_material(static_cast<float>(E), static_cast<float>(nu));
    s.MATTAB.RMAT[1] = kolv::beam_test::elastic_material(2.0e7F, 0.3F);
    strip(6, C, S, rI, L);
  }
  void strip(int NDOF, double cosa, double sina, double r0, double length, int layers = 4, int NGPB = 3) {
    record = BeamRecord{};
    record.NEL = 1;
    record.NDOF9 = NDOF == 9 ? 1 : 0;
    record.NDOF = NDOF;
    record.NGPB = NGPB;
    record.XLEN = static_cast<float>(length);
    record.COSA = static_cast<float>(cosa);
    record.SINA = static_cast<float>(sina);
    record.XI = static_cast<float>(r0);
    record.MATR = 1;
    record.SHRK = 0.8333333F;
    kolv::beam_test::rectangular_section(record, 1.0F, static_cast<float>(t), layers);
    state = BSTATE{};
  }
  // The radii of the record's ends, as the kernels take them.
  double r0() const { return record.XI; }
  double r1() const { return static_cast<double>(record.XI) + static_cast<double>(record.XLEN) * record.COSA; }
  // One pass of a kernel: the forces and, with KFORM 0, the stiffness.
  void run(kolv::BeamKernel kernel, const Vec9& U, Vec9& F, Matrix9& K) {
    kolv::BeamKernelContext c = context();
    kernel(c, U, F, K, 0, kolv::condensed_from(record.ITYPB));
  }
  // The point-by-point stiffness of the record's elastic section, two points per layer, summed here
  // from the strain rows and the plane-stress law.
  Matrix9 point_stiffness() {
    Matrix9 K;
    Tangent3 D;
    const double Ebar = E / (1.0 - nu * nu);
    D(1, 1) = D(2, 2) = Ebar;
    D(1, 2) = D(2, 1) = nu * Ebar;
    D(3, 3) = std::fabs(record.SHRK) * E / (2.0 * (1.0 + nu));
    const int layers = record.NLAY[0];
    const double depth = record.THZ[0];
    const double h = depth / layers / 2.0;
    for (int l = 1; l <= layers; ++l) {
      const double yc = -depth / 2.0 + (2 * l - 1) * h;
      for (const double y : {yc - h / std::sqrt(3.0), yc + h / std::sqrt(3.0)}) {
        for (int i = 1; i <= record.NGPB; ++i) {
          const double xi = (s.INTRULE.XG5[static_cast<std::size_t>(record.NGPB - 1)][static_cast<std::size_t>(i - 1)] + 1.0) / 2.0;
          const double w = record.XLEN * h * s.INTRULE.WG5[static_cast<std::size_t>(record.NGPB - 1)][static_cast<std::size_t>(i - 1)] / 2.0 *
                           ((1.0 - xi) * r0() + xi * r1());
          ShellRows B;
          kolv::BMTXB_A(B, xi, y, record.NDOF, record.XLEN, record.COSA, record.SINA, r0(), r1(), 1);
          kolv::ELSTF_A(record.NDOF, B, D, K, w, 1.0, 1);
        }
      }
    }
    return K;
  }
};

TEST_F(ShellStrip, ElasticPointLawOfTheShearFactorAndTheModulusFactor) {
  // E' = E c with c = 2: Ebar = 4e6 / (1 - 1/16) = 4.2666667e6, Gs = |k| 4e6 / 2.5.
  const double Ebar = 4.0e6 / (1.0 - 0.0625);
  for (const float k : {0.0F, -1.0F, 1.0F}) {
    SCOPED_TRACE(k);
    state = BSTATE{};
    state.sptm(3, 2, 1) = 5.0F;
    kolv::BeamKernelContext c = context();
    Tangent3 D;
    kolv::MODLB_AE(c, 1, 2, 1, 1.0e-4, -2.0e-4, 3.0e-4, k, D, 1, 1, 2.0);
    const double Gs = std::fabs(k) * 4.0e6 / 2.5;
    EXPECT_DOUBLE_EQ(D(1, 1), Ebar);
    EXPECT_DOUBLE_EQ(D(2, 1), 0.25 * Ebar);
    EXPECT_DOUBLE_EQ(D(1, 2), 0.25 * Ebar);
    EXPECT_DOUBLE_EQ(D(2, 2), Ebar);
    EXPECT_DOUBLE_EQ(D(3, 3), Gs);
    EXPECT_EQ(D(1, 3), 0.0);
    EXPECT_EQ(D(3, 1), 0.0);
    EXPECT_FLOAT_EQ(state.sptm(2, 2, 1), static_cast<float>(Ebar * (1.0e-4 - 0.5e-4)));
    EXPECT_FLOAT_EQ(state.sptm(4, 2, 1), static_cast<float>(Ebar * (0.25e-4 - 2.0e-4)));
    // With a shear factor 0 the shear stress stays as it was.
    EXPECT_FLOAT_EQ(state.sptm(3, 2, 1), static_cast<float>(5.0 + Gs * 3.0e-4));
    EXPECT_FLOAT_EQ(state.epsm(1, 2, 1), 1.0e-4F);
    EXPECT_FLOAT_EQ(state.epsm(2, 2, 1), 3.0e-4F);
    EXPECT_FLOAT_EQ(state.epsm(3, 2, 1), -2.0e-4F);
    EXPECT_EQ(state.sptm(1, 2, 1), 0.0F);
    EXPECT_EQ(s.MATCUR.E, 4.0e6);
  }
}

TEST_F(ShellStrip, ClosedFormStiffnessEqualsThePointByPointOne) {
  // A conical strip (and a plate strip from the axis with the closed rule, whose end point has the
  // weight 0): the rigidities of the section integrated along the axis give the stiffness that the
  // layer points give, also in the coupling of the two curvatures.
  struct Case {
    const char* name;
    int NDOF;
    double cosa, sina, radius;
    int IRULEB;
  };
  for (const Case& k : {Case{"Cone", 6, C, S, rI, 0}, Case{"ConeNineFreedoms", 9, C, S, rI, 0},
                        Case{"PlateFromTheAxis", 6, 1.0, 0.0, 0.0, 1}, Case{"Cylinder", 9, 0.0, 1.0, rI, 0}}) {
    SCOPED_TRACE(k.name);
    kolv::SELINT(s.INTRULE, 0, k.IRULEB);
    strip(k.NDOF, k.cosa, k.sina, k.radius, L);
    record.SHRK = -0.8333333F;
    Matrix9 closed;
    kolv::BeamKernelContext c = context();
    kolv::ELSTF_AE(c, closed, 1.0, 1.0);
    const Matrix9 points = point_stiffness();
    const double scale = largest(points, k.NDOF);
    ASSERT_GT(scale, 0.0);
    // The end point on the axis weighs nothing: its rows of 1/1e-5 add nothing.
    EXPECT_LT(scale, 100.0 * E * t);
    for (int i = 1; i <= k.NDOF; ++i) {
      for (int j = 1; j <= k.NDOF; ++j) {
        ASSERT_TRUE(std::isfinite(closed(i, j)));
        EXPECT_NEAR(closed(i, j), points(i, j), 1e-10 * scale) << i << ", " << j;
      }
    }
  }
}

TEST_F(ShellStrip, BothStiffnessPathsOfTheElasticKernel) {
  // The kernel itself, six freedoms of the cone: a shear factor of 1 sums the points, -1 takes the
  // closed form; both give one stiffness and, for an increment, one force vector.
  const Vec9 U = {1e-4, -2e-4, 3e-4, 2e-4, 1e-4, -1e-4, 0, 0, 0};
  std::array<Matrix9, 2> K;
  std::array<Vec9, 2> F;
  for (const int path : {0, 1}) {
    strip(6, C, S, rI, L);
    record.SHRK = path == 0 ? 1.0F : -1.0F;
    run(kolv::BELEM_AE, U, F[static_cast<std::size_t>(path)], K[static_cast<std::size_t>(path)]);
  }
  const double scale = largest(K[0], 6);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(K[1](i, j), K[0](i, j), 1e-10 * scale) << i << ", " << j;
  }
  // The forces come from the stored single-precision stresses: K U within their rounding.
  for (int i = 1; i <= 6; ++i) {
    double KU = 0.0;
    for (int j = 1; j <= 6; ++j) KU += K[0](i, j) * U[static_cast<std::size_t>(j - 1)];
    for (const Vec9& f : F) EXPECT_NEAR(f[static_cast<std::size_t>(i - 1)], -KU, 1e-6 * scale * 3e-4) << i;
  }
}

TEST_F(ShellStrip, NonlinearStripFarFromYieldGivesWhatTheElasticOneGives) {
  // A material of a large constant strength and tension limit: the plane-stress update stays elastic
  // and the nonlinear strip gives the forces, stiffness and point stresses of the elastic one.
  const Vec9 U = {1e-4, -2e-4, 3e-4, 2e-4, 1e-4, -1e-4, 0, 0, 0};
  Matrix9 KE;
  Vec9 FE;
  run(kolv::BELEM_AE, U, FE, KE);
  const BSTATE elastic = state;

  strip(6, C, S, rI, L);
  s.MATTAB.BMAT[1] = {static_cast<float>(E), static_cast<float>(nu), 0.0F, 0.0F, 0.0F, 1.0e6F, 1.0F, 0, 0, 1.0e6F, 0};
  for (int p = 1; p <= 10; ++p) {
    for (int r = 1; r <= 3; ++r) state.sptm(5, p, r) = 1.0e6F;
  }
  Matrix9 KA;
  Vec9 FA;
  run(kolv::BELEM_A, U, FA, KA);
  const double scale = largest(KE, 6);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_NEAR(FA[static_cast<std::size_t>(i - 1)], FE[static_cast<std::size_t>(i - 1)], 1e-6 * scale * 3e-4) << i;
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(KA(i, j), KE(i, j), 1e-10 * scale) << i << ", " << j;
  }
  for (int p = 1; p <= 10; ++p) {
    for (int r = 1; r <= 3; ++r) {
      for (const int v : {2, 3, 4}) {
        EXPECT_NEAR(state.sptm(v, p, r), elastic.sptm(v, p, r), 1e-3)
            << "value " << v << " point " << p << " row " << r;
      }
      EXPECT_EQ(state.sptm(1, p, r), 0.0F);
      EXPECT_FLOAT_EQ(state.epsm(3, p, r), elastic.epsm(3, p, r));
    }
  }
  // The section forces: the hoop force of row 1 is the sum of h sigma_theta over the layer points.
  double hoop = 0.0;
  for (int p = 1; p <= 8; ++p) hoop += t / 8.0 * state.sptm(4, p, 1);
  EXPECT_NEAR(state.sfor(5, 1), hoop, 1e-5 * std::fabs(hoop));
}

// The history of the strip: history 1 with the first value 1.0 at steps 0 and 1 and 2.0 at steps 2
// and 3, the second value 1.0.
struct StripHistory {
  std::vector<std::int32_t> NREC = {4};
  std::vector<float> HTAB = {0.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 2.0F, 2.0F, 1.0F, 3.0F, 2.0F, 1.0F};
  int JMAX = 4;
};

TEST_F(ShellStrip, HistoryFactorRisingFromOneToTwo) {
  // At step 2 the points take the increments with E 2.0 and the stiffness is formed with E 2.0
  // scaled by the factor 1.0 of step 1; at step 3 both factors are 2.0. Against the strip without a
  // history: twice and four times the stiffness, twice the stresses.
  const Vec9 U = {1e-4, -2e-4, 3e-4, 2e-4, 1e-4, -1e-4, 0, 0, 0};
  const StripHistory history;
  struct Path {
    const char* name;
    kolv::BeamKernel kernel;
    float SHRK;
  };
  for (const Path& path : {Path{"ClosedForm", kolv::BELEM_AE, 0.0F}, Path{"Points", kolv::BELEM_AE, 1.0F},
                           Path{"Nonlinear", kolv::BELEM_A, 1.0F}}) {
    SCOPED_TRACE(path.name);
    const auto pass = [&](int IHISB, int KSTEP, Vec9& F, Matrix9& K) {
      strip(6, C, S, rI, L);
      record.SHRK = path.SHRK;
      record.IHISB = static_cast<float>(IHISB);
      for (int p = 1; p <= 10; ++p) {
        for (int r = 1; r <= 3; ++r) state.sptm(5, p, r) = 1.0e6F;
      }
      step.KSTEP = KSTEP;
      step.HVAL = {1.0F, 1.0F};
      step.HVALO = {1.0F, 1.0F};
      kolv::BeamKernelContext c{s, record, state, step, work, history.NREC, history.HTAB, history.JMAX, {}};
      path.kernel(c, U, F, K, 0, 7);
    };
    Vec9 F0, F2, F3;
    Matrix9 K0, K2, K3;
    pass(0, 2, F0, K0);
    const BSTATE plain = state;
    pass(1, 2, F2, K2);
    EXPECT_EQ(step.NUMCH, 1);
    EXPECT_EQ(step.HVAL[0], 2.0F);
    EXPECT_EQ(step.HVALO[0], 1.0F);
    for (int p = 1; p <= 8; ++p) {
      EXPECT_NEAR(state.sptm(2, p, 1), 2.0 * plain.sptm(2, p, 1), 1e-5 * std::fabs(plain.sptm(2, p, 1)) + 1e-4);
      EXPECT_NEAR(state.sptm(4, p, 1), 2.0 * plain.sptm(4, p, 1), 1e-5 * std::fabs(plain.sptm(4, p, 1)) + 1e-4);
    }
    pass(1, 3, F3, K3);
    const double scale = largest(K0, 6);
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) {
        EXPECT_NEAR(K2(i, j), 2.0 * K0(i, j), 1e-9 * scale) << i << ", " << j;
        EXPECT_NEAR(K3(i, j), 4.0 * K0(i, j), 1e-9 * scale) << i << ", " << j;
      }
    }
  }
}

TEST_F(ShellStrip, ElementHistoryWeighsTheNonlinearStripOnly) {
  // Without a strip history the factors are 1.0, while the second history value of the element (0.5
  // here) weighs the main-body points of the nonlinear strip, not those of the elastic one.
  const Vec9 U = {1e-4, -2e-4, 3e-4, 2e-4, 1e-4, -1e-4, 0, 0, 0};
  std::array<Matrix9, 2> K0;
  std::array<Matrix9, 2> K1;
  Vec9 F;
  for (const int weight : {0, 1}) {
    for (const int kernel : {0, 1}) {
      strip(6, C, S, rI, L);
      for (int p = 1; p <= 10; ++p) {
        for (int r = 1; r <= 3; ++r) state.sptm(5, p, r) = 1.0e6F;
      }
      step.HVAL = {1.0F, weight == 0 ? 1.0F : 0.5F};
      run(kernel == 0 ? kolv::BELEM_AE : kolv::BELEM_A, U, F, (weight == 0 ? K0 : K1)[static_cast<std::size_t>(kernel)]);
    }
  }
  const double scale = largest(K0[0], 6);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      EXPECT_NEAR(K1[0](i, j), K0[0](i, j), 1e-10 * scale);
      EXPECT_NEAR(K1[1](i, j), 0.5 * K0[1](i, j), 1e-10 * scale);
    }
  }
}

// Bar layers of a cylinder strip (COSA 0, SINA 1, radius 3) whose main body has no stiffness: curve 1
// with meridional bars 0.001 and 0.002 at -+0.05, hoop bars of area 0 at -0.05 and 0.003 at 0.05,
// and the flags of pair 5.
class ShellStripBars : public ShellStrip {
 protected:
  static constexpr double Es = 2.0e7;
  ShellStripBars() {
    strip(6, 0.0, 1.0, rI, L);
    s.MATTAB.BMAT[1][0] = 0.0F;
    s.MATTAB.RMAT[1] = kolv::beam_test::elastic_material(static_cast<float>(Es), 0.3F);
    record.NBAR = 5;
    record.IBAR = 1;
    s.MATTAB.CURV[1] = {{{-0.05F, 0.001F}, {0.05F, 0.002F}, {-0.05F, 0.0F}, {0.05F, 0.003F}, {0.0F, 0.0F}}};
  }
  void flags(float meridional, float points) { s.MATTAB.CURV[1][4] = {meridional, points}; }
};

TEST_F(ShellStripBars, HoopBarsOnlyWhenTheMeridionalFlagIsZero) {
  // Eight points asked: six, each with a sixth of the area. A radial displacement d of both ends
  // (local v = -d) strains the rings by d/R: each point of the second layer carries Es d/R, the layer
  // of area 0 and the meridional bars keep their records, and the rings pull the strip's ends inward
  // (local v) by Es A d/R in all. A strip history of factor 2.0 leaves the bars' modulus alone.
  flags(0.0F, 8.0F);
  const StripHistory history;
  record.IHISB = 1.0F;
  step.KSTEP = 2;
  const double d = 3.0e-4;
  const Vec9 U = {0, -d, 0, 0, -d, 0, 0, 0, 0};
  Vec9 F;
  Matrix9 K;
  kolv::BeamKernelContext c{s, record, state, step, work, history.NREC, history.HTAB, history.JMAX, {}};
  kolv::BELEM_A(c, U, F, K, 0, 7);
  ASSERT_EQ(step.HVAL[0], 2.0F);
  const double strain = d / rI;
  for (int q = 3; q <= 8; ++q) {
    EXPECT_NEAR(state.sptr(5, q, 4), Es * strain, 1e-6 * Es * strain) << q;
    EXPECT_EQ(state.sptr(4, q, 4), 0.0F);
    EXPECT_FLOAT_EQ(state.epsr(3, q, 4), static_cast<float>(strain));
    EXPECT_EQ(state.sptr(5, q, 3), 0.0F);
    EXPECT_EQ(state.epsr(3, q, 3), 0.0F);
  }
  EXPECT_EQ(state.sptr(5, 9, 4), 0.0F);
  for (int r = 1; r <= 3; ++r) {
    for (int j = 1; j <= 2; ++j) {
      EXPECT_EQ(state.sptr(2, j, r), 0.0F);
      EXPECT_EQ(state.epsr(1, j, r), 0.0F);
    }
  }
  EXPECT_NEAR(F[1] + F[4], Es * 0.003 * strain, 1e-6 * Es * 0.003 * strain);
  EXPECT_NEAR(F[0] + F[3], 0.0, 1e-9);
  // The ring stiffness per radian against a uniform radial displacement, K (0, 1, 0, 0, 1, 0) summed
  // over the two transverse freedoms: Es A / R.
  EXPECT_NEAR(K(2, 2) + K(2, 5) + K(5, 2) + K(5, 5), Es * 0.003 / rI, 1e-6 * Es * 0.003 / rI);
  // Hoop bars add nothing to the section forces.
  for (const float v : state.SFOR) EXPECT_EQ(v, 0.0F);
}

TEST_F(ShellStripBars, MeridionalBarsAlongTheAxis) {
  // The flag set and no hoop points: a stretch delta of the strip strains both meridional layers by
  // delta/L at every row; their area carries no radius, and the thrust of each row is their force.
  flags(1.0F, 0.0F);
  const double delta = 2.0e-4;
  const Vec9 U = {0, 0, 0, delta, 0, 0, 0, 0, 0};
  Vec9 F;
  Matrix9 K;
  run(kolv::BELEM_AE, U, F, K);
  const double sigma = Es * delta / L;
  for (int r = 1; r <= 3; ++r) {
    for (int j = 1; j <= 2; ++j) {
      EXPECT_NEAR(state.sptr(2, j, r), sigma, 1e-6 * sigma);
      EXPECT_FLOAT_EQ(state.epsr(1, j, r), static_cast<float>(delta / L));
    }
    EXPECT_NEAR(state.sfor(2, r), 0.003 * sigma, 1e-6 * 0.003 * sigma);
    // Moment about the section's middle: -0.05 x 0.001 + 0.05 x 0.002 of the stress.
    EXPECT_NEAR(state.sfor(1, r), 0.00005 * sigma, 1e-5 * 0.00005 * sigma);
  }
  for (int q = 3; q <= 8; ++q) EXPECT_EQ(state.sptr(5, q, 4), 0.0F);
  EXPECT_NEAR(F[3], -0.003 * sigma, 1e-6 * 0.003 * sigma);
  // Within the rounding of the single-precision areas and rule weights.
  EXPECT_NEAR(K(4, 4), Es * 0.003 / L, 1e-5 * Es * 0.003 / L);
}

// Solves the n by n system A x = b (row by row, no pivoting needed for the tests' stiffnesses).
std::vector<double> solve(std::vector<std::vector<double>> A, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t i = k + 1; i < n; ++i) {
      const double f = A[i][k] / A[k][k];
      for (std::size_t j = k; j < n; ++j) A[i][j] -= f * A[k][j];
      b[i] -= f * b[k];
    }
  }
  std::vector<double> x(n);
  for (std::size_t i = n; i-- > 0;) {
    double sum = b[i];
    for (std::size_t j = i + 1; j < n; ++j) sum -= A[i][j] * x[j];
    x[i] = sum / A[i][i];
  }
  return x;
}

TEST_F(ShellStrip, FreeHeatedStripGrowsWithoutStress) {
  // A cylinder strip (radius 3, length 2) and a cone strip heated by a mean strain e = alpha dT, free
  // but for the axial displacement of end I: the load of the heating step moves the ends by e times
  // their radius and e L along the axis with the rotations 0; at that position the strip is in
  // equilibrium; in the next step, which removes the strain of the change, no stress is left.
  const double e = 1.0e-4;
  struct Case {
    const char* name;
    kolv::BeamKernel kernel;
    float SHRK;
    double cosa, sina;
  };
  for (const Case& k : {Case{"ElasticClosedForm", kolv::BELEM_AE, -1.0F, 0.0, 1.0},
                        Case{"ElasticPoints", kolv::BELEM_AE, 1.0F, 0.0, 1.0},
                        Case{"Nonlinear", kolv::BELEM_A, 1.0F, 0.0, 1.0},
                        Case{"ElasticCone", kolv::BELEM_AE, -1.0F, C, S}}) {
    SCOPED_TRACE(k.name);
    strip(6, k.cosa, k.sina, rI, L);
    record.SHRK = k.SHRK;
    for (int p = 1; p <= 10; ++p) {
      for (int r = 1; r <= 3; ++r) state.sptm(5, p, r) = 1.0e6F;
    }
    kolv::BeamTemperature heated;
    heated.heated = true;
    heated.EPST = e;
    kolv::BeamKernelContext c = context();
    c.temperature = heated;
    Vec9 F;
    Matrix9 K;
    step.KFORM = 0;
    k.kernel(c, Vec9{}, F, K, 0, 7);
    // Freedoms 2 to 6 with the axial displacement of end I held.
    std::vector<std::vector<double>> A(5, std::vector<double>(5));
    std::vector<double> b(5);
    for (int i = 2; i <= 6; ++i) {
      b[static_cast<std::size_t>(i - 2)] = F[static_cast<std::size_t>(i - 1)];
      for (int j = 2; j <= 6; ++j) A[static_cast<std::size_t>(i - 2)][static_cast<std::size_t>(j - 2)] = K(i, j);
    }
    const std::vector<double> x = solve(A, b);
    // The free expansion e (r, z), shifted along z so that end I keeps its axial place: in local
    // axes v = -e rI / SINA at both ends, u = e L at end J, no rotation.
    const double v = -e * rI / k.sina;
    const std::array<double, 5> expected = {v, 0.0, e * L, v, 0.0};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(x[i], expected[i], 1e-6 * e * rJ) << "freedom " << i + 2;

    // The heating step's next pass at the expanded position: in equilibrium.
    Vec9 U{};
    for (std::size_t i = 0; i < 5; ++i) U[i + 1] = expected[i];
    k.kernel(c, U, F, K, 0, 7);
    const double scale = largest(K, 6) * e * rJ;
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(F[static_cast<std::size_t>(i - 1)], 0.0, 1e-6 * scale) << i;
    // The next step: the change is over (its strain now the previous one), nothing moves.
    c.temperature.EPST = 0.0;
    c.temperature.EPST0 = e;
    k.kernel(c, Vec9{}, F, K, 0, 7);
    for (int p = 1; p <= 10; ++p) {
      for (int r = 1; r <= 3; ++r) {
        EXPECT_NEAR(state.sptm(2, p, r), 0.0, 1e-6 * E * e) << p << ", " << r;
        EXPECT_NEAR(state.sptm(4, p, r), 0.0, 1e-6 * E * e) << p << ", " << r;
        EXPECT_NEAR(state.epsm(3, p, r), e, 1e-6 * e);
      }
    }
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(F[static_cast<std::size_t>(i - 1)], 0.0, 1e-6 * scale) << i;
  }
}

TEST_F(ShellStrip, StateAtTheMiddleOfTheStrip) {
  // Results at the element middle (IBMPT 1) change only what the output prints: the points are
  // updated at every row, and a uniform stretch of the cylinder strip or a bending of the cone give
  // the forces of IBMPT 0. (This test once asserted that rows 2 and 3 stayed empty, the state of
  // mid-length serving every row: the forces then did not match the stiffness under bending.)
  for (const bool cone : {false, true}) {
    SCOPED_TRACE(cone ? "cone, bent" : "cylinder, stretched");
    const double d = 2.0e-4;
    const Vec9 U = cone ? Vec9{1e-4, -2e-4, 3e-4, 2e-4, 1e-4, -1e-4, 0, 0, 0} : Vec9{0, -d, 0, 1e-4, -d, 0, 0, 0, 0};
    for (const kolv::BeamKernel kernel : {kolv::BELEM_AE, kolv::BELEM_A}) {
      cone ? strip(6, C, S, rI, L) : strip(6, 0.0, 1.0, rI, L);
      Vec9 full;
      Matrix9 K;
      run(kernel, U, full, K);
      const BSTATE every_row = state;
      state = BSTATE{};
      Vec9 middle;
      kolv::BeamKernelContext c = context();
      kernel(c, U, middle, K, 1, 7);
      for (int p = 1; p <= 10; ++p) {
        for (int r = 1; r <= 3; ++r) {
          EXPECT_NE(state.sptm(4, p, r), 0.0F) << p << ", " << r;
          EXPECT_EQ(state.sptm(2, p, r), every_row.sptm(2, p, r)) << p << ", " << r;
        }
      }
      for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(middle[i], full[i]) << i + 1;
      for (int r = 1; r <= 3; ++r) EXPECT_EQ(state.sfor(5, r), every_row.sfor(5, r)) << r;
    }
  }
}

}  // namespace
