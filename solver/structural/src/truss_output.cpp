// TRCORD and the truss block of the stress output.

#include "solver/truss_output.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace kolv {

namespace {

// Node numbers start at 1, so node n is V[n - 1]. The test for values below 1 must come before the
// cast, which would turn a negative number into a huge index.
float coordinate(std::span<const float> V, std::int32_t node) {
  if (node < 1 || static_cast<std::size_t>(node) > V.size()) {
    throw std::out_of_range("TRCORD: node " + std::to_string(node) + " outside the coordinates");
  }
  return V[static_cast<std::size_t>(node - 1)];
}

// A blank free-format record of three characters.
void blank_record(TextWriter& file) { file.write_free({"   "}); }

}  // namespace

void TRCORD(std::span<const float> X, std::span<const float> Y, const std::array<std::int32_t, 2>& nodes, float& XI,
            float& YI, float& XIO, float& YIO, float& XJ, float& YJ, float& XJO, float& YJO) {
  XI = coordinate(X, nodes[0]);
  YI = coordinate(Y, nodes[0]);
  XJ = coordinate(X, nodes[1]);
  YJ = coordinate(Y, nodes[1]);
  const float dx = XJ - XI;
  const float dy = YJ - YI;
  const float d = std::sqrt(dx * dx + dy * dy);
  // Two nodes at the same place give d = 0; both direction parts then become 0 instead of a
  // division by zero, and the offset points fall on the nodes.
  const float cs = d > 0.0F ? dx / d : 0.0F;
  const float sn = d > 0.0F ? dy / d : 0.0F;
  // Each offset point lies one unit from its node at right angles to the bar. A bar from (0,0) to
  // (3,4) has cs = 0.6 and sn = 0.8, so its first offset point is (0.8,-0.6).
  XIO = XI + sn;
  YIO = YI - cs;
  XJO = XJ + sn;
  YJO = YJ - cs;
}

void write_truss_block(TextWriter& truss_file, TextWriter& plot_file, int l, bool inactive, const TrussRecord& r,
                       const TSTATE& t, std::span<const float> X, std::span<const float> Y) {
  static const Format stress_line("(I5,5X,I5,5X,E11.4,5X,E11.4)");
  static const Format number("(I5)");
  static const Format end_line("(2X,I2,2X,2E12.5,2X,3(E11.4,2X),2E12.5)");
  // Printed tension positive (a zero without its sign).
  const float S = inactive ? 0.0F : 0.0F - t.TSIG;
  const float E = inactive ? 0.0F : 0.0F - t.TEPS;
  const float force = inactive ? 0.0F : 0.0F - r.A * t.TSIG;
  truss_file.write(stress_line, {l, inactive ? 0 : t.ISTAT, S, E});

  plot_file.write(number, {l});
  std::array<float, 8> ends{};
  TRCORD(X, Y, {r.NODEI, r.NODEJ}, ends[0], ends[1], ends[2], ends[3], ends[4], ends[5], ends[6], ends[7]);
  for (int end = 1; end <= 2; ++end) {
    // Each end owns four entries, the node and then its offset point: end 1 starts at index 0, end
    // 2 at index 4.
    const auto k = static_cast<std::size_t>(4 * (end - 1));
    plot_file.write(end_line, {end, ends[k], ends[k + 1], force, S, E, ends[k + 2], ends[k + 3]});
    blank_record(plot_file);
  }
}

}  // namespace kolv
