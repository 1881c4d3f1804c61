// Mid-side nodes of the first pass: found or made edge by edge while the continuum cards are read,
// and written to "MidNode.dat" once the element ranges are settled.

#include "preprocessor/midside_nodes.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "deck/deck_records.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/text_writer.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv {

namespace {

// Gives the edges of continuum elements a middle node and writes these nodes to a file.
// create_midside_nodes walks the edges of one element, and UPDATE_NODE either reuses the node that
// p.midside holds for the corner pair or adds a new one, numbered NUMNP plus its table entry.
// NUMNP must therefore stay the same from the first added node to the last written one.
// write_midside_nodes comes last, because it looks through the finished elements for nodes that
// none of them holds and takes the middles from the corner coordinates.
constexpr std::uint8_t flag_unused = 255;
constexpr std::uint8_t flag_used = 1;

std::uint64_t edge_key(std::int32_t a, std::int32_t b) {
  const auto low = static_cast<std::uint32_t>(std::min(a, b));
  const auto high = static_cast<std::uint32_t>(std::max(a, b));
  return (std::uint64_t{low} << 32) | high;
}

// The node-code and node-flag arrays hold node m; they grow when a mid-side node lies beyond them.
void hold_node_codes(Preprocessor& p, std::int64_t m) {
  ALLOCATABLE_A& a = p.arrays;
  // Node m is addressed by m itself, so each size is one more than the highest index: m = 101
  // needs 102 flags and 5 * 101 + 1 = 506 codes.
  const auto flags = static_cast<std::size_t>(m + 1);
  if (a.node_flags.size() < flags) a.node_flags.resize(flags, 0);
  const auto codes = static_cast<std::size_t>(5 * m + 1);
  if (a.node_codes.size() < codes) a.node_codes.resize(codes, 0);
}

// A mid-side node that no active continuum element holds (one made for an inactive element only)
// takes no equation: all five codes fixed and the flag of a node not in use, as for any unused node.
void fix_unused_midside_nodes(Preprocessor& p) {
  const std::int64_t NUMNP = p.main.NUMNP;
  const std::int64_t NMID = p.main.NMID;
  std::vector<bool> held(static_cast<std::size_t>(NMID + 1), false);
  for (std::int64_t e = 1; e <= p.main.NCONT; ++e) {
    if (p.element_kind(e) < 1) continue;
    for (int k = 5; k <= 8; ++k) {
      const std::int64_t m = p.element_value(e, k);
      // Numbers up to NUMNP have no entry here. With NUMNP = 100 and NMID = 3, nodes 101 to 103
      // mark entries 1 to 3.
      if (m > NUMNP && m <= NUMNP + NMID) held[static_cast<std::size_t>(m - NUMNP)] = true;
    }
  }
  for (std::int64_t k = 1; k <= NMID; ++k) {
    if (held[static_cast<std::size_t>(k)]) continue;
    const std::int64_t m = NUMNP + k;
    for (int c = 1; c <= 5; ++c) p.node_code(m, c) = 1;
    p.node_flag(m) = flag_unused;
  }
}

}  // namespace

// Returns 0 for an unknown edge, which cannot be mistaken for an entry because add counts from 1.
std::int32_t MidsideNodeTable::find(std::int32_t a, std::int32_t b) const {
  const auto found = index_.find(edge_key(a, b));
  return found == index_.end() ? 0 : found->second;
}

std::int32_t MidsideNodeTable::add(std::int32_t a, std::int32_t b) {
  pairs_.push_back({a, b});
  // Taken after the push, so the first pair gets entry 1.
  const std::int32_t k = size();
  index_.try_emplace(edge_key(a, b), k);
  return k;
}

const std::array<std::int32_t, 2>& MidsideNodeTable::corners(std::int32_t k) const {
  if (k < 1 || k > size()) throw std::out_of_range("corner-pair table: entry " + std::to_string(k));
  return pairs_[static_cast<std::size_t>(k - 1)];
}

void MidsideNodeTable::clear() {
  pairs_.clear();
  index_.clear();
}

void UPDATE_ID(Preprocessor& p, std::int32_t a, std::int32_t b, std::int64_t m) {
  // Has to come first, since the writes below reach into the arrays at node m.
  hold_node_codes(p, m);
  for (int k = 1; k <= 5; ++k) {
    // A code is fixed only where both corners have it nonzero: corner codes 1 1 0 0 1 and 1 0 0 0
    // 1 give 1 0 0 0 1.
    p.node_code(m, k) = p.node_code(a, k) != 0 && p.node_code(b, k) != 0 ? 1 : 0;
  }
  p.node_flag(m) = flag_used;
}

void UPDATE_NODE(Preprocessor& p, std::int32_t a, std::int32_t b, std::int32_t& position, bool first_card) {
  const std::int64_t NUMNP = p.main.NUMNP;
  // On the first card the lookup is skipped and every edge gets a new node.
  if (!first_card && p.main.NMID != 0) {
    if (const std::int32_t k = p.midside.find(a, b); k != 0) {
      position = static_cast<std::int32_t>(NUMNP + k);
      return;
    }
  }
  // Computed before add and equal to NUMNP plus the entry that add returns: with NUMNP = 100 and
  // two entries it is 103, and NMID becomes 3. The sum is kept in 64 bits so that it can be tested
  // before it is narrowed to the 32-bit position.
  const std::int64_t m = NUMNP + p.midside.size() + 1;
  if (m > std::numeric_limits<std::int32_t>::max()) {
    deck::error(p, "5.4", deck::free_text({" Mid-side node", m, "lies beyond the node numbers"}));
  }
  p.main.NMID = p.midside.add(a, b);
  position = static_cast<std::int32_t>(m);
  UPDATE_ID(p, a, b, m);
}

void QQUAD(Preprocessor& p, std::int64_t e, bool first_card) {
  const std::array<std::int32_t, 4> I = {p.element_value(e, 1), p.element_value(e, 2), p.element_value(e, 3),
                                         p.element_value(e, 4)};
  for (int edge = 0; edge < 4; ++edge) {
    UPDATE_NODE(p, I[static_cast<std::size_t>(edge)], I[static_cast<std::size_t>((edge + 1) % 4)],
                p.element_value(e, 5 + edge), first_card);
  }
}

void QTRIANGLE(Preprocessor& p, std::int64_t e, bool first_card) {
  const std::array<std::int32_t, 3> I = {p.element_value(e, 1), p.element_value(e, 2), p.element_value(e, 3)};
  // Fills positions 5 to 7 and leaves position 8 as it was; the last edge runs from corner 3 back
  // to corner 1.
  for (int edge = 0; edge < 3; ++edge) {
    UPDATE_NODE(p, I[static_cast<std::size_t>(edge)], I[static_cast<std::size_t>((edge + 1) % 3)],
                p.element_value(e, 5 + edge), first_card);
  }
}

void create_midside_nodes(Preprocessor& p, std::int64_t e, bool first_card) {
  if (p.element_value(e, 4) == 0) {
    QTRIANGLE(p, e, first_card);
  } else {
    QQUAD(p, e, first_card);
  }
}

void hold_node_coordinates(Preprocessor& p, std::int64_t nodes) {
  ALLOCATABLE_A& a = p.arrays;
  constexpr std::array grown = {RealPartition::x, RealPartition::y, RealPartition::thickness_factors};
  RealLayout layout = a.real_parts;
  bool changed = false;
  for (const RealPartition part : grown) {
    auto& length = layout.length[static_cast<std::size_t>(part)];
    if (length < nodes) {
      length = nodes;
      changed = true;
    }
  }
  if (!changed) return;
  // A grown partition pushes the later ones back: lengths 4 and 6 start at 0 and 4, and once the
  // first grows to 7 the second starts at 7.
  for (std::size_t k = 1; k < real_partition_count; ++k) layout.start[k] = layout.start[k - 1] + layout.length[k - 1];
  std::vector<float> real_work(static_cast<std::size_t>(layout.array_size()), 0.0F);
  for (std::size_t k = 0; k < real_partition_count; ++k) {
    // Reads by the old layout and writes by the new one, so a.real_parts may be replaced only
    // after this loop. The entries added at the end of a partition stay 0.
    const auto from = a.real_work.begin() + a.real_parts.start[k];
    std::copy(from, from + a.real_parts.length[k], real_work.begin() + layout.start[k]);
  }
  a.real_work = std::move(real_work);
  a.real_parts = layout;
}

void write_midside_nodes(Preprocessor& p) {
  static const Format count_record("(20(I5,1X))");
  static const Format node_record("(I6,5I3,1X,2(E14.7,1X),2I6)");
  static const Format element_record("(10(I5,1X))");
  const std::int64_t NUMNP = p.main.NUMNP;
  const std::int32_t NMID = p.main.NMID;

  // Runs before the node records are written, so that they carry the codes fixed here.
  fix_unused_midside_nodes(p);
  hold_node_coordinates(p, NUMNP + NMID);

  deck::checkpoint(p, 8.01F);
  TextWriter out(p.frame.files, map_file_name("MidNode.dat"), WriteMode::read_back);
  out.write(count_record, {NMID});
  for (std::int32_t k = 1; k <= NMID; ++k) {
    const auto [a, b] = p.midside.corners(k);
    const std::int64_t m = NUMNP + k;
    const float x = (p.X(a) + p.X(b)) * 0.5F;
    const float y = (p.Y(a) + p.Y(b)) * 0.5F;
    out.write(node_record, {static_cast<long long>(m), p.node_code(m, 1), p.node_code(m, 2), p.node_code(m, 3),
                            p.node_code(m, 4), p.node_code(m, 5), x, y, std::min(a, b), std::max(a, b)});
  }
  deck::checkpoint(p, 8.02F);
  out.write(element_record, {p.main.NCONT});
  for (std::int64_t e = 1; e <= p.main.NCONT; ++e) {
    out.write(element_record, {static_cast<long long>(e), p.element_value(e, 5), p.element_value(e, 6),
                               p.element_value(e, 7), p.element_value(e, 8)});
  }
  out.close();
}

}  // namespace kolv
