// A load the model cannot carry: the judgement of a step that ends far from balance, the yielding
// region, and the message of the collapse.

#include "solver/collapse.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <sstream>

#include "kolv/format.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// The share of step KSTEP's nodal and edge loads that the loads of an earlier step make up: the
// projection of the earlier loads on the step's, over the step's; none when the step has no such
// loads.
bool share_of_loads(Solver& s, int earlier, int KSTEP, double& share) {
  const std::vector<double> now = user_loads(s, KSTEP);
  const std::vector<double> then = user_loads(s, earlier);
  double dot = 0.0;
  double size = 0.0;
  for (std::size_t i = 0; i < now.size() && i < then.size(); ++i) {
    dot += then[i] * now[i];
    size += now[i] * now[i];
  }
  if (!(size > 0.0)) return false;
  share = dot / size;
  return std::isfinite(share);
}

}  // namespace

std::string message_figure(double v) {
  std::ostringstream out;
  out.precision(4);
  out << v;
  std::string text = out.str();
  for (char& c : text) c = c == 'e' ? 'E' : c;
  return text;
}

std::vector<std::string> message_lines(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += " " + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

PlasticZone plastic_zone(Solver& s, int channel) {
  PlasticZone zone;
  const int NEQ = std::max(s.SIZES.NEQ, 0);
  zone.equations.assign(static_cast<std::size_t>(NEQ), 0);
  if (channel == 0 || (!s.packages.continuum_plastic && !s.packages.beam_plastic)) return zone;
  const LogicalArray<const std::int32_t> ITYPE = s.ITYPE();
  const LogicalArray<const std::int32_t> NAC = s.NAC();
  const LogicalArray<const std::int32_t> NDAC = s.NDAC();
  const LogicalArray<const float> X = s.X();
  const LogicalArray<const float> Y = s.Y();
  RecordFile& t9 = s.scratch_unit(s.SIZES.IU9);
  RecordFile& states = s.scratch_unit(channel);
  t9.rewind();
  states.rewind();
  std::vector<std::byte> state(state_record_bytes(2));
  bool first = true;
  const auto widen = [&](float x, float y) {
    if (first) {
      zone.xmin = zone.xmax = x;
      zone.ymin = zone.ymax = y;
      first = false;
    }
    zone.xmin = std::min(zone.xmin, x);
    zone.xmax = std::max(zone.xmax, x);
    zone.ymin = std::min(zone.ymin, y);
    zone.ymax = std::max(zone.ymax, y);
  };
  const auto mark = [&](std::int32_t q) {
    if (q >= 1 && q <= NEQ) zone.equations[static_cast<std::size_t>(q - 1)] = 1;
  };
  const auto active = [&](int e) {
    Activity IACT = Activity::active;
    int IREMOV = 0;
    ADFLG(s.CONTROL.ISTAGE, e, s.STEPVAR.KSTEP, NAC, NDAC, s.SIZES.NUMEL, IACT, IREMOV);
    return IACT == Activity::active || IACT == Activity::added;
  };
  // Continuum and joint elements come first in element order, then beams; trusses last.
  for (int e = 1; e <= s.SIZES.NUMEL; ++e) {
    const int kind = ITYPE(e) < 0 ? -ITYPE(e) : ITYPE(e);
    if (kind != 1 && kind != 2) break;
    const std::span<std::byte> image(state.data(), state_record_bytes(kind));
    if (!states.read(image)) break;
    if (kind == 1) {
      ContinuumRecord r;
      if (!read_element_record(t9, r)) break;
      if (ITYPE(e) <= 0 || r.NEL < 1 || !active(e)) continue;
      if (!s.packages.continuum_plastic || !s.packages.continuum_plastic(r, image)) continue;
      ++zone.elements;
      const int nodes = std::clamp(r.NNODE, 0, 8);
      for (int k = 0; k < nodes; ++k) {
        widen(r.XY[static_cast<std::size_t>(2 * k)], r.XY[static_cast<std::size_t>(2 * k + 1)]);
      }
      for (int k = 0; k < 2 * nodes; ++k) mark(r.LM[static_cast<std::size_t>(k)]);
    } else {
      BeamRecord r;
      if (!read_element_record(t9, r)) break;
      if (ITYPE(e) <= 0 || r.NEL < 1 || !active(e)) continue;
      if (!s.packages.beam_plastic || !s.packages.beam_plastic(image)) continue;
      ++zone.elements;
      for (const std::int32_t n : {r.NODEI, r.NODEJ}) {
        if (n >= 1 && n <= static_cast<std::int32_t>(X.size())) widen(X(n), Y(n));
      }
      for (const std::int32_t q : r.LM) mark(q);
    }
  }
  return zone;
}

StepEnd judge_step_end(const StepMeasures& m, const StepMotion& motion) {
  if (!(m.load > 0.0)) return StepEnd::near_balance;
  if (!std::isfinite(m.residual)) return StepEnd::collapse;
  if (m.residual <= 0.01 * m.load || m.corrections.empty()) return StepEnd::near_balance;
  const double last = m.corrections.back();
  const double step_displacement = motion.size;
  // The step ran away: far from balance, it moved a node by half the model's extent, or by a
  // hundredth of it and the model ten times as far as the displacements before the step (when
  // there are any).
  const bool far = m.residual > 0.25 * m.load;
  if (far && (motion.largest > 0.5 * motion.extent ||
              (motion.largest > 0.01 * motion.extent && m.start_displacement > 0.0 &&
               step_displacement > 10.0 * m.start_displacement))) {
    return StepEnd::collapse;
  }
  // The step creeps on: its last corrections point the same way and hardly shrink (by less than
  // half a percent an iteration), so that, going on at their rate, they would move the model four
  // times as far as the step has, while part of its load stays out of balance. (A slow iteration
  // that converges shrinks its corrections faster; over few iterations the two cannot be told
  // apart, and such a step ends near balance or far from it.)
  const std::size_t n = std::min<std::size_t>(5, m.turns.size());
  const bool same_way = n >= 3 && std::all_of(m.turns.end() - static_cast<std::ptrdiff_t>(n), m.turns.end(),
                                              [](float c) { return c >= 0.9F; });
  const double rate = contraction_rate(m.corrections);
  const double promised = rate < 1.0 ? last * rate / (1.0 - rate) : std::numeric_limits<double>::infinity();
  if (same_way && rate >= 0.995 && promised > 4.0 * step_displacement) return StepEnd::collapse;
  return m.residual > 0.5 * m.load ? StepEnd::far_from_balance : StepEnd::near_balance;
}

namespace {

// What a stop at step KSTEP adds about the steps before it and the yielding ground: the last
// converged step with the share of this step's nodal and edge loads it carried, and the zone where
// the points yield at the start of the step (the iterates of a collapse yield all over).
std::string load_report(Solver& s, int KSTEP) {
  std::string text;
  const int converged = s.loop.last_converged_step;
  if (converged < 1) {
    text += " NO STEP HAS CONVERGED BEFORE IT.";
  } else {
    text += " THE LAST CONVERGED STEP IS " + std::to_string(converged);
    double share = 0.0;
    if (share_of_loads(s, converged, KSTEP, share)) {
      text += ", WITH " + message_figure(share) + " OF THE NODAL AND EDGE LOADS OF STEP " + std::to_string(KSTEP);
    }
    text += ".";
  }
  const PlasticZone zone = plastic_zone(s, s.step_start.start_channel(s.loop.latest_states));
  if (zone.elements > 0) {
    text += " AT THE START OF THE STEP POINTS YIELD IN " + std::to_string(zone.elements) + " ELEMENTS, X FROM " +
            message_figure(zone.xmin) + " TO " + message_figure(zone.xmax) + ", Y FROM " +
            message_figure(zone.ymin) + " TO " + message_figure(zone.ymax) + ".";
  }
  return text;
}

}  // namespace

void collapse_stop(Solver& s, int KSTEP, const std::string& reason) {
  error_stop(s, message_lines("THE MODEL CANNOT CARRY THE LOAD OF LOAD STEP " + std::to_string(KSTEP) +
                              " (A COLLAPSE OF THE GROUND OR STRUCTURE): " + reason + "." + load_report(s, KSTEP)));
}

void far_from_balance_stop(Solver& s, int KSTEP, int ITER, double share) {
  error_stop(s, message_lines("THE ITERATIONS OF LOAD STEP " + std::to_string(KSTEP) + " END FAR FROM BALANCE: AFTER " +
                              std::to_string(ITER) + " ITERATIONS " + message_figure(share) +
                              " OF THE LOAD THE STEP STARTED WITH IS STILL OUT OF BALANCE. EITHER THE MODEL CANNOT "
                              "CARRY THE STEP'S LOAD, OR THE STEP NEEDS MORE ITERATIONS (NITER), SMALLER LOAD STEPS "
                              "OR SCHEME -1." +
                              load_report(s, KSTEP)));
}

}  // namespace kolv
