#pragma once
// Node renumbering at the end of the first pass: the node-neighbour graph of all active elements,
// and a breadth-first numbering tried from every node in use as its root, each trial given up as
// soon as it cannot beat the best largest node-number difference found so far. The input numbering
// competes first, so a new numbering is kept only when it is strictly better. The largest
// differences plus one, before and after, go to the console and to "MERVA_L1.DAT" and
// "MERVA_L2.DAT".

#include <cstdint>
#include <span>
#include <vector>

namespace kolv {

struct Preprocessor;

inline constexpr int neighbour_capacity = 200;   // neighbours of one node: one record of "BW.TMP"
inline constexpr int embedded_truss_slots = 18;  // an embedded truss: both hosts' nodes and its ends
inline constexpr int element_slots = 8;

// The node slots of every element as the search reads them, MAXN slots per element (0: empty).
struct ElementNodes {
  int MAXN = element_slots;
  std::vector<std::int32_t> slots;  // element e (from 1) at (e-1) x MAXN

  ElementNodes() = default;
  ElementNodes(int slots_per_element, std::int64_t elements);
  std::int64_t elements() const { return static_cast<std::int64_t>(slots.size()) / MAXN; }
  std::span<std::int32_t> of(std::int64_t e);
  std::span<const std::int32_t> of(std::int64_t e) const;
};

// The distinct neighbours of every node, in the order in which the element loop meets them, in
// compressed rows: the neighbours of node n are nodes[first[n]] to nodes[first[n+1] - 1].
struct NeighbourLists {
  std::int64_t NTOT = 0;
  std::vector<std::int64_t> first;  // NTOT + 2 entries; entry 0 not used
  std::vector<std::int32_t> nodes;
  std::int32_t MAXDIFF = 0;       // largest difference of two neighbours' input numbers
  std::int32_t NSUR = 0;          // largest number of neighbours of one node
  std::int32_t crowded_node = 0;  // the first node with more than 200 neighbours, 0 when none

  std::int32_t DEG(std::int64_t n) const {
    return static_cast<std::int32_t>(first[static_cast<std::size_t>(n) + 1] - first[static_cast<std::size_t>(n)]);
  }
  std::span<const std::int32_t> of(std::int64_t n) const;
};

// Builds the lists from the first K(e) slots of every element e, K(e) = counts[e-1] (0 for an
// element that takes no part). For every slot j holding a node P, each other slot holding a node Q
// that P does not have yet joins P's list (so a node listed twice by one element is its own
// neighbour). Every node must lie in 1 to NTOT.
NeighbourLists build_neighbour_lists(const ElementNodes& elements, std::span<const std::uint8_t> counts,
                                     std::int64_t NTOT);

// The outcome of the search.
struct NodeNumbering {
  bool renumbered = false;        // some trial was complete: the renumbering flag
  std::int32_t best = 0;          // largest difference of the numbering kept (MAXDIFF when none was found)
  std::vector<std::int32_t> NEW;  // the new number of nodes 1 to NTOT (entry 0 not used)
  // The sizes of the regions of starts that region screens ruled out, overlaps counted again (a
  // figure of the search's work; it decides nothing).
  std::int64_t ruled_out_by_region = 0;
};

// The search of OPTNUM over the nodes whose flag (flags[n]) is not 255, NODFREE of them: a
// breadth-first numbering from every such node in increasing order, neighbours in list order, given
// up at the first difference that is not below the best so far; a complete trial becomes the best.
// After a complete trial the excluded nodes get the numbers after NODFREE in increasing order.
// The search runs on `threads` threads (0: the count of thread_count()); the numbering found does
// not depend on the count.
NodeNumbering search_node_numbering(const NeighbourLists& lists, std::span<const std::uint8_t> flags,
                                    std::int32_t MAXDIFF, std::int64_t NODFREE, int threads = 0);

// The starts (node numbers, ascending) that the region screen of `start` rules out against the
// bound T: each has a breadth-first level of at least T nodes over the nodes in use. Empty when
// the levels of `start` show no region. The search's own step, open to tests.
std::vector<std::int32_t> region_ruled_out(const NeighbourLists& lists, std::span<const std::uint8_t> flags,
                                           std::int32_t start, std::int64_t T);

// What SETUP leaves for the search.
struct NeighbourSetup {
  NeighbourLists lists;
  std::int64_t NODFREE = 0;  // nodes in use after SETUP
  int NSOL = 0;              // 1 when the lists would not fit MTOTL words (the search reads "BW.TMP")
  std::int64_t NSUR = 0;     // NSUR as the search reserves it (1 when NSOL is 1)
};

// The steps of the first pass's end (checkpoint 9.x).
// WRINDX: "INDEX.DAT" with the node slots of every element and, for quadratic elements,
// "TAPE91.TMP" with the mid-side nodes of every active continuum element.
void WRINDX(Preprocessor& p);
// RDINDX: the node slots of the NEL elements read back from those files; an embedded truss lists
// the nodes of its host elements before its own end nodes.
ElementNodes RDINDX(Preprocessor& p, std::int64_t NTOT);
// SETUP: the neighbour lists, "BW.TMP", the flag 255 for nodes without neighbours, NODFREE, NSOL.
NeighbourSetup SETUP(Preprocessor& p, const ElementNodes& elements, std::int64_t NTOT);
// OPTNUM: the search, the console lines, "MERVA_L1.DAT", "MERVA_L2.DAT", the renumbering table and
// flag.
void OPTNUM(Preprocessor& p, const NeighbourSetup& setup);
// COMPBW: the whole step, from the release of the arrays the second pass allocates again (IDMAL 0)
// to the new numbering.
void COMPBW(Preprocessor& p);
// WRITE_LABEL: "MERVA_L1.DAT" (which = 1) or "MERVA_L2.DAT" (any other value) with the value.
void WRITE_LABEL(Preprocessor& p, int which, int value);

}  // namespace kolv
