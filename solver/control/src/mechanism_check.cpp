// The test of the factorised band for a mechanism: a pivot that has lost its row's stiffness means
// that a node can move without resistance. The run stops, naming the user's node and the freedom,
// instead of going on with displacements of no meaning.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "solver/solver.hpp"

namespace kolv {

namespace {

// The width of a line of "MESSAGE.INP".
constexpr std::size_t message_width = 60;

// The freedoms of a node in the order of its codes.
constexpr std::array<std::string_view, 5> freedom_names = {"X DISPLACEMENT", "Y DISPLACEMENT", "ROTATION",
                                                           "4TH (BOND-SLIP) FREEDOM", "5TH (BOND-SLIP) FREEDOM"};

}  // namespace

NodeFreedom node_freedom_of_equation(int equation, int NUMNP, std::span<const std::int32_t> ID, int JRENUM,
                                     std::span<const std::int32_t> JNT) {
  NodeFreedom found;
  for (int k = 1; k <= 5 && found.node == 0; ++k) {
    for (int n = 1; n <= NUMNP; ++n) {
      const auto at = static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(NUMNP) + static_cast<std::size_t>(n - 1);
      if (at < ID.size() && ID[at] == equation) {
        found = NodeFreedom{n, k};
        break;
      }
    }
  }
  if (found.node == 0 || JRENUM != 1) return found;
  // The user's node is the one the renumbering list sends to the internal node.
  for (std::size_t u = 0; u < JNT.size(); ++u) {
    if (JNT[u] == found.node) {
      found.node = static_cast<int>(u) + 1;
      break;
    }
  }
  return found;
}

std::vector<std::string> mechanism_message(const NodeFreedom& where, int equation, int KSTEP, int ITER) {
  const std::string when = " AT LOAD STEP " + std::to_string(KSTEP) + ", ITERATION " + std::to_string(ITER);
  std::vector<std::string> lines = {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR"};
  if (where.node == 0 || where.freedom < 1 || where.freedom > 5) {
    lines.push_back(" CONNECTION): NO STIFFNESS FOR EQUATION " + std::to_string(equation));
    lines.push_back(when);
    return lines;
  }
  lines.push_back(" CONNECTION): NO STIFFNESS FOR THE " +
                  std::string(freedom_names[static_cast<std::size_t>(where.freedom - 1)]));
  const std::string node = " OF NODE " + std::to_string(where.node);
  // Numbers of many digits put the step on a line of its own, within the message file's width.
  if (node.size() + when.size() <= message_width) {
    lines.push_back(node + when);
  } else {
    lines.push_back(node);
    lines.push_back(when);
  }
  return lines;
}

void stop_if_mechanism(Solver& s, int KKK, const BandSystem& band, int NUMNP, std::span<const std::int32_t> ID,
                       int JRENUM, std::span<const std::int32_t> JNT) {
  // Stored factors were tested when they were formed.
  if (KKK == 2) return;
  const int equation = weak_pivot_equation(band);
  if (equation == 0) return;
  const NodeFreedom where = node_freedom_of_equation(equation, NUMNP, ID, JRENUM, JNT);
  error_stop(s, mechanism_message(where, equation, s.STEPVAR.KSTEP, s.STEPVAR.ITER));
}

}  // namespace kolv
