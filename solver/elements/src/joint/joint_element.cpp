// JELEM, the joint element kernel, with its routines JREFORM, JVECT2D, JSHAPE, JBMTXC, JELSTN and
// JELSTF; the continuous joint is integrated here, the two-strut joints in strut_joints.cpp.

#include "solver/joint_element.hpp"

#include <cmath>
#include <string>

#include "joint/joint_steps.hpp"
#include "kolv/format.hpp"
#include "solver/band_solver.hpp"
#include "solver/edge_tractions.hpp"
#include "solver/joint_laws.hpp"
#include "solver/material_point.hpp"

namespace kolv {

namespace {

// The position in the record's interleaved order of entry k (1 to 8) of the local separated order.
int record_position(int noc, int k) {
  // Local order lists four x entries and then four y entries, while the record alternates x and y
  // by corner. For code 2, entry 5 is the y of local node 1, which is corner 2, so it sits at
  // position 4.
  const int local_node = k <= 4 ? k : k - 4;
  const int corner = joint_corner(noc, local_node);
  return k <= 4 ? 2 * corner - 1 : 2 * corner;
}

bool valid_code(int noc) { return noc >= 1 && noc <= 4; }

}  // namespace

// The code names the corner that becomes local node 1, and the others follow cyclically: code 3
// gives corners 3, 4, 1, 2.
int joint_corner(int noc, int k) { return (noc - 1 + k - 1) % 4 + 1; }

// Mode 0 takes a vector from local to record order, mode 2 takes it back, and mode 1 takes a
// matrix from local to record order. Any other mode or an invalid code leaves A as it is.
void JREFORM(std::span<double> A, int NOC, int MODE) {
  if (!valid_code(NOC) || (MODE != 0 && MODE != 1 && MODE != 2)) return;
  if (MODE == 1) {
    // Columns start 16 entries apart but only 8 rows of each are used, so the last one needs just
    // 8 entries, 120 in all.
    if (A.size() < 16 * 7 + 8) throw std::out_of_range("JREFORM: matrix shorter than 8 columns of 16");
    std::array<double, 64> W{};
    for (int j = 1; j <= 8; ++j) {
      for (int i = 1; i <= 8; ++i) {
        // Rows and columns are permuted alike, into a work array, since writing straight into A
        // would overwrite entries not yet read.
        W[static_cast<std::size_t>(8 * (record_position(NOC, j) - 1) + record_position(NOC, i) - 1)] =
            A[static_cast<std::size_t>(16 * (j - 1) + i - 1)];
      }
    }
    for (int j = 1; j <= 8; ++j) {
      for (int i = 1; i <= 8; ++i) {
        A[static_cast<std::size_t>(16 * (j - 1) + i - 1)] = W[static_cast<std::size_t>(8 * (j - 1) + i - 1)];
      }
    }
    return;
  }
  if (A.size() < 8) throw std::out_of_range("JREFORM: fewer than 8 values");
  std::array<double, 8> W{};
  for (int k = 1; k <= 8; ++k) {
    const auto local = static_cast<std::size_t>(k - 1);
    const auto record = static_cast<std::size_t>(record_position(NOC, k) - 1);
    if (MODE == 2) {
      W[local] = A[record];
    } else {
      W[record] = A[local];
    }
  }
  std::copy(W.begin(), W.end(), A.begin());
}

// Coincident ends give length 0 and no usable direction, so the length has to be checked before
// the direction enters a B matrix.
void JVECT2D(std::array<double, 3>& V, double XA, double YA, double XB, double YB) {
  const double dx = XB - XA;
  const double dy = YB - YA;
  const double L = std::sqrt(dx * dx + dy * dy);
  V = {dx / L, dy / L, L};
}

void JSHAPE(Solver& s, double XI, std::array<double, 2>& N, double& DET, const std::array<double, 2>& LJ, int NEL) {
  N = {(1.0 + XI) / 2.0, (1.0 - XI) / 2.0};
  // LJ holds positions along the side, so DET is half its length: 3 and 0 give 1.5.
  DET = (LJ[0] - LJ[1]) / 2.0;
  // The negated comparison also stops on a NaN determinant.
  if (!(DET > 1.0e-30)) zero_jacobian(s, NEL, DET);
}

void JBMTXC(Solver& s, int NEL, const std::array<double, 2>& X, const std::array<double, 2>& LJ, const JointFrame& R,
            JointB& B, double& DET, double XI, double& RAD, std::array<double, 2>& N, double b) {
  JSHAPE(s, XI, N, DET, LJ, NEL);
  RAD = N[0] * X[0] + N[1] * X[1];
  // Nodes 1 and 2 count positive and the opposite nodes 4 and 3 negative, so B times u is the
  // displacement jump between the faces over b. An equal shift of all four nodes gives no strain.
  const std::array<double, 4> face = {N[0], N[1], -N[1], -N[0]};
  for (int k = 1; k <= 4; ++k) {
    const double f = face[static_cast<std::size_t>(k - 1)] / b;
    B(1, k) = R.R11 * f;
    B(1, 4 + k) = R.R21 * f;
    B(2, k) = R.R12 * f;
    B(2, 4 + k) = R.R22 * f;
  }
}

void JELSTN(const JointB& B, const JointVector& u, Vec4& E) {
  std::array<double, 2> Bu{};
  EMMULT(B.v, 2, 2, 8, u, 8, 1, 1.0, Bu);
  // Row 1 of B is the slip along the side and row 2 the opening across it; they go to the shear
  // and normal places that the stresses use too.
  E = {0.0, Bu[1], Bu[0], 0.0};
}

void JELSTF(const JointB& B, const Matrix4& D, double W, ElementMatrix& S) {
  for (int l = 1; l <= 8; ++l) {
    // DB(a) = sum over b of D(a, b) B(b, l)
    const double DB1 = D(1, 1) * B(1, l) + D(1, 2) * B(2, l);
    const double DB2 = D(2, 1) * B(1, l) + D(2, 2) * B(2, l);
    for (int k = 1; k <= 8; ++k) S(k, l) += W * (B(1, k) * DB1 + B(2, k) * DB2);
  }
}

void zero_jacobian(Solver& s, int NEL, double DET) {
  error_stop(s, {free_format_record(std::initializer_list<FormatItem>{" ZERO JACOBIAN DETERMINANT FOR ELEMENT ", NEL}),
                 free_format_record(std::initializer_list<FormatItem>{" DETERMINANT = ", DET})});
}

JointPointInput joint_point_input(const Solver& s, const ElementStep& step, const ContinuumRecord& r) {
  const int IMAT = r.IMAT;
  const ElementStep& v = step;
  JointPointInput in;
  in.material = s.MATTAB.CMAT[IMAT];
  in.curve = s.MATTAB.JCUR[IMAT];
  in.NLOPT = s.CONTROL.NLOPT;
  in.DEMAX = s.SUBINC.DEMAX;
  in.NSUBMAX = s.SUBINC.NSUBMAX;
  in.HVAL1 = v.HVAL[0];
  in.HVALO1 = v.HVALO[0];
  in.kept_stiffness = v.kept_stiffness;
  return in;
}

void JELEM(Solver& s, const ElementStep& step, const ContinuumRecord& r, CSTATE& state, const ElementIncrements& U,
           ElementMatrix& S, ElementVector& F, ElementVector* force_size) {
  const ElementStep& v = step;
  const int KTYPE = s.CONTROL.KTYPE;
  const int noc = static_cast<int>(-r.JCODE);
  // This has to come before the first JREFORM, which would silently skip the reordering for a bad
  // code.
  if (!valid_code(noc)) {
    error_stop(s, {" ERROR IN THE JOINT ELEMENT " + std::to_string(r.NEL),
                   " NODE-ORDER CODE " + short_real(-r.JCODE) + " IS NOT IN 1 TO 4"});
  }

  JointGeometry g;
  g.noc = noc;
  for (int k = 0; k < 8; ++k) g.u[static_cast<std::size_t>(k)] = U[static_cast<std::size_t>(k)];
  JREFORM(g.u, noc, 2);

  const MaterialRow& row = s.MATTAB.CMAT[r.IMAT];
  const int model = static_cast<int>(row[0]);
  g.b = row[3];
  // Plane strain takes a unit thickness.
  g.THICK = KTYPE == 1 ? 1.0F : r.THICK;
  for (int k = 1; k <= 4; ++k) {
    const auto c = static_cast<std::size_t>(joint_corner(noc, k) - 1);
    g.X[static_cast<std::size_t>(k - 1)] = r.XY[2 * c];
    g.Y[static_cast<std::size_t>(k - 1)] = r.XY[2 * c + 1];
  }
  std::array<double, 3> V{};
  // The tangent runs from local node 2 to node 1, and the normal is that tangent turned
  // anticlockwise: (1, 0) gives (0, 1).
  JVECT2D(V, g.X[1], g.Y[1], g.X[0], g.Y[0]);
  g.L12 = V[2];
  g.R = JointFrame{V[0], V[1], -V[1], V[0]};

  if (model == 2 || model == 3) {
    two_strut_joint(s, step, r, state, g, model == 2 ? strut_and_shear_joint : strut_joint, S, F);
  } else {
    const int NGP = r.NGP;
    const int IPT = r.IPT;
    const auto rule = static_cast<std::size_t>(NGP - 1);
    const std::array<double, 2> X = {g.X[0], g.X[1]};
    const std::array<double, 2> LJ = {g.L12, 0.0};
    // D lives outside the loop because with IPT 1 the law runs only at the first point and its D
    // serves the later ones.
    Matrix4 D;
    const JointPointInput joint_input = joint_point_input(s, step, r);
    for (int i = 1; i <= NGP; ++i) {
      const double xi = s.INTRULE.XG4[rule][static_cast<std::size_t>(i - 1)];
      const double wi = s.INTRULE.WG4[rule][static_cast<std::size_t>(i - 1)];
      JointB B0;
      JointB B;
      double DET = 0.0;
      double RAD = 0.0;
      std::array<double, 2> N{};
      JBMTXC(s, r.NEL, X, LJ, g.R, B0, DET, IPT == 1 ? 0.0 : xi, RAD, N, g.b);
      Vec4 e{};
      JELSTN(B0, g.u, e);
      // This second call replaces the radius and functions of the strain point with those of the
      // integration point. With IPT 1 the strain comes from the middle of the side, but forces and
      // stiffness still use B at xi.
      JBMTXC(s, r.NEL, X, LJ, g.R, B, DET, xi, RAD, N, g.b);
      if (IPT != 1) {
        JMATPC(s.MATCUR, joint_input, PointState{state.point(i, 1), state.point_strain(i, 1)},
               MaterialPointName{r.NEL, 0, i, 1}, e, D, continuous_joint);
      } else if (i == 1) {
        JMATPC(s.MATCUR, joint_input, PointState{state.point(1, 1), state.point_strain(1, 1)},
               MaterialPointName{r.NEL, 0, 1, 1}, e, D, continuous_joint);
      }
      const double radius = KTYPE == 0 ? RAD : static_cast<double>(g.THICK);
      // B already contains 1 / b, so the factor b cancels in the forces and leaves a single 1 / b
      // in the stiffness.
      const double W = static_cast<double>(v.HVAL[1]) * g.b * radius * DET * wi;
      std::array<float, 4> SIG{};
      GETST(IPT, SIG, state, i, 1);
      const double shear = SIG[2];
      const double normal = SIG[1];
      for (int k = 1; k <= 8; ++k) F[static_cast<std::size_t>(k - 1)] += W * (B(1, k) * shear + B(2, k) * normal);
      if (v.KFORM == 0) JELSTF(B, D, W, S);
    }
  }

  // Both branches add to F and S in local order and the whole is permuted afterwards, so anything
  // already in them on entry would be reordered too.
  JREFORM(std::span<double>(F.data(), 8), noc, 0);
  const ElementVector stresses = F;
  ESTRS(s, v.KSTEP, 1, F, g.THICK);
  if (force_size != nullptr) {
    // The parts are summed by size so that cancelling is not hidden: 5 from the stresses and -5
    // from ESTRS leave a force of 0 but add 10 here.
    for (std::size_t i = 0; i < F.size(); ++i) (*force_size)[i] += std::fabs(stresses[i]) + std::fabs(F[i] - stresses[i]);
  }
  if (v.KFORM == 0) JREFORM(S.v, noc, 1);
}

}  // namespace kolv
