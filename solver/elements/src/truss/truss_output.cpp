// The truss block of the stress output and of the history output.

#include "solver/truss_output.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "kolv/format.hpp"
#include "solver/codes.hpp"
#include "solver/solver.hpp"
#include "solver/stress_output.hpp"

namespace kolv {

namespace {

bool on_the_mesh(std::int32_t node, std::span<const float> X, std::span<const float> Y) {
  return node >= 1 && static_cast<std::size_t>(node) <= X.size() && static_cast<std::size_t>(node) <= Y.size();
}

// A truss whose force, stress or strain is no longer a number (a law driven beyond the range of
// single precision) ends the run before the value reaches a result file, as a beam or a continuum
// element does.
void require_finite(Solver& s, int NEL, const TrussPrintValues& v) {
  if (std::isfinite(v.force) && std::isfinite(v.stress) && std::isfinite(v.strain)) return;
  static const Format head("('0*** Error',' Stress of truss element (',I5,') not finite')");
  error_stop(s, format_records(head, std::initializer_list<FormatItem>{NEL}));
}

}  // namespace

TrussPrintValues truss_result(bool inactive, const TrussRecord& r, const TSTATE& t) {
  // Printed tension positive (a zero without its sign).
  if (inactive) return {};
  return {0.0F - r.A * t.TSIG, 0.0F - t.TSIG, 0.0F - t.TEPS};
}

void write_truss_block(TextWriter& truss_file, TextWriter& plot_file, int l, bool inactive, const TrussRecord& r,
                       const TSTATE& t, std::span<const float> X, std::span<const float> Y) {
  static const Format stress_line("(I5,5X,I5,5X,E11.4,5X,E11.4)");
  static const Format number("(I5)");
  static const Format end_line("(2X,I2,2X,2E12.5,2X,3(E11.4,2X),2E12.5)");
  const auto [force, S, E] = truss_result(inactive, r, t);
  truss_file.write(stress_line, {l, inactive ? 0 : t.ISTAT, S, E});

  plot_file.write(number, {l});
  std::array<float, 8> ends{};
  if (on_the_mesh(r.NODEI, X, Y) && on_the_mesh(r.NODEJ, X, Y)) {
    const std::int32_t nodes[2] = {r.NODEI, r.NODEJ};
    TRCORD(X, Y, nodes, ends[0], ends[1], ends[2], ends[3], ends[4], ends[5], ends[6], ends[7]);
  }
  for (int end = 1; end <= 2; ++end) {
    const auto k = static_cast<std::size_t>(4 * (end - 1));
    plot_file.write(end_line, {end, ends[k], ends[k + 1], force, S, E, ends[k + 2], ends[k + 3]});
    plot_file.write_free({"   "});
  }
}

namespace {

TSTATE state_of(const StressBlockCall& call) {
  if (call.state.size() != truss_state_bytes) throw std::invalid_argument("truss block: not a truss state record");
  TSTATE t;
  std::memcpy(&t, call.state.data(), truss_state_bytes);
  return t;
}

}  // namespace

void truss_history(Solver& s, const StressBlockCall& call) {
  static const Format values("(20X,6E11.4)");
  static const Format empty_lines("(/,/)");
  const TSTATE t = state_of(call);
  const TrussPrintValues result = truss_result(call.inactive, s.ELREC.truss, t);
  require_finite(s, s.ELREC.truss.NEL, result);
  const auto [force, S, E] = result;
  s.THSTR.write(values, {force, S, E});
  s.THSTR.write_free({" "});
  s.THSTR.write(empty_lines, {});
}

void truss_block(Solver& s, const StressBlockCall& call) {
  const TSTATE t = state_of(call);
  require_finite(s, s.ELREC.truss.NEL, truss_result(call.inactive, s.ELREC.truss, t));
  write_truss_block(s.result_unit(unit::TRUSS), s.result_unit(unit::T66), call.element, call.inactive, s.ELREC.truss, t,
                    call.X, call.Y);
}

}  // namespace kolv
