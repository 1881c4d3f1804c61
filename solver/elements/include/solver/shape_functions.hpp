#pragma once
// Shape functions of the continuum triangles and quadrilaterals (optional mid-side nodes, optional
// incompatible modes of the four-node quadrilateral), their Jacobian, and the strain-displacement
// matrices at a point. Values come by compact slot: the corner nodes present, then the mid-side
// nodes present in position order (for a four-node quadrilateral with modes, the two modes).
//
// Natural coordinates: quadrilateral XSI, ETA in [-1, 1], corners 1 (1, 1), 2 (-1, 1), 3 (-1, -1),
// 4 (1, -1), mid-side nodes 5 (0, 1), 6 (-1, 0), 7 (0, -1), 8 (1, 0); triangle area coordinates
// L1 = XSI, L2 = ETA, L3 = 1 - XSI - ETA, corners 1 (1, 0), 2 (0, 1), 3 (0, 0), mid-side node 5
// between corners 1 and 2, 6 between 2 and 3, 7 between 3 and 1.

#include <array>

#include "solver/point_arrays.hpp"
#include "solver/solver.hpp"

namespace kolv {

// What the shape routines take of a continuum element record.
struct ElementShape {
  int NEL = 0;                 // element number, named when its Jacobian vanishes
  int NNODE = 0;               // nodes present (3 to 8)
  int NINC = 0;                // incompatible-mode pairs: 0 or 2
  std::array<int, 8> NODES{};  // node numbers by local position, 0 where there is none
  ColumnMatrix<2, 8> XYD;      // XYD(1, k), XYD(2, k): x and y of the node in compact slot k
};

// Shape functions at a point of the element.
struct ShapeValues {
  std::array<double, 8> SN{};  // values by compact slot
  ColumnMatrix<2, 8> DSN;      // DSN(1, k) by XSI, DSN(2, k) by ETA
  ColumnMatrix<2, 2> XJAC;     // XJAC(1,1) dx/dXSI, XJAC(2,1) dx/dETA, XJAC(1,2) dy/dXSI, XJAC(2,2) dy/dETA
  double DET = 0.0;
};

// The strain-displacement matrix at a point: rows exx, eyy, gxy and the hoop strain (axisymmetric
// analysis only); columns 2k-1 and 2k the x and y displacement of slot k.
struct StrainDisplacement {
  std::array<double, 8> SN{};
  ColumnMatrix<4, 16> B;
  double DET = 0.0;
  double RAD = 0.0;  // radius of the point, set only in axisymmetric analysis (KTYPE < 1)
  double YP = 0.0;   // height of the point
};

// Shape functions, derivatives, Jacobian and determinant at (XSI, ETA). A determinant at or below
// 1e-15 stops the run with the message of a zero Jacobian; with IRETRY nonzero the point is first
// moved to the element centre (XSI = ETA = 0) and evaluated again there.
void SHAPE(Solver& s, double& XSI, double& ETA, ShapeValues& shape, const ElementShape& element, int IRETRY);
// The strain-displacement matrix of the element at (XSI, ETA), with the radius and height of the
// point.
void BMTXC(Solver& s, const ElementShape& element, int KTYPE, double XSI, double ETA, StrainDisplacement& out);
// The same for the element reduced to its corner nodes (the modes kept), with one retry at the
// element centre; a corner on the axis of symmetry takes the radius 0.0001.
void BMTXCN(Solver& s, const ElementShape& element, int KTYPE, double& XSI, double& ETA,
            StrainDisplacement& out);

}  // namespace kolv
