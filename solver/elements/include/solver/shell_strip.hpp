#pragma once
// The axisymmetric shell strips: a beam of an axisymmetric analysis (KBEAM 3) is a conical strip of
// revolution whose axis lies in the r-z plane, x being the radius. Every section point carries the
// meridional strain, the hoop strain u_r/r and the transverse shear; forces and stiffness are per
// radian of circumference. The section has the three zones of layers of the layered beam, up to two
// layers of meridional bars and two layers of hoop bars. BELEM_A follows the stress-point update
// under plane stress through the thickness; BELEM_AE is its linear-elastic counterpart, whose
// main-body stiffness may come in closed form from the section's rigidities.

#include <array>

#include "solver/beam_kernel.hpp"

namespace kolv {

// The strain rows of a shell point over the nine freedoms: B(1, j) meridional strain, B(2, j) hoop
// strain, B(3, j) shear strain of freedom j.
using ShellRows = ColumnMatrix<3, 9>;
// The tangent of a shell point: (meridional, hoop, shear) stresses per the same strains.
using Tangent3 = ColumnMatrix<3, 3>;
// The resultant strain rows of the closed-form stiffness: 1 meridional membrane strain, 2 hoop
// membrane strain, 3 meridional curvature, 4 hoop curvature, 5 transverse shear strain.
using ResultantRows = ColumnMatrix<5, 9>;

// Points of a hoop-bar layer along the strip: at most six.
inline constexpr int hoop_point_capacity = 6;
// A radius below this is taken as this in the strain rows (a point on the axis of revolution).
inline constexpr double axis_radius = 1.0e-5;

// The strain rows at the normalised position XI (0 at end I, 1 at end J) and section coordinate Y of
// a strip of NDOF freedoms, length L, direction (COSA, SINA) and end radii rI, rJ. MODE 1 fills the
// three rows, MODE 2 the meridional row only, MODE 3 the hoop row in the meridional slots. The rows
// are cleared first.
void BMTXB_A(ShellRows& B, double XI, double Y, int NDOF, double L, double COSA, double SINA, double rI, double rJ,
             int MODE);
// K(i, j) += w1 w2 B_j' D B_i for i <= j <= NDOF, mirrored: MODE 1 with the three rows and D, MODE 2
// with the meridional and hoop rows and the upper-left 2 by 2 of D, MODE 3 with the meridional slot
// and D(1, 1).
void ELSTF_A(int NDOF, const ShellRows& B, const Tangent3& D, Matrix9& K, double w1, double w2, int MODE);
// The n points of a hoop-bar layer: caps n at 6, divides the two layer areas A by n and returns the
// positions XI on [-1, 1] in increasing order (the middles of n equal parts). Returns the capped n.
int RXI_A(int n, std::array<double, hoop_point_capacity>& XI, std::array<double, 2>& A);

// The section law of a shell point with the modulus factor c. MODE 1 main-body point p of row r
// (BMAT row m), MODE 2 meridional bar p of row r, MODE 3 point r of hoop-bar layer p (RMAT row mr);
// de1, de2 and dg the meridional, hoop and shear strain increments, k the shear factor. When
// stiffness is given it receives the tangent for the element stiffness: D, or, when the stiffness
// is kept for the later iterations of the step (ElementStep::kept_stiffness), the elastic tangent of a
// wall point that yields or is cut off and of a bar that yields, so that the kept stiffness is not
// softer than the point's response to unloading.
void MODLB_A(BeamKernelContext& c, int MODE, int p, int r, double de1, double de2, double dg, float k, Tangent3& D,
             int m, int mr, double cfac, Tangent3* stiffness = nullptr);
// The linear-elastic main-body point law: stresses and strains grow by the increments with the
// plane-stress modulus of E c and the shear modulus |k| E c / (2 (1 + nu)). stiffness, when given,
// receives D.
void MODLB_AE(BeamKernelContext& c, int MODE, int p, int r, double de1, double de2, double dg, float k, Tangent3& D,
              int m, int mr, double cfac, Tangent3* stiffness = nullptr);
// Adds the closed-form main-body stiffness of the elastic strip to K: the section rigidities of the
// zone-1 material with modulus E c1, integrated along the axis, times c0.
void ELSTF_AE(BeamKernelContext& c, Matrix9& K, double c1, double c0);
// The resultant strain rows at XI (MODE 1); the radius is floored as in BMTXB_A.
void BMTXB_AE(ResultantRows& B, double XI, int NDOF, double L, double COSA, double SINA, double rI, double rJ,
              int MODE);

// The kernels, under the kernel contract of the beam package.
void BELEM_A(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int IBMPT, int IDC);
void BELEM_AE(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int IBMPT, int IDC);

}  // namespace kolv
