#pragma once
// Mid-side nodes of quadratic continuum elements: one node in the middle of every distinct element
// edge, shared by the elements that have the edge and numbered after the highest node number of the
// node cards, in the order in which the edges are first met. The first pass makes them while it
// reads the continuum cards and writes them to "MidNode.dat", from which the second pass takes them.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kolv {

struct Preprocessor;

// The corner-pair table: entry k holds the two corners of the edge of mid-side node k as the edge
// was first met. It grows with the edges found, so that a mesh with more edges than nodes (a
// triangle mesh has about three edges a node) fits. An index by the unordered pair finds an edge
// given in either order; when an edge was entered twice, the first entry is the one found.
class MidsideNodeTable {
 public:
  std::int32_t size() const { return static_cast<std::int32_t>(pairs_.size()); }
  // The entry of the edge with corners a and b in either order; 0 when there is none.
  std::int32_t find(std::int32_t a, std::int32_t b) const;
  // Enters the edge as the next entry and returns its number.
  std::int32_t add(std::int32_t a, std::int32_t b);
  // The corners of entry k (from 1) in the order entered.
  const std::array<std::int32_t, 2>& corners(std::int32_t k) const;
  void clear();

 private:
  std::vector<std::array<std::int32_t, 2>> pairs_;
  std::unordered_map<std::uint64_t, std::int32_t> index_;
};

// QQUAD (four corners: edges I1-I2, I2-I3, I3-I4, I4-I1 into M5 to M8) and QTRIANGLE (three
// corners: I1-I2, I2-I3, I3-I1 into M5 to M7): the mid-side nodes of continuum element e.
// first_card: the first continuum card of the pass, whose edges are all new.
void QQUAD(Preprocessor& p, std::int64_t e, bool first_card);
void QTRIANGLE(Preprocessor& p, std::int64_t e, bool first_card);
// QTRIANGLE when I4 is 0, otherwise QQUAD.
void create_midside_nodes(Preprocessor& p, std::int64_t e, bool first_card);

// Stores in position the number of the mid-side node of the corner pair (a, b), creating the node
// when the pair is new (or on the first card).
void UPDATE_NODE(Preprocessor& p, std::int32_t a, std::int32_t b, std::int32_t& position, bool first_card);
// The codes and flag of a new mid-side node m: a degree of freedom is fixed when it is fixed at both
// corners, free otherwise; the node is in use.
void UPDATE_ID(Preprocessor& p, std::int32_t a, std::int32_t b, std::int64_t m);

// After the element ranges of the first pass: fixes the codes of the mid-side nodes that no active
// element holds, makes the node tables hold every mid-side node and writes "MidNode.dat".
void write_midside_nodes(Preprocessor& p);

// Makes the node tables of the second pass (coordinates and thickness factors) hold node numbers
// 1 to nodes; what they hold stays.
void hold_node_coordinates(Preprocessor& p, std::int64_t nodes);

}  // namespace kolv
