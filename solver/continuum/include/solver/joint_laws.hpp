#pragma once
// The joint material laws and their point driver JMATPC. A joint point turns its total joint
// strains into stresses: the normal stress follows the piecewise linear normal-closure curve of
// the material (JCUR row), the shear stress grows with the shear strain up to a Mohr-Coulomb limit
// of the current normal stress. MTPK11 is the law of the continuous joint (one normal and one shear
// component), PJMTPK with PJNTS that of the strut-and-shear joint (two struts, each normal and
// shear), CJMTPK with CJNSS that of the strut joint (two struts, normal only). The laws are
// nonlinear elastic: they depend on the total strains only.
//
// The joint material row (CMAT row IMAT): value 1 the joint model code (truncated: 0 linear, 2 the
// strut-and-shear joint, 3 the strut joint, any other the continuous joint), 2 kn, 3 ks, 4 the
// joint thickness b, 6 the cohesion c, 7 the friction angle phi in radians.

#include <array>
#include <span>

#include "solver/continuum_state.hpp"
#include "solver/point_arrays.hpp"
#include "solver/solver.hpp"

namespace kolv {

// The eight values of a JCUR row: the normal strains X1 to X4 (opening positive), then the normal
// stresses Y1 to Y4 (tension positive) of the curve's four points.
using JointCurve = std::array<double, 8>;

// The formulations of JMATPC (its IJT).
inline constexpr int continuous_joint = 0;
inline constexpr int strut_and_shear_joint = 1;
inline constexpr int strut_joint = 2;

// Words 7 and 8 of point (1, 1) of a two-strut joint's state: its mean normal and mean tangential
// stress.
namespace joint_word {
inline constexpr std::size_t AVN = 6;
inline constexpr std::size_t AVT = 7;
}  // namespace joint_word

// A joint law is linear when the model code is 0 or NLOPT is 0 (NLOPT 2 counts as nonlinear).
bool joint_law_is_linear(int NLOPT, int MODEL);

// The normal curve at the total normal strain u: the stress N(u) and the slope of its segment. The
// first segment extends below X2 (and beyond X1), the last from X3 on (and beyond X4).
struct CurveValue {
  double N = 0.0;
  double slope = 0.0;
};
CurveValue normal_curve(const JointCurve& CURVE, double u);

// The shear rule at the total shear strain s under the normal stress sn: the limit
// tmax = max(c - tan(phi) min(sn, 0), 0) (c alone in tension); below tmax/ks the joint sticks with
// tau = ks s and tangent ks, otherwise it slips with tau = tmax (the sign of s) and tangent 0; a
// strain below 1e-20 gives tau 0. ks 0 (a frictionless joint) gives tau 0 and tangent 0, sticking
// while tmax is above 0.
struct ShearValue {
  double tau = 0.0;
  double tangent = 0.0;
  bool slipping = false;
};
double shear_limit(double sn, double c, double phi);
ShearValue joint_shear(double s, double sn, double ks, double c, double phi);

// The laws, each one sub-increment: U := U + DU, then the stresses SIG and the tangent D (cleared
// first; only the entries the law names are set) from the total strains U. kn, ks, c and phi come
// from MATCUR members 2, 3, 6 and 7. FLAG: the continuous joint 1 slipping, 0 sticking; the strut
// joint 1 when strut 2 lies on the last curve segment; the strut-and-shear joint leaves it. The
// linear laws leave FLAG as it is.
void MTPK11(const MATCUR& mc, int NLOPT, int MODEL, int& FLAG, Vec4& U, const Vec4& DU, Vec4& SIG, Matrix4& D,
            const JointCurve& CURVE);
void PJMTPK(const MATCUR& mc, int NLOPT, int MODEL, int& FLAG, Vec4& U, const Vec4& DU, Vec4& SIG, Matrix4& D,
            const JointCurve& CURVE);
void CJMTPK(const MATCUR& mc, int NLOPT, int MODEL, int& FLAG, Vec4& U, const Vec4& DU, Vec4& SIG, Matrix4& D,
            const JointCurve& CURVE);

// One strut of the strut-and-shear joint: normal strain un, shear strain us; its normal and shear
// stress and their tangents.
void PJNTS(int NLOPT, double kn, double ks, double c, double phi, int MODEL, double un, double us,
           const JointCurve& CURVE, double& SN, double& TAU, double& KN, double& KS);
// One strut of the strut joint: its normal stress and tangent; nonlinear, FLAG := 1 on the last
// curve segment (un >= X3), else 0.
void CJNSS(const MATCUR& mc, int NLOPT, int MODEL, int& FLAG, double un, double& SN, double& KN,
           const JointCurve& CURVE);

// Updates joint point (I, J) of the state of the element in the continuum record buffer with the
// strain increment DE (in the slot layout of formulation IJT) and returns its tangent D: loads the
// element's material into MATCUR with kn and ks scaled by HVALO(1), divides a nonlinear increment
// into sub-increments (DEMAX, NSUBMAX), runs the law of IJT, scales D by HVAL(1)/HVALO(1) (0 when
// HVALO(1) is 0) and stores the stresses, the total strains and the flag; the history values are
// the element's in step. A stress that is not finite ends the run through the error stop, naming
// the point. When the stiffness is kept for the later iterations of the step (kept_stiffness), a nonlinear
// point's D is not softer than its response to a return: ks in shear (a slipping point sticks
// again), and an opened point (normal strain beyond X3) at least the slope of the curve below X3.
void JMATPC(Solver& s, const ElementStep& step, CSTATE& state, int I, int J, const Vec4& DE, Matrix4& D, int IJT);

// The factor of safety printed for a continuous joint point: its shear reserve tmax/|tau| under
// its normal stress sn, held within 1 to 10; 10 when tau is 0 or the law is linear. row is the
// joint's material row.
float joint_shear_reserve(std::span<const float> row, int NLOPT, double sn, double tau);

}  // namespace kolv
