#pragma once
// The seam between the element pass and the element packages. The solver's control library knows
// no package: the program registers, in the Solver's table ElementPackages, one callable per element
// kind (continuum and joint elements, beams, trusses) and, with it, the kind's block writer of the
// stress output; the element pass and the stress output call them through it. The program registers
// every kind (solver/app), so the pass calls a kind's package without asking whether it is there.
//
// The contract of a package call (one element, one pass):
// - It reads exactly the element's next fixed record from the channel IU9 ("T9.TMP", records in
//   element order; the record of its kind, see element_records.hpp), and, when IFLAG is 1, exactly
//   one state record from IU10 (the states of the previous pass); it writes exactly one state record
//   to IU11; it reads exactly one record from IU16 when the pass reads its start there, and writes
//   one there when the pass keeps the start (ElementCall::plan). Solver::scratch_unit turns a
//   channel into its file. A dummy element (its record's NEL below 1) is read and its state copied
//   through unchanged (in the first pass, created). The pass checks the positions after each call
//   and stops the run when a package put them out of step.
// - It adds to RLOAD its applied loads minus its internal resisting forces and, while KFORM is 0,
//   its tangent stiffness to BANDK, only through ASMBL on the band system (continuum: MODE 1 while
//   KFORM is 0, else 3; beams and trusses: MODE 1 while KKK is not 2, else 3). It integrates its
//   state from the start of the step with the increments W (see ElementCall).
// - It reads its step values in ElementCall::step (ElementStep): KSTEP, ITER, KFORM, KKK, the kept
//   stiffness, and HVAL and HVALO, the two history values of the element at this step and at the
//   step whose increments the pass integrates; a beam kernel that looks up histories of its own
//   calls MCHX with NREC, HTAB and JMAX at KSTEP and KSTEP - plan.LAGO.
// - It stops the run only through the solver's error stop (error_stop), and it may throw BandError
//   from ASMBL, which ends the run through the error stop with its message.
// The three packages keep this contract through one frame (element_frame.hpp) around their kernels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "solver/logical_array.hpp"
#include "solver/step_start.hpp"

namespace kolv {

struct Solver;
struct BandSystem;

// The activity of an element at a step (ElementCall::IACT), with its code.
enum class Activity : int {
  active = 0,    // active before and now (always so without staging, and for a dummy element)
  removed = 1,   // removed at this step
  added = 2,     // added at this step
  inactive = 3,  // inactive before and now
};

// The step values of a package call, those of the element in hand: the package reads them here.
// (The loop's STEPVAR is these values plus its own; the continuum material point still reads KSTEP
// and KFORM there, which are the same.)
struct ElementStep {
  int KSTEP = 0;  // the load step, 1 to NSTEP, NSTEP+1 in the extra pass
  int ITER = 1;   // the iteration within the step
  int KFORM = 0;  // 0: the package forms and assembles its stiffness in this pass
  int KKK = 0;    // solution mode: 1 factorise and solve, 2 solve with the stored factors
  // The stiffness formed in this pass is kept for the later iterations of the step (scheme 0 in a
  // step that iterates): material points yielding or cut off give it their elastic matrix.
  bool kept_stiffness = false;
  int NUMCH = 0;  // the element's history number (0: none)
  // Its two history values at KSTEP and at the step whose increments the pass integrates,
  // KSTEP - plan.LAGO (1.0 each without a history).
  std::array<float, 2> HVAL{1.0F, 1.0F};
  std::array<float, 2> HVALO{1.0F, 1.0F};
};

// What the element pass hands to the package of one element: the one context of a package call.
// Fields a package does not need are still filled.
//
// Every element integrates its state from the state at the start of the step with the step's
// accumulated increments W (step_start.hpp); plan says whether this pass ends a step's integration,
// keeps the start on IU16 or reads it there. What a state holds of the last pass rather than of the
// step (the stiffness rows of the last formation, say) is taken from the state of the last pass.
struct ElementCall {
  BandSystem& band;  // BANDK and RLOAD (in the fixed-capacity build possibly on "STIFF.TMP")
  int element = 0;   // position in the pass, 1 to NUMEL
  int IFLAG = 0;     // 0 in the first element pass of the run (states are created), 1 afterwards
  ElementStep step{};  // the step values of the element
  int NREMIT = 0;    // iterations over which a removed element's forces fall to zero
  int IU9 = 9;       // channel of the fixed element records
  int IU10 = 10;     // channel of the states of the previous pass
  int IU11 = 11;     // channel of the new states
  int IU16 = 16;     // channel of the states at the start of the step
  int NEQ = 0;
  LogicalArray<const float> DU{};  // the last displacement correction, NEQ values
  // The corrections applied since the start of the step, this pass's included, NEQ values; a pass
  // whose start is the state of the last pass integrates DU instead.
  LogicalArray<const double> W{};
  StartPlan plan{};  // what the pass does with the start of the step
  // Activity: active before and now (always so when staging is off, and for a dummy element),
  // removed at this step, added at this step, or inactive before and now.
  Activity IACT = Activity::active;
  int NKOARG = 0;  // continuum: NKOTYP in step 2, iteration 1, when NKOTYP > 0; 0 otherwise
  int IBMPT = 0;   // beams: result points (1 the element middle)
  // Beams: the history tables, for their own history lookups (MCHX).
  std::span<const std::int32_t> NREC{};
  std::span<const float> HTAB{};
  int JMAX = 0;
  // Trusses: the current node coordinates.
  std::span<const float> X{};
  std::span<const float> Y{};
};

// The stress output (SPRINT, stress_output.hpp) writes the results of a print step: the headings
// of the result files by the model's counts, then, element by element in element order, it reads
// the element's fixed record from "T9.TMP" into the ELREC buffer of its kind and its state record
// from the new-state channel IU11 (both from their start), decides whether the element is inactive
// and hands it to the block writer of its kind, which writes the element's block. A block writer is
// registered with its package: a model with print steps and an element kind whose block writer is
// missing stops before its first load step.
//
// The contract of a block writer call (one element of its kind):
// - The fixed record is in the ELREC buffer of the kind (continuum, beam or truss); the state
//   record is in state, state_record_bytes(kind) bytes, as the package wrote it in the first pass of
//   the step after the printed one. It reads no file itself.
// - It writes the element's block to the result files of its kind through Solver::result_unit:
//   continuum and joint elements "..\CONTSS.DAT" (channel 4) and "..\CONTSSN.DAT" (40); beams
//   "..\BEAMSF.DAT" (1), "..\T6.DAT" (6), "..\BEAMSS.DAT" (2), "..\RBARSS.DAT" (3); trusses
//   "..\TRUSS.DAT" (12) and "..\T66.DAT" (66). The headings are written by the frame.
// - An inactive element (a dummy, or with staging on outside NAC <= step < NDAC) still gets a block
//   of the same number of lines, as its kind's layout says.
struct StressBlockCall {
  int element = 0;     // position in the element list, 1 to NUMEL: the number printed
  int step = 0;        // the step printed, KSTEP-1
  bool dummy = false;  // ITYPE below 1: the record's number is negative and only that word is significant
  bool inactive = false;
  std::span<const std::byte> state{};  // the element's state record
  std::span<const float> X{};          // current node coordinates
  std::span<const float> Y{};
};

// The history output (PTHSTR, stress_output.hpp) writes, at every output step, the block of each
// listed history element to "..\THSTR.DAT" (Solver::THSTR) through the history writer of its kind,
// registered with its package, called as a block writer with the same call (the element's number
// is written by the frame). A history writer writes its records with the code that makes them for
// the print-step files; an inactive element gives its block of zeros. A model with a history
// element of a kind whose history writer is missing stops before its first load step.

using ElementPackage = std::function<void(Solver&, const ElementCall&)>;
using StressBlock = std::function<void(Solver&, const StressBlockCall&)>;
// The edge loads of the continuum or joint element in the continuum buffer of ELREC at step KSTEP
// (ESTRS): P := P - the nodal forces, KSHAPE 2 a triangle, 1 a quadrilateral or joint, THICK the
// thickness its kernel takes. The test for loads on freedoms without stiffness uses it.
using EdgeLoads = std::function<void(Solver&, int KSTEP, int KSHAPE, std::array<double, 16>& P, float THICK)>;
// Whether the material points of a continuum element, given its fixed record and its state record,
// are in plastic flow or cut off in tension at the end of the last pass. The report of a collapse
// and the test that tells a collapse from a missing support use it.
struct ContinuumRecord;
using PlasticPoints = std::function<bool(const ContinuumRecord&, std::span<const std::byte> state)>;
// The same for a beam or shell strip from its state record: a main-body point or a bar layer in
// plastic flow or cut off in tension.
using StatePlasticPoints = std::function<bool(std::span<const std::byte> state)>;

// The length of the state record of an element kind (1 continuum and joint, 2 beam, 3 truss; a
// dummy's kind negated too): 936, 16388 and 200 bytes; 0 for any other kind.
std::size_t state_record_bytes(int kind);

// The packages of a run and the stress-output block writers of their kinds.
struct ElementPackages {
  ElementPackage CELPC;  // kind 1: continuum and joint elements
  ElementPackage BELPC;  // kind 2: beams and shell strips
  ElementPackage TELPC;  // kind 3: trusses
  StressBlock continuum_block;
  StressBlock beam_block;
  StressBlock truss_block;
  StressBlock continuum_history;
  StressBlock beam_history;
  StressBlock truss_history;
  EdgeLoads edge_loads;
  PlasticPoints continuum_plastic;
  StatePlasticPoints beam_plastic;

  // The package, the block writer and the history writer of element kind 1, 2 or 3 (a dummy
  // element's kind negated, too); null for any other kind.
  const ElementPackage* of_kind(int kind) const;
  const StressBlock* block_of_kind(int kind) const;
  const StressBlock* history_of_kind(int kind) const;
};

// The name of the package of a kind, for messages: "CONTINUUM", "BEAM", "TRUSS".
const char* package_name(int kind);

}  // namespace kolv
