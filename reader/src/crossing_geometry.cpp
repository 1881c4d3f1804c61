// The crossing geometry of embedded trusses: edge lines, the host search for a point and the cutting
// of one truss at element edges or into equal parts, all in single precision.

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "reader/embedding.hpp"

namespace kolv {

namespace {

constexpr float coincident = 1.0E-10F;  // distances below this are one point

// An edge by the positions (from 0) of its first and second corner in the element record.
struct Edge {
  int first;
  int second;
};
constexpr std::array<Edge, 4> quadrilateral_edges = {{{1, 0}, {2, 1}, {3, 2}, {0, 3}}};
constexpr std::array<Edge, 3> triangle_edges = {{{1, 0}, {2, 1}, {0, 2}}};

// The element's corner count as the edge order takes it: 4 for a quadrilateral, 3 for a triangle
// (no fourth corner), 0 for a record that is neither (no element, or a corner missing before the
// last).
int corner_count(const std::array<int, 9>& element) {
  if (element[0] < 1 || element[1] < 1 || element[2] < 1) return 0;
  return element[3] >= 1 ? 4 : 3;
}

std::span<const Edge> edges_of(int corners) {
  if (corners == 4) return quadrilateral_edges;
  return triangle_edges;
}

struct EdgeEnds {
  std::array<float, 2> x;
  std::array<float, 2> y;
};

EdgeEnds edge_ends(const HostMesh& mesh, const std::array<int, 9>& element, Edge edge) {
  const Point a = mesh.point(element[static_cast<std::size_t>(edge.first)]);
  const Point b = mesh.point(element[static_cast<std::size_t>(edge.second)]);
  return {{a.x, b.x}, {a.y, b.y}};
}

void require_node(int node) {
  if (node < 1 || node > node_and_element_limit) {
    throw GenerationLimit("end node " + std::to_string(node) + " is outside 1 to " + node_and_element_limit_text());
  }
}

Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2.0F, (a.y + b.y) / 2.0F}; }

float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

// The first element that holds the point, 0 for none.
int first_host(const HostMesh& mesh, const ExcludedHosts& excluded, Point p) {
  std::vector<int> hosts;
  PARENT_ELEMENT(mesh, excluded, 1, p.x, p.y, 0, hosts);
  return hosts.empty() ? 0 : hosts.front();
}

// Edge mode: the crossing points of the truss PI-PJ with the element edges, each element's edges
// in turn; a point is taken from an edge between its first corner (excluded) and its second.
std::vector<Point> crossings(const HostMesh& mesh, Point PI, Point PJ) {
  std::vector<Point> found;
  for (int e = 1; e <= mesh.largest_element; ++e) {
    const auto& element = mesh.elements[static_cast<std::size_t>(e)];
    const int corners = corner_count(element);
    if (corners == 0) continue;
    for (const Edge edge : edges_of(corners)) {
      const EdgeEnds ends = edge_ends(mesh, element, edge);
      EdgeLine line;
      Point normal;
      SETUPPLANE(ends.x, ends.y, line, normal);
      const bool inside_I = POINTTEST(PI, line) <= 0.0F;
      const bool inside_J = POINTTEST(PJ, line) <= 0.0F;
      if (inside_I == inside_J) continue;
      const Point X = COMPUTEINTERSECTION(PI, PJ, line);
      const Point A{ends.x[0], ends.y[0]};
      const Point B{ends.x[1], ends.y[1]};
      Point t{B.x - A.x, B.y - A.y};
      VECTORUNIT(t, 1.0F);
      if (dot(t, {X.x - A.x, X.y - A.y}) > 0.0F && dot(t, {X.x - B.x, X.y - B.y}) <= 0.0F) {
        if (static_cast<int>(found.size()) == crossing_capacity) {
          throw GenerationLimit("more than 101 crossings of element edges");
        }
        found.push_back(X);
      }
    }
  }
  return found;
}

// The crossing points in order of their distance from PI (the first found wins among equal
// distances), one of each run of points at the same distance, without a point on PI or PJ.
std::vector<Point> ordered_points(const std::vector<Point>& raw, Point PI, Point PJ) {
  std::vector<Point> kept;
  std::vector<bool> selected(raw.size(), false);
  float previous = 0.0F;
  for (std::size_t round = 0; round < raw.size(); ++round) {
    std::size_t pick = raw.size();
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t j = 0; j < raw.size(); ++j) {
      if (selected[j]) continue;
      const float distance = LENG2D(PI, raw[j]);
      if (pick == raw.size() || distance < best) {
        best = distance;
        pick = j;
      }
    }
    selected[pick] = true;
    if (round == 0 || std::fabs(best - previous) >= coincident) {
      if (static_cast<int>(kept.size()) == kept_point_capacity) {
        throw GenerationLimit("more than 100 crossing points");
      }
      kept.push_back(raw[pick]);
    }
    previous = best;
  }
  if (!kept.empty() && LENG2D(kept.front(), PI) < coincident) kept.erase(kept.begin());
  if (!kept.empty() && LENG2D(kept.back(), PJ) < coincident) kept.pop_back();
  return kept;
}

}  // namespace

void VECTORUNIT(Point& vector, float length) {
  const float square = vector.x * vector.x + vector.y * vector.y;
  if (!(square > 0.0F)) return;
  const float scale = length / std::sqrt(square);
  vector.x *= scale;
  vector.y *= scale;
}

void PLANEEQUATION(Point normal, float x0, float y0, EdgeLine& line) {
  line.a = normal.x;
  line.b = normal.y;
  line.c = -(line.a * x0 + line.b * y0);
}

void SETUPPLANE(const std::array<float, 2>& edge_x, const std::array<float, 2>& edge_y, EdgeLine& line,
                Point& normal) {
  normal = {-(edge_y[1] - edge_y[0]), edge_x[1] - edge_x[0]};
  VECTORUNIT(normal, 1.0F);
  PLANEEQUATION(normal, edge_x[0], edge_y[0], line);
}

float POINTTEST(Point point, const EdgeLine& line) { return line.a * point.x + line.b * point.y + line.c; }

void FACECHECK(float x, float y, int& flag, const std::array<float, 2>& edge_x, const std::array<float, 2>& edge_y) {
  EdgeLine line;
  Point normal;
  SETUPPLANE(edge_x, edge_y, line, normal);
  if (POINTTEST({x, y}, line) <= 0.0F) flag = 1;
}

Point COMPUTEINTERSECTION(Point p1, Point p2, const EdgeLine& line) {
  const float va = POINTTEST(p1, line);
  const float vb = POINTTEST(p2, line);
  const float t = va / (va - vb);
  return {p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)};
}

float LENG2D(Point p1, Point p2) {
  const float dx = p2.x - p1.x;
  const float dy = p2.y - p1.y;
  return std::sqrt(dx * dx + dy * dy);
}

void PARENT_ELEMENT(const HostMesh& mesh, const ExcludedHosts& excluded, int mode, float& x, float& y, int node,
                    std::vector<int>& hosts) {
  if (mode == 0) {
    require_node(node);
    x = mesh.XC[static_cast<std::size_t>(node)];
    y = mesh.YC[static_cast<std::size_t>(node)];
  }
  for (int e = 1; e <= mesh.largest_element; ++e) {
    const auto& element = mesh.elements[static_cast<std::size_t>(e)];
    if (excluded.excludes(element[8])) continue;
    const int corners = corner_count(element);
    if (corners == 0) continue;
    float xmin = 1.0E30F, ymin = 1.0E30F, xmax = -1.0E30F, ymax = -1.0E30F;
    for (int c = 0; c < corners; ++c) {
      const Point p = mesh.point(element[static_cast<std::size_t>(c)]);
      xmin = std::fmin(xmin, p.x);
      ymin = std::fmin(ymin, p.y);
      xmax = std::fmax(xmax, p.x);
      ymax = std::fmax(ymax, p.y);
    }
    if (x < xmin || y < ymin || x > xmax || y > ymax) continue;
    bool inside = true;
    for (const Edge edge : edges_of(corners)) {
      const EdgeEnds ends = edge_ends(mesh, element, edge);
      int flag = 0;
      FACECHECK(x, y, flag, ends.x, ends.y);
      inside = inside && flag == 1;
    }
    if (!inside) continue;
    if (static_cast<int>(hosts.size()) == host_list_capacity) {
      throw GenerationLimit("more than 10 elements hold the point (" + short_real(x) + ", " + short_real(y) + ")");
    }
    hosts.push_back(e);
  }
}

int end_node_host(const HostMesh& mesh, const ExcludedHosts& excluded, int node) {
  std::vector<int> hosts;
  float x = 0.0F, y = 0.0F;
  PARENT_ELEMENT(mesh, excluded, 0, x, y, node, hosts);
  if (hosts.size() != 1) return 0;
  const auto& element = mesh.elements[static_cast<std::size_t>(hosts.front())];
  for (int k = 0; k < 8; ++k) {
    if (element[static_cast<std::size_t>(k)] == node) return 0;
  }
  return hosts.front();
}

void CROSS_ELEMENT(HostMesh& mesh, TrussTable& table, const ExcludedHosts& excluded, int I, int J, int k, int side,
                   int divisions) {
  require_node(I);
  require_node(J);
  const Point PI = mesh.point(I);
  const Point PJ = mesh.point(J);

  std::vector<Point> points;
  if (divisions > 0) {
    if (divisions > division_capacity) {
      throw GenerationLimit("cut into " + std::to_string(divisions) + " parts, more than 100");
    }
    const auto n = static_cast<float>(divisions);
    for (int m = 1; m < divisions; ++m) {
      const auto f = static_cast<float>(m);
      points.push_back({PI.x + f * (PJ.x - PI.x) / n, PI.y + f * (PJ.y - PI.y) / n});
    }
  } else {
    const std::vector<Point> raw = crossings(mesh, PI, PJ);
    points = ordered_points(raw, PI, PJ);
  }
  if (points.empty()) return;

  // The new nodes, their codes free where an end's code is free.
  std::array<std::int8_t, 5> codes{};
  for (std::size_t c = 0; c < 5; ++c) {
    const bool free = mesh.codes[static_cast<std::size_t>(I)][c] == 0 || mesh.codes[static_cast<std::size_t>(J)][c] == 0;
    codes[c] = free ? 0 : 1;
  }
  std::vector<int> nodes;  // I, the new nodes, J
  nodes.push_back(I);
  for (const Point& p : points) nodes.push_back(mesh.add_node(p, codes));
  nodes.push_back(J);

  // The segments: row k keeps its number and runs to the first new node; each further segment is a
  // generated row numbered after the last truss card. A segment of an inactive truss is inactive.
  const int p = static_cast<int>(points.size());
  const int first_generated = table.generated + 1;
  if (static_cast<long long>(table.NTRUSS) + table.generated + p > truss_row_capacity) {
    throw GenerationLimit("more than 100000 truss rows in all");
  }
  table.row(k).J = nodes[1];
  const TrussRow cut = table.row(k);
  const long long last_number = std::llabs(static_cast<long long>(table.row(table.NTRUSS).NEL));
  for (int m = 1; m <= p; ++m) {
    ++table.generated;
    const long long number = last_number + table.generated;
    if (number > std::numeric_limits<int>::max()) throw GenerationLimit("a generated truss number is too large");
    TrussRow segment;
    segment.NEL = static_cast<int>(cut.NEL < 0 ? -number : number);
    segment.I = nodes[static_cast<std::size_t>(m)];
    segment.J = nodes[static_cast<std::size_t>(m + 1)];
    segment.MATT = cut.MATT;
    segment.NODEK = cut.NODEK;
    segment.parent = cut.NEL;
    segment.line = cut.line;
    table.rows.push_back(segment);
  }
  // Segment s (0 the cut row, 1 to p the generated rows).
  const auto segment_row = [&table, k, first_generated](int s) -> TrussRow& {
    return s == 0 ? table.row(k) : table.row(table.NTRUSS + first_generated + s - 1);
  };

  if (divisions == 0) {
    // A segment lies inside one element: its host is found at its midpoint; an end outside the mesh
    // leaves its segment's host at the crossing nearest to it.
    for (int s = 0; s <= p; ++s) {
      TrussRow& row = segment_row(s);
      if (s == 0 && side == 1) {
        row.NELPI = 0;
        row.NELPJ = first_host(mesh, excluded, points.front());
      } else if (s == p && side == -1) {
        row.NELPI = first_host(mesh, excluded, points.back());
        row.NELPJ = 0;
      } else {
        const Point mid = midpoint(s == 0 ? PI : points[static_cast<std::size_t>(s - 1)],
                                   s == p ? PJ : points[static_cast<std::size_t>(s)]);
        row.NELPI = row.NELPJ = first_host(mesh, excluded, mid);
      }
    }
    return;
  }
  // Division mode: every new node has its own host; the truss ends take their end-node hosts.
  std::vector<int> node_hosts;
  for (const Point& at : points) node_hosts.push_back(first_host(mesh, excluded, at));
  const int host_I = side == 1 ? 0 : end_node_host(mesh, excluded, I);
  const int host_J = side == -1 ? 0 : end_node_host(mesh, excluded, J);
  for (int s = 0; s <= p; ++s) {
    TrussRow& row = segment_row(s);
    row.NELPI = s == 0 ? host_I : node_hosts[static_cast<std::size_t>(s - 1)];
    row.NELPJ = s == p ? host_J : node_hosts[static_cast<std::size_t>(s)];
  }
}

}  // namespace kolv
