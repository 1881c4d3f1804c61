#pragma once
// Beams along element edges that have a mid-side node. A two-node beam joins the two corners of such
// an edge only: the edge bends between them through its mid-side node, which the beam does not
// hold, so the ground can pass the beam there (a liner on eight-node ground carries a fraction of
// its load). The first pass names every such beam in a warning: in the listing "WARNINGS.DAT" and,
// for the first few, on the console. The run goes on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "kolv/text_writer.hpp"

namespace kolv {

struct Preprocessor;

// The warnings' listing in the working folder.
inline constexpr const char* warning_listing_name = "WARNINGS.DAT";
// Warnings shown in full on the console; the rest are counted there and listed in the file.
inline constexpr int warnings_on_console = 10;

class BeamEdgeWarnings {
 public:
  // An edge with a mid-side node: the node and an element that has the edge.
  struct MidsideEdge {
    std::int32_t midside = 0;
    std::int64_t element = 0;
  };
  // Enters the edge of corners a and b (either order); the first element entered for it stays.
  void add_edge(std::int32_t a, std::int32_t b, std::int32_t midside, std::int64_t element);
  // The edge of corners a and b in either order, or none.
  const MidsideEdge* find(std::int32_t a, std::int32_t b) const;
  bool no_edges() const { return edges_.empty(); }
  void clear();

  int count = 0;        // warnings given
  TextWriter listing;   // opened with the first warning

 private:
  std::unordered_map<std::uint64_t, MidsideEdge> edges_;
};

// After the continuum cards of the first pass: the edges of the active continuum elements that have
// a mid-side node, given on the card or made by the preprocessor.
void collect_midside_edges(Preprocessor& p);
// A beam card of the first pass: the warning when the active beam NEL, from node I to node J, runs
// along an edge with a mid-side node. The card read last is the beam's, for the place it names.
void check_beam_edge(Preprocessor& p, int NEL, std::int32_t I, std::int32_t J);
// After the beam cards of the first pass: the count of the warnings not shown and what to do,
// on the console and in the listing, which is then complete.
void end_beam_edge_warnings(Preprocessor& p);

// The lines of one warning (within the 60 columns of a message line): the card group, the place
// lines of the beam's card, and what the beam leaves unconnected. A mid-side node numbered above
// NUMNP (the highest node of the node cards) is one the preprocessor made: it is named by the
// corners it lies between.
std::vector<std::string> beam_edge_warning(int NEL, std::int32_t a, std::int32_t b, std::int32_t midside,
                                           std::int64_t element, std::int32_t NUMNP,
                                           const std::vector<std::string>& place);

}  // namespace kolv
