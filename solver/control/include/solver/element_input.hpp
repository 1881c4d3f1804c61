#pragma once
// Element and material input: the edge-load rows, the continuum, beam and truss elements, the
// element activity rows and the material tables of "KVQ7DT.DAT", with the element records of
// "T9.TMP", the half-band width MBAND and the set-up steps of trusses.

#include <array>
#include <cstdint>
#include <span>

#include "solver/element_records.hpp"
#include "solver/logical_array.hpp"

namespace kolv {

struct Solver;

// Activity defaults: a real element is active from step 0 and a dummy from step 31000, both until
// step 32000.
inline constexpr int default_removal_step = 32000;
inline constexpr int dummy_activation_step = 31000;

// Reads the second half of the model (after the nodes) and writes one record per element to
// "T9.TMP", continuum elements first, then beams, then trusses; sets ITYPE (1, 2, 3, negated for a
// dummy element), NAC, NDAC, IHIS, the material tables, WTAB(1..50), the EDGELD rows and MBAND, and
// shows MBAND on the console. ID holds the equation numbers column by column (x, y, rotation, the
// two further freedoms; 0 = restrained).
void RELEM(Solver& s, int NUMNP, int NUMEL, std::span<const std::int32_t> ID, std::span<std::int32_t> ITYPE,
           std::span<std::int32_t> NAC, std::span<std::int32_t> NDAC, std::span<std::int32_t> IHIS,
           std::span<const float> X, std::span<const float> Y);

// Puts the corner nodes of a continuum element counter-clockwise: when the corners enclose no
// positive area, the nodes are taken in the order (1, 4, 3, 2, 8, 7, 6, 5) of a quadrilateral or
// (1, 3, 2, 0, 7, 6, 5, 0) of a triangle. False when the area is still not positive; the nodes are
// then left reordered. The corner nodes (positions 1 to 3, and 4 unless 0) must be 1 to the length
// of X and Y.
bool orient_counter_clockwise(std::array<std::int32_t, 8>& NODES, LogicalArray<const float> X,
                              LogicalArray<const float> Y);

// An edge-load row of a continuum element that orient_counter_clockwise turned round: the user's
// edge k becomes edge 5 - k of a quadrilateral or 4 - k of a triangle, and the load keeps its side
// and direction: the end values a1 and a2 of the linearly varying kinds 2 to 4 change places and
// the tangential traction a1 of the kinds below 1 changes sign (the edge now runs the other way).
void turn_edge_row(std::array<float, 8>& row, bool triangle);

// The largest difference of two nonzero equation numbers among LM (0 when there are fewer than two).
int equation_spread(std::span<const std::int32_t> LM);

// Beam axis from node I to node J: length, direction cosines and the coordinates of node I, in
// single precision.
void NEWCD(LogicalArray<const float> X, LogicalArray<const float> Y, int NUMNP, int I, int J, float& XLEN, float& COSA,
           float& SINA, float& XI, float& YI);

// The set-up of a truss record (the truss buffer of ELREC).
// Equation numbers: a plain truss takes x and y of its two nodes; with ME or MS set, each end takes
// x and y of the nodes of its host by host position, or of its own node in the first entry of each
// group when it has no host; with MS set the slip freedoms (ID columns 4 and 5) of node I and J
// follow.
void TRUSS_NDAT(TrussRecord& truss, LogicalArray<const std::int32_t> ID, int NUMNP,
                const std::array<std::int32_t, 8>& host_nodes_I, const std::array<std::int32_t, 8>& host_nodes_J);
// The host shape values at a truss end (node) that lies inside the continuum element host, whose
// eight nodes by position are host_nodes: the natural point of the host that maps onto the node, by
// ten Newton iterations, and the shape values there by host position (0 where there is no node). A
// vanishing Jacobian, a host node list without its corners, and an end that does not lie in its host
// end the run with a message naming the truss. The truss is the one in the truss buffer of ELREC.
void FIND_NCOORD(Solver& s, LogicalArray<const float> X, LogicalArray<const float> Y, int host,
                 const std::array<std::int32_t, 8>& host_nodes, int node, std::array<float, 8>& shape_values);
// The post-buckling values SIGPB and XPB of the strut in the truss buffer of ELREC: the point of the
// elastica table at which the extreme fibre of the buckled strut first reaches SIGYC.
void LPOST(Solver& s);

// Shape functions of a host element at (xi, eta) for the truss-end location: the values N and the
// derivatives DSN (DSN[0] by xi, DSN[1] by eta) in compact order, the corners first, then the
// mid-side nodes present. MID[k] is 1 when mid-side position 5+k holds a node (a triangle has
// MID[3] = -1); NN is the number of nodes of the host.
// Quadrilateral: corners 1 (1, 1), 2 (-1, 1), 3 (-1, -1), 4 (1, -1). Triangle: corners 1 (1, 0),
// 2 (0, 1), 3 (0, 0), mid-side node 5 between corners 1 and 2, 6 between 2 and 3, 7 between 3 and 1.
using HostDerivatives = std::array<std::array<double, 8>, 2>;
void QUAD_SF(float xi, float eta, std::array<float, 8>& N, HostDerivatives& DSN, const std::array<int, 4>& MID, int NN);
void TRIANGLE_SF(float xi, float eta, std::array<float, 8>& N, HostDerivatives& DSN, const std::array<int, 4>& MID,
                 int NN);

}  // namespace kolv
