// BUCKLE and EULER: the buckling branch of the truss law and the elastica lookup.

#include "solver/elastica_table.hpp"
#include "solver/truss_laws.hpp"

namespace kolv {

// Interpolates linearly in the elastica table. The search stops at the last row, so an XS past the
// table extends the final segment, and one below it extends the first. ET is the slope of that
// same segment.
void EULER(double XS, double SU, double& SIG, double& ET) {
  const auto& X = elastica_X;
  const auto& Y = elastica_Y;
  std::size_t i = 1;
  while (i + 1 < elastica_rows && X[i] < XS) ++i;
  const double slope = (Y[i] - Y[i - 1]) / (X[i] - X[i - 1]);
  SIG = SU * (Y[i - 1] + (XS - X[i - 1]) * slope);
  ET = SU * slope;
}

void BUCKLE(TrussLaw& w, double EPS, double& ET) {
  namespace ts = truss_state;
  const double beyond = EPS - (w.EPSCR + w.EPS0);
  // Tested before the state, so a strain this far along gives the constant stress SIGPB with zero
  // tangent from whichever state it came.
  if (beyond >= w.XPB) {
    w.ISTAT = ts::buckled_yielding;
    w.SIG = w.SIGPB;
    ET = 0.0;
    return;
  }
  const double SU = w.EP * w.I / (w.L * w.L * w.A);
  switch (w.ISTAT) {
    case ts::elastic:
      w.ISTAT = ts::buckled;
      EULER(EPS - w.EPSCR, SU, w.SIG, ET);
      return;
    case ts::tension_yield:
    case ts::after_tension:
      w.ISTAT = ts::buckled;
      EULER(beyond, SU, w.SIG, ET);
      return;
    case ts::buckled:
    case ts::buckled_yielding:
      if (EPS >= w.EPSCR + w.EPS0) {
        w.ISTAT = ts::buckled;
        EULER(beyond, SU, w.SIG, ET);
        return;
      }
      // Unloaded below the buckling strain: back on the elastic line, or yielding in tension.
      if (w.SIGYT != 0.0) {
        if (EPS <= w.EPS0 + w.EPSYT) {
          w.ISTAT = ts::tension_yield;
          w.SIG = w.SIGYT;
          ET = 0.0;
          // Shifts the reference strain with the yielding: EPS -0.005 and EPSYT -0.002 give EPS0
          // -0.003, so further lengthening yields again.
          w.EPS0 = EPS - w.EPSYT;
        } else {
          w.SIG = w.EP * (EPS - w.EPS0);
          ET = w.EP;
          w.ISTAT = w.EPS0 != 0.0 ? ts::after_tension : ts::elastic;
        }
      } else if (EPS > 0.0) {
        // Without tensile strength the stress is measured from zero strain, not from EPS0.
        w.ISTAT = ts::elastic;
        w.SIG = w.EP * EPS;
        ET = w.EP;
      } else {
        w.ISTAT = ts::tension_yield;
        w.SIG = 0.0;
        ET = 0.0;
      }
      return;
    default:
      // SIG and ET keep the caller's values here.
      return;
  }
}

}  // namespace kolv
