#pragma once
// A load the model cannot carry: the ground or the structure fails under it, so that no state in
// balance exists and the iterations of the step run away or stall far from balance, or the tangent
// stiffness of the yielding ground is lost. The run stops with a message that names the step, the
// last converged step with its share of the step's loads, and the region where the points yield;
// the result files keep the steps before.

#include <cstdint>
#include <string>
#include <vector>

namespace kolv {

struct Solver;
struct StepMeasures;

// The yielding part of the model at the end of the last element pass: the continuum elements active
// at the step with an integration point in plastic flow or cut off in tension and the beams and
// shell strips with such a main-body point or bar layer, the box around their nodes, and a flag
// for each equation (NEQ values) of their freedoms.
struct PlasticZone {
  int elements = 0;
  float xmin = 0.0F;
  float xmax = 0.0F;
  float ymin = 0.0F;
  float ymax = 0.0F;
  std::vector<char> equations;
  bool holds(int equation) const {
    return equation >= 1 && static_cast<std::size_t>(equation) <= equations.size() &&
           equations[static_cast<std::size_t>(equation - 1)] != 0;
  }
};
// Reads the element records of "T9.TMP" and the states on a channel: those the last pass wrote
// (SolveState::latest_states) or those at the start of the step.
PlasticZone plastic_zone(Solver& s, int channel);

// How a step that ended at its iteration limit without convergence ended:
// - collapse: the model cannot carry the step's load. Either the step ran away, far from balance
//   (more than a quarter of the load it started with left out of balance): it moved a node by half
//   the model's extent, or by a hundredth of it and the model ten times as far as the
//   displacements before the step, when there are any. Or it creeps on with more than a hundredth
//   of its load out of balance: its last corrections point the same way and shrink by less than
//   half a percent an iteration, so that they promise, going on at their rate, four times the
//   motion the step has made;
// - far_from_balance: more than half of its load left out of balance by iterations that neither
//   settle nor show a collapse (they wander, or settle too slowly to tell in the iterations
//   given);
// - near_balance: otherwise; the run goes on and names the step.
// The motion of a step since its start: its size in the measure of the displacement test, its
// largest component, and the largest extent of the model in x or y.
struct StepMotion {
  double size = 0.0;
  double largest = 0.0;
  double extent = 0.0;
};
enum class StepEnd { near_balance, collapse, far_from_balance };
StepEnd judge_step_end(const StepMeasures& m, const StepMotion& motion);

// The error stop of a collapse at step KSTEP: the reason (text of the first message lines, without
// the leading blank), the last converged step with the share of this step's nodal and edge loads
// it carried, and the yielding region at the start of the step.
[[noreturn]] void collapse_stop(Solver& s, int KSTEP, const std::string& reason);
// The error stop of a step that ended far from balance after ITER iterations, share of its load
// still out of balance, with the same report of the steps before and the yielding region.
[[noreturn]] void far_from_balance_stop(Solver& s, int KSTEP, int ITER, double share);

// A figure of a message (a coordinate, a share, a displacement) in four significant digits.
std::string message_figure(double v);
// Lines of at most `width` columns, each with a leading blank, from a text broken at blanks.
std::vector<std::string> message_lines(const std::string& text, std::size_t width = 60);

}  // namespace kolv
