// The host mesh of the generation step: nodes and continuum elements as the comment-free mesh copy
// gives them, and the nodes generated after them.

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>

#include "card_io.hpp"
#include "reader/embedding.hpp"

namespace kolv {

namespace {

constexpr int element_values = 10;  // the element number and the nine integers of its record

// Ends the reading with an input error that names the mesh file, so callers need no return after
// it.
[[noreturn]] void mesh_error(DeckFrame& frame, std::string_view group, const std::string& detail,
                             const TextReader& unit) {
  input_error(frame, header_52, group, {detail, " Mesh file: " + unit.source_name()}, 100);
}

// Reads one line and drops it. A file that ends here is reported as an end-of-file read error
// under the card group given.
void skip_record(DeckFrame& frame, TextReader& unit, std::string_view group) {
  std::string line;
  if (!unit.read_line(line)) {
    ReadResult end;
    end.status = ReadStatus::end_of_file;
    read_error(frame, unit, group, end);
  }
}

// Clamps before narrowing, so that a code of 300 is kept as 127 instead of wrapping to 44.
std::int8_t code_of(float value) {
  return static_cast<std::int8_t>(std::clamp(cards::int_of(value), -128, 127));
}

bool in_table(int number) { return number >= 1 && number <= node_and_element_limit; }

}  // namespace

// Sizes the tables one above the limit so that a node or element number is its own index; entry 0
// stays unused. This must run before add_node, which indexes them without resizing.
void HostMesh::clear() {
  const auto size = static_cast<std::size_t>(node_and_element_limit) + 1;
  NUMNP = continuum_count = largest_element = generated_nodes = 0;
  XC.assign(size, 0.0F);
  YC.assign(size, 0.0F);
  codes.assign(size, {});
  node_given.assign(size, false);
  elements.assign(size, {});
  element_given.assign(size, false);
}

// Numbers follow the mesh file's node count: with NUMNP 120 and 3 nodes generated, the next is
// 124. Both checks come before any change, so a throw leaves the mesh as it was.
int HostMesh::add_node(Point at, const std::array<std::int8_t, 5>& node_codes) {
  const long long number = static_cast<long long>(NUMNP) + generated_nodes + 1;
  if (number > node_and_element_limit) {
    throw GenerationLimit("generated node " + std::to_string(number) + " is above " + node_and_element_limit_text());
  }
  const auto n = static_cast<std::size_t>(number);
  // Node numbers in the file may have gaps and reach above NUMNP, so a number after the count can
  // be taken already.
  if (node_given[n]) {
    throw GenerationLimit("generated node " + std::to_string(number) + " is a node of the mesh file");
  }
  ++generated_nodes;
  XC[n] = at.x;
  YC[n] = at.y;
  codes[n] = node_codes;
  node_given[n] = true;
  return static_cast<int>(number);
}

// Refills the mesh from the start of the unit: two lines skipped, the count record, two lines
// skipped, the node cards, then the element records. Nodes and elements are stored under their own
// numbers, not in reading order, so a repeated number overwrites the earlier entry.
void READ_MESH(DeckFrame& frame, TextReader& unit, HostMesh& mesh, int card_NUMNP, int card_NCONT) {
  mesh.clear();
  unit.rewind();
  skip_record(frame, unit, "4.1");
  skip_record(frame, unit, "4.1");
  int counts[2] = {};
  const ReadResult result = read_free(unit, std::span<int>(counts));
  if (!result) read_error(frame, unit, "4.1", result);
  // The generated nodes are numbered after the count record's node count, and the rewrite of the
  // mesh file finds its blocks by the counts of cards 4.1 and 5.1: the two must agree.
  if (counts[0] != card_NUMNP || counts[1] != card_NCONT) {
    input_error(frame, header_52, "4.1",
                {" The count record gives " + std::to_string(counts[0]) + " nodes, " + std::to_string(counts[1]) +
                     " continuum elements,",
                 " cards 4.1 and 5.1 give " + std::to_string(card_NUMNP) + " and " + std::to_string(card_NCONT),
                 " Mesh file: " + unit.source_name()},
                100);
  }
  mesh.NUMNP = counts[0];
  mesh.continuum_count = counts[1];
  skip_record(frame, unit, "4.2");
  skip_record(frame, unit, "4.2");

  std::vector<float>& values = frame.values;
  frame.node_mode = true;
  for (int i = 0; i < mesh.NUMNP; ++i) {
    // Set again for each node, because the values of the card before are still in the shared
    // buffer.
    values[4] = 1.0F;  // IEX and IEY when the card leaves them out
    values[5] = 1.0F;
    CKNVAR(frame, unit, "4.2", 6, 8, values);
    const int node = cards::int_of(values[0]);
    if (!in_table(node)) {
      mesh_error(frame, "4.2",
                 " Node number " + std::to_string(node) + " is outside 1 to " + node_and_element_limit_text() + " ",
                 unit);
    }
    const auto n = static_cast<std::size_t>(node);
    mesh.XC[n] = frame.XC;
    mesh.YC[n] = frame.YC;
    // The five codes come from values[1] to values[5], so the defaults set above land in codes 3
    // and 4; the coordinates come from the frame instead.
    for (std::size_t c = 0; c < 5; ++c) mesh.codes[n][c] = code_of(values[c + 1]);
    mesh.node_given[n] = true;
  }
  frame.node_mode = false;

  // The two lines before the element records are expected only when there are elements.
  if (mesh.continuum_count > 0) {
    skip_record(frame, unit, "5.4");
    skip_record(frame, unit, "5.4");
  }
  for (int i = 0; i < mesh.continuum_count; ++i) {
    int record[element_values] = {};
    const ReadResult element = read_free(unit, std::span<int>(record));
    if (!element) read_error(frame, unit, "5.4", element);
    const int number = record[0];
    // The smallest int has no positive counterpart, so it is refused before std::abs sees it.
    // Other negative numbers pass by their magnitude.
    if (number == std::numeric_limits<int>::min() || !in_table(std::abs(number))) {
      mesh_error(
          frame, "5.4",
          " Element number " + std::to_string(number) + " is outside 1 to " + node_and_element_limit_text() + " ",
          unit);
    }
    // Only the first eight integers are held to the node limit; the ninth is stored unchecked.
    for (int k = 1; k <= 8; ++k) {
      if (record[k] > node_and_element_limit) {
        mesh_error(frame, "5.4",
                   " Element " + std::to_string(number) + ": node " + std::to_string(record[k]) + " is above " +
                       node_and_element_limit_text() + " ",
                   unit);
      }
    }
    const auto e = static_cast<std::size_t>(std::abs(number));
    std::copy(record + 1, record + element_values, mesh.elements[e].begin());
    mesh.element_given[e] = true;
    mesh.largest_element = std::max(mesh.largest_element, number);
  }
  // Leaves the unit at its start for the next reader.
  unit.rewind();
}

}  // namespace kolv
