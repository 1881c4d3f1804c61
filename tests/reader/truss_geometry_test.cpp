// The crossing geometry of embedded trusses on small meshes of unit squares: the edge helpers by
// hand, the host search, the cutting of a truss at element edges and into equal parts, the numbers
// and codes of the new nodes and rows, and the limits of the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "reader/embedding.hpp"

namespace {

using kolv::CROSS_ELEMENT;
using kolv::ExcludedHosts;
using kolv::GenerationLimit;
using kolv::HostMesh;
using kolv::PARENT_ELEMENT;
using kolv::Point;
using kolv::TrussRow;
using kolv::TrussTable;

using Codes = std::array<std::int8_t, 5>;
constexpr Codes free_xy = {0, 0, 1, 1, 1};
constexpr float exact = 1.0E-6F;

struct TestMesh {
  HostMesh mesh;
  TestMesh() { mesh.clear(); }
  void node(int n, float x, float y, Codes codes = free_xy) {
    const auto i = static_cast<std::size_t>(n);
    mesh.XC[i] = x;
    mesh.YC[i] = y;
    mesh.codes[i] = codes;
    mesh.node_given[i] = true;
    mesh.NUMNP = std::max(mesh.NUMNP, n);
  }
  void element(int e, std::array<int, 4> corners, int material = 1) {
    const auto i = static_cast<std::size_t>(e);
    mesh.elements[i] = {corners[0], corners[1], corners[2], corners[3], 0, 0, 0, 0, material};
    mesh.element_given[i] = true;
    mesh.largest_element = std::max(mesh.largest_element, e);
  }
  // A grid of unit squares from (0, 0): nodes row by row from 1, elements row by row from 1, each
  // with its corners counter-clockwise from its lower left one.
  static TestMesh grid(int columns, int rows) {
    TestMesh m;
    const int per_row = columns + 1;
    for (int j = 0; j <= rows; ++j) {
      for (int i = 0; i <= columns; ++i) m.node(j * per_row + i + 1, static_cast<float>(i), static_cast<float>(j));
    }
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
        const int a = j * per_row + i + 1;
        m.element(j * columns + i + 1, {a, a + 1, a + 1 + per_row, a + per_row});
      }
    }
    return m;
  }
  // A node of the truss's own (not an element corner).
  int truss_node(float x, float y, Codes codes = free_xy) {
    const int n = mesh.NUMNP + 1;
    node(n, x, y, codes);
    return n;
  }
  std::vector<int> hosts(float x, float y, const ExcludedHosts& excluded = {}) const {
    std::vector<int> list;
    PARENT_ELEMENT(mesh, excluded, 1, x, y, 0, list);
    return list;
  }
};

// A truss table of one truss card, of material 4.
TrussTable one_truss(int I, int J, int NEL = 1) {
  TrussTable t;
  t.NTRUSS = 1;
  t.rows.push_back(TrussRow{NEL, I, J, 4, 1, 0, 0, 0});
  return t;
}

struct Segment {
  int NEL, I, J, NELPI, NELPJ;
};

void expect_segments(const TrussTable& t, const std::vector<Segment>& expected) {
  ASSERT_EQ(t.rows.size(), expected.size());
  for (std::size_t s = 0; s < expected.size(); ++s) {
    const TrussRow& r = t.rows[s];
    const Segment& e = expected[s];
    EXPECT_EQ(r.NEL, e.NEL) << "segment " << s;
    EXPECT_EQ(r.I, e.I) << "segment " << s;
    EXPECT_EQ(r.J, e.J) << "segment " << s;
    EXPECT_EQ(r.NELPI, e.NELPI) << "segment " << s;
    EXPECT_EQ(r.NELPJ, e.NELPJ) << "segment " << s;
    EXPECT_EQ(r.MATT, 4);
    if (s > 0) {
      EXPECT_EQ(r.parent, t.rows[0].NEL);
    }
  }
}

void expect_node(const HostMesh& m, int n, float x, float y) {
  EXPECT_NEAR(m.XC[static_cast<std::size_t>(n)], x, exact) << "node " << n;
  EXPECT_NEAR(m.YC[static_cast<std::size_t>(n)], y, exact) << "node " << n;
}

TEST(EdgeHelpers, WorkedByHand) {
  kolv::EdgeLine line;
  Point normal;
  // Edge from (0, 0) to (3, 4): normal (-4, 3)/5 through the origin.
  kolv::SETUPPLANE({0.0F, 3.0F}, {0.0F, 4.0F}, line, normal);
  EXPECT_NEAR(normal.x, -0.8F, exact);
  EXPECT_NEAR(normal.y, 0.6F, exact);
  EXPECT_NEAR(line.c, 0.0F, exact);
  EXPECT_NEAR(kolv::POINTTEST({0.0F, 5.0F}, line), 3.0F, exact);
  EXPECT_FLOAT_EQ(kolv::LENG2D({1.0F, 1.0F}, {4.0F, 5.0F}), 5.0F);
  // The line x = 1 (edge from (1, 1) down to (1, 0)) cuts (0, 0.5)-(2, 1.5) at (1, 1).
  kolv::SETUPPLANE({1.0F, 1.0F}, {1.0F, 0.0F}, line, normal);
  const Point X = kolv::COMPUTEINTERSECTION({0.0F, 0.5F}, {2.0F, 1.5F}, line);
  EXPECT_NEAR(X.x, 1.0F, exact);
  EXPECT_NEAR(X.y, 1.0F, exact);
  // A zero-length edge has no normal, and a point on an edge line counts as inside.
  Point zero{0.0F, 0.0F};
  kolv::VECTORUNIT(zero, 1.0F);
  EXPECT_EQ(zero.x, 0.0F);
  int flag = 0;
  kolv::FACECHECK(1.0F, 0.5F, flag, {1.0F, 1.0F}, {1.0F, 0.0F});
  EXPECT_EQ(flag, 1);
  flag = 0;
  kolv::FACECHECK(1.5F, 0.5F, flag, {1.0F, 1.0F}, {1.0F, 0.0F});
  EXPECT_EQ(flag, 0);
}

TEST(HostSearch, EdgesNodesOrientationAndExcludedMaterials) {
  // Five columns, three rows: element 12 lies on element 7, elements 7, 8, 12 and 13 meet at (2, 2).
  const TestMesh m = TestMesh::grid(5, 3);
  EXPECT_EQ(m.hosts(1.5F, 2.0F), (std::vector<int>{7, 12}));
  EXPECT_EQ(m.hosts(2.0F, 2.0F), (std::vector<int>{7, 8, 12, 13}));
  EXPECT_EQ(m.hosts(1.5F, 1.5F), (std::vector<int>{7}));
  EXPECT_TRUE(m.hosts(5.5F, 1.5F).empty());
  EXPECT_EQ(m.hosts(1.5F, 1.5F, ExcludedHosts{0, 1, 0}), std::vector<int>{});

  // Corners numbered clockwise: the element holds no point of its interior.
  TestMesh clockwise;
  clockwise.node(1, 0.0F, 0.0F);
  clockwise.node(2, 0.0F, 1.0F);
  clockwise.node(3, 1.0F, 1.0F);
  clockwise.node(4, 1.0F, 0.0F);
  clockwise.element(1, {1, 2, 3, 4});
  EXPECT_TRUE(clockwise.hosts(0.5F, 0.5F).empty());

  // A triangle: three corners and 0 in the fourth position.
  TestMesh triangle;
  triangle.node(1, 0.0F, 0.0F);
  triangle.node(2, 2.0F, 0.0F);
  triangle.node(3, 0.0F, 2.0F);
  triangle.element(1, {1, 2, 3, 0});
  EXPECT_EQ(triangle.hosts(0.5F, 0.5F), std::vector<int>{1});
  EXPECT_TRUE(triangle.hosts(1.5F, 1.5F).empty());

  // The end-node host: one element holding the node, which is not one of its nodes.
  EXPECT_EQ(kolv::end_node_host(m.mesh, {}, 1), 0);  // a corner of element 1
  TestMesh with_truss_node = TestMesh::grid(5, 3);
  EXPECT_EQ(kolv::end_node_host(with_truss_node.mesh, {}, with_truss_node.truss_node(1.5F, 1.5F)), 7);
  EXPECT_EQ(kolv::end_node_host(with_truss_node.mesh, {}, with_truss_node.truss_node(1.5F, 2.0F)), 0);
}

TEST(CuttingAtEdges, AcrossTheCommonEdgeOfTwoElements) {
  TestMesh m = TestMesh::grid(2, 1);
  const int I = m.truss_node(0.5F, 0.5F);
  const int J = m.truss_node(1.5F, 0.5F, {0, 1, 1, 1, 1});
  TrussTable t = one_truss(I, J, 3);
  // The edge is found from both elements; the two points are one node.
  CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 0, 0);
  ASSERT_EQ(m.mesh.generated_nodes, 1);
  const int node = m.mesh.NUMNP + 1;
  expect_node(m.mesh, node, 1.0F, 0.5F);
  EXPECT_EQ(m.mesh.codes[static_cast<std::size_t>(node)], (Codes{0, 0, 1, 1, 1}));
  expect_segments(t, {{3, I, node, 1, 1}, {4, node, J, 2, 2}});
}

TEST(CuttingAtEdges, EndOutsideTheMeshAndExcludedElements) {
  // Five elements stacked upward: end I above the mesh, end J in element 5 at its top.
  TestMesh column = TestMesh::grid(1, 5);
  int I = column.truss_node(0.5F, 5.5F);
  int J = column.truss_node(0.5F, 4.5F);
  TrussTable t = one_truss(I, J);
  CROSS_ELEMENT(column.mesh, t, {}, I, J, 1, 1, 0);
  int node = column.mesh.NUMNP + 1;
  expect_node(column.mesh, node, 0.5F, 5.0F);
  expect_segments(t, {{1, I, node, 0, 5}, {2, node, J, 5, 5}});

  // End J outside: the last segment keeps the host of the crossing nearest to it.
  t = one_truss(J, I);
  CROSS_ELEMENT(column.mesh, t, {}, J, I, 1, -1, 0);
  node = column.mesh.NUMNP + 2;
  expect_segments(t, {{1, J, node, 5, 5}, {2, node, I, 5, 0}});

  // The middle element of three is of an excluded material: it still cuts the truss, but its
  // segment has no host.
  TestMesh row = TestMesh::grid(3, 1);
  row.mesh.elements[2][8] = 7;
  I = row.truss_node(0.5F, 0.5F);
  J = row.truss_node(2.5F, 0.5F);
  t = one_truss(I, J);
  CROSS_ELEMENT(row.mesh, t, ExcludedHosts{0, 7, 0}, I, J, 1, 0, 0);
  node = row.mesh.NUMNP + 1;
  expect_node(row.mesh, node, 1.0F, 0.5F);
  expect_node(row.mesh, node + 1, 2.0F, 0.5F);
  expect_segments(t, {{1, I, node, 1, 1}, {2, node, node + 1, 0, 0}, {3, node + 1, J, 3, 3}});
}

TEST(CuttingAtEdges, AnEdgeTakesItsSecondCornerButNotItsFirst) {
  // The left edge of a unit square runs (clockwise) from (0, 0) up to (0, 1). A truss along the
  // bottom line crosses it only at its first corner: no node; one along the top line crosses it at
  // its second corner: one node there.
  const auto cut = [](float y) {
    TestMesh m = TestMesh::grid(1, 1);
    const int I = m.truss_node(-1.0F, y);
    const int J = m.truss_node(0.5F, y);
    TrussTable t = one_truss(I, J);
    CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 1, 0);
    return std::pair<int, HostMesh>(m.mesh.generated_nodes, m.mesh);
  };
  EXPECT_EQ(cut(0.0F).first, 0);
  const auto [count, mesh] = cut(1.0F);
  ASSERT_EQ(count, 1);
  expect_node(mesh, mesh.NUMNP + 1, 0.0F, 1.0F);
}

TEST(CuttingAtEdges, ACrossingOnAnEndCreatesNoNode) {
  TestMesh m = TestMesh::grid(2, 1);
  const int I = m.truss_node(1.0F, 0.5F);  // on the common edge
  const int J = m.truss_node(1.5F, 0.5F);
  TrussTable t = one_truss(I, J);
  CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 0, 0);
  EXPECT_EQ(m.mesh.generated_nodes, 0);
  expect_segments(t, {{1, I, J, 0, 0}});
  // From the other side the crossing lies on end J.
  t = one_truss(J, I);
  CROSS_ELEMENT(m.mesh, t, {}, J, I, 1, 0, 0);
  EXPECT_EQ(m.mesh.generated_nodes, 0);
}

TEST(CuttingIntoParts, EqualPartsWithTheirOwnHosts) {
  TestMesh m = TestMesh::grid(4, 1);
  const int I = m.truss_node(0.5F, 0.5F);
  const int J = m.truss_node(3.5F, 0.5F);
  TrussTable t = one_truss(I, J);
  CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 0, 1);  // one part: nothing to cut
  expect_segments(t, {{1, I, J, 0, 0}});

  CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 0, 4);
  const int n = m.mesh.NUMNP + 1;
  expect_node(m.mesh, n, 1.25F, 0.5F);
  expect_node(m.mesh, n + 1, 2.0F, 0.5F);  // on an edge: the lower element number
  expect_node(m.mesh, n + 2, 2.75F, 0.5F);
  expect_segments(t, {{1, I, n, 1, 2}, {2, n, n + 1, 2, 2}, {3, n + 1, n + 2, 2, 3}, {4, n + 2, J, 3, 4}});

  // An end at a corner node of its host element gets host 0 there.
  TestMesh corner = TestMesh::grid(4, 1);
  const int K = corner.truss_node(3.5F, 0.5F);
  t = one_truss(1, K);
  CROSS_ELEMENT(corner.mesh, t, {}, 1, K, 1, 0, 2);
  expect_segments(t, {{1, 1, corner.mesh.NUMNP + 1, 0, 2}, {2, corner.mesh.NUMNP + 1, K, 2, 4}});
}

TEST(CuttingAtEdges, NumbersOfNewNodesAndRows) {
  // NUMNP 120 by the count record, three spring nodes before: a truss cut twice makes 124 and 125;
  // after the last truss card 300 the generated rows are 301 and 302.
  TestMesh m = TestMesh::grid(3, 1);
  const int I = m.truss_node(0.5F, 0.5F, {0, 0, 1, 1, 1});
  const int J = m.truss_node(2.5F, 0.5F, {0, 1, 1, 1, 1});
  m.mesh.NUMNP = 120;
  for (int s = 0; s < 3; ++s) m.mesh.add_node({9.0F, 9.0F}, {1, 1, 1, 1, 1});
  TrussTable t;
  t.NTRUSS = 3;
  t.rows = {TrussRow{298, 1, 2, 4, 1, 0, 0, 0}, TrussRow{299, I, J, 4, 1, 0, 0, 0}, TrussRow{300, 3, 4, 4, 1, 0, 0, 0}};
  CROSS_ELEMENT(m.mesh, t, {}, I, J, 2, 0, 0);
  ASSERT_EQ(t.rows.size(), 5U);
  EXPECT_EQ(t.rows[1].J, 124);
  EXPECT_EQ(t.rows[3].NEL, 301);
  EXPECT_EQ(t.rows[3].I, 124);
  EXPECT_EQ(t.rows[3].J, 125);
  EXPECT_EQ(t.rows[4].NEL, 302);
  EXPECT_EQ(t.rows[4].J, J);
  EXPECT_EQ(t.rows[4].parent, 299);
  EXPECT_EQ(m.mesh.codes[124], (Codes{0, 0, 1, 1, 1}));
}

TEST(CuttingAtEdges, LimitsOfTheTables) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"eleven elements hold a point",
       [] {
         TestMesh m = TestMesh::grid(1, 1);
         for (int e = 2; e <= 11; ++e) m.element(e, {1, 2, 4, 3});
         m.hosts(0.5F, 0.5F);
       }},
      {"101 parts",
       [] {
         TestMesh m = TestMesh::grid(2, 1);
         TrussTable t = one_truss(1, 3);
         CROSS_ELEMENT(m.mesh, t, {}, 1, 3, 1, 0, 101);
       }},
      {"a node above 99990",
       [] {
         TestMesh m = TestMesh::grid(2, 1);
         const int I = m.truss_node(0.5F, 0.5F);
         const int J = m.truss_node(1.5F, 0.5F);
         m.mesh.NUMNP = 99990;
         TrussTable t = one_truss(I, J);
         CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 0, 0);
       }},
      {"a generated node on a node of the mesh",
       [] {
         TestMesh m = TestMesh::grid(2, 1);
         const int I = m.truss_node(0.5F, 0.5F);
         const int J = m.truss_node(1.5F, 0.5F);
         m.mesh.NUMNP = I - 1;  // the count record counts fewer nodes than the cards give
         TrussTable t = one_truss(I, J);
         CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 0, 0);
       }},
      {"an end node 0",
       [] {
         TestMesh m = TestMesh::grid(2, 1);
         TrussTable t = one_truss(0, 3);
         CROSS_ELEMENT(m.mesh, t, {}, 0, 3, 1, 0, 0);
       }},
      {"more than 100000 truss rows",
       [] {
         TestMesh m = TestMesh::grid(3, 1);
         const int I = m.truss_node(0.5F, 0.5F);
         const int J = m.truss_node(2.5F, 0.5F);
         TrussTable t = one_truss(I, J);
         t.generated = kolv::truss_row_capacity - 2;
         CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 0, 0);
       }},
      {"102 crossings",
       [] {
         // A strip of 52 elements: 51 inner edges, each found from both sides.
         TestMesh m = TestMesh::grid(52, 1);
         const int I = m.truss_node(0.5F, 0.5F);
         const int J = m.truss_node(51.5F, 0.5F);
         TrussTable t = one_truss(I, J);
         CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 0, 0);
       }},
      {"101 kept crossings",
       [] {
         // 51 separate squares, each crossed on its way in and out, the last holding end J: 101
         // crossings at different places.
         TestMesh m;
         for (int e = 1; e <= 51; ++e) {
           const int a = 4 * e - 3;
           const auto x = static_cast<float>(2 * e);
           m.node(a, x, 0.0F);
           m.node(a + 1, x + 1.0F, 0.0F);
           m.node(a + 2, x + 1.0F, 1.0F);
           m.node(a + 3, x, 1.0F);
           m.element(e, {a, a + 1, a + 2, a + 3});
         }
         const int I = m.truss_node(0.5F, 0.5F);
         const int J = m.truss_node(102.5F, 0.5F);
         TrussTable t = one_truss(I, J);
         CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 1, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.run(), GenerationLimit);
  }
  // Just within: 51 parts of a strip give 50 nodes.
  TestMesh m = TestMesh::grid(51, 1);
  const int I = m.truss_node(0.5F, 0.5F);
  const int J = m.truss_node(50.5F, 0.5F);
  TrussTable t = one_truss(I, J);
  CROSS_ELEMENT(m.mesh, t, {}, I, J, 1, 0, 0);
  EXPECT_EQ(m.mesh.generated_nodes, 50);
}

}  // namespace
