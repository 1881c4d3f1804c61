#pragma once
// Edge traction loads: the rows of EDGELD of the current continuum or joint element (from the row
// its record names) turned into equivalent nodal forces (ESTRS), one row over one edge at a time
// (ESURTR) with the edge helpers below. An edge runs from corner a to corner b, the corner before
// it in the element's counter-clockwise order, so that the left-hand normal of a to b points out
// of the element. A quadratic edge has three nodes (a, b and the mid-side node m), a linear one
// two. The loads of a row follow its load-time curve (KH above 0) through PLOAD.

#include <array>

#include "solver/solver.hpp"

namespace kolv {

// The load kinds of an edge-load row (KD): below 1 a uniform traction (tangential a1, normal a2
// outward positive) with the pressure a0; 1 uniform loads per projected length (x load a1 on the
// projection onto the y axis, y load a2 on that onto the x axis) with the pressure a0; 2 to 4 a
// normal pressure, an x load and a y load varying linearly from a1 at a to a2 at b; 5 to 7 the same
// three with the intensity a1 x + a0 + a2 y. Kinds above 7 load nothing.
inline constexpr int last_edge_load_kind = 7;

// The nodes of one edge, as positions (from 1) in the element's compact node order; m is 0 for a
// two-node edge.
struct EdgeNodes {
  int a = 0;
  int b = 0;
  int m = 0;
};

// The nodes of edge KP of the continuum record r, KSHAPE 2 a triangle (edges 1 to 3), 1 a
// quadrilateral or a joint (edges 1 to 4). The edge is quadratic when the element has the mid-side
// node of this edge, made by the preprocessor or given by the user; otherwise it has two nodes.
// False when the element has no edge KP.
bool edge_nodes(const ContinuumRecord& r, int KSHAPE, int KP, EdgeNodes& edge);

// Edge node coordinates and values: node a, node b, the mid-side node.
using EdgeVector = std::array<float, 3>;
// Forces or (tangential, normal) pairs of the edge nodes a, b, m.
using EdgePairs = std::array<float, 6>;
// The edge integration matrix M(j, k) at M[j-1][k-1].
using EdgeMatrix = std::array<std::array<float, 3>, 3>;

// Edge geometry (LOCALCD, SVECTOR): the length L, the direction cosines c and s of a to b and the
// local coordinates S of the nodes (0, L, L/2).
struct EdgeGeometry {
  float L = 0.0F;
  float c = 0.0F;
  float s = 0.0F;
  EdgeVector S{};
};

// The geometry of the edge with NDE nodes; the mid-side node is moved to the midpoint of a and b.
void LOCALCD(EdgeVector& XE, EdgeVector& YE, int NDE, EdgeGeometry& g);
// The edge shape functions at zeta in [-1, 1] and the factor w = (ds/dzeta) f, f the thickness in
// plane analysis (KTYPE not 0) or the radius (KTYPE 0).
void SHAPEFUN(float zeta, int NDE, EdgeVector& N, float& w, const EdgeVector& S, const EdgeVector& XE, float THICK,
              int KTYPE);
// The edge integration matrix by the two-point Gauss rule: M(j, k) = sum (ds/dzeta) f N_j N_k.
void ENNMX(const EdgeVector& S, int NDE, EdgeMatrix& M, const EdgeVector& XE, float THICK, int KTYPE);
// Node intensities of a linear function of position: q_k = a1 x_k + a0 + a2 y_k.
void NODALQ(const EdgeVector& XE, const EdgeVector& YE, float a0, float a1, float a2, EdgeVector& q);
// F_j = factor sum_k M(k, j) q_k over the NDE nodes.
void FORCEMX(const EdgeMatrix& M, const EdgeVector& q, EdgeVector& F, float factor, int NDE);
// Each node's (tangential, normal) pair becomes (x, y): (c t - s n, s t + c n).
void FLGTRANS(EdgePairs& V, const EdgeGeometry& g, int NDE);
// RF(entry) += FE for each nonzero entry (from 1) among the first count.
void ESTASMBL(const EdgePairs& FE, const std::array<int, 6>& entries, std::array<float, 16>& RF, int count);

// The nodal forces FE of one row over one edge of NDE nodes (XE, YE: a, b, m), in global
// directions, scaled by the value of curve KH at step KSTEP when KH is above 0.
void ESURTR(Solver& s, int KSTEP, EdgeVector XE, EdgeVector YE, int NDE, int KH, int KD, float a0, float a1, float a2,
            EdgePairs& FE, float THICK);

// The nodal forces FE of one row over a three-node edge whose mid-side node keeps its own place
// (one the user gave): the edge is the parabola of the element's shape functions through a, m and
// b, and every load follows its tangent, normal and projected lengths point by point, integrated
// by the three-point Gauss rule. On a straight edge with m halfway it gives what ESURTR gives.
void curved_edge_forces(Solver& s, int KSTEP, const EdgeVector& XE, const EdgeVector& YE, int KH, int KD, float a0, float a1,
                        float a2, EdgePairs& FE, float THICK);

// P := P - the element's edge loads at step KSTEP. The element is the one of the continuum record buffer, KSHAPE
// 2 a triangle, 1 a quadrilateral or a joint, of thickness THICK (1.0 in plane strain); P holds x
// then y of each node in compact order. An edge with its mid-side node in the element loads that
// node too: through ESURTR, with the node halfway between the corners, in a model whose mid-side
// nodes the preprocessor made (IQUAD 1), and through curved_edge_forces when the user gave them. An
// element without edge-load rows (NUMEST 0 or its IEDGE 0) leaves P as it is. A row of the element
// that names no edge of it stops the run (the element input rejects such rows first).
void ESTRS(Solver& s, int KSTEP, int KSHAPE, std::array<double, 16>& P, float THICK);

}  // namespace kolv
