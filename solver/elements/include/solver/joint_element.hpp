#pragma once
// JELEM, the joint element kernel: a zero-thickness four-node interface between two continuum
// faces, with eight degrees of freedom (x and y of its four corners). The node-order code
// noc = -JCODE (truncated, 1 to 4) makes record corner ROW(noc)(k) = corner noc + k - 1 (cyclic)
// its local node k; the local sides 1-2 and 4-3 are its faces, local node 1 facing 4 and 2 facing
// 3, and the sides 2-3 and 1-4 cross it. Local vectors are separated (ux1 to ux4, uy1 to uy4), the
// record's are interleaved (x1, y1, ..., x4, y4).
//
// The joint model code of the material (value 1, truncated) chooses the formulation: 2 the
// strut-and-shear joint, 3 the strut joint (two struts across the joint, along the local sides 2-3
// and 1-4, one material point), any other value the continuous joint integrated along side 1-2.

#include <array>
#include <span>

#include "solver/continuum_kernel.hpp"
#include "solver/continuum_state.hpp"
#include "solver/joint_laws.hpp"
#include "solver/point_arrays.hpp"
#include "solver/solver.hpp"

namespace kolv {

// The joint strain-displacement matrix: row 1 shear, row 2 normal, over the eight separated local
// columns.
using JointB = ColumnMatrix<2, 8>;
using ElementMatrix = ColumnMatrix<16, 16>;
using JointVector = std::array<double, 8>;

// What the joint law reads of the element in the continuum record buffer and of the pass.
JointPointInput joint_point_input(const Solver& s, const ElementStep& step, const ContinuumRecord& r);

// The joint of record r (the continuum record buffer) with its state: U the displacement
// increments in the record's compact order (the first eight used); S its stiffness (the top-left 8
// by 8 block, added onto the caller's values, formed only while KFORM is 0) and F its internal
// forces less its edge loads (added onto the caller's values), both in the record's order. In plane
// strain the joint has a unit thickness, whatever its record gives. A side 1-2 (and, for the
// two-strut joints, a strut) of no length stops the run with " ZERO JACOBIAN DETERMINANT FOR
// ELEMENT ".
// With force_size, JELEM adds to it, for each degree of freedom, the magnitudes of the joint's
// stress forces and of its edge loads (the size of the forces that meet there). The step values
// are the element's in step.
void JELEM(Solver& s, const ElementStep& step, const ContinuumRecord& r, CSTATE& state, const ElementIncrements& U,
           ElementMatrix& S, ElementVector& F, ElementVector* force_size = nullptr);

// The record corner that is local node k (1 to 4) under node-order code noc (1 to 4).
int joint_corner(int noc, int k);

// Reorders between the record's interleaved and the local separated order: MODE 2 the eight
// values of A from record to local order, MODE 0 back from local to record order, MODE 1 the rows
// and columns of the 8 by 8 matrix in A (leading extent 16) from local to record order; any other
// MODE nothing.
void JREFORM(std::span<double> A, int NOC, int MODE);

// V := the unit vector from A to B and their distance.
void JVECT2D(std::array<double, 3>& V, double XA, double YA, double XB, double YB);

// The frame of side 1-2: t (R11, R21) from local node 2 to local node 1 and the normal n (R12,
// R22) = t turned counter-clockwise, which points out of the joint at face 1-2.
struct JointFrame {
  double R11 = 0.0;
  double R21 = 0.0;
  double R12 = 0.0;
  double R22 = 0.0;
};

// N := (1 + XI)/2, (1 - XI)/2 and DET := (LJ(1) - LJ(2))/2 at the point XI of side 1-2; a DET of
// 1e-30 or less writes " ZERO JACOBIAN DETERMINANT FOR ELEMENT " NEL and " DETERMINANT = " DET and
// ends the run through the error stop.
void JSHAPE(Solver& s, double XI, std::array<double, 2>& N, double& DET, const std::array<double, 2>& LJ, int NEL);

// B of the joint at XI (with JSHAPE's N and DET): B u = (t . d, n . d)/b, d the displacement of
// face 1-2 relative to face 4-3 at the point; RAD := N1 X1 + N2 X2, the radius of the point.
void JBMTXC(Solver& s, int NEL, const std::array<double, 2>& X, const std::array<double, 2>& LJ, const JointFrame& R,
            JointB& B, double& DET, double XI, double& RAD, std::array<double, 2>& N, double b);

// E := (0, normal, shear, 0) = (0, row 2 of B u, row 1 of B u, 0), the joint strain in the slots of
// a point state.
void JELSTN(const JointB& B, const JointVector& u, Vec4& E);

// S(k, l) += W sum over a, b = 1..2 of B(a, k) D(a, b) B(b, l), k, l = 1..8.
void JELSTF(const JointB& B, const Matrix4& D, double W, ElementMatrix& S);

// The two struts of a two-strut joint: row k of each matrix is strut k (1 along local side 2-3, 2
// along side 1-4) over the separated local columns.
struct StrutRows {
  JointB shear;   // Bs1, Bs2: the strut normals p' and r' dotted with the relative displacement, / b
  JointB normal;  // Bn1, Bn2: the strut directions p and r dotted with it, / b
};

// The strut-and-shear stiffness: S(k, l) += W1 (KS1 Bs1(k) Bs1(l) + KN1 Bn1(k) Bn1(l)) + W2 (...),
// with Wk = WB(k) b; KT = (KS1, KS2, KN1, KN2).
void PJELSTF(const StrutRows& B2, const std::array<double, 4>& KT, const std::array<double, 2>& WB, double b,
             ElementMatrix& S);
// The strut stiffness: S(k, l) += W(1) D(1,1) Bn1(k) Bn1(l) + W(2) D(2,2) Bn2(k) Bn2(l).
void CJELSTF(const JointB& B, const Matrix4& D, const std::array<double, 2>& W, ElementMatrix& S);

// The strut directions (columns p', p, r', r) and the frame of side 1-2 (columns t, n).
struct StrutDirections {
  std::array<std::array<double, 2>, 4> DIRS{};
  std::array<std::array<double, 2>, 2> FRAME{};
};
// The mean joint stresses: the strut forces f1 and f2 (weights WB) projected on n (AVN) and t (AVT)
// over w1 + w2; both 0 when w1 + w2 is 0. PJAVSTRS: SIG = (tau1, sn1, tau2, sn2), fk = wk (tauk pk' +
// snk pk); CJAVSTRS: SIG = (sn1, sn2, 0, 0), fk = wk snk pk.
void PJAVSTRS(const Vec4& SIG, const StrutDirections& d, const std::array<double, 2>& WB, double& AVN, double& AVT);
void CJAVSTRS(const Vec4& SIG, const StrutDirections& d, const std::array<double, 2>& WB, double& AVN, double& AVT);

}  // namespace kolv
