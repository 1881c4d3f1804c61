// MODLT, TMODEL and MODLT_SLIP: the axial state machine of trusses and the bond-slip law.

#include <cmath>

#include "solver/truss_laws.hpp"

namespace kolv {

namespace {

namespace ts = truss_state;

// The outcomes of a state test.
void tension_yield(TrussLaw& w, double& ET) {
  w.ISTAT = ts::tension_yield;
  w.SIG = w.SIGYT;
  ET = 0.0;
  // The strain at which elastic unloading would reach zero stress. With EPSYT = -0.001 and EPS =
  // -0.003 it is -0.002.
  w.EPS0 = w.EPS - w.EPSYT;
}

void compression_yield(TrussLaw& w, double& ET) {
  w.ISTAT = ts::compression_yield;
  w.SIG = w.SIGYC;
  ET = 0.0;
  w.EPS0 = w.EPS - w.EPSYC;
}

void elastic(TrussLaw& w, double& ET, int state, double trial) {
  w.ISTAT = state;
  w.SIG = trial;
  ET = w.EP;
}

// EPS0 is left as it stands, because the slack branches compare later strains with it to find when
// the member is taut again.
void zero(TrussLaw& w, double& ET, int state) {
  w.ISTAT = state;
  w.SIG = 0.0;
  ET = 0.0;
}

void fracture(TrussLaw& w, double& ET) {
  w.ISTAT = ts::fractured;
  w.SIG = 0.0;
  ET = 0.0;
  w.EPS0 = w.EPSF;
}

// Whether a strut buckles (its Euler strain below its compressive yield strain) or yields.
bool slender(const TrussLaw& w) { return w.EPSCR < w.EPSYC; }

// A zero strength means that the member carries nothing in that sense. It then goes slack under
// the yield state of that sense with zero stress, so tension_yield and compression_yield each
// stand for yielding or slackness, told apart by the strengths.
void from_elastic(TrussLaw& w, double& ET, double trial) {
  const bool both = w.SIGYC != 0.0 && w.SIGYT != 0.0;
  if (w.SIGYC != 0.0) {
    if (!both && trial <= 0.0) return zero(w, ET, ts::tension_yield);
    if (both && w.EPSYT >= w.EPS) return tension_yield(w, ET);
    if (!slender(w) && w.EPS > w.EPSYC) return compression_yield(w, ET);
    if (slender(w) && w.EPS > w.EPSCR) return BUCKLE(w, w.EPS, ET);
    return elastic(w, ET, ts::elastic, trial);
  }
  if (trial >= 0.0) return zero(w, ET, ts::compression_yield);
  if (w.EPSYT >= w.EPS) return tension_yield(w, ET);
  elastic(w, ET, ts::elastic, trial);
}

void from_tension_yield(TrussLaw& w, double& ET, double trial, double critical) {
  if (w.SIGYC != 0.0 && w.SIGYT != 0.0) {
    // Fracture comes before yield, since a strain past EPSF would normally pass the yield test
    // too.
    if (w.EPSF > w.EPS) return fracture(w, ET);
    if (w.SIGYT >= trial) return tension_yield(w, ET);
    if (!slender(w) && trial >= w.SIGYC) return compression_yield(w, ET);
    // After tensile yielding the strain carries a permanent part, so buckling is judged by the
    // stress against the Euler stress and not by the strain as in from_elastic.
    if (slender(w) && trial >= critical) return BUCKLE(w, w.EPS, ET);
    return elastic(w, ET, ts::after_tension, trial);
  }
  if (w.SIGYC != 0.0) {
    // Slack in tension: taut again once shortened past the reference strain.
    if (w.EPS <= w.EPS0) return zero(w, ET, ts::tension_yield);
    if (!slender(w)) {
      if (w.SIGYC > trial) return elastic(w, ET, ts::after_compression, trial);
      return compression_yield(w, ET);
    }
    if (trial >= critical) return BUCKLE(w, w.EPS, ET);
    return elastic(w, ET, ts::elastic, w.EP * w.EPS);
  }
  if (trial >= 0.0) return zero(w, ET, ts::compression_yield);
  if (w.EPSF > w.EPS) return fracture(w, ET);
  if (w.SIGYT >= trial) return tension_yield(w, ET);
  elastic(w, ET, ts::after_tension, trial);
}

void from_after_tension(TrussLaw& w, double& ET, double trial, double critical) {
  if (w.SIGYC != 0.0) {
    if (w.SIGYT >= trial) return tension_yield(w, ET);
    if (!slender(w) && trial >= w.SIGYC) return compression_yield(w, ET);
    if (slender(w) && trial >= critical) return BUCKLE(w, w.EPS, ET);
    return elastic(w, ET, ts::after_tension, trial);
  }
  if (trial >= 0.0) return zero(w, ET, ts::compression_yield);
  if (w.SIGYT >= trial) return tension_yield(w, ET);
  elastic(w, ET, ts::after_tension, trial);
}

// No buckling test is needed here or in from_after_compression: the transitions in these functions
// lead a member with compressive strength into compression yield only if it is not slender.
void from_compression_yield(TrussLaw& w, double& ET, double trial) {
  if (w.SIGYC != 0.0) {
    if (trial >= w.SIGYC) return compression_yield(w, ET);
    if (w.SIGYT != 0.0 && w.SIGYT >= trial) return tension_yield(w, ET);
    if (w.SIGYT == 0.0 && trial <= 0.0) return zero(w, ET, ts::tension_yield);
    return elastic(w, ET, ts::after_compression, trial);
  }
  // Slack in compression: taut again once lengthened past the reference strain.
  if (w.EPS >= w.EPS0) return zero(w, ET, ts::compression_yield);
  if (w.SIGYT >= trial) return tension_yield(w, ET);
  // Only the strain beyond EPS0 stresses the member, not the whole increment. With EPS0 = -0.002
  // and a strain going from -0.001 to -0.0025, the stress is -0.0005 EP, where the trial would
  // give -0.0015 EP.
  elastic(w, ET, w.EPS0 != 0.0 ? ts::after_tension : ts::elastic, w.EP * (w.EPS - w.EPS0));
}

void from_after_compression(TrussLaw& w, double& ET, double trial) {
  if (w.SIGYT != 0.0) {
    if (trial >= w.SIGYC) return compression_yield(w, ET);
    if (w.SIGYT >= trial) return tension_yield(w, ET);
    return elastic(w, ET, ts::after_compression, trial);
  }
  if (trial <= 0.0) return zero(w, ET, ts::tension_yield);
  if (trial >= w.SIGYC) return compression_yield(w, ET);
  elastic(w, ET, ts::after_compression, trial);
}

}  // namespace

// Expects w.EPS already advanced by DEPS but w.SIG still at its previous value, since the trial
// stress adds the whole increment to it. The previous state then selects the tests, and their
// order decides the outcome when several would hold. A fractured member stays fractured.
void TMODEL(TrussLaw& w, double DEPS, double& ET, int NONLIN) {
  const double trial = w.SIG + w.EP * DEPS;
  // A linear member skips the tests whatever its stored state, so its stress is unlimited in both
  // senses.
  if (NONLIN == 0) return elastic(w, ET, ts::elastic, trial);
  const double critical = w.EP * w.EPSCR;
  switch (w.ISTAT) {
    case ts::elastic: return from_elastic(w, ET, trial);
    case ts::tension_yield: return from_tension_yield(w, ET, trial, critical);
    case ts::after_tension: return from_after_tension(w, ET, trial, critical);
    case ts::compression_yield: return from_compression_yield(w, ET, trial);
    case ts::after_compression: return from_after_compression(w, ET, trial);
    case ts::buckled:
    case ts::buckled_yielding: return BUCKLE(w, w.EPS, ET);
    default: return fracture(w, ET);
  }
}

// Copies record and state into a double precision TrussLaw, lets TMODEL change it, and stores only
// state, stress, strain and reference strain back in single precision.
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
  // The history value scales the modulus only; the yield stresses and the strain limits are taken
  // from the record unscaled.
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
  // Up to NLOPT 1 the length is the record's XL0, above it the current length held in the state.
  w.L = NLOPT <= 1 ? r.XL0 : t.TLEN;
  TMODEL(w, DEPS, ET, r.NONLIN);
  t.ISTAT = w.ISTAT;
  t.TSIG = static_cast<float>(w.SIG);
  t.TEPS = static_cast<float>(w.EPS);
  t.TEPS0 = static_cast<float>(w.EPS0);
}

void MODLT_SLIP(TrussRecord& r, TSTATE& t, double DS) {
  constexpr float least_stiffness = 1.0E-20F;
  // Written into the record itself, and keeps the divisions by k below defined.
  if (r.Kslip < least_stiffness) r.Kslip = least_stiffness;
  const double k = r.Kslip;
  const double strength = r.Cmax;
  double bond = 0.0;
  double tangent = 0.0;
  // This mode ignores DS and reads t.TSLIP, which is not advanced here, so the caller must have it
  // up to date. At full strength the tangent stays zero.
  if (r.MS == 1) {
    // Nonlinear elastic: the bond stress follows the total slip.
    const double slip = t.TSLIP;
    if (strength / k > std::fabs(slip)) {
      bond = k * slip;
      tangent = k;
    } else {
      bond = slip > 0.0 ? strength : -strength;
    }
  } else {
    // Incremental: elastic-perfectly plastic, with a residual tangent k/10^MS from mode 3.
    const double old_bond = t.TBOND;
    const double trial = old_bond + k * DS;
    if (strength > std::fabs(trial)) {
      bond = trial;
      tangent = k;
    } else {
      // A bond without strength carries nothing, whatever the sign of the trial stress.
      bond = trial != 0.0 ? strength * trial / std::fabs(trial) : 0.0;
      // The residual tangent enters the stiffness only; the bond stress stays capped at the
      // strength. Mode 3 with k = 100 gives 0.1, while mode 2 keeps zero.
      if (r.MS >= 3) tangent = r.Kslip / static_cast<float>(std::pow(10.0, r.MS));
      // The slip not explained by the elastic change in bond stress is summed as a magnitude, so
      // it grows in either direction. With k = 100, strength 5, old bond 4 and DS = 0.03, the
      // trial is 7, the bond 5, the elastic slip 0.01 and the plastic slip 0.02.
      t.TSLIPP = static_cast<float>(t.TSLIPP + std::fabs(DS - (bond - old_bond) / k));
    }
  }
  t.TBOND = static_cast<float>(bond);
  t.TKSLIP = static_cast<float>(tangent);
}

}  // namespace kolv
