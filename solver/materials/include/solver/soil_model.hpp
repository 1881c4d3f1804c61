#pragma once
// The stress-point update of the solver: linear elastic and, in nonlinear analyses, perfectly
// plastic with associated flow on the yield surface of the soil and rock model, with a tension
// cut-off on the principal stresses. Serves the continuum material points and the fibres of the
// nonlinear beams and shell strips.

#include "solver/material_constants.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

// Yield state of a material point (the state record stores it minus 1).
inline constexpr int yield_elastic = 1;
inline constexpr int yield_shear = 2;
inline constexpr int yield_tension_cut = 3;

// One update of a material point, tension positive at this interface. The caller loads MATCUR
// members E to TSTR first; the update writes D11, D12, DSH and, for KTYPE >= 2, DNMEAN.
//   IYLD   yield state before and after the increment
//   EPS    total strain; on return EPS + DEPS
//   DEPS   strain increment; for KTYPE 2 and 3 a plastic update replaces its out-of-plane parts
//   SIG    stress before and after the increment
//   KTYPE  2 plane stress (szz = 0), 3 uniaxial stress with shear (syy = szz = 0); any other value
//          takes the strain increment as it is
//   D      tangent matrix, condensed for KTYPE 2 and 3
//   NLOPT  0 and 2 mean linear material
//   TLIM   tension limit of the point, 0 after its first cut
//   GFAC   factor on the shear modulus in D(3, 3)
void MAT2D(MATCUR& mc, int& IYLD, Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D, int NLOPT,
           double& TLIM, double GFAC);

// Whether a point of the last update answers unloading more stiffly than its tangent: it yields in
// shear or is cut off in tension (and has a modulus). A stiffness kept for later iterations takes
// its elastic matrix then.
inline bool softened_point(const MATCUR& mc, int IYLD) {
  return mc.E != 0.0 && (IYLD == yield_shear || IYLD == yield_tension_cut);
}

// Whether an update of a point yielding in shear with the strain increment DEPS (tension positive,
// as at MAT2D's interface) sets out into the elastic region: its elastic stress path turns inwards
// from the yield surface. A point that still yields after such an update has passed through the
// elastic region to the far side of the surface within the increment, as a reversal of a step's
// whole increment may; its stiffness for the iterations is its elastic matrix, with which it
// answers a correction back into the elastic range (the tangent on the far side, none in
// perfect plasticity, lets the iterations swing between the two sides). MATCUR holds the point's
// constants of the update (D11, D12, DSH set).
bool turns_inward(const MATCUR& mc, const Vec4& SIG, const Vec4& DEPS, int KTYPE);

// The elastic matrix of the constants that the last update set (D11, D12, DSH), condensed as the
// update condenses its tangent for KTYPE 2 and 3; DNMEAN is left alone.
Matrix4 elastic_tangent(const MATCUR& mc, int KTYPE);

}  // namespace kolv
