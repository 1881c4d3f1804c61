#pragma once
// The material laws of trusses: the axial state machine (elastic, yield in tension and compression,
// members without tensile or compressive strength, fracture, buckling of struts with the elastica as
// post-buckling path) and the bond-slip law. Strains and stresses are positive in shortening; the
// tensile yield stress and strain and the fracture strain are negative.


namespace kolv {

// State codes of the axial law.
namespace truss_state {
inline constexpr int elastic = 0;
inline constexpr int tension_yield = 1;      // at the tensile yield stress, or slack in tension
inline constexpr int after_tension = 2;      // elastic after tensile yield
inline constexpr int compression_yield = 3;  // at the compressive yield stress, or slack in compression
inline constexpr int after_compression = 4;  // elastic after compressive yield
inline constexpr int buckled = 5;            // on the post-buckling path
inline constexpr int buckled_yielding = 6;   // buckled beyond first yield of the extreme fibre
inline constexpr int fractured = 7;
}  // namespace truss_state

// The working values of the axial law for one truss, in double precision.
struct TrussLaw {
  int ISTAT = 0;
  double SIG = 0.0;    // stress
  double EPS = 0.0;    // total strain after the increment
  double EPS0 = 0.0;   // reference strain of the current branch
  double EP = 0.0;     // modulus of the step, E times the first history value at the previous step
  double SIGYC = 0.0;  // compressive yield stress and strain
  double EPSYC = 0.0;
  double SIGYT = 0.0;  // tensile yield stress and strain, negative
  double EPSYT = 0.0;
  double EPSCR = 0.0;  // Euler buckling strain
  double EPSF = 0.0;   // fracture strain, negative
  double SIGPB = 0.0;  // stress and elastica abscissa at first yield of the buckled strut
  double XPB = 0.0;
  double I = 0.0;  // second moment of area
  double A = 0.0;  // cross-section area
  double L = 0.0;  // length of the strut
};

// The state machine on the working values for the strain increment DEPS (w.EPS already includes it);
// NONLIN 0 is the linear law. An increment that passes the end of a branch (first yield, fracture,
// buckling, unloading, a slack member taut again, ...) follows each branch it meets for its part of
// the increment, so that one increment of a strain moving in one direction ends in the state, stress
// and tangent in which any split of it into pieces ends. A member slack in tension or compression is
// taut again once its strain passes its reference strain EPS0 and then carries E' (EPS - EPS0).
void TMODEL(TrussLaw& w, double DEPS, double& ET, int NONLIN);
// The buckling branch for the total strain EPS: the elastica path, first yield of the buckled strut
// and unloading from the path.
void BUCKLE(TrussLaw& w, double EPS, double& ET);
// Stress and tangent on the elastica for the shortening XS beyond the Euler strain, with the stress
// unit SU = E I/(L^2 A); linear between table rows, extrapolated beyond the first and last row.
void EULER(double XS, double SU, double& SIG, double& ET);

// The bond-slip law for the slip increment DS, on the bond's values: its stiffness Kslip (raised to
// 1e-20 when below), strength Cmax and mode MS; the accumulated slip TSLIP (already including DS),
// the bond stress TBOND, the plastic slip TSLIPP and the tangent TKSLIP, which it updates.
void bond_slip_law(float& Kslip, float Cmax, int MS, float TSLIP, float& TBOND, float& TSLIPP, float& TKSLIP,
                   double DS);

}  // namespace kolv
