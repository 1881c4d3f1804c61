#pragma once
// The frame that the element packages (continuum and joint elements, beams, trusses) share around
// their kernels, for one element of one pass: it reads the element's record, passes a dummy element
// through, reads or creates the state, gates on the activity, gathers the displacement increments
// of the element's equations, lets the package form its forces and stiffness, ramps the forces of
// a removed element down, assembles and writes the new state.
//
// A package hands the frame a kernel object (ElementKernel below) that holds the element's record
// buffer and its state and does the package's own arithmetic in its own precision; the frame does
// the reading, the gating and the checks, the same for every package:
// - a record missing in "T9.TMP" or a state missing in the state file ends the run through the
//   error stop, naming the element;
// - an equation number of the element's freedoms above the equations of the pass ends the run
//   through the error stop, naming the element and the equation.

#include <concepts>
#include <cstddef>
#include <span>

#include "kolv/record_file.hpp"
#include "solver/band_solver.hpp"
#include "solver/element_packages.hpp"
#include "solver/element_records.hpp"
#include "solver/logical_array.hpp"

namespace kolv {

struct Solver;

// ASMBL's mode that assembles the force vector only.
inline constexpr int assemble_vector_only = 3;

// One element of one pass as the frame sees it.
struct FramePass {
  RecordFile& records;     // IU9: the fixed element records
  RecordFile& old_states;  // IU10: the states of the previous pass
  RecordFile& new_states;  // IU11: the new states
  BandSystem& band;
  LogicalArray<const float> DU;  // the last displacement correction, by equation
  int NEQ = 0;                // the equations of the pass
  int element = 0;            // position in the pass, for messages
  int IFLAG = 0;              // 0 in the first element pass of the run (states are created)
  Activity IACT = Activity::active;
  int ITER = 1;    // iteration within the step
  int NREMIT = 0;  // iterations over which a removed element's forces fall to zero
};

// The frame's view of a package call: the channels of the call, its activity and increments, the
// iteration of STEPVAR and NREMIT of CONTROL.
FramePass frame_pass(Solver& s, const ElementCall& call);

// " THE RECORD OF ELEMENT " n, " IS MISSING IN T9.TMP", and the error stop.
[[noreturn]] void element_record_missing(Solver& s, int element);
// " THE STATE RECORD OF ELEMENT " n, " IS MISSING IN THE STATE FILE", and the error stop.
[[noreturn]] void element_state_missing(Solver& s, int element);
// The error stop for an equation number of LM (restrained freedoms, 0 or below, aside) above the
// equations of the pass or beyond the increments DU.
void check_equations(Solver& s, const FramePass& pass, std::span<const int> LM);

// What a package gives the frame: its record buffer and, for the element in hand,
// - read_state and write_state: its state record from and to a state file (false: none left);
// - dummy_state: the state of a dummy element in the first pass, first_state that of a real one;
// - freedoms: the equation numbers of the freedoms whose increments it takes, and increments: the
//   zeroed array, in the kernel's precision, that receives them;
// - form(added_now): the forces and stiffness of the pass from the increments (all zero for an
//   element added at this step, in its first iteration);
// - assembly_mode: ASMBL's mode while the element is not being removed;
// - keep_removal_forces: keeps the forces of the first iteration of a removal in the state, and
//   ramp_removal_forces(NREMIT, ITER) sets the forces to their share at iteration ITER;
// - assemble(band, MODE): adds forces and stiffness to the band system.
template <class K>
concept ElementKernel = requires(K& k, RecordFile& file, BandSystem& band, bool flag, int n) {
  { k.record.NEL } -> std::convertible_to<int>;
  { read_element_record(file, k.record) } -> std::same_as<bool>;
  { k.read_state(file) } -> std::same_as<bool>;
  k.write_state(file);
  k.dummy_state();
  k.first_state();
  { k.freedoms() } -> std::convertible_to<std::span<const int>>;
  k.increments();
  k.form(flag);
  { k.assembly_mode() } -> std::convertible_to<int>;
  k.keep_removal_forces();
  k.ramp_removal_forces(n, n);
  k.assemble(band, n);
};

// One element of one pass through the package's kernel object.
template <ElementKernel Kernel>
void element_frame(Solver& s, const FramePass& pass, Kernel& k) {
  if (!read_element_record(pass.records, k.record)) element_record_missing(s, pass.element);
  const auto state_of_last_pass = [&] {
    if (!k.read_state(pass.old_states)) element_state_missing(s, pass.element);
  };
  if (k.record.NEL < 1) {
    // A dummy element: its state passes through (created in the first pass).
    if (pass.IFLAG != 0) {
      state_of_last_pass();
    } else {
      k.dummy_state();
    }
    k.write_state(pass.new_states);
    return;
  }
  if (pass.IFLAG != 0) {
    state_of_last_pass();
  } else {
    k.first_state();
  }

  const bool removed = pass.IACT == Activity::removed;
  const int ITER = pass.ITER;
  const int NREMIT = pass.NREMIT;
  if (pass.IACT == Activity::inactive || (removed && ITER >= 2 && NREMIT < 2)) {
    k.write_state(pass.new_states);
    return;
  }

  // After the first iteration of a removal the kept forces are all that is left of the element.
  if (!(removed && ITER >= 2)) {
    const std::span<const int> LM = k.freedoms();
    check_equations(s, pass, LM);
    const bool added_now = pass.IACT == Activity::added && ITER == 1;
    if (!added_now) {
      const auto U = k.increments();
      for (std::size_t i = 0; i < LM.size(); ++i) {
        const int e = LM[i];
        if (e > 0) U[i] = pass.DU(e);
      }
    }
    k.form(added_now);
  }

  int MODE = k.assembly_mode();
  if (removed) {
    // A removal in one iteration updates the state only; over NREMIT iterations the forces of the
    // first fall linearly to zero at the last, assembled as loads only.
    if (NREMIT < 2) {
      k.write_state(pass.new_states);
      return;
    }
    if (ITER == 1) k.keep_removal_forces();
    k.ramp_removal_forces(NREMIT, ITER);
    MODE = assemble_vector_only;
  }
  k.assemble(pass.band, MODE);
  k.write_state(pass.new_states);
}

}  // namespace kolv
