// The load-step and iteration loop: the stiffness-formation rule, the iteration schemes, the
// removal iterations, relaxation, the progress lines, the output at the end of a step and the extra
// element pass that gives the states of the last step.

#include <algorithm>
#include <cmath>
#include <string>

#include "kolv/format.hpp"
#include "solver/collapse.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// A trace line in free format through line 0 of the trace buffer.
void trace(Solver& s, std::initializer_list<FormatItem> items) {
  if (s.debug.DBGLEV == 0) return;
  s.MSGLIN.set(0, free_format_record(std::span<const FormatItem>(items.begin(), items.size())));
  DEB_GL(s, 1);
}

// A trace line that ends in the elapsed time, brought up to date first.
void timed_trace(Solver& s, std::string_view label) {
  ADDTIME(s);
  trace(s, {label, s.ELTIME});
}

// The progress line of step KSTEP, reporting the step before it, on the console, in the trace and
// in "KOLVTIME.DAT".
void progress_line(Solver& s, int KSTEP, int NSTEP) {
  const int IRUN = s.SIZES.IRUN;
  if (!(IRUN == -11 || IRUN >= -10)) return;
  ADDTIME(s);
  const float p = static_cast<float>(KSTEP - 1) * 100.0F / static_cast<float>(NSTEP);
  static const Format line("(1X,' FINISHED ',F7.2,'% AT LOAD STEP',' # ',I5,'  : ELAPSED TIME = ',F8.2,' (MIN)')");
  const FormatItem items[] = {p, KSTEP - 1, s.ELTIME};
  const std::string record = format_records(line, items).front();
  s.console.line(record);
  s.MSGLIN.set(0, record);
  DEB_GL(s, 1);
  s.progress = Progress{p, KSTEP - 1, s.ELTIME};
  WRITE_LABEL(s, 678, 2);
}

// The factor of the iteration's correction: the relaxation factor from the second iteration on.
float relaxation(const Solver& s, int ITER) { return ITER > 1 ? s.CONTROL.RELAX : 1.0F; }

// The correction of the iteration in RLOAD: relaxed from the second iteration on; it must be finite.
void relax_and_check(Solver& s, std::span<double> RLOAD, int ITER) {
  const float RELAX = relaxation(s, ITER);
  if (RELAX != 1.0F) {
    for (double& r : RLOAD) r = r * static_cast<double>(RELAX);
  }
  if (!std::all_of(RLOAD.begin(), RLOAD.end(), [](double r) { return std::isfinite(r); })) {
    not_finite(s, "THE DISPLACEMENT CORRECTION", s.STEPVAR.KSTEP, ITER);
  }
}

// A correction that turns back on the one before, about as large, is halved. On a response with
// kinks (a point yielding on one side of its elastic range at one iterate and on the other side at
// the next, a crack opening and closing) the tangent of each iterate can send the next one back
// across the kink, and the iterations swing between two states; halving the swing lands between
// them. Returns the factor applied (1 or 0.5); the previous correction becomes this one. turn is
// the cosine of the angle between the two corrections (2 when there is no correction before).
double damp_swing(std::vector<double>& previous, std::span<double> RLOAD, double& turn) {
  double factor = 1.0;
  turn = 2.0;
  if (!previous.empty() && previous.size() == RLOAD.size()) {
    double dot = 0.0;
    double now = 0.0;
    double before = 0.0;
    for (std::size_t i = 0; i < RLOAD.size(); ++i) {
      dot += RLOAD[i] * previous[i];
      now += RLOAD[i] * RLOAD[i];
      before += previous[i] * previous[i];
    }
    const double sizes = std::sqrt(now * before);
    if (sizes > 0.0) turn = dot / sizes;
    const bool turns_back = dot < -0.9 * sizes;
    if (turns_back && now > 0.25 * before) {
      factor = 0.5;
      for (double& r : RLOAD) r *= factor;
    }
  }
  previous.assign(RLOAD.begin(), RLOAD.end());
  return factor;
}

// After the update the correction and the accumulated displacements, now in single precision, must
// still be finite.
void check_displacements(Solver& s, std::span<const float> DU, std::span<const float> TU, int ITER) {
  const auto finite = [](float v) { return std::isfinite(v); };
  if (!std::all_of(DU.begin(), DU.end(), finite)) {
    not_finite(s, "THE DISPLACEMENT CORRECTION", s.STEPVAR.KSTEP, ITER);
  }
  if (!std::all_of(TU.begin(), TU.end(), finite)) {
    not_finite(s, "THE ACCUMULATED DISPLACEMENT", s.STEPVAR.KSTEP, ITER);
  }
}

// The timing lines of the equation solution, written while the timing trace is on.
void set_solution_timing(Solver& s) {
  if (s.debug.DBGTIME != 1) {
    s.band.timing_trace = nullptr;
    return;
  }
  s.band.timing_trace = [&s](const TimingLine& line) {
    ADDTIME(s);
    if (line.with_nsol) {
      trace(s, {line.text, line.nsol, eltime_text, s.ELTIME});
    } else {
      trace(s, {line.text, s.ELTIME});
    }
  };
}

// The displacements of embedded truss ends, collected from the element records in input order.
void collect_truss_ends(Solver& s, int NEQ, int NUMEL, LogicalArray<const std::int32_t> ITYPE,
                        LogicalArray<const float> TU) {
  s.STEPVAR.NTDSP = 0;
  if (s.SIZES.NTRUSS == 0) return;
  const int IU9 = s.SIZES.IU9;
  RecordFile& t9 = s.scratch_unit(IU9);
  t9.rewind();
  for (int e = 1; e <= NUMEL; ++e) {
    const int t = ITYPE(e);
    const int kind = t < 0 ? -t : t;
    if (kind == 3) {
      TRUSS_DISP(s, IU9, NEQ, TU);
    } else if (kind == 1 || kind == 2) {
      t9.read({});  // the record is passed over
    }
  }
}

// Whether an element is removed at step KSTEP (a step that runs the removal iterations).
bool removes_elements(int ISTAGE, int KSTEP, int NUMEL, LogicalArray<const std::int32_t> ITYPE,
                      LogicalArray<const std::int32_t> NAC, LogicalArray<const std::int32_t> NDAC) {
  if (ISTAGE == 0) return false;
  for (int e = 1; e <= NUMEL; ++e) {
    if (ITYPE(e) <= 0) continue;
    Activity IACT = Activity::active;
    int IREMOV = 0;
    ADFLG(ISTAGE, e, KSTEP, NAC, NDAC, NUMEL, IACT, IREMOV);
    if (IACT == Activity::removed) return true;
  }
  return false;
}

// Whether the convergence test can end a step: it needs a second iteration, and under scheme -1 a
// third.
bool convergence_tested(const CONTROL& C) { return C.NITER > 1 && !(C.ISCHEME == -1 && C.NITER <= 2); }

// The measures of the convergence test after an iteration's update, kept for the step's end.
void measure_correction(Solver& s, int NEQ, std::span<const float> DU, std::span<const float> TU) {
  SolveState& L = s.loop;
  const float TOL = s.CONTROL.TOL;
  const CorrectionSize size = correction_size(NEQ, DU, TU, TOL);
  L.previous_correction = L.correction;
  L.correction = size.correction;
  L.displacement = size.displacement;
  L.tested_value = TOL > 0.0F ? (size.displacement > 0.0F ? size.correction / size.displacement : 0.0F)
                              : size.correction;
}

float largest_component(std::span<const float> v) {
  float m = 0.0F;
  for (float x : v) m = std::max(m, std::fabs(x));
  return m;
}

// Keeps the largest displacement component of the run, corrections included.
void widen_displacement_scale(SolveState& L, std::span<const float> DU, std::span<const float> TU) {
  L.displacement_scale = std::max({L.displacement_scale, largest_component(DU), largest_component(TU)});
}

// Whether the convergence test can end the step at this iteration: from the second iteration, under
// scheme -1 from the third.
bool tested_at(const CONTROL& C, int ITER) { return C.NITER > 1 && !(C.ISCHEME == -1 && ITER <= 2); }

// The largest extent of the model in x or y.
double model_extent(std::span<const float> X, std::span<const float> Y) {
  if (X.empty() || Y.empty()) return 0.0;
  const auto [x0, x1] = std::minmax_element(X.begin(), X.end());
  const auto [y0, y1] = std::minmax_element(Y.begin(), Y.end());
  return std::max(static_cast<double>(*x1) - *x0, static_cast<double>(*y1) - *y0);
}

// The size of the corrections of the step since its start, W, in the measure of the displacement
// test: their Euclidean norm, or under an absolute tolerance their largest component.
double step_motion(std::span<const double> W, float TOL) {
  double size = 0.0;
  for (const double w : W) size = TOL > 0.0F ? size + w * w : std::max(size, std::fabs(w));
  return TOL > 0.0F ? std::sqrt(size) : size;
}

// A step that ended at its iteration limit without convergence. Far from balance, a step whose
// iterations do not settle shows a load the model cannot carry and stops the run as a collapse
// (but for corrections that grow past the displacements in a model where no point yields: a
// diverging iteration); corrections that grow past the displacements stop it as diverging; a step
// that settles too slowly to tell stops it as far from balance. Otherwise the step is named on the
// console and kept for the summary; corrections that move nothing are not reported.
void step_without_convergence(Solver& s, std::span<const float> DU, int KSTEP, int ITER) {
  SolveState& L = s.loop;
  double largest = 0.0;
  const std::span<const double> W = s.step_start.corrections();
  for (const double w : W) largest = std::max(largest, std::fabs(w));
  const StepEnd end = judge_step_end(L.step, StepMotion{step_motion(W, s.CONTROL.TOL), largest, L.extent});
  const bool moves = largest_component(DU) > 1.0E-6F * L.displacement_scale;
  const bool diverging = moves && L.correction > L.displacement && L.correction > L.previous_correction;
  const bool absolute = s.CONTROL.TOL <= 0.0F;
  const std::string measure = absolute ? " MAX UI = " : " RATIO (DU/U) = ";
  static const Format value("(E12.5)");
  const std::string shown = format_records(value, std::initializer_list<FormatItem>{L.tested_value}).front();
  if (end == StepEnd::collapse && !(diverging && plastic_zone(s, L.latest_states).elements == 0)) {
    collapse_stop(s, KSTEP,
                  "AFTER " + std::to_string(ITER) + " ITERATIONS ITS OUT-OF-BALANCE LOAD IS STILL " +
                      message_figure(L.step.residual / L.step.load) +
                      " OF THE LOAD IT STARTED WITH, AND IT HAS MOVED A NODE BY " + message_figure(largest) +
                      " (THE LARGEST DISPLACEMENT BEFORE IT " + message_figure(L.step.start_largest) + ")");
  }
  if (diverging) {
    error_stop(s, {" THE ITERATIONS OF LOAD STEP " + std::to_string(KSTEP) + " DIVERGE:",
                   " THE CORRECTIONS GROW AND THE LAST EXCEEDS THE",
                   " DISPLACEMENTS (ITERATION " + std::to_string(ITER) + "," + measure + shown + ")"});
  }
  if (end == StepEnd::far_from_balance) far_from_balance_stop(s, KSTEP, ITER, L.step.residual / L.step.load);
  if (!moves) return;
  static const Format line("(' LOAD STEP',I6,' ENDS WITHOUT CONVERGENCE AFTER',I5,' ITERATIONS:',A,A)");
  s.console.line(format_records(line, std::initializer_list<FormatItem>{KSTEP, ITER, measure, shown}).front());
  L.unconverged_steps.push_back(KSTEP);
}

// The closing summary of the steps that ended without convergence.
void unconverged_summary(Solver& s) {
  const std::vector<int>& steps = s.loop.unconverged_steps;
  if (steps.empty()) return;
  static const Format head("(' LOAD STEPS WITHOUT CONVERGENCE:',I6)");
  static const Format list("(1X,10I7)");
  s.console.line(format_records(head, std::initializer_list<FormatItem>{static_cast<int>(steps.size())}).front());
  std::vector<FormatItem> items(steps.begin(), steps.end());
  for (const std::string& record : format_records(list, items)) s.console.line(record);
}

}  // namespace

void stiffness_formation(int KSTEP, int NFORMI, int& KFCOUNT, int& KFORM, int& KKK) {
  KFCOUNT = KFCOUNT + 1;
  KFORM = NFORMI - KFCOUNT;
  if (KFORM == 0) KFCOUNT = 0;
  if (KSTEP == 1) {
    KFORM = 0;
    KKK = 1;
  } else {
    KKK = KFORM == 0 ? 1 : 2;
  }
}

bool progress_due(int KSTEP, int NSTEP, int NPROGI, int& KPROG) {
  if (KSTEP == 1) return false;
  if (KSTEP > NSTEP) return true;
  KPROG = KPROG + 1;
  if (NPROGI - KPROG > 0) return false;
  KPROG = 0;
  return true;
}

bool next_print_step(std::span<const int> IPRT, int NPRT, int& pos, int step) {
  if (pos < 1 || pos > NPRT || static_cast<std::size_t>(pos) > IPRT.size()) return false;
  if (IPRT[static_cast<std::size_t>(pos - 1)] != step) return false;
  pos = pos + 1;
  return true;
}

void SOLVE(Solver& s, int JRENUM, int IHTAB, int JMAX) {
  const int NUMNP = s.SIZES.NUMNP;
  const int NUMEL = s.SIZES.NUMEL;
  const int NEQ = s.SIZES.NEQ;
  const int NLOAD = s.SIZES.NLOAD;
  const int NUMLH = s.SIZES.NUMLH;
  CONTROL& C = s.CONTROL;
  const SUBINC& U = s.SUBINC;
  STEPVAR& V = s.STEPVAR;
  SolveState& L = s.loop;
  BandSystem& band = s.band;
  const auto TU = s.TU();
  const auto DU = s.DU();
  const std::span<double> RLOAD(band.RLOAD.data(), static_cast<std::size_t>(std::max(NEQ, 0)));
  const LogicalArray<const std::int32_t> ID = s.ID();
  const LogicalArray<const std::int32_t> JNT = s.JNT();
  const LogicalArray<const std::int32_t> ITYPE = s.ITYPE();
  const LogicalArray<const std::int32_t> NAC = s.NAC();
  const LogicalArray<const std::int32_t> NDAC = s.NDAC();
  const auto LOADI = s.LOADI();
  const auto NREC = s.NREC();
  const auto X = s.X();
  const auto Y = s.Y();
  const auto LOADV = s.LOADV();
  const auto LDTAB = s.LDTAB();
  const auto TIMES = s.TIMES();
  const auto HTAB = s.HTAB();
  set_solution_timing(s);

  std::fill(TU.begin(), TU.end(), 0.0F);
  std::fill(DU.begin(), DU.end(), 0.0F);
  band.clear_band();
  std::fill(RLOAD.begin(), RLOAD.end(), 0.0);

  L = SolveState{};
  s.step_start.begin(NEQ);
  L.extent = model_extent(X.span().first(static_cast<std::size_t>(std::max(NUMNP, 0))),
                          Y.span().first(static_cast<std::size_t>(std::max(NUMNP, 0))));
  L.NPROGI = static_cast<int>(static_cast<float>(C.NSTEP) / 10.0F) + 1;
  V.KSTEP = 0;
  if (C.ISTAGE == 0) C.NREMIT = 1;

  for (;;) {
    V.KSTEP = V.KSTEP + 1;
    if (s.debug.DBGLEV == 1 && V.KSTEP > s.debug.DBGSTEP) s.debug.DBGLEV = 0;
    trace(s, {" ====================== STEP = ", V.KSTEP, " ====================== "});
    if (s.TEMPDAT.ITEMP != 0) TEMPINC(s, static_cast<float>(V.KSTEP), 1.0F, NUMEL);
    if (progress_due(V.KSTEP, C.NSTEP, L.NPROGI, L.KPROG)) progress_line(s, V.KSTEP, C.NSTEP);
    stiffness_formation(V.KSTEP, C.NFORMI, L.KFCOUNT, V.KFORM, V.KKK);
    L.IREMOV = 0;
    L.ICONV = 0;
    V.ITER = 1;
    L.correction = -1.0F;
    L.previous_correction = -1.0F;
    L.previous_DU.clear();
    L.step = StepMeasures{};
    L.step.start_displacement = correction_size(NEQ, TU, TU, C.TOL).displacement;
    L.step.start_largest = largest_component(TU);
    // Under scheme 0 the stiffness of a step that iterates is kept for its later iterations. A step
    // that removes elements over NREMIT iterations forms it anew in each of them and keeps the
    // tangent; the iterations after them, which bring the step into balance, then run as a step of
    // their own: the first forms, the later ones keep its stiffness.
    int range_code = 0;
    CKRANGE(s, V.KSTEP, range_code);
    // With NKOTYP the first two steps run one iteration each, without their step end.
    const bool single_iteration = C.NKOTYP > 0 && V.KSTEP <= 2;
    const bool kept_stiffness = C.ISCHEME == 0 && range_code == 0 && convergence_tested(C) && !single_iteration;
    const bool removal_step = C.NREMIT > 1 && removes_elements(C.ISTAGE, V.KSTEP, NUMEL, ITYPE, NAC, NDAC);
    // The first iteration under the scheme's rule of the step, and the formation it starts with.
    const int first_iteration = removal_step ? C.NREMIT + 1 : 1;
    // A step that removes elements checks its balance in at least one iteration after the removal
    // iterations, whatever NITER.
    const int last_iteration = removal_step && convergence_tested(C) ? std::max(C.NITER, C.NREMIT + 1) : C.NITER;
    const int step_KFORM = V.KFORM;
    const int step_KKK = V.KKK;

    bool removal_iteration = false;  // the next iteration continues the removal of elements
    for (;;) {
      if (!removal_iteration) {
        if (V.ITER > last_iteration) break;
        // Under scheme 0 the later iterations of a step keep the stiffness and factors of the first.
        if (C.ISCHEME == 0 && V.ITER == first_iteration) {
          V.KFORM = step_KFORM;
          V.KKK = step_KKK;
        } else if (C.ISCHEME == 0 && V.ITER > first_iteration) {
          V.KFORM = 1;
          V.KKK = 2;
          L.KFCOUNT = 0;
        }
      }
      removal_iteration = false;
      if (single_iteration && V.ITER == 2) {
        if (U.NPRT > 0 && L.IPPOS <= U.NPRT && U.IPRT[static_cast<std::size_t>(L.IPPOS - 1)] <= 2) {
          L.IPPOS = L.IPPOS + 1;
        }
        break;
      }
      if (V.KKK == 1) band.clear_band();

      trace(s, {" B CALL SLOAD IN SOLVE: NLOAD = ", NLOAD});
      SLOAD(s, NEQ, L.IFLAG, NLOAD, V.KSTEP, NUMNP, ID, LOADI, LOADV, LDTAB, TIMES, RLOAD, NUMLH, s.SIZES.NUMSP);
      if (L.IFLAG == 0) find_loads_without_element(s);
      if (V.ITER == 1) stop_if_load_without_element(s, V.KSTEP, JRENUM, JNT);
      band.force_scale.resize(RLOAD.size());
      for (std::size_t i = 0; i < RLOAD.size(); ++i) band.force_scale[i] = std::fabs(RLOAD[i]);
      timed_trace(s, " A CALL SLOAD IN SOLVE: ELTIME = ");
      RMCH(s, IHTAB, L.IFLAG, JMAX, NREC, HTAB);
      if (C.ICX > 0) GET_FR_TM(s, V.KSTEP, C.ICX, C.FXT);
      if (C.ICY > 0) GET_FR_TM(s, V.KSTEP, C.ICY, C.FYT);

      ADDTIME(s);
      trace(s, {" B CALL ELPAC IN SOLVE: NKOTYP = ", C.NKOTYP, " ELTIME = ", s.ELTIME});
      L.NKOARG = C.NKOTYP > 0 && V.KSTEP == 2 && V.ITER == 1 ? C.NKOTYP : 0;
      V.kept_stiffness = kept_stiffness && V.KFORM == 0 && V.ITER >= first_iteration;
      ELPAC(s, JMAX);
      timed_trace(s, " A CALL ELPAC IN SOLVE: ELTIME = ");
      if (V.KSTEP > C.NSTEP) {
        unconverged_summary(s);
        return;
      }

      L.residual.assign(RLOAD.begin(), RLOAD.end());
      if (V.KKK != 2) L.plastic_tangent = !V.kept_stiffness;
      MATSOL(V.KKK, band);
      stop_if_mechanism(s, V.KKK, band, NUMNP, ID, JRENUM, JNT);
      const ForceBalance balance = force_balance(L.residual, band.force_scale, band.replaced_equations);
      L.step.residual = balance.residual;
      L.step.scale = balance.scale;
      // The load the step starts with: its first pass, under scheme -1 its second (the same states),
      // and in a removal step every pass up to the first after the removal iterations.
      if (V.ITER <= first_iteration || (C.ISCHEME == -1 && V.ITER <= 2)) {
        L.step.load = std::max(L.step.load, balance.residual);
      }
      relax_and_check(s, RLOAD, V.ITER);
      CKRANGE(s, V.KSTEP, L.ICONV);
      // The corrections of a step's iterations under the convergence test are watched for swings.
      const bool in_removal = L.IREMOV == 1 && C.NREMIT > 1 && V.ITER <= C.NREMIT;
      // Scheme -1 applies no correction in the first iteration of a step that iterates: the pass of
      // the second iteration then finds a zero correction (and no thermal share carried by it), so
      // that its out-of-balance belongs to the states the third pass starts from again. The first
      // two steps of the initial-stress procedure run this one iteration only and keep it.
      const bool held = L.ICONV == 0 && C.ISCHEME == -1 && V.ITER == 1 && !single_iteration;
      if (held) {
        std::fill(DU.begin(), DU.end(), 0.0F);
        if (s.TEMPDAT.ITEMP != 0) thermal_correction_applied(s.TEMPDAT, 0.0F);
      } else {
        double turn = 2.0;
        const double damping = in_removal || single_iteration ? 1.0 : damp_swing(L.previous_DU, RLOAD, turn);
        if (turn <= 1.0) L.step.turns.push_back(static_cast<float>(turn));
        UPDAT(C.NKOTYP, L.IFLAG, NEQ, DU, TU, RLOAD);
        s.step_start.add_correction(DU.span());
        if (L.NKOARG > 0) std::fill(TU.begin(), TU.end(), 0.0F);
        check_displacements(s, DU, TU, V.ITER);
        widen_displacement_scale(L, DU, TU);
        if (s.TEMPDAT.ITEMP != 0) {
          thermal_correction_applied(s.TEMPDAT, static_cast<float>(relaxation(s, V.ITER) * damping));
        }
      }
      if (C.NLOPT >= 2 && !(L.IFLAG == 0 && C.NKOTYP > 0) && !held) {
        UPCOR(NUMNP, NEQ, X, Y, DU, ID);
        UPEGM(s, X, Y, NUMNP, ITYPE, NUMEL, s.SIZES.IU9, s.SIZES.IU15);
      }

      bool step_ends = false;
      if (L.IREMOV == 1 && C.NREMIT > 1 && V.ITER < C.NREMIT) {
        // The removal iterations release the forces of the removed elements in NREMIT equal parts,
        // without convergence test.
        V.ITER = V.ITER + 1;
        L.ICONV = 0;
        L.IFLAG = 1;
        removal_iteration = true;
        continue;
      }
      // After them a step that removes elements iterates on under the convergence test until it is
      // in balance, its removal iterations counted towards NITER.
      CKRANGE(s, V.KSTEP, L.ICONV);
      const bool accepted = L.ICONV == 1;
      if (L.ICONV != 1) {
        CONVCK(s, NEQ, DU, TU, V.ITER, C.NITER, C.TOL, L.ICONV, C.ISCHEME);
        measure_correction(s, NEQ, DU, TU);
        if (!held) L.step.corrections.push_back(L.correction);
        if (tested_at(C, V.ITER)) {
          balance_trace(s, V.ITER, L.step);
          // A correction below 1e-12 of the model's extent moves nothing: the step has nothing to
          // do, or has done it. Otherwise the displacement test alone does not end the step.
          if (largest_component(DU) <= 1.0E-12 * L.extent) {
            L.ICONV = 1;
          } else if (L.ICONV == 1 && !balance_confirms(L.step, C.TOL, L.tested_value)) {
            L.ICONV = 0;
          }
        }
      }
      step_ends = L.ICONV == 1 || V.ITER >= last_iteration;
      if (step_ends && (L.ICONV == 1 || accepted || !convergence_tested(C))) L.last_converged_step = V.KSTEP;
      if (step_ends && L.ICONV != 1 && convergence_tested(C)) step_without_convergence(s, DU, V.KSTEP, V.ITER);

      if (step_ends) {
        L.KOUTN = L.KOUTN + 1;
        V.KOUT = C.NOUTI - L.KOUTN;
        // The print-step list moves on at every step end, as the stress output's does after the
        // first pass of every step: a listed step that is not an output step is passed over.
        const bool print_step = next_print_step(U.IPRT, U.NPRT, L.IPPOS, V.KSTEP);
        if (V.KOUT <= 0) {
          L.KOUTN = 0;
          collect_truss_ends(s, NEQ, NUMEL, ITYPE, TU);
          if (print_step) DPRINT(s, V.KOUT, ID, TU, NEQ, NUMNP, V.KSTEP, JRENUM, JNT);
          if (V.KOUT == 0 && U.NHD > 0) PTHDIS(s, ID, TU, NEQ, NUMNP, V.KSTEP, JRENUM, JNT);
          timed_trace(s, " A CALL DPRINT IN SOLVE: ELTIME = ");
        }
      }
      V.ITER = V.ITER + 1;
      L.IFLAG = 1;
      // A step that ended here is over: by convergence, by its iteration limit or after its
      // removal iterations.
      if (step_ends) break;
    }
  }
}

}  // namespace kolv
