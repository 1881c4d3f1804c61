// MODLT and MODLT_SLIP: a truss's record and state through the truss laws.

#include "solver/truss_state_update.hpp"

namespace kolv {

namespace ts = truss_state;

void MODLT(const TrussRecord& r, TSTATE& t, float HVALO1, int NLOPT, double DEPS, double& ET) {
  if (r.E == 0.0F) {
    // No material: the stored stress stays, only the strain advances.
    t.ISTAT = ts::elastic;
    ET = 0.0;
    t.TEPS = static_cast<float>(t.TEPS + DEPS);
    return;
  }
  TrussLaw w;
  w.ISTAT = t.ISTAT;
  w.SIG = t.TSIG;
  w.EPS = t.TEPS + DEPS;
  w.EPS0 = t.TEPS0;
  w.EP = static_cast<double>(r.E) * HVALO1;
  w.SIGYC = r.SIGYC;
  w.EPSYC = r.EPSYC;
  w.SIGYT = r.SIGYT;
  w.EPSYT = r.EPSYT;
  w.EPSCR = r.EPSCR;
  w.EPSF = r.EPSILONF;
  w.SIGPB = r.SIGPB;
  w.XPB = r.XPB;
  w.I = r.I;
  w.A = r.A;
  w.L = NLOPT <= 1 ? r.XL0 : t.TLEN;
  TMODEL(w, DEPS, ET, r.NONLIN);
  t.ISTAT = w.ISTAT;
  t.TSIG = static_cast<float>(w.SIG);
  t.TEPS = static_cast<float>(w.EPS);
  t.TEPS0 = static_cast<float>(w.EPS0);
}

void MODLT_SLIP(TrussRecord& r, TSTATE& t, double DS) {
  bond_slip_law(r.Kslip, r.Cmax, r.MS, t.TSLIP, t.TBOND, t.TSLIPP, t.TKSLIP, DS);
}

}  // namespace kolv
