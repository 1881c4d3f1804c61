// Chapter 4 of the checked deck: node codes, coordinates and node flags.

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string>

#include "deck/chapters.hpp"
#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"

namespace kolv {

namespace {

constexpr std::uint8_t flag_unused = 255;
constexpr std::uint8_t flag_used = 1;

// The node count of card 4.1 above the limit: the message names the card (and, through the map of
// the checked deck, its file and line) and the count.
[[noreturn]] void node_limit_error(Preprocessor& p, int limit, int count) {
  deck::checkpoint(p, 4.01F);
  const std::vector<std::string> lines = {std::string(header_50_preprocessor), " ERROR IN CARD GROUP 4.1",
                                          " MAX. NUMBER OF NODES IS LIMITED TO " + std::to_string(limit),
                                          " NUMNP = " + std::to_string(count)};
  input_error_lines(p.frame, lines, lines.size(), 401);
}

}  // namespace

void read_nodes(Preprocessor& p) {
  deck::checkpoint(p, 4.0F);
  const int count = deck::read_integer(p, "4.1");
  p.main.NUMNP = count;
  p.card_nodes = count;
  if (deck::count_limits_apply(p)) {
    if (p.q == 0 && count > node_limit) node_limit_error(p, node_limit, count);
    if (p.q == 1 && count > node_limit_quadratic) node_limit_error(p, node_limit_quadratic, count);
  }
  deck::agree_with_dimensions(p, "4.1", "NUMNP", count, p.dims.NUMNP);

  // Node numbers run from 1 to the count of card 4.1, inside what the node tables hold.
  const long long last_node = std::min<long long>(count, p.node_capacity());
  int highest = 0;
  for (int i = 0; i < count; ++i) {
    int NODE = 0;
    std::array<int, 5> codes{};
    float XC = 0.0F;
    float YC = 0.0F;
    deck::read(p, "4.2", {&NODE, &codes[0], &codes[1], &codes[2], &codes[3], &codes[4], &XC, &YC});
    deck::require_in_range(p, "4.2", "NODE", NODE, 1, last_node);
    for (int k = 1; k <= 5; ++k) {
      const int code = codes[static_cast<std::size_t>(k - 1)];
      // A node code is one byte.
      deck::require_in_range(p, "4.2", "Node code", code, std::numeric_limits<std::int8_t>::min(),
                             std::numeric_limits<std::int8_t>::max());
      p.node_code(NODE, k) = static_cast<std::int8_t>(code);
    }
    p.X(NODE) = XC;
    p.Y(NODE) = YC;
    highest = std::max(highest, NODE);
    if (p.main.pass == 0) {
      const int sum = std::accumulate(codes.begin(), codes.end(), 0);
      p.node_flag(NODE) = sum == 5 ? flag_unused : flag_used;
    }
  }
  p.main.NUMNP = highest;

  // A node that takes no equation has all its codes fixed in the second pass.
  if (p.main.pass != 0) {
    for (int n = 1; n <= highest; ++n) {
      if (p.node_flag(n) != flag_unused) continue;
      for (int k = 1; k <= 5; ++k) p.node_code(n, k) = 1;
    }
  }
}

}  // namespace kolv
