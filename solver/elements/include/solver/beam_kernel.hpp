#pragma once
// The beam kernels and the contract they share with the beam package. A beam has up to nine local
// degrees of freedom: 1 axial displacement, 2 transverse displacement, 3 rotation at end I; 4, 5, 6
// the same at end J; 7, 8, 9 the internal freedoms of the nine-freedom beam (the axial displacement
// of the mid-point and the shear rotations at ends I and J), condensed out inside the kernel.
// Element axes: x along the axis from I to J, y perpendicular to it.
//
// A kernel takes the local displacement increments U of the pass, returns the element force vector F
// (minus the internal resisting forces, condensed freedoms condensed out) and, when the step values
// ask for a new stiffness (KFORM = 0), the tangent stiffness K, both in element axes. It works on
// the beam record and the state buffer of its context and updates the state's point states,
// strains, section forces and condensation rows.

#include <array>
#include <cstdint>
#include <span>

#include "solver/beam_state.hpp"
#include "solver/element_records.hpp"
#include "solver/point_arrays.hpp"
#include "solver/section_laws.hpp"
#include "solver/solver.hpp"

namespace kolv {

using Vec9 = std::array<double, 9>;
using Matrix9 = ColumnMatrix<9, 9>;
// The strain-displacement rows at a point: B(1, j) the axial-strain entry b_j, B(2, j) the
// shear-strain entry s_j of freedom j.
using StrainRows = ColumnMatrix<2, 9>;

// Temperature strains of a heated beam (TEMPGET): mean strain and curvature of the loaded changes
// and of those the displacement correction brings. A beam without temperature loading has them all 0.
struct BeamTemperature {
  bool heated = false;
  double EPST = 0.0;
  double CURVT = 0.0;
  double EPST0 = 0.0;
  double CURVT0 = 0.0;
};

// Work arrays of the kernels, kept between calls so that no call allocates.
struct BeamWork {
  StrainRows B1;  // rows at the current point
  Matrix9 KS;     // reordered stiffness and forces of the condensation
  Vec9 FS{};
  // BMPOINT: the equal-layer thicknesses of the three zones and the centre of the last layer.
  std::array<double, 3> tz{};
  double y = 0.0;
};

// What a kernel works on besides its arguments: the solver's shared blocks, the current beam record
// and state, the beam's copy of its step values (KSTEP, KFORM, ITER, the kept stiffness and its
// history values; the kernel's own history lookups replace NUMCH, HVAL and HVALO there, and the
// package takes the second value of HVAL left there for the self-weight), the history tables for
// those lookups and their lag, the work arrays and the temperature strains.
struct BeamKernelContext {
  Solver& s;  // control words, rule tables, material tables, current material constants
  BeamRecord& record;
  BSTATE& state;
  ElementStep& step;
  BeamWork& work;
  std::span<const std::int32_t> NREC;
  std::span<const float> HTAB;
  int JMAX = 0;
  BeamTemperature temperature;
  int LAGO = 1;  // the kernel's own history values at KSTEP - LAGO (StartPlan::LAGO)
};

// A kernel: (U, F, K, IBMPT, IDC) with its context. The kernels integrate every station of the
// beam rule with its own state whatever IBMPT is: IBMPT only chooses the points the output prints.
using BeamKernel = void (*)(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int IBMPT, int IDC);

// The first condensed freedom of a type code: 6 when |ITYPB| = 1, 5 when ITYPB = 2, else 7.
int condensed_from(int ITYPB);
// The release permutations by position 1..9 (entry k-1 holds P(k) or Q(k)): P moves each released
// rotation behind the kept freedoms (types 1 and 2), Q is its inverse; identity for other types.
const std::array<int, 9>& release_forward(int ITYPB);
const std::array<int, 9>& release_inverse(int ITYPB);

// The nonlinear layered beam kernel.
void BELEM(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int IBMPT, int IDC);
// The linear-elastic beam kernel (links and one-component springs included).
void BELEM_E(BeamKernelContext& c, const Vec9& U, Vec9& F, Matrix9& K, int IBMPT, int IDC);

// Layer l (1..NL, counted from the bottom) of the section: the section coordinate y of its centre,
// its thickness t, material row m and width b. Layer 1 sets the equal-layer thicknesses and zeroes
// THZ of a zone without layers in the record.
void BMPOINT(BeamKernelContext& c, int l, double& y, double& t, int& m, double& b);
// The axial-strain row b and the shear-strain row s at the normalised position XI (0 at end I, 1 at
// end J) and section coordinate Y, for a beam of NDOF freedoms and length L. Entries it does not set
// (freedoms 7 to 9 and the shear row of the six-freedom beam) keep their values.
void BMTXB(StrainRows& B, double XI, double Y, int NDOF, double L);
// K(i, j) += w (b_j (D11 b_i + D12 s_i) + s_j (D21 b_i + D22 s_i)) for i <= j <= NDOF, mirrored.
void ELSTF(int NDOF, const StrainRows& B, const Tangent2& D, Matrix9& K, double w);
// The congruence transformation of the nine-freedom beam that puts freedom 8 into 3 and 9 into 6:
// MODE 1 or 2 transform K, MODE 1 or 3 transform F.
void TRNSF(Matrix9& K, Vec9& F, int NDOF, int MODE);
// MODE 1 copies K and F into KS and FS in condensation order (release types 1 and 2 permuted);
// MODE 2 copies back and clears the released rotations' rows, columns and forces.
void TRNHG(int MODE, int NDOF, int ITYPB, Matrix9& K, Matrix9& KS, Vec9& F, Vec9& FS);
// Whether a pivot of a condensation can be used: finite, not zero in single precision, above 1e-12 of
// its row's largest entry, and above 1e-6 of the freedom's diagonal before the elimination (below
// that it is the rounding of the single-precision factors, the freedom has no stiffness of its own).
bool usable_pivot(double pivot, double row_largest, double diagonal);
// Static condensation of the freedoms IDC..NDOF, eliminated from the last backwards with factors
// formed in single precision: the forces always, the stiffness when KFORM = 0. Returns 0, or the
// position of the first pivot that cannot be used; the condensation stops there.
int STATC(Matrix9& KS, Vec9& FS, int IDC, int NDOF, int KFORM);
// The deformed axis of a beam from I at (XI, YI) with direction (C, S) and length L, its ends moved by
// U(1), U(2) and U(4), U(5): L becomes their distance, COSA and SINA the new direction.
void NEWANG(float& COSA, float& SINA, float XI, float YI, float C, float S, float& L, const Vec9& U);

// The linear-elastic section law at layer point k of row p: stresses and strains grow by the
// increments, D = [[E', 0], [0, G]] with E' = E HVALO(1) (divided by 1 - nu^2 under beam condition 2,
// the plate rule) and G = |s| E' / (2 (1 + nu)).
void MODLB_E(BeamKernelContext& c, int k, int p, double de, double dg, Tangent2& D, int m, float s);
// The closed-form stiffness of the linear-elastic beam, link or spring with the modulus factor f: the
// section's E f, divided by 1 - nu^2 under the plate rule as in the section law (links keep their
// own three stiffnesses).
void BMSTIF(BeamKernelContext& c, Matrix9& K, float f);
// Adds the closed-form end-force increments K U to the accumulated end forces EFOR; the temperature
// terms take the modulus of the stiffness.
void BMFORCE(BeamKernelContext& c, const Vec9& U, const Matrix9& K, float f);

// The error stop for a condensation of beam element NEL that meets a zero or undefined pivot at
// local freedom d.
[[noreturn]] void beam_pivot_stop(Solver& s, int NEL, int d);

}  // namespace kolv
