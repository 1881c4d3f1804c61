// The element pass: every element to the package of its kind, with its history values and its
// activity code; the stress output of the previous step; the exchange of the state files.

#include <algorithm>
#include <string>
#include <utility>

#include "solver/solver.hpp"
#include "solver/stress_output.hpp"

namespace kolv {

namespace {

// The texts of the element trace around a package call.
const char* const before_call[] = {"BF CELPC in ELPAC: ", "BF BELPC in ELPAC: ", "BF TELPC in ELPAC: "};
const char* const after_call[] = {"AF CELPC in ELPAC: ", "AF BELPC in ELPAC: ", "AF TELPC in ELPAC: "};
constexpr int trace_text_length = 19;

// A package must leave each of the element files one record further on (the states at the start of
// the step when the pass reads or writes them), so that the next element finds its records.
void check_files_in_step(Solver& s, int kind, int element, const ElementCall& call) {
  const auto e = static_cast<std::size_t>(element);
  const bool starts = call.plan.touches_file();
  const bool in_step = s.scratch_unit(call.IU9).position() == e && s.scratch_unit(call.IU11).position() == e &&
                       s.scratch_unit(call.IU10).position() == (call.IFLAG == 0 ? 0 : e) &&
                       (!starts || s.scratch_unit(call.IU16).position() == e);
  if (in_step) return;
  error_stop(s, {" ELEMENT " + std::to_string(element) + ": THE " + package_name(kind) + " PACKAGE",
                 " LEFT THE ELEMENT RECORD AND STATE FILES OUT OF STEP"});
}

}  // namespace

namespace {

// The registered callable of element kind 1, 2 or 3 (or the kind negated) among three; null for
// any other kind or one that is not registered.
template <class Callable>
const Callable* registered(int kind, const Callable& continuum, const Callable& beam, const Callable& truss) {
  const Callable* callable = nullptr;
  switch (kind < 0 ? -kind : kind) {
    case 1: callable = &continuum; break;
    case 2: callable = &beam; break;
    case 3: callable = &truss; break;
    default: return nullptr;
  }
  return callable;
}

}  // namespace

const ElementPackage* ElementPackages::of_kind(int kind) const { return registered(kind, CELPC, BELPC, TELPC); }

const StressBlock* ElementPackages::block_of_kind(int kind) const {
  return registered(kind, continuum_block, beam_block, truss_block);
}

const StressBlock* ElementPackages::history_of_kind(int kind) const {
  return registered(kind, continuum_history, beam_history, truss_history);
}

const char* package_name(int kind) {
  switch (kind < 0 ? -kind : kind) {
    case 1: return "CONTINUUM";
    case 2: return "BEAM";
    case 3: return "TRUSS";
    default: return "UNKNOWN";
  }
}

void ADFLG(int ISTAGE, int IEL, int KSTEP, LogicalArray<const std::int32_t> NAC, LogicalArray<const std::int32_t> NDAC,
           int /*NUMEL*/, Activity& IACT, int& IREMOV) {
  IACT = Activity::active;
  if (ISTAGE == 0) return;
  const int n = NAC(IEL);
  const int d = NDAC(IEL);
  const int k = KSTEP;
  const bool before = n <= k - 1 && k - 1 < d;
  const bool now = n <= k && k < d;
  if (before && now) {
    IACT = Activity::active;
  } else if (before) {
    IACT = Activity::removed;
    IREMOV = 1;
  } else if (now) {
    IACT = Activity::added;
  } else {
    IACT = Activity::inactive;
  }
}

void ELPAC(Solver& s, int JMAX) {
  const int NEQ = s.SIZES.NEQ;
  const int NUMEL = s.SIZES.NUMEL;
  const int IU9 = s.SIZES.IU9;
  const int IBMPT = s.SIZES.IBMPT;
  int& IU10 = s.SIZES.IU10;
  int& IU11 = s.SIZES.IU11;
  const int IFLAG = s.loop.IFLAG;
  const int NKOARG = s.loop.NKOARG;
  const int ICONV = s.loop.ICONV;
  int& IREMOV = s.loop.IREMOV;
  const LogicalArray<const std::int32_t> ITYPE = s.ITYPE();
  const LogicalArray<const std::int32_t> NAC = s.NAC();
  const LogicalArray<const std::int32_t> NDAC = s.NDAC();
  const LogicalArray<const std::int32_t> NREC = s.NREC();
  const LogicalArray<const std::int32_t> IHIS = s.IHIS();
  const LogicalArray<const float> DU = s.DU();
  const LogicalArray<const float> X = s.X();
  const LogicalArray<const float> Y = s.Y();
  const LogicalArray<const float> HTAB = s.HTAB();
  STEPVAR& v = s.STEPVAR;
  const int ISTAGE = s.CONTROL.ISTAGE;
  s.scratch_unit(IU10).rewind();
  s.scratch_unit(IU11).rewind();
  s.scratch_unit(IU9).rewind();

  const StartPlan plan = s.step_start.begin_pass(v.ITER, IFLAG);

  ElementCall call{s.band};
  call.IFLAG = IFLAG;
  // The loop's step values; the history values follow element by element.
  ElementStep& step = call.step;
  step = v;
  call.NREMIT = s.CONTROL.NREMIT;
  call.IU9 = IU9;
  call.IU10 = IU10;
  call.IU11 = IU11;
  call.IU16 = unit::T16;
  call.plan = plan;
  call.W = LogicalArray<const double>(s.step_start.corrections(), "W");
  call.NEQ = NEQ;
  call.DU = DU;
  call.NKOARG = NKOARG;
  call.IBMPT = IBMPT;
  call.NREC = NREC;
  call.HTAB = HTAB;
  call.JMAX = JMAX;
  call.X = X;
  call.Y = Y;

  for (int e = 1; e <= NUMEL; ++e) {
    const int t = ITYPE(e);
    call.element = e;
    call.IACT = Activity::active;
    if (t > 0) {
      step.NUMCH = IHIS(e);
      MCHX(s, step.NUMCH, JMAX, NREC, HTAB, step.KSTEP, step.HVAL);
      MCHX(s, step.NUMCH, JMAX, NREC, HTAB, step.KSTEP - plan.LAGO, step.HVALO);
      ADFLG(ISTAGE, e, v.KSTEP, NAC, NDAC, NUMEL, call.IACT, IREMOV);
    }
    const int kind = t < 0 ? -t : t;
    const ElementPackage* package = s.packages.of_kind(kind);
    if (package == nullptr) continue;
    const auto k = static_cast<std::size_t>(kind - 1);
    if (s.debug.DBGEL > 0) DEB_EL(s, before_call[k], static_cast<float>(kind), trace_text_length, 0, e);
    (*package)(s, call);
    if (s.debug.DBGEL > 0) DEB_EL(s, after_call[k], static_cast<float>(kind), trace_text_length, 0, e);
    check_files_in_step(s, kind, e, call);
  }

  // The first pass of a step gives the states of the step before: its stress output when it is a
  // print step and an output step.
  if (IFLAG == 1 && v.ITER <= 1) {
    const SUBINC& u = s.SUBINC;
    if (next_print_step(u.IPRT, u.NPRT, s.loop.ISPOS, v.KSTEP - 1)) SPRINT(s, ITYPE, NUMEL, NAC, NDAC, ISTAGE, X, Y);
    if (s.STEPVAR.KOUT == 0 && u.NHS > 0) PTHSTR(s, ITYPE, NUMEL, NAC, NDAC, ISTAGE);
  }

  s.loop.latest_states = IU11;
  if (!(s.CONTROL.ISCHEME == -1 && ICONV == 0 && v.ITER == 2)) std::swap(IU10, IU11);
  s.step_start.end_pass(plan);
  if (plan.commit && s.TEMPDAT.ITEMP != 0) thermal_step_started(s.TEMPDAT);
}

}  // namespace kolv
