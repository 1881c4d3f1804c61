#pragma once
// CELEM, the continuum element kernel: one triangle or quadrilateral of three to eight nodes (with
// the two incompatible modes of a four-node quadrilateral) in plane strain, plane stress or
// axisymmetry, integrated over its points. It updates the material state of every integration point
// and of the corner points in the element's state record and returns its internal forces less its
// body loads and, while a new stiffness is formed, its tangent stiffness with the geometric
// stiffness of the current stresses in geometric analyses. NLCON adds that geometric stiffness of
// one point; GETST fetches a point's stresses.

#include <array>
#include <cstddef>

#include "solver/continuum_state.hpp"
#include "solver/material_point.hpp"
#include "solver/point_arrays.hpp"
#include "solver/solver.hpp"

namespace kolv {

// Element degrees of freedom: x then y of each node in the compact node order, then, for a
// four-node quadrilateral with incompatible modes, the four mode amplitudes in positions 9 to 12.
// The increments since the start of the step are held in double precision: a step's increment may
// be far larger than the displacements it ends at, and single precision would leave the states of
// the iterations a staircase of its rounding.
inline constexpr int element_dof_capacity = 16;
using ElementIncrements = std::array<double, element_dof_capacity>;
using ElementVector = std::array<double, element_dof_capacity>;
// A symmetric element matrix packed as its lower triangle column by column over n degrees of
// freedom: (1,1), (2,1), ..., (n,1), (2,2), ..., (n,n); 136 = 16 x 17 / 2 values at most.
using PackedStiffness = std::array<double, element_dof_capacity * (element_dof_capacity + 1) / 2>;

// The index in a packed matrix over n degrees of freedom of the entry (r, c), r >= c, from 1.
constexpr std::size_t packed_index(int r, int c, int n) {
  return static_cast<std::size_t>((c - 1) * n - (c - 1) * (c - 2) / 2 + (r - c));
}

// What the material points of the continuum elements read of the analysis and of the pass.
MaterialPointSettings material_point_settings(const Solver& s, const ElementStep& step);

// The element of record r (the continuum record buffer, which the edge loads read) with its state:
// U the displacement increments; P the packed stiffness over 2 NNODE + 2 NINC degrees of freedom, added
// onto the caller's values and formed only while KFORM is 0; F the internal forces less the body
// loads over the 2 NNODE nodal degrees of freedom, added onto the caller's values. NKOARG goes to
// the material points (NKOTYP in the initial-stress pass); NINC 0 or 2 incompatible-mode pairs. In
// plane strain the element has a unit thickness, whatever its record gives. The step values (the
// history values, ITER, KFORM, the kept stiffness) are the element's in step.
void CELEM(Solver& s, const ElementStep& step, const ContinuumRecord& r, CSTATE& state, const ElementIncrements& U,
           PackedStiffness& P, ElementVector& F, int NKOARG, int NINC);

// What the continuum kernel gives of the incompatible modes besides the stiffness: the forces of
// the element's stresses on the four modes (their balance), the sum of the magnitudes of the terms
// of those forces (their scale), and the modes' block of the tangent of the points' stress updates
// and of their elastic matrices (4 by 4, column by column).
struct ModeTerms {
  std::array<double, 4> forces{};
  double scale = 0.0;
  std::array<double, 16> tangent{};
  std::array<double, 16> elastic{};
};

// CELEM with the mode terms of an element with incompatible modes (NINC 2); with form_stiffness
// false it forms no stiffness whatever KFORM says (and the material points skip their stiffness),
// for a pass that only looks for the balance of the modes. With force_size, it adds to it, for each
// nodal degree of freedom, the magnitudes of the terms of F: of the stresses, of the body loads and
// of the edge loads (the size of the forces that meet there, for the force test of convergence).
void CELEM(Solver& s, const ElementStep& step, const ContinuumRecord& r, CSTATE& state, const ElementIncrements& U,
           PackedStiffness& P, ElementVector& F, int NKOARG, int NINC, ModeTerms& modes, bool form_stiffness,
           ElementVector* force_size = nullptr);

// Adds the geometric stiffness of one point to P over NDOFT degrees of freedom, from the point's
// stresses times its volume factor and its strain-displacement matrix B; NSTR 4 (axisymmetric)
// adds the hoop term.
void NLCON(int NSTR, int NDOFT, double sxx, double sxy, double syy, double szz, const ColumnMatrix<4, 16>& B,
           PackedStiffness& P);

// SIG := the stresses (sxx, syy, sxy, szz) of integration point (I, J) of the state, or of point
// (1, 1) when IPT is 1.
void GETST(int IPT, std::array<float, 4>& SIG, const CSTATE& state, int I, int J);

}  // namespace kolv
