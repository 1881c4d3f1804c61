#pragma once
// The load-step and iteration loop of the solver and the routines it runs in every iteration: the
// element pass with element activity and material-change histories, the step-range and convergence
// tests, the displacement and geometry update, and the displacement output of the print steps.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "solver/element_packages.hpp"
#include "solver/logical_array.hpp"

namespace kolv {

struct Solver;
class TextWriter;

// Capacity of the list of embedded truss ends whose displacements replace their nodes' own.
inline constexpr int truss_end_capacity = 5000;

// The step values of the loop: those it hands every package call (ElementStep: KSTEP, ITER, KFORM,
// KKK, the kept stiffness), and its own. The history fields of ElementStep belong to the element in
// hand: the element pass fills them in the call, a beam kernel in its own copy of the step values
// (BeamKernelContext::step); the loop's copy leaves them alone.
struct STEPVAR : ElementStep {
  int KOUT = 0;  // steps left to the next output step; 0 in an output step
  // Embedded truss ends of the last output step: internal node numbers and their x and y
  // displacements (NTDSP entries).
  int NTDSP = 0;
  std::vector<std::int32_t> NTDNOD;
  std::vector<std::array<float, 2>> TDSP;
};

// What the iterations of one load step measured, for the convergence test and for the judgement of
// a step that ends without convergence. Norms are Euclidean, over the equations the step loads.
struct StepMeasures {
  // The out-of-balance load the step starts with: the largest residual of its passes up to its
  // first iteration under the convergence test (the removal iterations of a removal step release
  // their load over several passes).
  double load = 0.0;
  double residual = 0.0;  // the out-of-balance load of the last pass
  double scale = 0.0;     // the force scale of the last pass (force_balance)
  double start_displacement = 0.0;  // the accumulated displacements when the step began
  float start_largest = 0.0F;       // and their largest component
  // The corrections of the step's iterations under the convergence test (the held first iteration
  // of scheme -1 aside), in the measure of the displacement test.
  std::vector<float> corrections;
  // The cosine of the angle between each applied correction and the one before it.
  std::vector<float> turns;
};

// The state SOLVE keeps from its start to its return.
struct SolveState {
  int IFLAG = 0;    // 0 until the first element pass has run
  int ICONV = 0;    // 1 ends the step
  int IREMOV = 0;   // 1 when an element is removed at this step
  int KFCOUNT = 0;  // steps since the last stiffness formation
  int NPROGI = 0;   // progress-line interval
  int KPROG = 0;    // steps counted towards it
  int KOUTN = 0;    // step ends counted towards the output interval
  int ISPOS = 1;    // next position of the print-step list for the stress output
  int IPPOS = 1;    // and for the displacement output
  int NKOARG = 0;   // the continuum package's NKOTYP argument of this pass
  // The corrections measured by the convergence test in the last two iterations of the step (the
  // Euclidean norm of DU, or its largest component under an absolute tolerance; -1 before the
  // first), the accumulated displacements measured alike, and the last value the test compared.
  float correction = -1.0F;
  float previous_correction = -1.0F;
  float displacement = 0.0F;
  float tested_value = 0.0F;
  // The largest displacement component of the run, corrections included: a correction below a
  // millionth of it moves nothing.
  float displacement_scale = 0.0F;
  // The steps that ended at their iteration limit without convergence.
  std::vector<int> unconverged_steps;
  // The last correction of the step's iterations, against which a swing back is detected.
  std::vector<double> previous_DU;
  // The out-of-balance load of the iteration (NEQ values), as the element pass left it in RLOAD.
  std::vector<double> residual;
  StepMeasures step;
  // The largest extent of the model in x or y: a correction below 1e-12 of it moves nothing.
  double extent = 0.0;
  // The last step that ended converged (or was accepted after one solution); 0 before the first.
  int last_converged_step = 0;
  // The channel of the states the last element pass wrote (IU10 after the exchange, IU11 when the
  // pass left the files unexchanged).
  int latest_states = 0;
  // The nodal loads on nodes that no element names (find_loads_without_element).
  std::vector<int> loads_without_element;
  // The last factorisation formed the stiffness of material points in plastic flow from their
  // tangents (not the kept stiffness of scheme 0, which gives them their elastic matrix).
  bool plastic_tangent = false;
};

// The progress record of "KOLVTIME.DAT".
struct Progress {
  float PCTDONE = 0.0F;  // percent of the load steps done
  int KSTDONE = 0;       // the load step just finished
  float ELTDONE = 0.0F;  // elapsed minutes
};

// The load steps 1 to NSTEP with their iterations, then the extra element pass at NSTEP+1 that
// gives the states of the last step. The sizes, the work arrays and the band are those of the
// Solver; JRENUM, IHTAB and JMAX are the values the control data gave the main program.
void SOLVE(Solver& s, int JRENUM, int IHTAB, int JMAX);

// The stiffness formation of a step: with the interval NFORMI, KFCOUNT counts the steps since the
// last formation; sets KFORM and KKK (1 form, 2 reuse) and restarts the count at a forming step.
// Step 1 always forms; with NFORMI 3 the forming steps are 1, 3, 6, 9, ...
void stiffness_formation(int KSTEP, int NFORMI, int& KFCOUNT, int& KFORM, int& KKK);
// Whether step KSTEP (2 to NSTEP+1) writes a progress line: KPROG counts the steps towards the
// interval NPROGI and restarts when a line is due. The extra pass at NSTEP+1 always writes one.
bool progress_due(int KSTEP, int NSTEP, int NPROGI, int& KPROG);
// The print-step list read at a step: when the entry at position pos (from 1) names the step, the
// position moves on and the step is a print step. The stress and the displacement output read the
// list the same way, at every step, whether or not the step is an output step.
bool next_print_step(std::span<const int> IPRT, int NPRT, int& pos, int step);

// One element pass: every element in input order to the package of its kind, with its history
// values and its activity code; the stress output of the previous step after the first pass of a
// step when due; then the state channels IU10 and IU11 of SIZES are exchanged (except after the
// pass of iteration 2 under scheme -1 while the step is not converged). The sizes, channels, work
// arrays and band are those of the Solver, and IFLAG, IREMOV (set when an element is removed),
// NKOARG and ICONV those of its loop state; JMAX is the record count of each history.
void ELPAC(Solver& s, int JMAX);

// Activity of element IEL (from 1) at step KSTEP: active before and now, removed at this step,
// added at this step, or inactive before and now; active whenever ISTAGE is 0. A removal sets
// IREMOV to 1, nothing clears it.
void ADFLG(int ISTAGE, int IEL, int KSTEP, LogicalArray<const std::int32_t> NAC, LogicalArray<const std::int32_t> NDAC,
           int NUMEL, Activity& IACT, int& IREMOV);

// The two values of history NUMCH at a step, interpolated between its records; 1.0 each without a
// history. A step below the first record takes the first record's values. A history number
// outside 1 to NHTAB (the length of NREC), a history without records and a step beyond the last
// record stop the run. Results below 1e-6 in magnitude are 0.
void MCHX(Solver& s, int NUMCH, int JMAX, LogicalArray<const std::int32_t> NREC, std::span<const float> HTAB, int step,
          std::array<float, 2>& VAL);
// Reads the IHTAB history tables from "KVQ7DT.DAT" in the first pass (IFLAG 0); nothing otherwise.
void RMCH(Solver& s, int IHTAB, int IFLAG, int JMAX, LogicalArray<std::int32_t> NREC, std::span<float> HTAB);

// The step-range test: ICONV 0 when the step iterates, 1 when it is accepted after its first solution.
void CKRANGE(Solver& s, int KSTEP, int& ICONV);
// The convergence test of an iteration; a norm that is not a number stops the run.
void CONVCK(Solver& s, int NEQ, std::span<const float> DU, std::span<const float> TU, int ITER, int NITER,
            float TOL, int& ICONV, int ISCHEME);
// The sizes the convergence test compares: under a positive tolerance the Euclidean norms of the
// correction DU and of the accumulated displacements TU (sums of squares in single precision), under
// a zero or negative one their largest components.
struct CorrectionSize {
  float correction = 0.0F;
  float displacement = 0.0F;
};
CorrectionSize correction_size(int NEQ, std::span<const float> DU, std::span<const float> TU, float TOL);

// The out-of-balance load of an iteration against the forces that meet at the equations: the
// Euclidean norms of the residual and of the force scale, the equations whose diagonal the
// small-diagonal rule replaced left out (they carry nothing).
struct ForceBalance {
  double residual = 0.0;
  double scale = 0.0;
};
ForceBalance force_balance(std::span<const double> residual, std::span<const double> scale,
                           std::span<const int> replaced_equations);
// The rate at which the corrections of a step shrink, per iteration, from the last of them (the
// geometric mean of up to five successive ratios): 0 with fewer than two corrections, 1 or more when
// they do not shrink.
double contraction_rate(std::span<const float> corrections);
// The tolerance of the force test under the displacement tolerance TOL: TOL itself, at least 1e-5
// (the out-of-balance load of single-precision stresses in balance); 1e-3 under an absolute
// displacement tolerance.
double force_tolerance(float TOL);
// Whether a step whose displacement test has passed is converged: its out-of-balance load is within
// the force tolerance of its force scale (or both are zero), and the error left in the displacements
// after the correction, estimated from the rate at which the corrections shrink as the tested value
// over 1 - rate, is within |TOL| (a tested value below 1e-6 under a relative test is at the
// resolution of the displacements, whatever the rate).
bool balance_confirms(const StepMeasures& m, float TOL, float tested_value);
// The trace line of the force test (when the convergence trace is on): the out-of-balance load
// over the force scale.
void balance_trace(Solver& s, int ITER, const StepMeasures& m);

// A displacement correction or norm that is not finite: the error stop naming the step and the
// iteration (what names the value).
[[noreturn]] void not_finite(Solver& s, const std::string& what, int KSTEP, int ITER);

// DU := RLOAD in single precision; TU := TU + DU, except in the first pass when NKOTYP > 0.
void UPDAT(int NKOTYP, int IFLAG, int NEQ, std::span<float> DU, std::span<float> TU, std::span<const double> RLOAD);
// Moves every node by its x and y correction.
void UPCOR(int NUMNP, int NEQ, std::span<float> X, std::span<float> Y, LogicalArray<const float> DU,
           std::span<const std::int32_t> ID);
// Rewrites the element records of "T9.TMP" with the current coordinates (through "T15.TMP").
void UPEGM(Solver& s, LogicalArray<const float> X, LogicalArray<const float> Y, int NUMNP,
           LogicalArray<const std::int32_t> ITYPE, int NUMEL, int IU9, int IU15);

// The displacements of one print step to "..\DISPLT.DAT" (nothing unless KOUT is 0).
void DPRINT(Solver& s, int KOUT, std::span<const std::int32_t> ID, std::span<const float> TU, int NEQ, int NUMNP,
            int KSTEP, int JRENUM, std::span<const std::int32_t> JNT);
// The displacement record "(2X,I5,3X,3E15.5)" of user node i (from 1) to out: x, y and rotation of
// its internal node (JNT(i) when JRENUM is 1), from TU, or from the truss-end list for an embedded
// truss end (rotation 0); a fixed degree of freedom gives 0.
void write_node_displacement(Solver& s, TextWriter& out, int i, LogicalArray<const std::int32_t> ID,
                             LogicalArray<const float> TU, int NUMNP, int JRENUM, LogicalArray<const std::int32_t> JNT);
// The displacement histories of an output step: the step record to "..\THDIS.DAT", then the record
// of each history node (IHD), as in "..\DISPLT.DAT".
void PTHDIS(Solver& s, std::span<const std::int32_t> ID, std::span<const float> TU, int NEQ, int NUMNP, int KSTEP,
            int JRENUM, std::span<const std::int32_t> JNT);
// Reads the next truss record of IU9 and enters the displacements of its embedded ends.
void TRUSS_DISP(Solver& s, int IU9, int NEQ, LogicalArray<const float> TU);
// Enters the displacement of an embedded truss end; the first entry of a node stays.
void ADD_TRUS_DISP(Solver& s, int node, const std::array<float, 2>& displacement);

}  // namespace kolv
