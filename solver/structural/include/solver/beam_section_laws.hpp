#pragma once
// The section laws of the layered beams: the update of one sampling point for an axial-strain and a
// shear-strain increment, with its 2 by 2 tangent. Main-body points (mode 1) follow the soil and
// rock stress-point update under the beam condition KTYPEB or, for a straight-meridian material
// without cut-off divisors, a closed-form cracking and crushing law; bar points follow a von Mises
// law for axial and shear stress (mode 2) or the stress-point update in plane stress (mode 3).
// Every law scales Young's modulus by the first history value of the previous step.

#include "solver/beam_kernel.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

// The number of sub-increments of a section point's strain increment DEPS (axial, [hoop,] shear),
// which it divides by them (held in single precision): at most DEMAX each and NSUBMAX in all, one
// for a linear material (nonlinear option NLOPT), a point without modulus E or a point cut off in
// tension (code 3).
int section_sub_increments(int code, double E, int NLOPT, float DEMAX, int NSUBMAX, Vec4& DEPS);

// Point p (1..50) of row r (1..5): main-body point with BMAT row m (mode 1), bar point with RMAT row
// mr (modes 2 and 3); de and dg the strain increments, k the shear factor of the section. Returns
// the tangent D and stores the point's new state. A nonlinear von Mises bar material with a yield
// stress of 0 stops the run, naming the beam and the material. When stiffness is given it receives
// the tangent for the element stiffness: D, or, when the stiffness is kept for the later iterations
// of the step (STEPVAR::kept_stiffness), the elastic tangent of a point that yields, is cut off,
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

// One sub-increment of the cracking and crushing law. EPS, DEPS and SIG are (x, y, xy, z) vectors,
// tension positive; EPS becomes the total strain, SIG the new stress; c the ratio of the history
// values now and before, applied to the tangent.
void NDMATB(const MATCUR& mc, int& IYLD, Vec4& EPS, const Vec4& DEPS, Vec4& SIG, int KTYPEB, Tangent2& D,
            int NLOPT, double& TLIM, double c, float k);
// The arithmetic of the cracking and crushing law on the total axial strain e and shear strain g:
// NL the nonlinear option, E and G the moduli, ch and phi cohesion and friction angle. Returns the
// stresses and tangents; TLIM falls to 0 for good when the point cracks.
void MATBSS(int NL, double E, double G, double& TLIM, double ch, double phi, double e, double g, int& IYLD,
            double& sigma, double& tau, double& Et, double& Gt);

// The von Mises law of a bar point: sigma and tau grow with the increments de, dg; E the modulus,
// nu Poisson's ratio, sy the yield stress (not 0 on the nonlinear path). The part of the increment
// up to the yield surface (or across the elastic range after a reversal) is elastic, the rest flows
// plastically (von_mises_flow); the tangent is that of the point at the end of the increment.
void VMISE(int& IYLD, double de, double dg, double& sigma, double& tau, double E, double nu, double sy,
           Tangent2& D, int NLOPT, double YTYPE, float k);
// The fraction a of the trial increments (dse, dte) that takes (sigma, tau) from inside onto the
// surface sigma^2 + 3 tau^2 = sy^2.
double von_mises_fraction(double sigma, double tau, double dse, double dte, double sy);
// The perfectly plastic flow of a bar point on the surface sigma^2 + 3 tau^2 = sy^2 under the elastic
// stress increments dse = E de and dte = G dg of a strain increment of one direction, integrated in
// closed form: the point ends on the surface where the exact flow takes it, so that the increment
// gives what any split of it into pieces gives. E the modulus, G the shear modulus (with the shear
// factor). A point off the surface starts from its projection onto it.
void von_mises_flow(double& sigma, double& tau, double dse, double dte, double E, double G, double sy);
// The perfectly plastic von Mises tangent at (sigma, tau) with the lateral directions stress-free.
void VDPMX(double sigma, double tau, double E, double nu, double sy, Tangent2& D, float k);

}  // namespace kolv
