// The numbering of the beam freedoms and the condensation helpers: the first condensed freedom and
// the release permutations by type code, the transformation of the nine-freedom beam, the reordered
// copies, the static condensation against a direct Schur complement, the restoring solve and the
// rotation to global axes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "solver/beam_kernel.hpp"
#include "solver/beam_package.hpp"

namespace {

using kolv::Matrix9;
using kolv::Vec9;

struct TypeCase {
  int ITYPB;
  int IDC;
  std::array<int, 9> P;
  std::array<int, 9> Q;
};

TEST(BeamFreedoms, FirstCondensedFreedomAndPermutationsByTypeCode) {
  constexpr std::array<int, 9> same = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const TypeCase cases[] = {
      {0, 7, same, same},
      {1, 6, {1, 2, 6, 3, 4, 5, 7, 8, 9}, {1, 2, 4, 5, 6, 3, 7, 8, 9}},
      {-1, 6, same, same},  // the rotation of end J is freedom 6 already
      {2, 5, {1, 2, 5, 3, 4, 6, 7, 8, 9}, {1, 2, 4, 5, 3, 6, 7, 8, 9}},
      {-2, 7, same, same},
      {3, 7, same, same},
      {12, 7, same, same},
      {-13, 7, same, same},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.ITYPB);
    EXPECT_EQ(kolv::condensed_from(c.ITYPB), c.IDC);
    EXPECT_EQ(kolv::release_forward(c.ITYPB), c.P);
    EXPECT_EQ(kolv::release_inverse(c.ITYPB), c.Q);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(c.Q[static_cast<std::size_t>(c.P[static_cast<std::size_t>(k - 1)] - 1)], k);
  }
}

// A symmetric positive definite matrix with distinct entries.
Matrix9 test_matrix() {
  Matrix9 K;
  for (int i = 1; i <= 9; ++i) {
    for (int j = 1; j <= 9; ++j) K(i, j) = 1.0 / (i + j) + (i == j ? 2.0 + 0.1 * i : 0.0);
  }
  return K;
}

Vec9 test_forces() { return {1.0, -2.0, 0.5, 3.0, -1.5, 2.5, 0.75, -0.25, 1.25}; }

// Direct dense solve of A x = b (n by n), Gauss-Jordan with partial pivoting, for the references.
std::vector<double> solve(std::vector<std::vector<double>> A, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t best = k;
    for (std::size_t i = k + 1; i < n; ++i) {
      if (std::fabs(A[i][k]) > std::fabs(A[best][k])) best = i;
    }
    std::swap(A[k], A[best]);
    std::swap(b[k], b[best]);
    for (std::size_t i = 0; i < n; ++i) {
      if (i == k) continue;
      const double f = A[i][k] / A[k][k];
      for (std::size_t j = k; j < n; ++j) A[i][j] -= f * A[k][j];
      b[i] -= f * b[k];
    }
  }
  for (std::size_t i = 0; i < n; ++i) b[i] /= A[i][i];
  return b;
}

TEST(BeamCondensation, StaticCondensationIsTheSchurComplement) {
  // Condensing freedoms 7 to 9: K* = Krr - Krc Kcc^-1 Kcr, F* = Fr - Krc Kcc^-1 Fc. The factors are
  // formed in single precision, so the agreement is to single precision.
  const Matrix9 K = test_matrix();
  const Vec9 F = test_forces();
  std::vector<std::vector<double>> Kcc(3, std::vector<double>(3));
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) Kcc[a][b] = K(7 + a, 7 + b);
  }
  std::vector<double> Fc = {F[6], F[7], F[8]};
  const std::vector<double> y = solve(Kcc, Fc);
  Matrix9 KS = K;
  Vec9 FS = F;
  ASSERT_EQ(kolv::STATC(KS, FS, 7, 9, 0), 0);
  for (int i = 1; i <= 6; ++i) {
    double f = F[static_cast<std::size_t>(i - 1)];
    for (int a = 0; a < 3; ++a) f -= K(i, 7 + a) * y[static_cast<std::size_t>(a)];
    EXPECT_NEAR(FS[static_cast<std::size_t>(i - 1)], f, 1e-6 * std::fabs(f) + 1e-7) << i;
    for (int j = 1; j <= 6; ++j) {
      std::vector<double> column = {K(7, j), K(8, j), K(9, j)};
      const std::vector<double> z = solve(Kcc, column);
      double k = K(i, j);
      for (int a = 0; a < 3; ++a) k -= K(i, 7 + a) * z[static_cast<std::size_t>(a)];
      EXPECT_NEAR(KS(i, j), k, 1e-6 * std::fabs(k)) << i << "," << j;
    }
  }

  // Without a new stiffness only the forces are condensed; one condensed freedom gives the exact
  // reduction F* = Fr - Kr6 F6 / K66 whatever the stiffness holds.
  Matrix9 KR = K;
  Vec9 FR = F;
  ASSERT_EQ(kolv::STATC(KR, FR, 6, 6, 1), 0);
  for (int i = 1; i <= 5; ++i) {
    const double f = F[static_cast<std::size_t>(i - 1)] - K(6, i) / K(6, 6) * F[5];
    EXPECT_NEAR(FR[static_cast<std::size_t>(i - 1)], f, 1e-6 * std::fabs(f) + 1e-7);
    EXPECT_EQ(KR(i, i), K(i, i));
  }
}

TEST(BeamCondensation, ZeroOrUndefinedPivotIsReportedByItsPosition) {
  Matrix9 K = test_matrix();
  Vec9 F = test_forces();
  // Row and column 8 without stiffness: the elimination from the back meets it after freedom 9.
  for (int j = 1; j <= 9; ++j) K(8, j) = K(j, 8) = 0.0;
  EXPECT_EQ(kolv::STATC(K, F, 7, 9, 0), 8);
  Matrix9 tiny = test_matrix();
  tiny(9, 9) = 1e-14;
  for (int j = 1; j <= 8; ++j) tiny(9, j) = tiny(j, 9) = 0.0;
  tiny(9, 1) = tiny(1, 9) = 1.0;  // the row's largest entry is 1: the pivot is below 1e-12 of it
  Vec9 G = test_forces();
  EXPECT_EQ(kolv::STATC(tiny, G, 7, 9, 0), 9);
  Matrix9 undefined = test_matrix();
  undefined(7, 7) = std::numeric_limits<double>::quiet_NaN();
  Vec9 H = test_forces();
  EXPECT_EQ(kolv::STATC(undefined, H, 7, 9, 0), 7);

  std::array<float, 25> A{};
  A[0] = 2.0F;   // (1,1)
  A[5] = 4.0F;   // (1,2)
  A[1] = 1.0F;   // (2,1)
  A[6] = 2.0F;   // (2,2): the second pivot vanishes after the first elimination
  std::array<double, 2> b = {1.0, 1.0};
  EXPECT_EQ(kolv::INVER(A, b, 2), 2);
}

TEST(BeamCondensation, RestoringSolveWithoutPivoting) {
  // 3 x1 + x2 = 5, x1 + 2 x2 + x3 = 6.75, x2 + 4 x3 = 9 has x = (1, 2, 7/4).
  std::array<float, 25> A{};
  const auto set = [&A](int i, int j, float v) { A[static_cast<std::size_t>(i - 1 + 5 * (j - 1))] = v; };
  set(1, 1, 3.0F);
  set(1, 2, 1.0F);
  set(2, 1, 1.0F);
  set(2, 2, 2.0F);
  set(2, 3, 1.0F);
  set(3, 2, 1.0F);
  set(3, 3, 4.0F);
  std::array<double, 3> b = {5.0, 6.75, 9.0};
  ASSERT_EQ(kolv::INVER(A, b, 3), 0);
  EXPECT_NEAR(b[0], 1.0, 1e-6);
  EXPECT_NEAR(b[1], 2.0, 1e-6);
  EXPECT_NEAR(b[2], 1.75, 1e-6);
}

TEST(BeamCondensation, RestoredFreedomsCarryNoForce) {
  // Rows of a reordered stiffness with end I released (condensed freedoms 6 to 9 in condensation
  // order) and no stored force: the restored freedoms make K U vanish on them.
  const Matrix9 K = test_matrix();
  kolv::BSTATE state;
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 9; ++j) state.kcond(i, j) = static_cast<float>(K(5 + i, j));
  }
  Vec9 U = {0.1, -0.2, 99.0, 0.3, 0.05, -0.15, 0.0, 0.0, 0.0};  // U(3), the released rotation, is replaced
  ASSERT_EQ(kolv::EXTRC(state, U, 9, 6, 1), 0);
  // In condensation order w = (U1, U2, U4, U5, U6, U3, U7, U8, U9).
  const std::array<int, 9> order = {1, 2, 4, 5, 6, 3, 7, 8, 9};
  for (int i = 6; i <= 9; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= 9; ++j) sum += static_cast<double>(state.kcond(i - 5, j)) * U[static_cast<std::size_t>(order[static_cast<std::size_t>(j - 1)] - 1)];
    EXPECT_NEAR(sum, 0.0, 1e-6) << i;
  }
  EXPECT_NE(U[2], 99.0);
  EXPECT_FLOAT_EQ(state.UTOT[7], static_cast<float>(U[7]));
  EXPECT_EQ(state.UTOT[2], 0.0F);
}

// The transformation T of a rotation by (C, S) on the pairs (1,2) and (4,5): local = T global.
Matrix9 rotation(double C, double S) {
  Matrix9 T;
  for (int i = 1; i <= 9; ++i) T(i, i) = 1.0;
  for (const int a : {1, 4}) {
    T(a, a) = C;
    T(a, a + 1) = S;
    T(a + 1, a) = -S;
    T(a + 1, a + 1) = C;
  }
  return T;
}

Matrix9 congruence(const Matrix9& T, const Matrix9& K) {
  Matrix9 out;
  for (int i = 1; i <= 9; ++i) {
    for (int j = 1; j <= 9; ++j) {
      double sum = 0.0;
      for (int a = 1; a <= 9; ++a) {
        for (int b = 1; b <= 9; ++b) sum += T(a, i) * K(a, b) * T(b, j);
      }
      out(i, j) = sum;
    }
  }
  return out;
}

TEST(BeamRotation, VectorsAndStiffnessTurnBetweenAxes) {
  const double C = std::cos(0.5);
  const double S = std::sin(0.5);
  const Matrix9 T = rotation(C, S);
  Vec9 V = test_forces();
  const Vec9 original = V;
  Matrix9 unused;
  kolv::ROTAT(unused, V, C, S, 9, 0, 1);
  for (int i = 1; i <= 9; ++i) {
    double local = 0.0;
    for (int j = 1; j <= 9; ++j) local += T(i, j) * original[static_cast<std::size_t>(j - 1)];
    EXPECT_NEAR(V[static_cast<std::size_t>(i - 1)], local, 1e-14);
  }
  kolv::ROTAT(unused, V, C, S, 9, 3, 0);
  for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(V[i], original[i], 1e-14);

  Matrix9 K = test_matrix();
  const Matrix9 expected = congruence(T, K);
  Vec9 W{};
  kolv::ROTAT(K, W, C, S, 9, 2, 0);
  for (int i = 1; i <= 9; ++i) {
    for (int j = 1; j <= 9; ++j) EXPECT_NEAR(K(i, j), expected(i, j), 1e-13);
  }
}

TEST(BeamCondensation, NineFreedomTransformationIsCongruence) {
  // T puts freedom 8 into 3 and 9 into 6: q3 = p3 + p8, q6 = p6 + p9.
  Matrix9 T;
  for (int i = 1; i <= 9; ++i) T(i, i) = 1.0;
  T(3, 8) = 1.0;
  T(6, 9) = 1.0;
  Matrix9 K = test_matrix();
  const Matrix9 expected = congruence(T, K);
  Vec9 F = test_forces();
  kolv::TRNSF(K, F, 9, 1);
  for (int i = 1; i <= 9; ++i) {
    for (int j = 1; j <= 9; ++j) EXPECT_NEAR(K(i, j), expected(i, j), 1e-14);
  }
  const Vec9 f0 = test_forces();
  EXPECT_DOUBLE_EQ(F[7], f0[7] + f0[2]);
  EXPECT_DOUBLE_EQ(F[8], f0[8] + f0[5]);
  EXPECT_DOUBLE_EQ(F[2], f0[2]);
}

TEST(BeamCondensation, ReorderedCopiesAndTheReleasedRotationsCleared) {
  const Matrix9 K = test_matrix();
  const Vec9 F = test_forces();
  Matrix9 k = K;
  Vec9 f = F;
  Matrix9 KS;
  Vec9 FS{};
  kolv::TRNHG(1, 6, 2, k, KS, f, FS);
  // Both ends released: the rotations go to positions 5 and 6.
  EXPECT_EQ(FS[4], F[2]);
  EXPECT_EQ(FS[5], F[5]);
  EXPECT_EQ(FS[2], F[3]);
  EXPECT_EQ(KS(5, 6), K(3, 6));
  EXPECT_EQ(KS(3, 5), K(4, 3));
  kolv::TRNHG(2, 6, 2, k, KS, f, FS);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      const bool released = i == 3 || i == 6 || j == 3 || j == 6;
      EXPECT_EQ(k(i, j), released ? 0.0 : K(i, j)) << i << "," << j;
    }
  }
  EXPECT_EQ(f[2], 0.0);
  EXPECT_EQ(f[5], 0.0);
  EXPECT_EQ(f[0], F[0]);

  // End J released (-1): no permutation, row and column 6 cleared.
  Matrix9 kj = K;
  Vec9 fj = F;
  kolv::TRNHG(1, 9, -1, kj, KS, fj, FS);
  kolv::TRNHG(2, 9, -1, kj, KS, fj, FS);
  EXPECT_EQ(kj(6, 2), 0.0);
  EXPECT_EQ(kj(3, 3), K(3, 3));
  EXPECT_EQ(kj(6, 8), K(6, 8));  // only the entries with the end freedoms
  EXPECT_EQ(fj[5], 0.0);
}

}  // namespace
