// JMATPC and the joint material laws MTPK11, PJMTPK with PJNTS, CJMTPK with CJNSS.

#include "solver/joint_laws.hpp"

#include <algorithm>
#include <cmath>

#include "solver/material_point.hpp"

namespace kolv {

namespace {

// The joint constants in MATCUR: members 2, 3, 6 and 7 of the loaded row.
double kn_of(const MATCUR& mc) { return mc.NU; }
double ks_of(const MATCUR& mc) { return mc.YTYPE; }
double c_of(const MATCUR& mc) { return mc.K; }
double phi_of(const MATCUR& mc) { return mc.ECC; }

void advance(Vec4& U, const Vec4& DU) {
  for (std::size_t i = 0; i < 4; ++i) U[i] += DU[i];
}

double X(const JointCurve& CURVE, int k) { return CURVE[static_cast<std::size_t>(k - 1)]; }
// The stresses follow the four strains, so Y1 is at index 4 and Y4 at index 7.
double Y(const JointCurve& CURVE, int k) { return CURVE[static_cast<std::size_t>(k + 3)]; }

// The normal stiffness a kept stiffness takes at the total normal strain u: an opened point (beyond
// X3, on the last segment) answers its closing with the slope of the segment below X3, the stiffer
// of the two; a closed point keeps its tangent.
double kept_normal_stiffness(const JointCurve& CURVE, double u, double tangent) {
  // Written as a negated comparison so that a NaN strain also keeps the tangent it came with.
  if (!(u > X(CURVE, 3))) return tangent;
  // With points 2 and 3 at (-0.002, -10) and (0, 0) this slope is 5000, and an opened point with
  // tangent 0 is raised to 5000.
  const double closing = (Y(CURVE, 3) - Y(CURVE, 2)) / (X(CURVE, 3) - X(CURVE, 2));
  return std::max(tangent, closing);
}

// The tangent of a nonlinear joint point for a stiffness kept for the later iterations of the step: a
// slipping point takes the shear stiffness ks it answers unloading with, an opened one the stiffness
// of its closing.
void kept_joint_tangent(int IJT, const MATCUR& mc, const JointCurve& CURVE, const Vec4& U, Matrix4& D) {
  // Both strains of this formulation are normal ones, so there is no shear entry to restore.
  if (IJT == strut_joint) {
    D(1, 1) = kept_normal_stiffness(CURVE, U[0], D(1, 1));
    D(2, 2) = kept_normal_stiffness(CURVE, U[1], D(2, 2));
    return;
  }
  const double ks = ks_of(mc);
  if (IJT == strut_and_shear_joint) {
    D(1, 1) = ks;
    D(2, 1) = ks;
    D(1, 2) = kept_normal_stiffness(CURVE, U[1], D(1, 2));
    D(2, 2) = kept_normal_stiffness(CURVE, U[3], D(2, 2));
    return;
  }
  // Changes only a slipping point, since a sticking one already has ks as its tangent.
  D(1, 1) = ks;
  D(2, 2) = kept_normal_stiffness(CURVE, U[1], D(2, 2));
}

}  // namespace

bool joint_law_is_linear(int NLOPT, int MODEL) { return MODEL == 0 || NLOPT == 0; }

// Neighbouring strains of the curve must differ and increase, because the slopes divide by their
// differences and the segment is chosen by comparing with X2 and X3 alone. Adjoining segments give
// the same stress at their common point, so N is continuous while the slope jumps; a strain equal
// to X3 takes the last slope.
CurveValue normal_curve(const JointCurve& CURVE, double u) {
  CurveValue v;
  if (u < X(CURVE, 2)) {
    v.slope = (Y(CURVE, 2) - Y(CURVE, 1)) / (X(CURVE, 2) - X(CURVE, 1));
    v.N = Y(CURVE, 2) + (u - X(CURVE, 2)) * v.slope;
  } else if (u < X(CURVE, 3)) {
    v.slope = (Y(CURVE, 3) - Y(CURVE, 2)) / (X(CURVE, 3) - X(CURVE, 2));
    v.N = Y(CURVE, 3) + (u - X(CURVE, 3)) * v.slope;
  } else {
    v.slope = (Y(CURVE, 4) - Y(CURVE, 3)) / (X(CURVE, 4) - X(CURVE, 3));
    v.N = Y(CURVE, 3) + (u - X(CURVE, 3)) * v.slope;
  }
  return v;
}

double shear_limit(double sn, double c, double phi) {
  // With c 10 and tan(phi) 0.5, a compression sn = -20 gives 10 + 10 = 20, while a tension sn = 5
  // gives 10.
  const double tmax = sn > 0.0 ? c : c - std::tan(phi) * sn;
  // A negative limit would reverse the sign of the slip stress in joint_shear.
  return std::max(tmax, 0.0);
}

ShearValue joint_shear(double s, double sn, double ks, double c, double phi) {
  const double tmax = shear_limit(sn, c, phi);
  ShearValue v;
  // Without shear stiffness the joint carries no shear: it sticks while it has any strength.
  const bool sticks = ks == 0.0 ? tmax > 0.0 : std::fabs(s) < tmax / ks;
  if (sticks) {
    v.tau = ks == 0.0 ? 0.0 : ks * s;
    v.tangent = ks;
  } else {
    // With ks 100 and tmax 20 slip starts at a strain of 0.2: 0.1 sticks with tau 10, -0.3 slips
    // with tau -20. When tmax is 0 even an unstrained joint comes here.
    v.tau = s < 0.0 ? -tmax : tmax;
    v.tangent = 0.0;
    v.slipping = true;
  }
  // Clears the stress only; the tangent and the slip mark stay as chosen above.
  if (std::fabs(s) < 1.0e-20) v.tau = 0.0;
  return v;
}

void MTPK11(const MATCUR& mc, int NLOPT, int MODEL, int& FLAG, Vec4& U, const Vec4& DU, Vec4& SIG, Matrix4& D,
            const JointCurve& CURVE) {
  advance(U, DU);
  D.fill(0.0);
  if (joint_law_is_linear(NLOPT, MODEL)) {
    // Strain and stress share slots, normal in index 1 and shear in index 2, but D puts shear at
    // (1, 1) and normal at (2, 2).
    SIG = {0.0, kn_of(mc) * U[1], ks_of(mc) == 0.0 ? 0.0 : ks_of(mc) * U[2], 0.0};
    D(1, 1) = ks_of(mc);
    D(2, 2) = kn_of(mc);
    return;
  }
  // The normal stress must be found first, because it sets the shear limit.
  const CurveValue normal = normal_curve(CURVE, U[1]);
  const ShearValue shear = joint_shear(U[2], normal.N, ks_of(mc), c_of(mc), phi_of(mc));
  SIG = {0.0, normal.N, shear.tau, 0.0};
  D(1, 1) = shear.tangent;
  D(2, 2) = normal.slope;
  FLAG = shear.slipping ? 1 : 0;
}

void PJNTS(int NLOPT, double kn, double ks, double c, double phi, int MODEL, double un, double us,
           const JointCurve& CURVE, double& SN, double& TAU, double& KN, double& KS) {
  if (joint_law_is_linear(NLOPT, MODEL)) {
    SN = kn * un;
    TAU = ks == 0.0 ? 0.0 : ks * us;
    KN = kn;
    KS = ks;
    return;
  }
  // Works from the strains passed in and keeps no state, so the two struts can be evaluated
  // independently.
  const CurveValue normal = normal_curve(CURVE, un);
  const ShearValue shear = joint_shear(us, normal.N, ks, c, phi);
  SN = normal.N;
  KN = normal.slope;
  TAU = shear.tau;
  KS = shear.tangent;
}

void PJMTPK(const MATCUR& mc, int NLOPT, int MODEL, int& /*FLAG*/, Vec4& U, const Vec4& DU, Vec4& SIG, Matrix4& D,
            const JointCurve& CURVE) {
  advance(U, DU);
  D.fill(0.0);
  double SN1 = 0.0, TAU1 = 0.0, KN1 = 0.0, KS1 = 0.0;
  double SN2 = 0.0, TAU2 = 0.0, KN2 = 0.0, KS2 = 0.0;
  // U holds shear then normal strain for strut 1, then the same for strut 2, while PJNTS takes the
  // normal strain first; hence the swapped indexes.
  PJNTS(NLOPT, kn_of(mc), ks_of(mc), c_of(mc), phi_of(mc), MODEL, U[1], U[0], CURVE, SN1, TAU1, KN1, KS1);
  PJNTS(NLOPT, kn_of(mc), ks_of(mc), c_of(mc), phi_of(mc), MODEL, U[3], U[2], CURVE, SN2, TAU2, KN2, KS2);
  SIG = {TAU1, SN1, TAU2, SN2};
  // D serves as a table here: the row is the strut, column 1 its shear tangent and column 2 its
  // normal tangent.
  D(1, 1) = KS1;
  D(2, 1) = KS2;
  D(1, 2) = KN1;
  D(2, 2) = KN2;
}

void CJNSS(const MATCUR& mc, int NLOPT, int MODEL, int& FLAG, double un, double& SN, double& KN,
           const JointCurve& CURVE) {
  if (joint_law_is_linear(NLOPT, MODEL)) {
    SN = kn_of(mc) * un;
    KN = kn_of(mc);
    return;
  }
  const CurveValue normal = normal_curve(CURVE, un);
  SN = normal.N;
  KN = normal.slope;
  FLAG = un >= X(CURVE, 3) ? 1 : 0;
}

void CJMTPK(const MATCUR& mc, int NLOPT, int MODEL, int& FLAG, Vec4& U, const Vec4& DU, Vec4& SIG, Matrix4& D,
            const JointCurve& CURVE) {
  advance(U, DU);
  D.fill(0.0);
  double SN1 = 0.0, KN1 = 0.0, SN2 = 0.0, KN2 = 0.0;
  // Both calls write the same FLAG in the nonlinear case, so their order makes strut 2 the one it
  // reports.
  CJNSS(mc, NLOPT, MODEL, FLAG, U[0], SN1, KN1, CURVE);
  CJNSS(mc, NLOPT, MODEL, FLAG, U[1], SN2, KN2, CURVE);
  SIG = {SN1, SN2, 0.0, 0.0};
  D(1, 1) = KN1;
  D(2, 2) = KN2;
}

// The increment is added to the strains stored in the state, so a second call with the same DE
// advances the point twice unless the state is restored in between.
void JMATPC(Solver& s, const ElementStep& step, CSTATE& state, int I, int J, const Vec4& DE, Matrix4& D, int IJT) {
  using namespace point_word;
  const ContinuumRecord& r = s.ELREC.continuum;
  const ElementStep& v = step;
  const int NLOPT = s.CONTROL.NLOPT;
  const MaterialRow& row = s.MATTAB.CMAT[r.IMAT];
  const auto& jcur = s.MATTAB.JCUR[r.IMAT];

  MATCUR& mc = s.MATCUR;
  // MATCUR is shared through the solver. Loading the row anew keeps the scaling of kn and ks below
  // from building up from one call to the next.
  mc.load(row);
  JointCurve CURVE{};
  for (std::size_t k = 0; k < CURVE.size(); ++k) CURVE[k] = jcur[k];
  const int MODEL = static_cast<int>(row[0]);
  const double HVALO1 = v.HVALO[0];
  mc.NU *= HVALO1;     // kn
  mc.YTYPE *= HVALO1;  // ks

  std::span<float, 9> record = state.point(I, J);
  std::span<float, 4> strain = state.point_strain(I, J);
  Vec4 U{};
  for (std::size_t k = 0; k < 4; ++k) U[k] = strain[k];
  Vec4 SIG = {record[SXX], record[SYY], record[SXY], record[SZZ]};
  // Starts from the stored flag because some laws leave it untouched and it is written back at the
  // end.
  int FLAG = static_cast<int>(record[YFLAG]);

  int n = 1;
  const float DEMAX = s.SUBINC.DEMAX;
  // NLOPT 2 follows the nonlinear law yet takes its increment in one piece. Otherwise a largest
  // component of 0.0026 with DEMAX 0.001 gives 2.6, rounded to 3 parts if NSUBMAX allows.
  if (DEMAX > 0.0F && NLOPT != 0 && NLOPT != 2 && MODEL != 0 && kn_of(mc) != 0.0) {
    double m = 0.0;
    for (double d : DE) m = std::max(m, std::fabs(d));
    n = sub_increment_count(m, DEMAX, s.SUBINC.NSUBMAX);
  }
  Vec4 DU{};
  // The parts are rounded to single precision, so their sum matches DE only to that precision.
  for (std::size_t k = 0; k < 4; ++k) DU[k] = static_cast<float>(DE[k] / n);

  const auto law = IJT == strut_and_shear_joint ? PJMTPK : IJT == strut_joint ? CJMTPK : MTPK11;
  // SIG and D are formed afresh from the total strains in each pass, so those of the last pass
  // remain.
  for (int k = 0; k < n; ++k) law(mc, NLOPT, MODEL, FLAG, U, DU, SIG, D, CURVE);
  // Must precede the scaling below, so that the ks put into D gets the same modulus ratio as the
  // other entries.
  if (v.kept_stiffness && !joint_law_is_linear(NLOPT, MODEL)) kept_joint_tangent(IJT, mc, CURVE, U, D);

  // The stresses keep the old factor and only the tangent moves to the new one. For a linear joint
  // with kn 1000, HVALO(1) 0.5 and HVAL(1) 0.8, the stress uses 500 and the tangent becomes 500 *
  // 1.6 = 800.
  const double ratio = v.HVALO[0] == 0.0F ? 0.0 : static_cast<double>(v.HVAL[0]) / HVALO1;
  for (double& d : D.v) d *= ratio;

  for (std::size_t k = 0; k < 4; ++k) {
    // The words from SXX on are used as four plain slots whose meaning depends on IJT, in the
    // order of the law's SIG.
    record[SXX + k] = static_cast<float>(SIG[k]);
    strain[k] = static_cast<float>(U[k]);
  }
  record[YFLAG] = static_cast<float>(FLAG);
  for (std::size_t w : {SXX, SYY, SXY, SZZ}) {
    // The 0 in the point name selects the integration point wording of the message.
    if (!std::isfinite(record[w])) non_finite_stop(s, "Stress", MaterialPointName{r.NEL, 0, I, J});
  }
}

float joint_shear_reserve(std::span<const float> row, int NLOPT, double sn, double tau) {
  const int MODEL = static_cast<int>(row[0]);
  // Also keeps a zero tau out of the division below.
  if (joint_law_is_linear(NLOPT, MODEL) || tau == 0.0) return 10.0F;
  // With c 10, tan(phi) 0.5, sn -20 and tau 8 the reserve is 20/8 = 2.5. A slipping point has tau
  // at its limit and gives about 1, which the clamp keeps from falling below 1 through rounding.
  const double reserve = shear_limit(sn, row[5], row[6]) / std::fabs(tau);
  return static_cast<float>(std::clamp(reserve, 1.0, 10.0));
}

}  // namespace kolv
