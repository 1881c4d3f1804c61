#pragma once
// BELPC, the beam element package: one beam per call in the element pass. It reads the beam's
// record from "T9.TMP" and its state of the previous pass, gathers the displacement increments,
// restores the released and internal freedoms, calls the kernel that KBEAM selects, turns forces and
// stiffness to global axes, adds the self-weight, lets a removed beam's forces decay, assembles and
// writes the new state.

#include <array>
#include <map>
#include <span>
#include <unordered_map>

#include "solver/band_solver.hpp"
#include "solver/beam_kernel.hpp"
#include "solver/beam_state.hpp"

namespace kolv {

// The beam package's buffers: the state of the current beam and its state at the start of the
// step, the kernels' work arrays, and the local increments of every beam since the start of the
// step, its released and internal freedoms included, kept beside the states of each state channel
// (by channel, then by element): the released and internal freedoms are restored pass by pass from
// the forces the last pass left on them, so that their sum must be carried from pass to pass. (The
// step's corrections W cannot give it: besides those freedoms, the sum of the passes' increments
// turned to element axes differs in its last bits from the sum turned once.)
struct BeamPackage {
  BSTATE state;
  BSTATE start;
  BeamWork work;
  std::map<int, std::unordered_map<int, Vec9>> step_increments;
};

// One beam of the element pass, with the package's buffers. From the call: IFLAG (0 in the first
// pass of the run, when the states are created), the channels IU9, IU10, IU11 and IU16, the
// displacement increments DU of the last solution, the start of the step, the band system, IBMPT
// (1: the output prints one point, the station at the element middle), the activity IACT (active,
// removed at this step, added at this step or inactive) and the history tables. The step variables
// give KSTEP, KFORM, KKK and the element's history values.
void BELPC(Solver& s, BeamPackage& package, const ElementCall& call);

// The beam package for the table of element packages: BELPC with buffers of its own.
ElementPackage beam_element_package();
// Registers the beam package and the beam block of the stress output.
// Whether a beam or shell strip has a main-body point or a bar layer in plastic flow or cut off in
// tension, from its state record.
bool beam_points_plastic(std::span<const std::byte> state);
// Registers BELPC, the beam block, the beam history block and the test of plastic points.
void register_beam_package(ElementPackages& packages);

// The kernel that KBEAM selects: 2 the linear-elastic beam, 3 the axisymmetric shell strip (elastic
// when value 3 of the first main-body and of the first bar material are both -1, else nonlinear),
// any other value the layered beam. The one place where a beam's kernel is chosen.
BeamKernel select_beam_kernel(const Solver& s);

// IVEC = 1: V from global to element axes at both ends. Otherwise MODE 1 or 2 turn K, MODE 1 or 3
// turn V from element to global axes. C and S are the direction cosines of the axis.
void ROTAT(Matrix9& K, Vec9& V, double C, double S, int NDOF, int MODE, int IVEC);

// Restores the condensed freedoms IDC..NDOF of U from the stored condensation rows, the released
// rotations and internal freedoms of this pass; the internal ones also join UTOT. Returns 0, or the
// local freedom whose pivot is zero or undefined.
int EXTRC(BSTATE& state, Vec9& U, int NDOF, int IDC, int ITYPB);

// Solves A x = b for the n by n matrix A (single precision, leading extent 5, column by column) by
// Gaussian elimination without pivoting, the factors formed in single precision; x is left in b.
// Returns 0, or the position of the first pivot that cannot be used (usable_pivot).
int INVER(std::array<float, 25>& A, std::span<double> b, int n);

}  // namespace kolv
