// The two-strut joints: the strut-and-shear joint and the strut joint, with PJELSTF, CJELSTF,
// PJAVSTRS and CJAVSTRS.

#include <cmath>

#include "joint/joint_steps.hpp"
#include "solver/joint_laws.hpp"
#include "solver/material_point.hpp"

namespace kolv {

namespace {

using Direction = std::array<double, 2>;

// A side of the joint must have a length, as side 1-2 must for the continuous joint.
void check_length(Solver& s, int NEL, double length) {
  // Half the length is the determinant JSHAPE would form, so both joint kinds share one limit and
  // one message; NaN fails the test too.
  const double DET = length / 2.0;
  if (!(DET > 1.0e-30)) zero_jacobian(s, NEL, DET);
}

// The row of a strut over the separated local columns: the direction e dotted with the
// displacement of local node `from` relative to local node `to`, over b.
void strut_row(JointB& B, int strut, const Direction& e, int from, int to, double b) {
  for (int k = 1; k <= 8; ++k) B(strut, k) = 0.0;
  // The strain is positive when node `from` moves along e away from node `to`. With e (0, 1), b
  // 0.1 and a relative movement of 0.001 along e, it is 0.01.
  B(strut, from) = e[0] / b;
  B(strut, to) = -e[0] / b;
  B(strut, 4 + from) = e[1] / b;
  B(strut, 4 + to) = -e[1] / b;
}

double row_times(const JointB& B, int strut, const JointVector& u) {
  double sum = 0.0;
  for (int k = 1; k <= 8; ++k) sum += B(strut, k) * u[static_cast<std::size_t>(k - 1)];
  return sum;
}

double dot(const Direction& a, const Direction& b) { return a[0] * b[0] + a[1] * b[1]; }

// (f1 + f2) . n and . t over w1 + w2, for the strut forces f1 and f2.
void mean_stresses(const Direction& f1, const Direction& f2, const StrutDirections& d, const std::array<double, 2>& WB,
                   double& AVN, double& AVT) {
  const double w = WB[0] + WB[1];
  // Without any weight, as when both radii are 0, the means are set to 0 instead of dividing by
  // zero.
  if (w == 0.0) {
    AVN = 0.0;
    AVT = 0.0;
    return;
  }
  const Direction f = {f1[0] + f2[0], f1[1] + f2[1]};
  AVN = dot(f, d.FRAME[1]) / w;
  AVT = dot(f, d.FRAME[0]) / w;
}

}  // namespace

// KT holds the shear moduli of struts 1 and 2 and then their normal moduli. WB comes without the
// thickness, which is multiplied back in here, and the struts do not couple.
void PJELSTF(const StrutRows& B2, const std::array<double, 4>& KT, const std::array<double, 2>& WB, double b,
             ElementMatrix& S) {
  const double W1 = WB[0] * b;
  const double W2 = WB[1] * b;
  const JointB& Bs = B2.shear;
  const JointB& Bn = B2.normal;
  for (int l = 1; l <= 8; ++l) {
    for (int k = 1; k <= 8; ++k) {
      S(k, l) += W1 * (KT[0] * Bs(1, k) * Bs(1, l) + KT[2] * Bn(1, k) * Bn(1, l)) +
                 W2 * (KT[1] * Bs(2, k) * Bs(2, l) + KT[3] * Bn(2, k) * Bn(2, l));
    }
  }
}

// Here W already includes b, unlike the weights of PJELSTF. Only the diagonal of D is used, one
// axial modulus for each strut.
void CJELSTF(const JointB& B, const Matrix4& D, const std::array<double, 2>& W, ElementMatrix& S) {
  for (int l = 1; l <= 8; ++l) {
    for (int k = 1; k <= 8; ++k) {
      S(k, l) += W[0] * D(1, 1) * B(1, k) * B(1, l) + W[1] * D(2, 2) * B(2, k) * B(2, l);
    }
  }
}

// SIG holds shear and normal stress of strut 1, then of strut 2. Shear acts along the strut's
// turned normal and normal stress along its axis; the two weighted forces are then resolved on the
// frame of side 1-2.
void PJAVSTRS(const Vec4& SIG, const StrutDirections& d, const std::array<double, 2>& WB, double& AVN, double& AVT) {
  const auto& [p_normal, p, r_normal, r] = d.DIRS;
  const Direction f1 = {WB[0] * (SIG[0] * p_normal[0] + SIG[1] * p[0]), WB[0] * (SIG[0] * p_normal[1] + SIG[1] * p[1])};
  const Direction f2 = {WB[1] * (SIG[2] * r_normal[0] + SIG[3] * r[0]), WB[1] * (SIG[2] * r_normal[1] + SIG[3] * r[1])};
  mean_stresses(f1, f2, d, WB, AVN, AVT);
}

void CJAVSTRS(const Vec4& SIG, const StrutDirections& d, const std::array<double, 2>& WB, double& AVN, double& AVT) {
  const Direction& p = d.DIRS[1];
  const Direction& r = d.DIRS[3];
  // These struts carry axial stress only, so each force lies along its own strut.
  const Direction f1 = {WB[0] * SIG[0] * p[0], WB[0] * SIG[0] * p[1]};
  const Direction f2 = {WB[1] * SIG[1] * r[0], WB[1] * SIG[1] * r[1]};
  mean_stresses(f1, f2, d, WB, AVN, AVT);
}

void two_strut_joint(Solver& s, const ElementStep& step, const ContinuumRecord& r, CSTATE& state, const JointGeometry& g, int IJT,
                     ElementMatrix& S, ElementVector& F) {
  using namespace point_word;
  const ElementStep& v = step;
  const double b = g.b;

  // Strut 1 from local node 3 to 2, strut 2 from local node 4 to 1; their normals turned clockwise.
  check_length(s, r.NEL, g.L12);
  std::array<double, 3> V{};
  // The side and both struts are checked in turn, each before its direction is used.
  JVECT2D(V, g.X[2], g.Y[2], g.X[1], g.Y[1]);
  check_length(s, r.NEL, V[2]);
  const Direction p = {V[0], V[1]};
  JVECT2D(V, g.X[3], g.Y[3], g.X[0], g.Y[0]);
  check_length(s, r.NEL, V[2]);
  const Direction rr = {V[0], V[1]};
  StrutDirections d;
  // The order is normal and axis of strut 1, then normal and axis of strut 2, as the mean-stress
  // routines unpack it. Turning clockwise takes an axis (0, 1) to (1, 0).
  d.DIRS = {Direction{p[1], -p[0]}, p, Direction{rr[1], -rr[0]}, rr};
  d.FRAME = {Direction{g.R.R11, g.R.R21}, Direction{g.R.R12, g.R.R22}};

  // Weights: the thickness, or in axisymmetry the radius a quarter of side 1-2 from each end.
  const double h2 = v.HVAL[1];
  std::array<double, 2> W{};
  if (s.CONTROL.KTYPE != 0) {
    W[0] = W[1] = h2 * static_cast<double>(g.THICK) * g.L12 * b / 2.0;
  } else {
    // Strut 1 ends at local node 2 and takes the radius nearer to it. With radii 2 at node 2 and 6
    // at node 1, the struts use 3 and 5.
    W[0] = h2 * (g.X[1] + 0.25 * (g.X[0] - g.X[1])) * g.L12 * b / 2.0;
    W[1] = h2 * (g.X[1] + 0.75 * (g.X[0] - g.X[1])) * g.L12 * b / 2.0;
  }
  // W serves the forces and CJELSTF, while w, without b, serves the mean stresses and PJELSTF.
  // Passing the wrong one would scale the stiffness by b or 1 / b.
  const std::array<double, 2> w = {W[0] / b, W[1] / b};

  StrutRows B;
  strut_row(B.normal, 1, p, 2, 3, b);
  strut_row(B.normal, 2, rr, 1, 4, b);
  strut_row(B.shear, 1, d.DIRS[0], 2, 3, b);
  strut_row(B.shear, 2, d.DIRS[2], 1, 4, b);

  Matrix4 D;
  // This is a view of the stored state, not a copy, so the stresses read below are those JMATPC
  // has just updated and must not be fetched before it runs.
  std::span<float, 9> point = state.point(1, 1);
  double AVN = 0.0;
  double AVT = 0.0;
  if (IJT == strut_joint) {
    const Vec4 DE = {row_times(B.normal, 1, g.u), row_times(B.normal, 2, g.u), 0.0, 0.0};
    JMATPC(s.MATCUR, joint_point_input(s, step, r), PointState{point, state.point_strain(1, 1)},
           MaterialPointName{r.NEL, 0, 1, 1}, DE, D, strut_joint);
    // In this law the first two stress words hold the axial stresses of struts 1 and 2, not
    // components along x and y.
    const Vec4 SIG = {point[SXX], point[SYY], 0.0, 0.0};
    CJAVSTRS(SIG, d, w, AVN, AVT);
    point[joint_word::AVN] = static_cast<float>(AVN);
    for (int k = 1; k <= 8; ++k) {
      F[static_cast<std::size_t>(k - 1)] += W[0] * SIG[0] * B.normal(1, k) + W[1] * SIG[1] * B.normal(2, k);
    }
    if (v.KFORM == 0) CJELSTF(B.normal, D, W, S);
  } else {
    // The strains alternate shear and normal strut by strut, and the stresses come back in the
    // same order.
    const Vec4 DE = {row_times(B.shear, 1, g.u), row_times(B.normal, 1, g.u), row_times(B.shear, 2, g.u),
                     row_times(B.normal, 2, g.u)};
    JMATPC(s.MATCUR, joint_point_input(s, step, r), PointState{point, state.point_strain(1, 1)},
           MaterialPointName{r.NEL, 0, 1, 1}, DE, D, strut_and_shear_joint);
    const Vec4 SIG = {point[SXX], point[SYY], point[SXY], point[SZZ]};
    PJAVSTRS(SIG, d, w, AVN, AVT);
    point[joint_word::AVN] = static_cast<float>(AVN);
    point[joint_word::AVT] = static_cast<float>(AVT);
    for (int k = 1; k <= 8; ++k) {
      F[static_cast<std::size_t>(k - 1)] += W[0] * (SIG[0] * B.shear(1, k) + SIG[1] * B.normal(1, k)) +
                                            W[1] * (SIG[2] * B.shear(2, k) + SIG[3] * B.normal(2, k));
    }
    // D serves as a table of four moduli here: column 1 holds shear and column 2 normal, with a
    // row for each strut. The list reorders them as PJELSTF expects.
    if (v.KFORM == 0) PJELSTF(B, {D(1, 1), D(2, 1), D(1, 2), D(2, 2)}, w, b, S);
  }
  // The test comes after F, S and the point have been updated, so a caller that catches the
  // exception must not go on using them.
  if (!std::isfinite(point[joint_word::AVN]) || !std::isfinite(point[joint_word::AVT])) {
    throw NonFinitePoint("Stress", MaterialPointName{r.NEL, 0, 1, 1});
  }
}

}  // namespace kolv
