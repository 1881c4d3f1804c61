// The neighbour lists and the numbering search on small graphs worked by hand, and on generated
// meshes against a direct transcription of the step-by-step procedure (neighbour records of 200
// places rewritten slot by slot, every trial clearing its whole queue and marks).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "preprocessor/node_renumbering.hpp"

namespace {

using kolv::ElementNodes;
using kolv::NeighbourLists;
using kolv::NodeNumbering;

constexpr std::uint8_t unused = 255;

// Elements as lists of node slots (0: empty); every element takes part with all its slots.
struct Graph {
  int NTOT = 0;
  std::vector<std::vector<std::int32_t>> elements;
  std::vector<std::uint8_t> flags;  // entry 0 not used; 255 excluded
};

ElementNodes element_nodes(const Graph& g, int MAXN) {
  ElementNodes nodes(MAXN, static_cast<std::int64_t>(g.elements.size()));
  for (std::size_t e = 0; e < g.elements.size(); ++e) {
    std::copy(g.elements[e].begin(), g.elements[e].end(), nodes.of(static_cast<std::int64_t>(e) + 1).begin());
  }
  return nodes;
}

std::vector<std::uint8_t> slot_counts(const Graph& g) {
  std::vector<std::uint8_t> counts;
  for (const auto& e : g.elements) counts.push_back(static_cast<std::uint8_t>(e.size()));
  return counts;
}

NeighbourLists lists_of(const Graph& g, int MAXN = 8) {
  return kolv::build_neighbour_lists(element_nodes(g, MAXN), slot_counts(g), g.NTOT);
}

// What SETUP does to the flags: a node without neighbours is excluded. Returns NODFREE.
std::int64_t exclude_isolated(Graph& g, const NeighbourLists& lists) {
  std::int64_t free_nodes = 0;
  for (int n = 1; n <= g.NTOT; ++n) {
    if (lists.DEG(n) == 0) g.flags[static_cast<std::size_t>(n)] = unused;
    if (g.flags[static_cast<std::size_t>(n)] != unused) ++free_nodes;
  }
  return free_nodes;
}

NodeNumbering numbering_of(Graph& g) {
  const NeighbourLists lists = lists_of(g);
  const std::int64_t NODFREE = exclude_isolated(g, lists);
  return kolv::search_node_numbering(lists, g.flags, lists.MAXDIFF, NODFREE);
}

Graph chain_of_two_node_elements(int NTOT, const std::vector<std::int32_t>& chain) {
  Graph g;
  g.NTOT = NTOT;
  g.flags.assign(static_cast<std::size_t>(NTOT) + 1, 1);
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) g.elements.push_back({chain[i], chain[i + 1]});
  return g;
}

// ---------------------------------------------------------------------------------------------
// The direct transcription, kept here only to check the fast search against it.

struct DirectSetup {
  std::vector<std::array<std::int32_t, 200>> records;  // record n: the neighbours of node n
  std::vector<std::int32_t> DEG;
  std::int32_t MAXDIFF = 0;
};

DirectSetup direct_setup(const Graph& g) {
  DirectSetup s;
  s.records.assign(static_cast<std::size_t>(g.NTOT) + 1, {});
  s.DEG.assign(static_cast<std::size_t>(g.NTOT) + 1, 0);
  for (const auto& slots : g.elements) {
    const std::size_t K = slots.size();
    for (std::size_t j = 0; j < K; ++j) {
      const std::int32_t P = slots[j];
      if (P == 0) continue;
      std::array<std::int32_t, 200> buffer = s.records[static_cast<std::size_t>(P)];
      std::int32_t& deg = s.DEG[static_cast<std::size_t>(P)];
      for (std::size_t k = 0; k < K; ++k) {
        const std::int32_t Q = slots[k];
        if (k == j || Q == 0) continue;
        if (std::find(buffer.begin(), buffer.begin() + deg, Q) != buffer.begin() + deg) continue;
        buffer[static_cast<std::size_t>(deg++)] = Q;
        s.MAXDIFF = std::max(s.MAXDIFF, std::abs(P - Q));
      }
      s.records[static_cast<std::size_t>(P)] = buffer;
    }
  }
  return s;
}

NodeNumbering direct_optnum(const DirectSetup& s, const std::vector<std::uint8_t>& flags, std::int64_t NODFREE,
                            int NTOT) {
  NodeNumbering r;
  r.NEW.assign(static_cast<std::size_t>(NTOT) + 1, 0);
  std::int64_t BEST = s.MAXDIFF;
  std::vector<std::int64_t> QUEUE, MARK;
  for (int j = 1; j <= NTOT; ++j) {
    if (flags[static_cast<std::size_t>(j)] == unused) continue;
    QUEUE.assign(static_cast<std::size_t>(NTOT) + 2, 0);
    MARK.assign(static_cast<std::size_t>(NTOT) + 1, 0);
    QUEUE[1] = j;
    MARK[static_cast<std::size_t>(j)] = 1;
    std::int64_t COUNT = 1;
    std::int64_t CUR = 0;
    bool done = false;
    for (std::int64_t l = 1; !done; ++l) {
      const std::int64_t node = QUEUE[static_cast<std::size_t>(l)];
      if (node == 0) break;
      for (int i = 0; i < s.DEG[static_cast<std::size_t>(node)]; ++i) {
        const std::int32_t nb = s.records[static_cast<std::size_t>(node)][static_cast<std::size_t>(i)];
        if (flags[static_cast<std::size_t>(nb)] == unused || MARK[static_cast<std::size_t>(nb)] != 0) continue;
        ++COUNT;
        MARK[static_cast<std::size_t>(nb)] = COUNT;
        QUEUE[static_cast<std::size_t>(COUNT)] = nb;
        const std::int64_t DIFF = std::abs(l - COUNT);
        if (DIFF >= BEST) {
          done = true;
          break;
        }
        CUR = std::max(CUR, DIFF);
        if (COUNT == NODFREE) {
          r.renumbered = true;
          BEST = CUR;
          for (int n = 1; n <= NTOT; ++n)
            r.NEW[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(MARK[static_cast<std::size_t>(n)]);
          done = true;
          break;
        }
      }
    }
  }
  std::int64_t next = NODFREE;
  for (int n = 1; n <= NTOT; ++n) {
    if (r.NEW[static_cast<std::size_t>(n)] == 0) r.NEW[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(++next);
  }
  r.best = static_cast<std::int32_t>(BEST);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Generated meshes: structured patches of quadrilaterals and triangles, the node numbers row by
// row or scrambled, some nodes with all codes fixed, some two-node elements between random nodes,
// now and then an element that lists a node twice.
struct MeshShape {
  int most_patches;
  int least_cells;  // cells along each side of a patch
  int most_cells;
};

Graph generated_mesh(std::mt19937& random, const MeshShape& shape) {
  const auto uniform = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Graph g;
  std::vector<std::vector<std::int32_t>> elements;
  const int patches = uniform(1, shape.most_patches);
  for (int patch = 0; patch < patches; ++patch) {
    const int nx = uniform(shape.least_cells, shape.most_cells);
    const int ny = uniform(shape.least_cells, shape.most_cells);
    const int base = g.NTOT;
    const auto node = [base, nx](int i, int j) { return base + j * (nx + 1) + i + 1; };
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        const std::int32_t a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
        if (uniform(0, 2) == 0) {
          elements.push_back({a, b, c, 0, 0, 0, 0, 0});
          elements.push_back({a, c, d, 0, 0, 0, 0, 0});
        } else {
          elements.push_back({a, b, c, d, 0, 0, 0, 0});
        }
      }
    }
    g.NTOT += (nx + 1) * (ny + 1);
  }
  for (int extra = uniform(0, 3); extra > 0; --extra) elements.push_back({uniform(1, g.NTOT), uniform(1, g.NTOT)});
  if (uniform(0, 4) == 0) elements.push_back({uniform(1, g.NTOT), uniform(1, g.NTOT), 0, 0, 0, 0, 0, 0});
  g.NTOT += uniform(0, 2);  // nodes that no element uses

  std::vector<std::int32_t> scrambled(static_cast<std::size_t>(g.NTOT) + 1);
  std::iota(scrambled.begin(), scrambled.end(), 0);
  if (uniform(0, 3) != 0) std::shuffle(scrambled.begin() + 1, scrambled.end(), random);
  for (auto& e : elements) {
    for (auto& n : e) n = scrambled[static_cast<std::size_t>(n)];
  }
  g.elements = std::move(elements);
  g.flags.assign(static_cast<std::size_t>(g.NTOT) + 1, 1);
  for (int n = 1; n <= g.NTOT; ++n) {
    if (uniform(0, 29) == 0) g.flags[static_cast<std::size_t>(n)] = unused;
  }
  return g;
}

// ---------------------------------------------------------------------------------------------

TEST(NeighbourLists, KeepTheOrderInWhichTheElementLoopMeetsTheNeighbours) {
  Graph g;
  g.NTOT = 6;
  // A quadrilateral, then a triangle on its edge 3-2 that lists node 5 twice.
  g.elements = {{1, 2, 3, 4, 0, 0, 0, 0}, {3, 2, 5, 5}};
  const NeighbourLists lists = lists_of(g);
  const std::vector<std::vector<std::int32_t>> expected = {{2, 3, 4}, {1, 3, 4, 5}, {1, 2, 4, 5},
                                                           {1, 2, 3}, {3, 2, 5},    {}};
  for (int n = 1; n <= 6; ++n) {
    const auto of = lists.of(n);
    EXPECT_EQ(std::vector<std::int32_t>(of.begin(), of.end()), expected[static_cast<std::size_t>(n - 1)]) << n;
  }
  EXPECT_EQ(lists.MAXDIFF, 3);
  EXPECT_EQ(lists.NSUR, 4);
  EXPECT_EQ(lists.crowded_node, 0);
}

TEST(NeighbourLists, NameTheFirstNodeWithMoreThan200Neighbours) {
  // A fan of triangles around node 3 and, with one neighbour fewer, around node 1.
  Graph g;
  g.NTOT = 400;
  for (int k = 4; k < 203; ++k) g.elements.push_back({1, k, k + 1});
  for (int k = 4; k < 205; ++k) g.elements.push_back({3, k, k + 1});
  const NeighbourLists lists = lists_of(g);
  EXPECT_EQ(lists.DEG(1), 200);
  EXPECT_EQ(lists.DEG(3), 202);
  EXPECT_EQ(lists.crowded_node, 3);
}

struct SearchCase {
  const char* name;
  Graph graph;
  bool renumbered;
  int before;  // largest difference plus one, as the console shows it
  int after;
  std::vector<std::int32_t> NEW;  // old node 1, 2, ... (checked when given)
};

TEST(NodeNumberingSearch, SmallModelsWorkedByHand) {
  Graph separate = chain_of_two_node_elements(6, {1, 2, 3});
  separate.elements.push_back({4, 6});
  separate.elements.push_back({6, 5});
  // Two chains 1-4-2 and 3-5-6 joined only through node 4, whose codes are all fixed.
  Graph joined_through_fixed = chain_of_two_node_elements(6, {1, 4, 2});
  joined_through_fixed.elements.push_back({3, 4});
  joined_through_fixed.elements.push_back({3, 5});
  joined_through_fixed.elements.push_back({5, 6});
  joined_through_fixed.flags[4] = unused;
  // Chain 1-3-5 and 1-6-2 with node 4 on no element and node 6 fixed: node 2 is in use but no
  // trial reaches it.
  Graph fixed_and_unused = chain_of_two_node_elements(6, {1, 3, 5});
  fixed_and_unused.elements.push_back({1, 6});
  fixed_and_unused.elements.push_back({6, 2});
  fixed_and_unused.flags[6] = unused;
  // 6 - 1 - 5 - 2 - 4 with node 3 fixed on the chain 5-3: the excluded nodes 3 and 6 go last.
  Graph excluded_last = chain_of_two_node_elements(6, {6, 1, 5, 2, 4});
  excluded_last.elements.push_back({5, 3});
  excluded_last.flags[3] = unused;
  excluded_last.flags[6] = unused;

  const std::vector<SearchCase> cases = {
      {"chain 1-3-5-2-4-6", chain_of_two_node_elements(6, {1, 3, 5, 2, 4, 6}), true, 4, 2, {1, 4, 2, 5, 3, 6}},
      {"chain numbered along itself", chain_of_two_node_elements(5, {1, 2, 3, 4, 5}), false, 2, 2, {}},
      {"two separate meshes", separate, false, 3, 3, {}},
      {"two parts joined through a fixed node", joined_through_fixed, false, 4, 4, {}},
      {"fixed and unused nodes", fixed_and_unused, false, 6, 6, {}},
      {"excluded nodes numbered last", excluded_last, true, 6, 2, {1, 3, 5, 4, 2, 6}},
  };
  for (SearchCase c : cases) {
    SCOPED_TRACE(c.name);
    const NodeNumbering r = numbering_of(c.graph);
    EXPECT_EQ(r.renumbered, c.renumbered);
    EXPECT_EQ(lists_of(c.graph).MAXDIFF + 1, c.before);
    EXPECT_EQ(r.best + 1, c.after);
    if (!c.NEW.empty()) {
      EXPECT_EQ(std::vector<std::int32_t>(r.NEW.begin() + 1, r.NEW.end()), c.NEW);
    }
  }
}

struct GeneratedCase {
  const char* name;
  MeshShape shape;
  int meshes;
  int least_renumbered;  // the generator must give both outcomes for the comparison to mean much
  int most_renumbered;
};

TEST(NodeNumberingSearch, OnGeneratedMeshesMatchesTheDirectProcedureAndReportsTheTrueLargestDifference) {
  const std::vector<GeneratedCase> cases = {
      {"small meshes of one to three parts", {3, 1, 6}, 300, 60, 290},
      {"meshes of some hundred nodes, screened in several clusters", {1, 8, 22}, 40, 10, 40},
  };
  std::mt19937 random(20240611);
  for (const GeneratedCase& c : cases) {
    SCOPED_TRACE(c.name);
    int renumbered = 0;
    for (int trial = 0; trial < c.meshes; ++trial) {
      SCOPED_TRACE("mesh " + std::to_string(trial));
      Graph g = generated_mesh(random, c.shape);
      const NeighbourLists lists = lists_of(g);
      const DirectSetup direct = direct_setup(g);

      ASSERT_EQ(lists.MAXDIFF, direct.MAXDIFF);
      for (int n = 1; n <= g.NTOT; ++n) {
        const auto of = lists.of(n);
        const auto& record = direct.records[static_cast<std::size_t>(n)];
        ASSERT_EQ(std::vector<std::int32_t>(of.begin(), of.end()),
                  std::vector<std::int32_t>(record.begin(), record.begin() + direct.DEG[static_cast<std::size_t>(n)]))
            << "node " << n;
      }

      const std::int64_t NODFREE = exclude_isolated(g, lists);
      const NodeNumbering slow = direct_optnum(direct, g.flags, NODFREE, g.NTOT);
      NodeNumbering fast;
      for (const int threads : {1, 2, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        fast = kolv::search_node_numbering(lists, g.flags, lists.MAXDIFF, NODFREE, threads);
        ASSERT_EQ(fast.renumbered, slow.renumbered);
        ASSERT_EQ(fast.best, slow.best);
        if (fast.renumbered) {
          ASSERT_EQ(fast.NEW, slow.NEW);
        }
      }
      if (!fast.renumbered) continue;
      ++renumbered;

      // A permutation of 1 to NTOT, the nodes in use first.
      std::vector<std::int32_t> sorted(fast.NEW.begin() + 1, fast.NEW.end());
      std::sort(sorted.begin(), sorted.end());
      std::vector<std::int32_t> all(static_cast<std::size_t>(g.NTOT));
      std::iota(all.begin(), all.end(), 1);
      ASSERT_EQ(sorted, all);
      // The reported difference is the largest difference of the new numbers of two nodes in use on
      // one element, and it beats the input numbering.
      std::int32_t largest = 0;
      for (const auto& slots : g.elements) {
        for (const std::int32_t a : slots) {
          for (const std::int32_t b : slots) {
            if (a == 0 || b == 0 || g.flags[static_cast<std::size_t>(a)] == unused ||
                g.flags[static_cast<std::size_t>(b)] == unused) {
              continue;
            }
            ASSERT_LE(fast.NEW[static_cast<std::size_t>(a)], NODFREE);
            largest = std::max(largest,
                               std::abs(fast.NEW[static_cast<std::size_t>(a)] - fast.NEW[static_cast<std::size_t>(b)]));
          }
        }
      }
      ASSERT_EQ(fast.best, largest);
      ASSERT_LT(fast.best, lists.MAXDIFF);
    }
    EXPECT_GE(renumbered, c.least_renumbered);
    EXPECT_LE(renumbered, c.most_renumbered);
  }
}

// A structured grid of nx x ny cells, each a four-node quadrilateral or two triangles, the node
// numbers scrambled: large enough for many clusters of starts, so that threads share them.
Graph scrambled_grid(std::mt19937& random, int nx, int ny, bool triangles) {
  Graph g;
  g.NTOT = (nx + 1) * (ny + 1);
  std::vector<std::int32_t> number(static_cast<std::size_t>(g.NTOT) + 1);
  std::iota(number.begin(), number.end(), 0);
  std::shuffle(number.begin() + 1, number.end(), random);
  const auto node = [&](int i, int j) { return number[static_cast<std::size_t>(j * (nx + 1) + i + 1)]; };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const std::int32_t a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      if (triangles) {
        g.elements.push_back({a, b, c});
        g.elements.push_back({a, c, d});
      } else {
        g.elements.push_back({a, b, c, d});
      }
    }
  }
  g.flags.assign(static_cast<std::size_t>(g.NTOT) + 1, 1);
  return g;
}

TEST(NodeNumberingSearch, OnScrambledGridsEveryThreadCountKeepsTheNumberingOfTheDirectProcedure) {
  struct GridCase {
    const char* name;
    int nx, ny;
    bool triangles;
  };
  // Grids large enough that whole regions of starts are ruled out by the disjoint paths of one
  // start's levels, besides the starts that the screen and the trials rule out one by one.
  const std::vector<GridCase> cases = {
      {"quadrilaterals 40 x 40", 40, 40, false},
      {"triangles 60 x 25", 60, 25, true},
      {"quadrilaterals 90 x 12", 90, 12, false},
      {"quadrilaterals 60 x 60", 60, 60, false},
      {"triangles 50 x 56", 50, 56, true},
  };
  std::mt19937 random(20261217);
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g = scrambled_grid(random, c.nx, c.ny, c.triangles);
    const NeighbourLists lists = lists_of(g);
    const std::int64_t NODFREE = exclude_isolated(g, lists);
    const NodeNumbering slow = direct_optnum(direct_setup(g), g.flags, NODFREE, g.NTOT);
    ASSERT_TRUE(slow.renumbered);
    const NodeNumbering single = kolv::search_node_numbering(lists, g.flags, lists.MAXDIFF, NODFREE, 1);
    EXPECT_EQ(single.best, slow.best);
    EXPECT_EQ(single.NEW, slow.NEW);
    EXPECT_GT(single.ruled_out_by_region, 0);
    for (const int threads : {2, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      for (int repeat = 0; repeat < 3; ++repeat) {
        const NodeNumbering shared = kolv::search_node_numbering(lists, g.flags, lists.MAXDIFF, NODFREE, threads);
        EXPECT_TRUE(shared.renumbered);
        EXPECT_EQ(shared.best, single.best);
        EXPECT_EQ(shared.NEW, single.NEW);
      }
    }
  }
}

}  // namespace

namespace {

// The widest breadth-first level from `start` over the nodes in use.
std::int64_t widest_level(const NeighbourLists& lists, const std::vector<std::uint8_t>& flags, std::int32_t start) {
  std::vector<int> level(flags.size(), -1);
  std::vector<std::int32_t> queue = {start};
  level[static_cast<std::size_t>(start)] = 0;
  std::vector<std::int64_t> width = {1};
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::int32_t v = queue[head];
    for (const std::int32_t u : lists.of(v)) {
      if (u == v || flags[static_cast<std::size_t>(u)] == unused || level[static_cast<std::size_t>(u)] >= 0) continue;
      const int k = level[static_cast<std::size_t>(v)] + 1;
      level[static_cast<std::size_t>(u)] = k;
      if (static_cast<std::size_t>(k) == width.size()) width.push_back(0);
      ++width[static_cast<std::size_t>(k)];
      queue.push_back(u);
    }
  }
  return *std::max_element(width.begin(), width.end());
}

TEST(NodeNumberingSearch, EveryStartARegionScreenRulesOutHasALevelOfAtLeastTheBound) {
  std::mt19937 random(20261218);
  std::vector<Graph> meshes = {scrambled_grid(random, 50, 50, false), scrambled_grid(random, 70, 20, true),
                               scrambled_grid(random, 30, 90, false)};
  for (int m = 0; m < 6; ++m) meshes.push_back(generated_mesh(random, {1, 20, 45}));
  int regions = 0;
  int wide_regions = 0;
  for (std::size_t m = 0; m < meshes.size(); ++m) {
    SCOPED_TRACE("mesh " + std::to_string(m));
    Graph& g = meshes[m];
    const NeighbourLists lists = lists_of(g);
    exclude_isolated(g, lists);
    std::vector<std::int32_t> in_use;
    for (int n = 1; n <= g.NTOT; ++n) {
      if (g.flags[static_cast<std::size_t>(n)] != unused) in_use.push_back(n);
    }
    for (int probe = 0; probe < 8; ++probe) {
      const std::int32_t p = in_use[std::uniform_int_distribution<std::size_t>(0, in_use.size() - 1)(random)];
      const std::int64_t own = widest_level(lists, g.flags, p);
      // Bounds from the start's own widest level, where its region is largest, down to below it.
      for (const std::int64_t T : {own, own - 2, (own * 3) / 4, own / 2}) {
        if (T < 2) continue;
        const std::vector<std::int32_t> ruled = kolv::region_ruled_out(lists, g.flags, p, T);
        if (!ruled.empty()) ++regions;
        if (ruled.size() > 20) ++wide_regions;
        for (const std::int32_t q : ruled) {
          ASSERT_GE(widest_level(lists, g.flags, q), T) << "start " << p << ", bound " << T << ", ruled out " << q;
        }
      }
    }
  }
  EXPECT_GT(regions, 40);
  EXPECT_GT(wide_regions, 10);
}

}  // namespace
