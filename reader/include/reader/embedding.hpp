#pragma once
// The crossing geometry of embedded trusses: the reader's own copy of the continuum mesh (the host
// mesh), the search for the continuum elements that hold a point (its hosts) and the cutting of a
// truss where it crosses element edges or into equal parts. Everything is single precision, as the
// mesh's coordinates are.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "reader/limits.hpp"

namespace kolv {

class TextReader;
struct DeckFrame;

// Capacities of the tables (node and element numbers of the host mesh: node_and_element_limit).
inline constexpr int truss_row_capacity = 100000;  // truss rows, given and generated
inline constexpr int host_list_capacity = 10;      // elements that hold one point
inline constexpr int crossing_capacity = 101;      // raw crossing points of one truss
inline constexpr int kept_point_capacity = 100;    // crossing points kept for one truss
inline constexpr int division_capacity = 100;      // equal parts of one truss

// A limit of the tables that a truss reaches; the generation step reports it naming the truss.
class GenerationLimit : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One truss of card 7.5, or a generated segment.
struct TrussRow {
  int NEL = 0;
  int I = 0;
  int J = 0;
  int MATT = 0;
  int NODEK = 1;
  int NELPI = 0;  // host element of end I, 0 for none
  int NELPJ = 0;  // host element of end J
  int parent = 0;  // a generated segment: the number of the truss it was cut from
  std::uint32_t line = 0;  // the line of its card 7.5 in the mesh file (a generated segment: its parent's)
};

// The truss table: NTRUSS rows from the cards, then the generated rows.
struct TrussTable {
  int NTRUSS = 0;
  int generated = 0;
  std::vector<TrussRow> rows;
  TrussRow& row(int k) { return rows.at(static_cast<std::size_t>(k - 1)); }
  const TrussRow& row(int k) const { return rows.at(static_cast<std::size_t>(k - 1)); }
};

// Continuum materials whose elements never host a truss end (MATP1 to MATP3 of card 7.3; 0 when
// not given).
struct ExcludedHosts {
  int MATP1 = 0;
  int MATP2 = 0;
  int MATP3 = 0;
  bool excludes(int material) const { return material == MATP1 || material == MATP2 || material == MATP3; }
};

struct Point {
  float x = 0.0F;
  float y = 0.0F;
};

// The line a·x + b·y + c = 0 through an element edge, (a, b) its unit normal.
struct EdgeLine {
  float a = 0.0F;
  float b = 0.0F;
  float c = 0.0F;
};

// The continuum mesh as the comment-free mesh copy gives it, indexed by node and element number
// (entry 0 unused), with the nodes generated in this pass after NUMNP.
struct HostMesh {
  int NUMNP = 0;            // node count of the mesh file's count record
  int continuum_count = 0;  // continuum element count of the count record
  int largest_element = 0;  // the largest positive element number read
  int generated_nodes = 0;  // generated node k has the number NUMNP + k
  std::vector<float> XC, YC;
  std::vector<std::array<std::int8_t, 5>> codes;  // IDX, IDY, IDT, IEX, IEY
  std::vector<bool> node_given;                   // a node card or a generated node gives it
  // Per element number: corner nodes 1 to 4 (0 for a triangle's fourth), mid-side nodes 5 to 8,
  // the material number 9.
  std::vector<std::array<int, 9>> elements;
  std::vector<bool> element_given;

  // Empty tables of the full size.
  void clear();
  Point point(int node) const { return {XC[static_cast<std::size_t>(node)], YC[static_cast<std::size_t>(node)]}; }
  // Adds the next generated node at the given position; its number must fit the tables and be
  // free.
  int add_node(Point at, const std::array<std::int8_t, 5>& node_codes);
};

// READ_MESH: reads the host mesh from the comment-free mesh copy, from its first record, and
// rewinds it. A count record that differs from cards 4.1 and 5.1 (the counts the pass read), and
// node and element numbers above the tables, are input errors.
void READ_MESH(DeckFrame& frame, TextReader& unit, HostMesh& mesh, int card_NUMNP, int card_NCONT);

// The edge helpers.
void VECTORUNIT(Point& vector, float length);
void PLANEEQUATION(Point normal, float x0, float y0, EdgeLine& line);
void SETUPPLANE(const std::array<float, 2>& edge_x, const std::array<float, 2>& edge_y, EdgeLine& line,
                Point& normal);
float POINTTEST(Point point, const EdgeLine& line);
void FACECHECK(float x, float y, int& flag, const std::array<float, 2>& edge_x, const std::array<float, 2>& edge_y);
Point COMPUTEINTERSECTION(Point p1, Point p2, const EdgeLine& line);
float LENG2D(Point p1, Point p2);

// PARENT_ELEMENT: appends to hosts every element that holds the point, in ascending order; mode 0
// takes the point from node `node` (and sets x, y to it), mode 1 takes (x, y).
void PARENT_ELEMENT(const HostMesh& mesh, const ExcludedHosts& excluded, int mode, float& x, float& y, int node,
                    std::vector<int>& hosts);
// The host of a truss end at a node: the one element that holds the node when the node is not one
// of that element's own nodes; otherwise 0.
int end_node_host(const HostMesh& mesh, const ExcludedHosts& excluded, int node);

// CROSS_ELEMENT: cuts truss row k (ends I and J) at the element edges it crosses (divisions 0) or
// into equal parts; side 0 both ends lie in (different) elements, 1 end I lies in none, -1 end J
// lies in none. Creates the nodes and the generated rows and sets the host elements.
void CROSS_ELEMENT(HostMesh& mesh, TrussTable& table, const ExcludedHosts& excluded, int I, int J, int k,
                   int side, int divisions);

}  // namespace kolv
