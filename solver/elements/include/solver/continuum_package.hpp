#pragma once
// CELPC, the element package of the continuum and joint elements (kind 1), with the two routines
// of the static condensation of the incompatible modes (EXSTATCO, EXINVER), and the continuum block
// of the stress output.

#include <span>

#include "solver/element_packages.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

struct Solver;

// One element and pass (the contract of element_packages.hpp): reads the element's record into the
// continuum buffer and its state (or creates the state in the first pass), gathers its increments
// and recovers its incompatible modes, calls the continuum kernel, condenses the modes, handles
// elements removed or added at this step and assembles. A joint element (JCODE below 0) goes to the
// joint kernel JELEM and has no incompatible modes. In a nonlinear analysis the recovered modes are
// corrected until the element's stresses put no force on them, and a modes' block that the tangent
// of yielding points makes singular takes a share of the elastic block; a block singular even so
// (a degenerate element) stops the run naming the element.
void CELPC(Solver& s, const ElementCall& call);

// The continuum block of the stress output: the element's integration points to "..\CONTSS.DAT"
// and its corner points to "..\CONTSSN.DAT", with yield flag, stresses, factor of safety and
// strains; a joint element in the layout of its formulation.
void continuum_block(Solver& s, const StressBlockCall& call);

// The continuum history block of "..\THSTR.DAT": the records of the element's first integration
// point, point number 1, as in "..\CONTSS.DAT"; an inactive element gives 1 and zeros.
void continuum_history(Solver& s, const StressBlockCall& call);

// Whether a continuum element (not a joint) has an integration point in plastic flow or cut off in
// tension, from its record and state record.
bool continuum_points_plastic(const ContinuumRecord& record, std::span<const std::byte> state);

// Registers CELPC, the continuum block, the continuum history block and the test of plastic points.
void register_continuum_package(ElementPackages& packages);

// Static condensation of the last NC of N degrees of freedom of the element matrix S (leading
// extent 16), last first: S(j, k) -= S(j, m) S(m, k) / S(m, m) for m = N down to N-NC+1 and j, k
// below m. On return S(1..N-NC, 1..N-NC) is the condensed matrix. A mode without any stiffness (its
// pivot, row and column all zero) carries nothing and is passed over. False when a pivot is zero
// with a nonzero coupling, or a pivot or the condensed matrix is not finite.
bool EXSTATCO(ColumnMatrix<16, 16>& S, int N, int NC);

// Solves A x = B by Gauss elimination without pivoting, in single precision; A (N by N, column by
// column) is destroyed, the solution replaces B. An unknown without any stiffness and without load
// (zero pivot, zero coupling) is 0. False when a zero pivot has a nonzero coupling or load, or a
// value is not finite.
bool EXINVER(std::span<float> A, std::span<float> B, int N);
// The same in double precision, for the modes of the increments since the start of a step.
bool EXINVER(std::span<double> A, std::span<double> B, int N);

}  // namespace kolv
