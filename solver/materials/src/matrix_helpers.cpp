// Small vector and matrix helpers of the material routines; matrices are stored column by column.

#include <cmath>

#include "solver/yield_surface.hpp"

namespace kolv {

namespace {
std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

void DCOPY(Vec4& Y, const Vec4& X) { Y = X; }

void CSIGN(Vec4& X) {
  for (double& x : X) x = -x;
}

// Each component is read before it is written, so Z may be the same vector as X or Y.
void ADDST(Vec4& Z, const Vec4& X, double s, const Vec4& Y) {
  for (std::size_t i = 0; i < 4; ++i) Z[i] = X[i] + s * Y[i];
}

void FCOPY(Vec4& Y, const Vec4& X, double s) {
  for (std::size_t i = 0; i < 4; ++i) Y[i] = s * X[i];
}

// S is cleared before the sum starts, so it must not refer to an element of X or Y.
void DOT(std::span<const double> X, std::span<const double> Y, double& S, int N) {
  S = 0.0;
  for (int i = 0; i < N; ++i) S += X[at(i)] * Y[at(i)];
}

// Y must not overlap X: a finished row is stored while later rows still read all of X.
void MLPLY(std::span<const double> A, std::span<const double> X, std::span<double> Y, int N) {
  for (int i = 0; i < N; ++i) {
    double sum = 0.0;
    for (int j = 0; j < N; ++j) sum += A[at(j * N + i)] * X[at(j)];
    Y[at(i)] = sum;
  }
}

void XMADD(std::span<const double> A, int M, int N, std::span<const double> B, double ca, double cb,
           std::span<double> C) {
  for (int k = 0; k < M * N; ++k) C[at(k)] = ca * A[at(k)] + cb * B[at(k)];
}

void XMSCALR(std::span<const double> A, int M, int N, double c, std::span<double> B) {
  for (int k = 0; k < M * N; ++k) B[at(k)] = c * A[at(k)];
}

// LDB is the column stride of B, so with LDB = 4 and M = 3 the product uses the top three rows of
// a four-row matrix. A and C are packed with L rows.
void XMMULT(std::span<const double> A, int L, int M, std::span<const double> B, int LDB, int N, double c,
            std::span<double> C) {
  for (int j = 0; j < N; ++j) {
    for (int i = 0; i < L; ++i) {
      double sum = 0.0;
      for (int k = 0; k < M; ++k) sum += A[at(k * L + i)] * B[at(j * LDB + k)];
      C[at(j * L + i)] = c * sum;
    }
  }
}

void PSTRN(std::span<const double, 3> strain, double& E1, double& E2) {
  const double ex = strain[0];
  const double ey = strain[1];
  const double gxy = strain[2];
  // The principal angle satisfies tan 2a = gxy / (ex - ey); nearly equal normal strains would
  // divide by about zero, so they take 45 degrees.
  const double a = std::fabs(ex - ey) < 1.0e-8 ? 0.7854 : 0.5 * std::atan(gxy / (ex - ey));
  const auto normal_at = [&](double angle) {
    return (ex + ey) / 2.0 + (ex - ey) / 2.0 * std::cos(2.0 * angle) + gxy / 2.0 * std::sin(2.0 * angle);
  };
  const double n1 = normal_at(a);
  const double n2 = normal_at(a + 1.5708);
  // The angle may belong to either principal strain, hence the sorting: strains (0, 0, 0.002) give
  // about E1 = 0.001, E2 = -0.001.
  E1 = std::fmax(n1, n2);
  E2 = std::fmin(n1, n2);
}

}  // namespace kolv
