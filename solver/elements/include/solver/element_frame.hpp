#pragma once
// The frame that the element packages (continuum and joint elements, beams, trusses) share around
// their kernels, for one element of one pass: it reads the element's record, passes a dummy element
// through, reads or creates the state, finds the state at the start of the step and keeps it,
// gates on the activity, gathers the displacement increments of the element's equations, lets the
// package form its forces and stiffness from the start of the step, ramps the forces of a removed
// element down, assembles and writes the new state.
//
// A package hands the frame a kernel object (ElementKernel below) that holds the element's record
// buffer, its state and its state at the start of the step, and does the package's own arithmetic
// in its own precision; the frame does the reading, the gating and the checks, the same for every
// package:
// - a record missing in "T9.TMP" or a state missing in a state file ends the run through the error
//   stop, naming the element;
// - an equation number of the element's freedoms above the equations of the pass ends the run
//   through the error stop, naming the element and the equation.

#include <concepts>
#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>

#include "kolv/record_file.hpp"
#include "solver/band_solver.hpp"
#include "solver/element_packages.hpp"
#include "solver/element_records.hpp"
#include "solver/logical_array.hpp"

namespace kolv {

struct Solver;

// ASMBL's mode that assembles the force vector only.
inline constexpr int assemble_vector_only = 3;

// The files of one element of one pass.
struct FrameFiles {
  RecordFile& records;     // IU9: the fixed element records
  RecordFile& old_states;  // IU10: the states of the previous pass
  RecordFile& new_states;  // IU11: the new states
  RecordFile* starts;      // IU16: the states at the start of the step (null when the pass needs none)
};

// The files of a package call, by its channels.
FrameFiles frame_files(Solver& s, const ElementCall& call);

// " THE RECORD OF ELEMENT " n, " IS MISSING IN T9.TMP", and the error stop.
[[noreturn]] void element_record_missing(Solver& s, int element);
// " THE STATE RECORD OF ELEMENT " n, " IS MISSING IN THE STATE FILE", and the error stop.
[[noreturn]] void element_state_missing(Solver& s, int element);
// " THE STATE OF ELEMENT " n, " AT THE START OF THE STEP IS MISSING IN T16.TMP", and the error stop.
[[noreturn]] void element_start_missing(Solver& s, int element);
// The error stop for an equation number of LM (restrained freedoms, 0 or below, aside) above the
// equations of the pass or beyond the increments DU.
void check_equations(Solver& s, const ElementCall& call, std::span<const int> LM);

// Whether a removed element still releases forces in iteration ITER: over NREMIT iterations its
// forces fall to zero at the last; in the iterations that follow it carries nothing.
inline bool releases_forces(int NREMIT, int ITER) { return NREMIT >= 2 && ITER < NREMIT; }

// The displacement increments a kernel integrates with (Kernel::takes).
enum class Increments {
  of_pass,  // this pass's correction DU
  of_step,  // the corrections since the start of the step, W (DU while the start is the last state)
};

// What a package gives the frame: its record buffer and, for the element in hand,
// - State, its state record, read and written by read_state_record and write_state_record (found
//   by overload; false: none left), the same on the state files and on the start file; state, the
//   state of the pass, and start, the state at the start of the step;
// - carry_over(last_pass, next): what the state of the pass takes from the state of the last pass
//   rather than from the start of the step (the stiffness rows of the last formation, the forces
//   kept at a removal); every other field comes from the start;
// - dummy_state: the state of a dummy element in the first pass, first_state that of a real one;
// - freedoms: the equation numbers of the freedoms whose increments it takes; takes: which
//   increments (Increments); increments: the zeroed array, in the kernel's precision, that receives
//   them;
// - form(added_now): the forces and stiffness of the pass from the start of the step (the
//   increments all zero for an element added at this step, in its first iteration);
// - assembly_mode: ASMBL's mode while the element is not being removed;
// - keep_removal_forces: keeps the forces of the first iteration of a removal in the state, and
//   ramp_removal_forces(NREMIT, ITER) sets the forces to their share at iteration ITER;
// - assemble(band, MODE): adds forces and stiffness to the band system.
template <class K>
concept ElementKernel = requires(K& k, RecordFile& file, BandSystem& band, bool flag, int n) {
  typename K::State;
  requires std::same_as<std::remove_cvref_t<decltype(k.state)>, typename K::State>;
  requires std::same_as<std::remove_cvref_t<decltype(k.start)>, typename K::State>;
  { k.record.NEL } -> std::convertible_to<int>;
  { read_element_record(file, k.record) } -> std::same_as<bool>;
  { read_state_record(file, k.state) } -> std::same_as<bool>;
  write_state_record(file, std::as_const(k.state));
  K::carry_over(std::as_const(k.state), k.start);
  k.dummy_state();
  k.first_state();
  { k.freedoms() } -> std::convertible_to<std::span<const int>>;
  { K::takes } -> std::convertible_to<Increments>;
  k.increments();
  k.form(flag);
  { k.assembly_mode() } -> std::convertible_to<int>;
  k.keep_removal_forces();
  k.ramp_removal_forces(n, n);
  k.assemble(band, n);
};

// One element of one pass through the package's kernel object.
template <ElementKernel Kernel>
void element_frame(Solver& s, const ElementCall& call, const FrameFiles& files, Kernel& k) {
  if (!read_element_record(files.records, k.record)) element_record_missing(s, call.element);
  const auto state_of_last_pass = [&] {
    if (!read_state_record(files.old_states, k.state)) element_state_missing(s, call.element);
  };
  const auto write_state = [&] { write_state_record(files.new_states, std::as_const(k.state)); };
  // The start of the step: the state of the last pass, or the state kept when the step began.
  // A pass that keeps the start writes it, one record per element, dummies included.
  const auto find_start = [&] {
    if (call.plan.read) {
      if (files.starts == nullptr || !read_state_record(*files.starts, k.start)) element_start_missing(s, call.element);
    } else {
      k.start = k.state;
    }
    if (call.plan.keep && files.starts != nullptr) write_state_record(*files.starts, std::as_const(k.start));
  };
  if (k.record.NEL < 1) {
    // A dummy element: its state passes through (created in the first pass).
    if (call.IFLAG != 0) {
      state_of_last_pass();
    } else {
      k.dummy_state();
    }
    find_start();
    write_state();
    return;
  }
  if (call.IFLAG != 0) {
    state_of_last_pass();
  } else {
    k.first_state();
  }
  find_start();

  const bool removed = call.IACT == Activity::removed;
  const int ITER = call.step.ITER;
  const int NREMIT = call.NREMIT;
  if (call.IACT == Activity::inactive || (removed && ITER >= 2 && !releases_forces(NREMIT, ITER))) {
    write_state();
    return;
  }

  // After the first iteration of a removal the kept forces are all that is left of the element.
  if (!(removed && ITER >= 2)) {
    const std::span<const int> LM = k.freedoms();
    check_equations(s, call, LM);
    const bool added_now = call.IACT == Activity::added && ITER == 1;
    if (!added_now) {
      const auto D = k.increments();
      using Increment = typename decltype(D)::value_type;
      const bool step_total = Kernel::takes == Increments::of_step && call.plan.read && !call.W.empty();
      for (std::size_t i = 0; i < LM.size(); ++i) {
        const int e = LM[i];
        if (e <= 0) continue;
        D[i] = step_total ? static_cast<Increment>(call.W(e)) : static_cast<Increment>(call.DU(e));
      }
    }
    // The pass integrates from the start, with what the state keeps of the last pass.
    typename Kernel::State next = k.start;
    Kernel::carry_over(std::as_const(k.state), next);
    k.state = next;
    k.form(added_now);
  }

  int MODE = k.assembly_mode();
  if (removed) {
    // A removal in one iteration updates the state only; over NREMIT iterations the forces of the
    // first fall linearly to zero at the last, assembled as loads only.
    if (NREMIT < 2) {
      write_state();
      return;
    }
    if (ITER == 1) k.keep_removal_forces();
    k.ramp_removal_forces(NREMIT, ITER);
    MODE = assemble_vector_only;
  }
  k.assemble(call.band, MODE);
  write_state();
}

}  // namespace kolv
