// The warnings for beams along element edges that have a mid-side node.

#include "preprocessor/beam_edge_warnings.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kolv/card_reading.hpp"
#include "kolv/file_names.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv {

namespace {

// Warns about beams that lie along a continuum element edge and miss the node in its middle.
// collect_midside_edges fills a table of such edges in the Preprocessor's BeamEdgeWarnings,
// check_beam_edge looks up a beam's two end nodes in it, and end_beam_edge_warnings prints the
// advice and closes the listing. They must run in that order, since they share the table, the
// count and the open listing. Edges are keyed by their smaller and larger node, so the direction
// in which a beam or an element names an edge does not matter.
std::uint64_t pair_key(std::int32_t a, std::int32_t b) {
  const auto low = static_cast<std::uint32_t>(std::min(a, b));
  const auto high = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(high) << 32U) | low;
}

// What to do, in a model whose mid-side nodes the preprocessor makes as in one whose cards give them.
const std::vector<std::string> advice = {
    " The ground can pass these beams between their nodes. Give",
    " the mid-side nodes on card 5.4 (quadratic flag 0) and leave",
    " them out on the edges along the beams, or give each beam in",
    " two halves through its edge's mid-side node."};

void show(Preprocessor& p, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) p.frame.console.line(line);
}

void list(BeamEdgeWarnings& w, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) w.listing.record(line);
}

}  // namespace

void BeamEdgeWarnings::add_edge(std::int32_t a, std::int32_t b, std::int32_t midside, std::int64_t element) {
  // try_emplace keeps the first entry, so an edge shared by two elements is reported with the
  // element collected first.
  edges_.try_emplace(pair_key(a, b), MidsideEdge{midside, element});
}

const BeamEdgeWarnings::MidsideEdge* BeamEdgeWarnings::find(std::int32_t a, std::int32_t b) const {
  const auto found = edges_.find(pair_key(a, b));
  return found == edges_.end() ? nullptr : &found->second;
}

// The count goes back to 0 with the edges, because check_beam_edge opens the listing only when it
// finds the count at 0.
void BeamEdgeWarnings::clear() {
  edges_.clear();
  count = 0;
}

void collect_midside_edges(Preprocessor& p) {
  BeamEdgeWarnings& w = p.beam_edge_warnings;
  w.clear();
  for (std::int64_t i = 1; i <= p.main.NCONT && i <= p.order_capacity(); ++i) {
    const std::int64_t e = p.element_order(i);
    if (e < 1 || p.element_kind(e) != element_kinds::continuum) continue;
    const int corners = p.element_value(e, 4) == 0 ? 3 : 4;
    // Position 4 + k holds the mid-side node between corners k and k + 1 (the last and the first).
    for (int k = 1; k <= corners; ++k) {
      const std::int32_t midside = p.element_value(e, 4 + k);
      if (midside == 0) continue;
      // The modulo closes the ring of corners: in a triangle k = 3 gives 3 % 3 + 1 = 1, with four
      // corners k = 3 gives 4 and k = 4 gives 1.
      w.add_edge(p.element_value(e, k), p.element_value(e, k % corners + 1), midside, e);
    }
  }
}

std::vector<std::string> beam_edge_warning(int NEL, std::int32_t a, std::int32_t b, std::int32_t midside,
                                           std::int64_t element, std::int32_t NUMNP,
                                           const std::vector<std::string>& place) {
  std::vector<std::string> lines = {" WARNING IN CARD GROUP 6.5"};
  lines.insert(lines.end(), place.begin(), place.end());
  const std::string low = std::to_string(std::min(a, b));
  const std::string high = std::to_string(std::max(a, b));
  const std::string beam = " Beam element " + std::to_string(NEL) + " leaves ";
  // A number above NUMNP was made by the preprocessor, so the text names the edge by its corners
  // instead: with NUMNP = 100, node 101 goes unnamed and node 90 is named.
  if (midside > NUMNP) {
    lines.push_back(beam + "the mid-side node between nodes");
    lines.push_back(" " + low + " and " + high + " of element " + std::to_string(element) + " unconnected");
  } else {
    lines.push_back(beam + "mid-side node " + std::to_string(midside) + " unconnected");
    lines.push_back(" on the edge of nodes " + low + " and " + high + " of element " + std::to_string(element));
  }
  return lines;
}

void check_beam_edge(Preprocessor& p, int NEL, std::int32_t I, std::int32_t J) {
  BeamEdgeWarnings& w = p.beam_edge_warnings;
  if (NEL < 1 || w.no_edges()) return;
  const BeamEdgeWarnings::MidsideEdge* edge = w.find(I, J);
  if (edge == nullptr) return;
  std::vector<std::string> place;
  if (const std::optional<SourcePlace> at = p.files.deck.mapped_place()) {
    place = place_lines(at->label, at->name, at->line, "");
  }
  const std::vector<std::string> lines = beam_edge_warning(NEL, I, J, edge->midside, edge->element, p.main.NUMNP, place);
  // Opened at the first warning, so a model without warnings opens no listing; the test has to
  // come before the count is raised.
  if (w.count == 0) w.listing.open(p.frame.files, map_file_name(warning_listing_name));
  ++w.count;
  list(w, lines);
  if (w.count <= warnings_on_console) show(p, lines);
}

void end_beam_edge_warnings(Preprocessor& p) {
  BeamEdgeWarnings& w = p.beam_edge_warnings;
  if (w.count == 0) return;
  std::vector<std::string> summary;
  if (w.count > warnings_on_console) {
    summary.push_back(" ... and " + std::to_string(w.count - warnings_on_console) + " more such beams:");
    summary.push_back(" all " + std::to_string(w.count) + " are listed in " + warning_listing_name);
  }
  summary.insert(summary.end(), advice.begin(), advice.end());
  show(p, summary);
  // The listing already holds the warnings that the console left out, so it gets the advice
  // without the summary.
  list(w, advice);
  w.listing.close();
}

}  // namespace kolv
