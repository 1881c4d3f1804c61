#pragma once
// The section laws of the layered beams at the points of a beam's state: the update of one sampling
// point for an axial-strain and a shear-strain increment, with its 2 by 2 tangent. Main-body points
// (mode 1) follow the soil and rock stress-point update under the beam condition KTYPEB or, for a
// straight-meridian material without cut-off divisors, a closed-form cracking and crushing law; bar
// points follow a von Mises law for axial and shear stress (mode 2) or the stress-point update in
// plane stress (mode 3). Every law scales Young's modulus by the first history value of the
// previous step.

#include "solver/beam_kernel.hpp"
#include "solver/point_arrays.hpp"
#include "solver/section_laws.hpp"

namespace kolv {

// Point p (1..50) of row r (1..5): main-body point with BMAT row m (mode 1), bar point with RMAT row
// mr (modes 2 and 3); de and dg the strain increments, k the shear factor of the section. Returns
// the tangent D and stores the point's new state. A nonlinear von Mises bar material with a yield
// stress of 0 stops the run, naming the beam and the material. When stiffness is given it receives
// the tangent for the element stiffness: D, or, when the stiffness is kept for the later iterations
// of the step (ElementStep::kept_stiffness), the elastic tangent of a point that yields, is cut off,
// cracked or crushed, so that the kept stiffness is not softer than the point's response to
// unloading.
void MODLB(BeamKernelContext& c, int MODE, int p, int r, double de, double dg, float k, Tangent2& D, int m,
           int mr, Tangent2* stiffness = nullptr);

// The von Mises law of a bar point of RMAT row mr with the modulus E (scaled by the caller): the
// point's stress (sigma, tau) and state code IYLD follow the increments de, dg. A material not
// present (E 0) keeps its stress and has no stiffness; a nonlinear material with a yield stress of
// 0 stops the run, naming the beam and the material. stiffness, when given, receives D or, at a
// yielding point under a kept stiffness, the elastic tangent.
void bar_point_law(BeamKernelContext& c, int mr, double E, double de, double dg, float k, double& sigma, double& tau,
                   int& IYLD, Tangent2& D, Tangent2* stiffness = nullptr);

}  // namespace kolv
