// TMODEL and the bond-slip law: the axial state machine of trusses and the law of their bond.

#include <array>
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

// The tests of a state, each on one measure of the point along the strain:
// - strain: the total strain;
// - trial: the trial stress, the stress before the increment plus E' times the strain travelled;
// - taut: E' (strain - reference strain), the stress of a slack member once it is taut again;
// - beyond: the shortening beyond the Euler strain of a buckled strut, strain - (EPSCR + EPS0).
enum class Measure { none, strain, trial, taut, beyond };

// A test holds when its measure lies below (or above) its value, the value itself included or not.
struct Test {
  Measure measure = Measure::none;
  double value = 0.0;
  bool below = false;
  bool inclusive = false;
};

Test always() { return {}; }
Test at_most(Measure m, double v) { return {m, v, true, true}; }
Test under(Measure m, double v) { return {m, v, true, false}; }
Test at_least(Measure m, double v) { return {m, v, false, true}; }
Test over(Measure m, double v) { return {m, v, false, false}; }

bool holds(const Test& t, double x) {
  if (t.measure == Measure::none) return true;
  if (t.below) return t.inclusive ? x <= t.value : x < t.value;
  return t.inclusive ? x >= t.value : x > t.value;
}

enum class Outcome { tension_yield, compression_yield, elastic, zero, fracture, buckle, taut, taut_total };

// One line of a state's table: its test, the outcome when it is the first to hold, and whether that
// outcome is the state's own branch (the strain goes on in the same state) or leaves it.
struct Rule {
  Test test;
  Outcome outcome = Outcome::elastic;
  int state = 0;  // of elastic, zero, taut and taut_total; taut with -1: 2 after yield, else 0
  bool stays = false;
};

struct Rules {
  std::array<Rule, 6> rule{};
  int count = 0;
  void add(Test t, Outcome o, int state = 0, bool stays = false) {
    rule[static_cast<std::size_t>(count++)] = {t, o, state, stays};
  }
  const Rule& operator[](int i) const { return rule[static_cast<std::size_t>(i)]; }
};

// The tables of the state machine, in the order in which their tests are made.
Rules rules_of(const TrussLaw& w) {
  using M = Measure;
  using O = Outcome;
  const bool both = w.SIGYC != 0.0 && w.SIGYT != 0.0;
  const bool stocky = !slender(w);
  const double critical = w.EP * w.EPSCR;
  Rules r;
  switch (w.ISTAT) {
    case ts::elastic:
      if (w.SIGYC != 0.0) {
        if (both) {
          r.add(at_most(M::strain, w.EPSYT), O::tension_yield);
        } else {
          r.add(at_most(M::trial, 0.0), O::zero, ts::tension_yield);
        }
        if (stocky) {
          r.add(over(M::strain, w.EPSYC), O::compression_yield);
        } else {
          r.add(over(M::strain, w.EPSCR), O::buckle);
        }
      } else {
        r.add(at_least(M::trial, 0.0), O::zero, ts::compression_yield);
        r.add(at_most(M::strain, w.EPSYT), O::tension_yield);
      }
      r.add(always(), O::elastic, ts::elastic, true);
      break;
    case ts::tension_yield:
      if (both) {
        r.add(under(M::strain, w.EPSF), O::fracture);
        r.add(at_most(M::trial, w.SIGYT), O::tension_yield, 0, true);
        if (stocky) {
          r.add(at_least(M::trial, w.SIGYC), O::compression_yield);
        } else {
          r.add(at_least(M::trial, critical), O::buckle);
        }
        r.add(always(), O::elastic, ts::after_tension);
      } else if (w.SIGYC != 0.0) {
        // Slack in tension until the strain passes the reference strain; taut again, the member
        // carries E' times its strain beyond it.
        r.add(at_most(M::strain, w.EPS0), O::zero, ts::tension_yield, true);
        if (stocky) {
          r.add(under(M::taut, w.SIGYC), O::taut, ts::after_compression);
          r.add(always(), O::compression_yield);
        } else {
          r.add(at_least(M::taut, critical), O::buckle);
          r.add(always(), O::taut_total, ts::elastic);
        }
      } else {
        r.add(at_least(M::trial, 0.0), O::zero, ts::compression_yield);
        r.add(under(M::strain, w.EPSF), O::fracture);
        r.add(at_most(M::trial, w.SIGYT), O::tension_yield, 0, true);
        r.add(always(), O::elastic, ts::after_tension);
      }
      break;
    case ts::after_tension:
      if (w.SIGYC != 0.0) {
        r.add(at_most(M::trial, w.SIGYT), O::tension_yield);
        if (stocky) {
          r.add(at_least(M::trial, w.SIGYC), O::compression_yield);
        } else {
          r.add(at_least(M::trial, critical), O::buckle);
        }
      } else {
        r.add(at_least(M::trial, 0.0), O::zero, ts::compression_yield);
        r.add(at_most(M::trial, w.SIGYT), O::tension_yield);
      }
      r.add(always(), O::elastic, ts::after_tension, true);
      break;
    case ts::compression_yield:
      if (w.SIGYC != 0.0) {
        r.add(at_least(M::trial, w.SIGYC), O::compression_yield, 0, true);
        if (w.SIGYT != 0.0) {
          r.add(at_most(M::trial, w.SIGYT), O::tension_yield);
        } else {
          r.add(at_most(M::trial, 0.0), O::zero, ts::tension_yield);
        }
        r.add(always(), O::elastic, ts::after_compression);
      } else {
        // Slack in compression until the strain falls below the reference strain.
        r.add(at_least(M::strain, w.EPS0), O::zero, ts::compression_yield, true);
        r.add(at_most(M::taut, w.SIGYT), O::tension_yield);
        r.add(always(), O::taut, -1);
      }
      break;
    case ts::after_compression:
      if (w.SIGYT != 0.0) {
        r.add(at_least(M::trial, w.SIGYC), O::compression_yield);
        r.add(at_most(M::trial, w.SIGYT), O::tension_yield);
      } else {
        r.add(at_most(M::trial, 0.0), O::zero, ts::tension_yield);
        r.add(at_least(M::trial, w.SIGYC), O::compression_yield);
      }
      r.add(always(), O::elastic, ts::after_compression, true);
      break;
    case ts::buckled:
    case ts::buckled_yielding:
      // On the post-buckling path (beyond first yield, or at or beyond the Euler strain), else
      // unloaded below the buckling strain.
      r.add(at_least(M::beyond, w.XPB), O::buckle, 0, true);
      r.add(at_least(M::strain, w.EPSCR + w.EPS0), O::buckle, 0, true);
      if (w.SIGYT != 0.0) {
        r.add(at_most(M::strain, w.EPS0 + w.EPSYT), O::tension_yield);
        r.add(always(), O::taut, -1);
      } else {
        r.add(over(M::strain, 0.0), O::taut_total, ts::elastic);
        r.add(always(), O::zero, ts::tension_yield);
      }
      break;
    default:
      r.add(always(), O::fracture, 0, true);
      break;
  }
  return r;
}

// The measure m of the point at the strain w.EPS with the trial stress trial.
double measure(const TrussLaw& w, Measure m, double trial) {
  switch (m) {
    case Measure::strain: return w.EPS;
    case Measure::trial: return trial;
    case Measure::taut: return w.EP * (w.EPS - w.EPS0);
    case Measure::beyond: return w.EPS - (w.EPSCR + w.EPS0);
    default: return 0.0;
  }
}

// The outcome of rule r at the strain w.EPS with the trial stress trial.
void apply(TrussLaw& w, const Rule& r, double trial, double& ET) {
  switch (r.outcome) {
    case Outcome::tension_yield: return tension_yield(w, ET);
    case Outcome::compression_yield: return compression_yield(w, ET);
    case Outcome::elastic: return elastic(w, ET, r.state, trial);
    case Outcome::zero: return zero(w, ET, r.state);
    case Outcome::fracture: return fracture(w, ET);
    case Outcome::buckle: return BUCKLE(w, w.EPS, ET);
    case Outcome::taut: {
      const int state = r.state >= 0 ? r.state : w.EPS0 != 0.0 ? ts::after_tension : ts::elastic;
      return elastic(w, ET, state, w.EP * (w.EPS - w.EPS0));
    }
    case Outcome::taut_total: return elastic(w, ET, r.state, w.EP * w.EPS);
  }
}

// The state's tables at the strain w.EPS: the first rule whose test holds decides.
int first_holding(const TrussLaw& w, const Rules& rules, double trial) {
  int i = 0;
  while (i + 1 < rules.count && !holds(rules[i].test, measure(w, rules[i].test.measure, trial))) ++i;
  return i;
}

// The path of a point along a strain leg from the strain start with the stress at its start.
struct Leg {
  double start = 0.0;
  double sigma = 0.0;
  int direction = 0;  // +1 shortening, -1 lengthening
};

// The rate at which measure m changes along the strain.
double rate(const TrussLaw& w, Measure m) {
  switch (m) {
    case Measure::strain:
    case Measure::beyond: return 1.0;
    case Measure::trial:
    case Measure::taut: return w.EP;
    default: return 0.0;
  }
}

// The strain at which measure m reaches the value v (its rate is not 0).
double strain_at(const TrussLaw& w, const Leg& leg, Measure m, double v) {
  switch (m) {
    case Measure::strain: return v;
    case Measure::beyond: return (w.EPSCR + w.EPS0) + v;
    case Measure::trial: return leg.start + (v - leg.sigma) / w.EP;
    default: return w.EPS0 + v / w.EP;  // taut
  }
}

// Whether test t holds just after the start of the leg: at the start itself, or, when the measure
// sits on the test's value, by the way it moves.
bool holds_after_start(const TrussLaw& w, const Leg& leg, const Test& t, double x) {
  if (t.measure == Measure::none) return true;
  const double moves = leg.direction * rate(w, t.measure);
  if (x != t.value || moves == 0.0) return holds(t, x);
  return t.below ? moves < 0.0 : moves > 0.0;
}

// The strain, ahead on the leg, at which the state's branch ends; the rule that takes over there in
// next. Returns false when the branch holds all the way (as far as its tests reach).
bool branch_end(const TrussLaw& at_start, const Leg& leg, const Rules& rules, const std::array<bool, 6>& holding,
                double& end, int& next) {
  // The strains at which a test turns, in the order the strain meets them.
  struct Turn {
    double at;
    std::size_t rule;
  };
  std::array<Turn, 6> turns{};
  std::size_t n = 0;
  for (int i = 0; i < rules.count; ++i) {
    const Test& t = rules[i].test;
    const double moves = leg.direction * rate(at_start, t.measure);
    if (moves == 0.0) continue;
    const bool towards = t.below ? moves < 0.0 : moves > 0.0;
    const auto k = static_cast<std::size_t>(i);
    if (holding[k] == towards) continue;  // holds for good, or never will
    double at = strain_at(at_start, leg, t.measure, t.value);
    if ((at - leg.start) * leg.direction < 0.0) at = leg.start;
    Turn turn{at, k};
    std::size_t j = n++;
    for (; j > 0 && (at - turns[j - 1].at) * leg.direction < 0.0; --j) turns[j] = turns[j - 1];
    turns[j] = turn;
  }
  std::array<bool, 6> truth = holding;
  for (std::size_t k = 0; k < n;) {
    const double at = turns[k].at;
    for (; k < n && turns[k].at == at; ++k) truth[turns[k].rule] = !truth[turns[k].rule];
    int first = 0;
    while (first + 1 < rules.count && !truth[static_cast<std::size_t>(first)]) ++first;
    if (!rules[first].stays) {
      end = at;
      next = first;
      return true;
    }
  }
  return false;
}

// At most this many branches are crossed in one increment (more than a monotonic strain can meet);
// the rest of the increment then takes the state's tables once.
constexpr int most_branches = 16;

// The state machine for a strain that moves in one direction from the strain before the increment
// to w.EPS. Each branch the strain passes takes the part of the increment up to its end, the next
// branch the rest, so that the increment ends where any split of it into pieces ends. Within one
// branch the tables are those of a single transition.
void walk(TrussLaw& w, double DEPS, double& ET) {
  const double target = w.EPS;
  Leg leg{target - DEPS, w.SIG, DEPS > 0.0 ? 1 : DEPS < 0.0 ? -1 : 0};
  bool moved = false;  // whether the leg starts later than the increment
  for (int crossed = 0; leg.direction != 0 && crossed < most_branches; ++crossed) {
    w.EPS = leg.start;
    const Rules rules = rules_of(w);
    std::array<bool, 6> holding{};
    for (int i = 0; i < rules.count; ++i) {
      const Test& t = rules[i].test;
      holding[static_cast<std::size_t>(i)] = holds_after_start(w, leg, t, measure(w, t.measure, leg.sigma));
    }
    int first = 0;
    while (first + 1 < rules.count && !holding[static_cast<std::size_t>(first)]) ++first;
    if (!rules[first].stays) {
      // The state is left at once.
      apply(w, rules[first], leg.sigma, ET);
      leg.sigma = w.SIG;
      continue;
    }
    double end = 0.0;
    int next = 0;
    if (!branch_end(w, leg, rules, holding, end, next) || (target - end) * leg.direction <= 0.0) break;
    // Along the branch to its end, then into the next one there.
    w.EPS = end;
    apply(w, rules[first], leg.sigma + w.EP * (end - leg.start), ET);
    apply(w, rules[next], w.SIG, ET);
    leg.start = end;
    leg.sigma = w.SIG;
    moved = true;
  }
  w.EPS = target;
  const double trial = leg.sigma + w.EP * (moved ? target - leg.start : DEPS);
  const Rules rules = rules_of(w);
  apply(w, rules[first_holding(w, rules, trial)], trial, ET);
}

}  // namespace

void TMODEL(TrussLaw& w, double DEPS, double& ET, int NONLIN) {
  if (NONLIN == 0) return elastic(w, ET, ts::elastic, w.SIG + w.EP * DEPS);
  walk(w, DEPS, ET);
}

void bond_slip_law(float& Kslip, float Cmax, int MS, float TSLIP, float& TBOND, float& TSLIPP, float& TKSLIP,
                   double DS) {
  constexpr float least_stiffness = 1.0E-20F;
  if (Kslip < least_stiffness) Kslip = least_stiffness;
  const double k = Kslip;
  const double strength = Cmax;
  double bond = 0.0;
  double tangent = 0.0;
  if (MS == 1) {
    // Nonlinear elastic: the bond stress follows the total slip.
    const double slip = TSLIP;
    if (strength / k > std::fabs(slip)) {
      bond = k * slip;
      tangent = k;
    } else {
      bond = slip > 0.0 ? strength : -strength;
    }
  } else {
    // Incremental: elastic-perfectly plastic, with a residual tangent k/10^MS from mode 3.
    const double old_bond = TBOND;
    const double trial = old_bond + k * DS;
    if (strength > std::fabs(trial)) {
      bond = trial;
      tangent = k;
    } else {
      // A bond without strength carries nothing, whatever the sign of the trial stress.
      bond = trial != 0.0 ? strength * trial / std::fabs(trial) : 0.0;
      if (MS >= 3) tangent = Kslip / static_cast<float>(std::pow(10.0, MS));
      TSLIPP = static_cast<float>(TSLIPP + std::fabs(DS - (bond - old_bond) / k));
    }
  }
  TBOND = static_cast<float>(bond);
  TKSLIP = static_cast<float>(tangent);
}

}  // namespace kolv
