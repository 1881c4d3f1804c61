// The node-neighbour lists of the numbering step, built in memory in one pass over the elements.

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "preprocessor/node_renumbering.hpp"

namespace kolv {

// Every slot starts at 0, which the list building below takes as an empty slot, so node numbers
// have to begin at 1.
ElementNodes::ElementNodes(int slots_per_element, std::int64_t elements)
    : MAXN(slots_per_element), slots(static_cast<std::size_t>(elements * slots_per_element), 0) {}

std::span<std::int32_t> ElementNodes::of(std::int64_t e) {
  // Elements count from 1. The check has to come first, because subspan does not test its offset
  // and e = 0 would wrap to a huge one.
  if (e < 1 || e > elements()) throw std::out_of_range("element nodes: element " + std::to_string(e));
  return std::span<std::int32_t>(slots).subspan(static_cast<std::size_t>((e - 1) * MAXN),
                                                static_cast<std::size_t>(MAXN));
}

std::span<const std::int32_t> ElementNodes::of(std::int64_t e) const {
  if (e < 1 || e > elements()) throw std::out_of_range("element nodes: element " + std::to_string(e));
  return std::span<const std::int32_t>(slots).subspan(static_cast<std::size_t>((e - 1) * MAXN),
                                                      static_cast<std::size_t>(MAXN));
}

// Unlike the element access above, n is not checked here: the caller must keep it within 1 to
// NTOT.
std::span<const std::int32_t> NeighbourLists::of(std::int64_t n) const {
  const auto begin = static_cast<std::size_t>(first[static_cast<std::size_t>(n)]);
  return std::span<const std::int32_t>(nodes).subspan(begin, static_cast<std::size_t>(DEG(n)));
}

NeighbourLists build_neighbour_lists(const ElementNodes& elements, std::span<const std::uint8_t> counts,
                                     std::int64_t NTOT) {
  const std::int64_t NEL = elements.elements();
  if (static_cast<std::int64_t>(counts.size()) < NEL) throw std::invalid_argument("neighbour lists: slot counts");
  const auto slots_of = [&](std::int64_t e) {
    // A count above MAXN is cut down to it, since first(K) past the end of the span is undefined.
    const auto K = std::min<std::size_t>(counts[static_cast<std::size_t>(e - 1)], elements.MAXN);
    return elements.of(e).first(K);
  };

  // Room for every pair met, repeats included: a node in a slot meets each other filled slot once.
  const auto N = static_cast<std::size_t>(NTOT);
  // The count of node n is gathered at n + 1, so that after the running sum its row is start[n] up
  // to start[n + 1]; node NTOT therefore needs index N + 1.
  std::vector<std::int64_t> start(N + 2, 0);
  for (std::int64_t e = 1; e <= NEL; ++e) {
    const auto s = slots_of(e);
    const auto filled =
        static_cast<std::int64_t>(std::count_if(s.begin(), s.end(), [](std::int32_t n) { return n != 0; }));
    for (const std::int32_t P : s) {
      if (P == 0) continue;
      if (P < 1 || P > NTOT) throw std::out_of_range("neighbour lists: node " + std::to_string(P));
      // Slots 4, 7, 7, 0 have three filled: node 4 gets room for 2 entries and node 7 for 2 + 2 =
      // 4.
      start[static_cast<std::size_t>(P) + 1] += filled - 1;
    }
  }
  // With two nodes of 2 and 1 entries, start becomes 0, 0, 2, 3.
  for (std::size_t n = 1; n <= N + 1; ++n) start[n] += start[n - 1];

  // The pairs in the order of the element loop: elements in order, slot j, then every other slot k.
  NeighbourLists lists;
  lists.NTOT = NTOT;
  std::vector<std::int32_t> met(static_cast<std::size_t>(start[N + 1]));
  // A separate write position for each row; start must stay as it is, because the closing-up pass
  // reads the row bounds from it.
  std::vector<std::int64_t> next(start.begin(), start.end());
  std::int32_t MAXDIFF = 0;
  for (std::int64_t e = 1; e <= NEL; ++e) {
    const auto s = slots_of(e);
    for (std::size_t j = 0; j < s.size(); ++j) {
      const std::int32_t P = s[j];
      if (P == 0) continue;
      auto& at = next[static_cast<std::size_t>(P)];
      for (std::size_t k = 0; k < s.size(); ++k) {
        const std::int32_t Q = s[k];
        // Only the slot itself is skipped, not its node number, so a node repeated within an
        // element becomes its own neighbour, with difference 0.
        if (k == j || Q == 0) continue;
        met[static_cast<std::size_t>(at++)] = Q;
        MAXDIFF = std::max(MAXDIFF, std::abs(P - Q));
      }
    }
  }
  lists.MAXDIFF = MAXDIFF;

  // Each node keeps the first meeting with each neighbour; the lists close up in place.
  std::vector<std::int32_t> seen_by(N + 1, 0);
  lists.first.assign(N + 2, 0);
  std::int64_t kept = 0;
  for (std::size_t n = 1; n <= N; ++n) {
    lists.first[n] = kept;
    for (std::int64_t i = start[n]; i < start[n + 1]; ++i) {
      const std::int32_t Q = met[static_cast<std::size_t>(i)];
      auto& seen = seen_by[static_cast<std::size_t>(Q)];
      // Marking with n saves clearing seen_by between rows; 0 matches no node.
      if (seen == static_cast<std::int32_t>(n)) continue;
      seen = static_cast<std::int32_t>(n);
      // kept never runs ahead of i, so no unread entry is overwritten: a row 5, 6, 5 closes up to
      // 5, 6.
      met[static_cast<std::size_t>(kept++)] = Q;
    }
    const auto degree = static_cast<std::int32_t>(kept - lists.first[n]);
    lists.NSUR = std::max(lists.NSUR, degree);
    // Only the lowest-numbered node over the capacity is recorded; its list is still kept whole.
    if (degree > neighbour_capacity && lists.crowded_node == 0) lists.crowded_node = static_cast<std::int32_t>(n);
  }
  lists.first[N + 1] = kept;
  met.resize(static_cast<std::size_t>(kept));
  met.shrink_to_fit();
  lists.nodes = std::move(met);
  return lists;
}

}  // namespace kolv
