#pragma once
// The yield surface of the soil and rock model and the routines of the stress return. Stresses here
// are compression positive, components (sx, sy, sxy, sz); CUTEN alone works on a tension-positive
// copy inside. The surface is F = q - g(theta, e) (K + h(p)) = 0, F < 0 inside, with the elliptic
// deviatoric section g (1 on the compression meridian, e on the extension meridian) and the
// meridian h(p) chosen by YTYPE. The constants come from MATCUR.

#include <span>

#include "solver/material_constants.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

// Invariants of a stress: mean compressive stress p, equivalent deviatoric stress q, the factor
// g(theta, e) of the deviatoric section and the Lode angle theta (-30 degrees on the compression
// meridian, +30 on the extension meridian; 0 with g = 1 when q <= 1e-15).
void INVRS(const MATCUR& mc, const Vec4& stress, double& P, double& Q, double& G, double& THETA);
// The yield function value.
void FORMF(const MATCUR& mc, const Vec4& stress, double& F);
// The gradient of F with respect to (sx, sy, sxy, sz). On the meridians, where the Lode-angle term
// divides zero by zero, it takes its limit there, so the gradient stays finite and continuous.
void VECTA(const MATCUR& mc, const Vec4& stress, Vec4& a);
// D := the elastic-plastic tangent at the stress (perfectly plastic, associated flow). For KTYPE 2
// it rewrites DE(4), for KTYPE 3 DE(2) and DE(4): the out-of-plane increments that keep the released
// stresses at zero under that tangent. A stress without a gradient gives the elastic matrix and the
// elastic out-of-plane rules.
void DMTRX(const MATCUR& mc, const Vec4& stress, Vec4& DE, Matrix4& D, int KTYPE);
// One correction of the stress back to the surface along the gradient taken as a tensor (the same
// whatever the axes), or to the apex below the apex pressure. A stress within 1e-4 of the surface,
// or one without a gradient, is left as it is.
void DRFTA(const MATCUR& mc, Vec4& stress);
// The elastic fraction ALPHA of the straight stress path from S0 (inside) to S1 (outside), where the
// path crosses the surface (to rounding).
void SHOOT(const MATCUR& mc, const Vec4& S0, const Vec4& S1, double& ALPHA);
// N bisections of the path parameter on [A, B]; ALPHA the midpoint of the last pass, S the stress
// there.
void FROOT(const MATCUR& mc, double A, double B, const Vec4& S0, const Vec4& S1, Vec4& S, double& ALPHA,
           int N);
// Tension cut-off on the in-plane principal stresses and the out-of-plane stress: when one reaches
// TLIM, every tensile principal stress is cut to 0, the stiffness of the cut directions is divided
// by CUTN (shear by CUTS), TLIM falls to 0 and ICUT is 1; IYLD becomes 3 unless it is 2. Tensile
// means above 1e-6 of the point's largest principal magnitude, so rounding noise is never cut.
// Both in-plane directions cut release the out-of-plane direction as well.
void CUTEN(int& IYLD, int& ICUT, Matrix4& D, Vec4& stress, double CUTN, double CUTS, double& TLIM);
// The tension cut-off of a point under the out-of-plane rule KTYPE, as the stress-point update uses
// it; CUTEN is its form for plane strain. A point cut off before (IYLD 3) stays cut while a
// direction of its crack is open, that is, not under a compression of more than 1e-3 of its largest
// principal magnitude; a direction whose stress the rule holds at zero (sz for KTYPE 2 and 3, and for
// KTYPE 3 the in-plane principal direction nearer y) is no crack. Uniaxial stress (KTYPE 3) keeps
// sy = sz = 0: its cut leaves no shear stress, and no axial tension.
void tension_cutoff(int& IYLD, int& ICUT, Matrix4& D, Vec4& stress, double CUTN, double CUTS, double& TLIM,
                    int KTYPE);
// Zeroes the released stress components: sz for KTYPE >= 2, sy as well for KTYPE 3.
void CORSR(int KTYPE, Vec4& stress);
// The isotropic elastic matrix from its three stiffnesses.
void DELAST(Matrix4& D, double D11, double D12, double DSH);

// Vector and matrix helpers. Vectors have four components unless N is given; matrices are stored
// column by column.
void DCOPY(Vec4& Y, const Vec4& X);
void CSIGN(Vec4& X);
void ADDST(Vec4& Z, const Vec4& X, double s, const Vec4& Y);  // Z := X + s Y
void FCOPY(Vec4& Y, const Vec4& X, double s);                 // Y := s X
// S := the sum of X(i) Y(i), i = 1..N; 0 when N < 1.
void DOT(std::span<const double> X, std::span<const double> Y, double& S, int N);
// Y := A X for an N by N matrix A.
void MLPLY(std::span<const double> A, std::span<const double> X, std::span<double> Y, int N);
// C := ca A + cb B for M by N matrices.
void XMADD(std::span<const double> A, int M, int N, std::span<const double> B, double ca, double cb,
           std::span<double> C);
// B := c A for an M by N matrix.
void XMSCALR(std::span<const double> A, int M, int N, double c, std::span<double> B);
// C (L by N) := c A (L by M) B (M by N); B has leading extent LDB.
void XMMULT(std::span<const double> A, int L, int M, std::span<const double> B, int LDB, int N, double c,
            std::span<double> C);
// Principal strains of (ex, ey, gxy): E1 the larger, E2 the smaller.
void PSTRN(std::span<const double, 3> strain, double& E1, double& E2);

}  // namespace kolv
