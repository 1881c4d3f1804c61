// The search of the numbering step: a breadth-first numbering tried from every node in use.
//
// A trial from start j numbers the nodes breadth-first and is given up at the first difference
// that is not below the best so far. The breadth-first order from j does not depend on the best, so
// the trial from j is complete exactly when the largest difference m(j) of the whole breadth-first
// numbering from j lies below the best at its turn. Taken in increasing j, the trials therefore
// keep the numbering of the first start with the smallest m(j), when that is below the input's
// largest difference. The search finds that start and its numbering, trying the starts in an order
// of its own:
//
// - A start j can take over when m(j) is below the best so far, or equal to it when j comes before
//   the start that holds the best (the input numbering comes before every start). Its trial is given
//   up at the first difference that reaches that limit.
// - The last node of a breadth-first level L + 1 is numbered from a node of level L, so m(j) is at
//   least the size of every level. Starts are screened 64 at a time, in compact clusters, by a
//   breadth-first search that carries one bit per start: a start with a level of at least the best
//   + 1 nodes cannot take over and needs no trial. Only the others get a trial.
// - A level of a start p that holds at least T nodes screens a whole region around p. Distances
//   from two starts p and q at most r apart differ by at most r, so a level j of q separates the
//   nodes within j - 1 - r of p from those beyond j + r of p: every path between them passes a
//   node at distance exactly j from q. Given P node-disjoint paths from level a of p to level
//   a + 2r + 2 of p, level a + 1 + r of every start q within r of p holds at least P nodes. The
//   paths are grown level by level from level a, each extended to a node of the next level that no
//   other path takes (a matching between consecutive levels); with P >= T = best + 1, no start
//   within r of p can take over, and none of them needs a screen of its own. On a grid of
//   four-node quadrilaterals one such region screen rules out hundreds of starts at the cost of
//   one breadth-first search.
// - When the nodes in use do not form one connected part, no trial can be complete.
// - The clusters are shared out among threads. Each start's screens and trial depend only on the
//   best at its turn, which can only fall, and a start with the smallest (m(j), j) passes every
//   screen and completes its trial against any best seen on the way; the best is taken over under
//   a lock only by a strictly smaller (m(j), j). So the numbering kept is the same whatever the
//   thread count and the order in which the threads meet the clusters.
//
// The search works on its own compact graph: the nodes in use get search indices in a
// breadth-first order of the mesh from a node at its edge, so that neighbours lie close together
// in memory however the input numbers are scattered, and each row keeps only the neighbours a
// trial can number (nodes not in use and a node's own entry are left out; the trial would skip
// them), in the order of the neighbour lists. The search indices decide only where the words of a
// node lie and which starts are screened together, never a trial's numbering. A trial's queue
// holds exactly the nodes it has numbered, so only their marks are cleared after it.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <exception>
#include <mutex>
#include <thread>

#include "kolv/thread_count.hpp"
#include "preprocessor/node_renumbering.hpp"

namespace kolv {

namespace {

constexpr std::uint8_t flag_unused = 255;
constexpr int lanes = 64;  // starts screened together, one bit each

struct SearchGraph {
  std::vector<std::int32_t> node_of;   // search index -> node number
  std::vector<std::int32_t> index_of;  // node number -> search index (-1: not in use)
  std::vector<std::int64_t> first;     // rows by search index
  std::vector<std::int32_t> neighbours;
  int parts = 0;  // connected parts of the nodes in use

  std::int32_t size() const { return static_cast<std::int32_t>(node_of.size()); }
  std::span<const std::int32_t> row(std::int32_t s) const {
    const auto begin = static_cast<std::size_t>(first[static_cast<std::size_t>(s)]);
    const auto end = static_cast<std::size_t>(first[static_cast<std::size_t>(s) + 1]);
    return std::span<const std::int32_t>(neighbours).subspan(begin, end - begin);
  }
};

bool in_use(std::span<const std::uint8_t> flags, std::int64_t n) {
  return flags[static_cast<std::size_t>(n)] != flag_unused;
}

// Appends the nodes in use that `root` reaches, in breadth-first order, to the search order.
void append_part(SearchGraph& g, const NeighbourLists& lists, std::span<const std::uint8_t> flags, std::int32_t root) {
  std::size_t head = g.node_of.size();
  g.index_of[static_cast<std::size_t>(root)] = static_cast<std::int32_t>(head);
  g.node_of.push_back(root);
  for (; head < g.node_of.size(); ++head) {
    for (const std::int32_t nb : lists.of(g.node_of[head])) {
      if (!in_use(flags, nb) || g.index_of[static_cast<std::size_t>(nb)] >= 0) continue;
      g.index_of[static_cast<std::size_t>(nb)] = static_cast<std::int32_t>(g.node_of.size());
      g.node_of.push_back(nb);
    }
  }
}

SearchGraph search_graph(const NeighbourLists& lists, std::span<const std::uint8_t> flags) {
  const std::int64_t NTOT = lists.NTOT;
  SearchGraph g;
  g.index_of.assign(static_cast<std::size_t>(NTOT) + 1, -1);
  // Breadth-first order over every connected part, each begun at its lowest node number.
  for (std::int64_t root = 1; root <= NTOT; ++root) {
    if (!in_use(flags, root) || g.index_of[static_cast<std::size_t>(root)] >= 0) continue;
    ++g.parts;
    append_part(g, lists, flags, static_cast<std::int32_t>(root));
  }
  // A single part is ordered again from the last node reached, which lies at its edge: the levels
  // from there cross the mesh as long bands, so that a sweep from any start meets few runs of
  // search indices and its words stay close together in memory.
  if (g.parts == 1) {
    const std::int32_t edge = g.node_of.back();
    for (const std::int32_t n : g.node_of) g.index_of[static_cast<std::size_t>(n)] = -1;
    g.node_of.clear();
    append_part(g, lists, flags, edge);
  }
  g.first.reserve(g.node_of.size() + 1);
  g.neighbours.reserve(lists.nodes.size());
  for (const std::int32_t n : g.node_of) {
    g.first.push_back(static_cast<std::int64_t>(g.neighbours.size()));
    for (const std::int32_t nb : lists.of(n)) {
      if (in_use(flags, nb) && nb != n) g.neighbours.push_back(g.index_of[static_cast<std::size_t>(nb)]);
    }
  }
  g.first.push_back(static_cast<std::int64_t>(g.neighbours.size()));
  return g;
}

// The trial of one start: the breadth-first numbering, given up at the first difference that
// reaches the limit.
class Trial {
 public:
  Trial(const SearchGraph& g, std::int64_t NODFREE)
      : g_(g),
        NODFREE_(NODFREE),
        queue_(static_cast<std::size_t>(g.size()) + 1, 0),
        numbered_(static_cast<std::size_t>(g.size()), 0) {}

  // True when the trial numbers all NODFREE nodes; largest() is then its largest difference and
  // node_numbered(k) the search index of the node numbered k.
  bool run(std::int32_t start, std::int64_t limit) {
    // Plain pointers in locals: the marks are bytes, and a byte store could otherwise alias any array.
    std::int32_t* const q = queue_.data();
    std::uint8_t* const mark = numbered_.data();
    const std::int64_t* const first = g_.first.data();
    const std::int32_t* const neighbours = g_.neighbours.data();
    q[1] = start;
    mark[start] = 1;
    std::int64_t count = 1;
    std::int64_t current = 0;
    bool complete = false;
    bool given_up = false;
    for (std::int64_t l = 1; l <= count && !complete && !given_up; ++l) {
      const std::int32_t node = q[l];
      // The next node numbered from this one would differ from it by count + 1 - l.
      const std::int64_t count_limit = l + limit - 1;
      const std::int64_t end = first[node + 1];
      for (std::int64_t i = first[node]; i < end; ++i) {
        const std::int32_t nb = neighbours[i];
        if (mark[nb] != 0) continue;
        if (count >= count_limit) {
          given_up = true;
          break;
        }
        mark[nb] = 1;
        q[++count] = nb;
        if (count == NODFREE_) {
          complete = true;
          break;
        }
      }
      current = std::max(current, count - l);
    }
    for (std::int64_t k = 1; k <= count; ++k) mark[q[k]] = 0;
    largest_ = current;
    return complete;
  }
  std::int64_t largest() const { return largest_; }
  // After a complete trial: the search index of the node numbered k at k, from 1 to NODFREE.
  std::span<const std::int32_t> order() const {
    return std::span<const std::int32_t>(queue_).first(static_cast<std::size_t>(NODFREE_) + 1);
  }

 private:
  const SearchGraph& g_;
  std::int64_t NODFREE_;
  std::vector<std::int32_t> queue_;
  std::vector<std::uint8_t> numbered_;
  std::int64_t largest_ = 0;
};

// The breadth-first searches of up to 64 starts at once, one bit per start in every node's words,
// with the size of each start's current level counted in bit planes.
class Screen {
 public:
  explicit Screen(const SearchGraph& g)
      : g_(g),
        seen_(static_cast<std::size_t>(g.size()), 0),
        next_(seen_.size(), 0),
        current_(static_cast<std::size_t>(g.size())),
        current_words_(static_cast<std::size_t>(g.size())),
        found_(static_cast<std::size_t>(g.size())),
        touched_(static_cast<std::size_t>(g.size()) + 1) {}  // one place to write past the last

  // The starts (bits) whose every level holds fewer than T nodes; the others cannot take over.
  std::uint64_t candidates(std::span<const std::int32_t> starts, std::int64_t T) {
    const int planes = std::bit_width(static_cast<std::uint64_t>(T));
    std::uint64_t active = starts.size() == lanes ? ~std::uint64_t{0} : (std::uint64_t{1} << starts.size()) - 1;
    std::uint64_t passed = 0;
    std::uint64_t* const seen = seen_.data();
    std::uint64_t* const next = next_.data();
    std::int32_t* current = current_.data();
    std::uint64_t* const level = current_words_.data();
    std::int32_t* found = found_.data();
    std::int32_t* const touched = touched_.data();
    const std::int64_t* const first = g_.first.data();
    const std::int32_t* const neighbours = g_.neighbours.data();
    std::size_t n_current = 0;
    std::size_t n_touched = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      level[n_current] = std::uint64_t{1} << i;
      current[n_current++] = starts[i];
      touched[n_touched++] = starts[i];
      seen[starts[i]] |= std::uint64_t{1} << i;
    }
    while (active != 0) {
      std::size_t n_found = 0;
      for (std::size_t c = 0; c < n_current; ++c) {
        const std::int32_t v = current[c];
        const std::uint64_t w = level[c] & active;
        if (w == 0) continue;
        const std::int64_t end = first[v + 1];
        for (std::int64_t i = first[v]; i < end; ++i) {
          const std::int32_t u = neighbours[i];
          const std::uint64_t add = w & ~seen[u];
          if (add == 0) continue;
          if (next[u] == 0) found[n_found++] = u;
          next[u] |= add;
        }
      }
      std::array<std::uint64_t, lanes> count{};
      std::uint64_t overflow = 0;
      std::uint64_t going_on = 0;
      for (std::size_t f = 0; f < n_found; ++f) {
        const std::int32_t u = found[f];
        const std::uint64_t w = next[u];
        next[u] = 0;
        touched[n_touched] = u;
        n_touched += static_cast<std::size_t>(seen[u] == 0);
        seen[u] |= w;
        level[f] = w;  // the words of current[c] are spent: found[f] takes their place
        going_on |= w;
        // Adds one to the count of every start in w.
        std::uint64_t carry = w;
        for (int b = 0; b < planes && carry != 0; ++b) {
          const std::uint64_t c = count[static_cast<std::size_t>(b)] & carry;
          count[static_cast<std::size_t>(b)] ^= carry;
          carry = c;
        }
        overflow |= carry;
      }
      active &= ~(at_least(count, planes, T) | overflow);
      passed |= active & ~going_on;
      active &= going_on;
      std::swap(current, found);
      n_current = n_found;
    }
    for (std::size_t t = 0; t < n_touched; ++t) seen[touched[t]] = 0;
    return passed;
  }

 private:
  // The starts whose count in the bit planes is at least T.
  static std::uint64_t at_least(const std::array<std::uint64_t, lanes>& count, int planes, std::int64_t T) {
    std::uint64_t greater = 0;
    std::uint64_t equal = ~std::uint64_t{0};
    for (int b = planes - 1; b >= 0; --b) {
      const std::uint64_t plane = count[static_cast<std::size_t>(b)];
      if (((T >> b) & 1) != 0) {
        equal &= plane;
      } else {
        greater |= equal & plane;
        equal &= ~plane;
      }
    }
    return greater | equal;
  }

  const SearchGraph& g_;
  std::vector<std::uint64_t> seen_;  // by search index: the starts that have reached the node
  std::vector<std::uint64_t> next_;  // by search index: the starts whose next level holds the node
  std::vector<std::int32_t> current_;        // the nodes of the current levels
  std::vector<std::uint64_t> current_words_;  // beside each: the starts whose current level holds it
  std::vector<std::int32_t> found_;
  std::vector<std::int32_t> touched_;
};

// The region screen: breadth-first levels from one start carried on as node-disjoint paths.
class RegionScreen {
 public:
  explicit RegionScreen(const SearchGraph& g)
      : g_(g),
        level_(static_cast<std::size_t>(g.size()), -1),
        owner_(level_.size(), -1),
        stamp_(level_.size(), 0),
        via_(level_.size(), -1),
        order_(level_.size()) {}

  // Marks the starts within distance r of p, with the largest r for which the paths show a level
  // of at least T nodes for each of them; returns how many starts that region holds (0: none).
  std::size_t reject_around(std::int32_t p, std::int64_t T, std::vector<std::atomic<std::uint8_t>>& rejected) {
    const std::int64_t* const first = g_.first.data();
    const std::int32_t* const neighbours = g_.neighbours.data();
    level_starts_.assign(1, 0);
    order_[0] = p;
    level_[static_cast<std::size_t>(p)] = 0;
    std::size_t reached = 1;
    // Appends level k + 1 behind level k; false when it is empty.
    const auto next_level = [&](int k) {
      const std::size_t begin = level_starts_[static_cast<std::size_t>(k)];
      const std::size_t end = reached;
      for (std::size_t i = begin; i < end; ++i) {
        const std::int32_t v = order_[i];
        for (std::int64_t e = first[v]; e < first[v + 1]; ++e) {
          const std::int32_t u = neighbours[e];
          if (level_[static_cast<std::size_t>(u)] >= 0) continue;
          level_[static_cast<std::size_t>(u)] = k + 1;
          order_[reached++] = u;
        }
      }
      level_starts_.push_back(end);
      return reached > end;
    };
    int a = 0;
    bool wide = false;
    while (!wide) {
      if (!next_level(a)) break;
      ++a;
      wide = static_cast<std::int64_t>(reached - level_starts_[static_cast<std::size_t>(a)]) >= T;
    }
    std::size_t within = 0;
    if (wide) {
      heads_.assign(order_.begin() + static_cast<std::ptrdiff_t>(level_starts_[static_cast<std::size_t>(a)]),
                    order_.begin() + static_cast<std::ptrdiff_t>(reached));
      int last = a;  // the paths reach level last
      while (next_level(last)) {
        if (extend_paths(last + 1, level_starts_.back(), reached) < T) break;
        ++last;
      }
      if (last - a >= 2) {
        const int radius = (last - a - 2) / 2;
        within = level_starts_[static_cast<std::size_t>(radius) + 1];
        for (std::size_t i = 0; i < within; ++i) {
          rejected[static_cast<std::size_t>(order_[i])].store(1, std::memory_order_relaxed);
        }
      }
    }
    for (std::size_t i = 0; i < reached; ++i) {
      const auto v = static_cast<std::size_t>(order_[i]);
      level_[v] = -1;
      owner_[v] = -1;
    }
    return within;
  }

 private:
  // Extends the paths ending in heads_ (level k - 1) to distinct nodes of level k, the nodes
  // order_[begin, end): greedily, then along alternating paths for the heads left over. The nodes
  // taken become the heads; returns their count.
  std::int64_t extend_paths(int k, std::size_t begin, std::size_t end) {
    const std::int64_t* const first = g_.first.data();
    const std::int32_t* const neighbours = g_.neighbours.data();
    const auto heads = static_cast<std::int32_t>(heads_.size());
    end_of_.assign(heads_.size(), -1);
    for (std::int32_t h = 0; h < heads; ++h) {
      const std::int32_t v = heads_[static_cast<std::size_t>(h)];
      for (std::int64_t e = first[v]; e < first[v + 1]; ++e) {
        const auto u = static_cast<std::size_t>(neighbours[e]);
        if (level_[u] != k || owner_[u] >= 0) continue;
        owner_[u] = h;
        end_of_[static_cast<std::size_t>(h)] = static_cast<std::int32_t>(u);
        break;
      }
    }
    // Alternating paths from each head left over, breadth-first over the heads, within a budget of
    // edge visits: any matching found gives valid paths, the budget only limits how many.
    std::int64_t budget = 4096;
    for (const std::int32_t v : heads_) budget += 16 * (first[v + 1] - first[v]);
    for (std::int32_t h0 = 0; h0 < heads && budget > 0; ++h0) {
      if (end_of_[static_cast<std::size_t>(h0)] >= 0) continue;
      ++current_stamp_;
      queue_.assign(1, h0);
      bool found = false;
      for (std::size_t q = 0; q < queue_.size() && !found && budget > 0; ++q) {
        const std::int32_t h = queue_[q];
        const std::int32_t v = heads_[static_cast<std::size_t>(h)];
        for (std::int64_t e = first[v]; e < first[v + 1] && !found; ++e) {
          --budget;
          const auto u = static_cast<std::size_t>(neighbours[e]);
          if (level_[u] != k || stamp_[u] == current_stamp_) continue;
          stamp_[u] = current_stamp_;
          via_[u] = h;
          if (owner_[u] < 0) {
            // Turn the alternating path round: each head on it takes the node found for it.
            auto w = static_cast<std::int32_t>(u);
            while (true) {
              const std::int32_t g = via_[static_cast<std::size_t>(w)];
              const std::int32_t previous = end_of_[static_cast<std::size_t>(g)];
              owner_[static_cast<std::size_t>(w)] = g;
              end_of_[static_cast<std::size_t>(g)] = w;
              if (g == h0) break;
              w = previous;
            }
            found = true;
          } else {
            queue_.push_back(owner_[u]);
          }
        }
      }
    }
    heads_.clear();
    for (std::size_t i = begin; i < end; ++i) {
      const std::int32_t u = order_[i];
      if (owner_[static_cast<std::size_t>(u)] >= 0) heads_.push_back(u);
    }
    return static_cast<std::int64_t>(heads_.size());
  }

  const SearchGraph& g_;
  std::vector<std::int32_t> level_;  // by search index: the level from the start, -1 not reached
  std::vector<std::int32_t> owner_;  // by search index: the head whose path takes the node
  std::vector<std::uint32_t> stamp_;
  std::vector<std::int32_t> via_;
  std::vector<std::int32_t> order_;  // the nodes reached, level by level
  std::vector<std::size_t> level_starts_;
  std::vector<std::int32_t> heads_;   // the ends of the paths, in level order
  std::vector<std::int32_t> end_of_;  // by head: the node of the next level it takes, -1 none
  std::vector<std::int32_t> queue_;
  std::uint32_t current_stamp_ = 0;
};

// The nodes in use in clusters of up to 64 that lie close together: each cluster grows
// breadth-first from the first search index not yet taken. Clusters with nodes of few neighbours
// (at the edges of the mesh, where the narrow numberings start) come first, so that the best
// falls early and screens the rest more sharply.
std::vector<std::vector<std::int32_t>> clusters(const SearchGraph& g) {
  std::vector<std::vector<std::int32_t>> all;
  std::vector<std::uint8_t> taken(static_cast<std::size_t>(g.size()), 0);
  for (std::int32_t s = 0; s < g.size(); ++s) {
    if (taken[static_cast<std::size_t>(s)] != 0) continue;
    std::vector<std::int32_t> cluster = {s};
    taken[static_cast<std::size_t>(s)] = 1;
    for (std::size_t head = 0; head < cluster.size() && cluster.size() < lanes; ++head) {
      for (const std::int32_t u : g.row(cluster[head])) {
        if (taken[static_cast<std::size_t>(u)] != 0 || cluster.size() == lanes) continue;
        taken[static_cast<std::size_t>(u)] = 1;
        cluster.push_back(u);
      }
    }
    all.push_back(std::move(cluster));
  }
  const auto fewest_neighbours = [&g](const std::vector<std::int32_t>& cluster) {
    std::size_t fewest = g.row(cluster.front()).size();
    for (const std::int32_t s : cluster) fewest = std::min(fewest, g.row(s).size());
    return fewest;
  };
  std::vector<std::size_t> key(all.size());
  std::transform(all.begin(), all.end(), key.begin(), fewest_neighbours);
  std::vector<std::size_t> order(all.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&key](std::size_t a, std::size_t b) { return key[a] < key[b]; });
  std::vector<std::vector<std::int32_t>> sorted;
  sorted.reserve(all.size());
  for (const std::size_t i : order) sorted.push_back(std::move(all[i]));
  return sorted;
}

// The start that holds the best numbering so far and its largest difference, in one word so that
// the threads read them together: a start j with largest difference m takes over exactly when
// key(m, j) is below the word. The input numbering holds rank 0 and so comes before every start.
class BestSoFar {
 public:
  explicit BestSoFar(std::int64_t MAXDIFF) : key_(key(MAXDIFF, 0)) {}

  static std::uint64_t key(std::int64_t largest, std::int64_t start) {
    return (static_cast<std::uint64_t>(largest) << 32) | static_cast<std::uint64_t>(start);
  }
  std::uint64_t load() const { return key_.load(std::memory_order_acquire); }
  static std::int64_t largest(std::uint64_t k) { return static_cast<std::int64_t>(k >> 32); }
  static std::int64_t start(std::uint64_t k) { return static_cast<std::int64_t>(k & 0xFFFFFFFFU); }

  // Keeps the numbering of a complete trial when it takes over; `order` gives the search index of
  // the node numbered k at k (from 1).
  void offer(std::int64_t largest, std::int64_t start, std::span<const std::int32_t> order) {
    const std::uint64_t k = key(largest, start);
    if (k >= load()) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (k >= key_.load(std::memory_order_relaxed)) return;
    order_.assign(order.begin(), order.end());
    key_.store(k, std::memory_order_release);
  }
  // After the search: the order of the numbering kept (empty when the input's is kept).
  const std::vector<std::int32_t>& order() const { return order_; }

 private:
  std::atomic<std::uint64_t> key_;
  std::mutex mutex_;
  std::vector<std::int32_t> order_;
};

// The trial of a start that passed the screen, against the best numbering at its turn: a start
// before the one holding the best may equal its largest difference.
void try_start(const SearchGraph& g, Trial& trial, std::int32_t start, BestSoFar& best) {
  const std::int64_t j = g.node_of[static_cast<std::size_t>(start)];
  const std::uint64_t k = best.load();
  const std::int64_t holder = BestSoFar::start(k);
  const std::int64_t limit = BestSoFar::largest(k) + (holder != 0 && j < holder ? 1 : 0);
  if (trial.run(start, limit)) best.offer(trial.largest(), j, trial.order());
}

// One thread's share of the search: it takes the next cluster not yet screened until none is left,
// and tries the starts that pass the screen.
void search_clusters(const SearchGraph& g, std::int64_t NODFREE, const std::vector<std::vector<std::int32_t>>& all,
                     std::atomic<std::size_t>& next_cluster, BestSoFar& best,
                     std::vector<std::atomic<std::uint8_t>>& rejected, std::atomic<std::int64_t>& ruled_out) {
  Trial trial(g, NODFREE);
  Screen screen(g);
  RegionScreen region(g);
  std::vector<std::int32_t> left;
  int pause = 0;  // clusters to pass over after the next failed region screen
  int wait = 0;   // clusters still to pass over
  const auto still_open = [&](const std::vector<std::int32_t>& cluster) {
    left.clear();
    for (const std::int32_t s : cluster) {
      if (rejected[static_cast<std::size_t>(s)].load(std::memory_order_relaxed) == 0) left.push_back(s);
    }
    return !left.empty();
  };
  for (std::size_t c = next_cluster.fetch_add(1); c < all.size(); c = next_cluster.fetch_add(1)) {
    // Region screens from the starts left, while each rules out a region of some size; the starts
    // left after them go through the screen of their own. Where a region screen shows nothing at
    // all (meshes whose levels hold many nodes that lead no further, as mid-side nodes do), the
    // clusters that follow skip them for a while, longer each time.
    bool open = still_open(all[c]);
    if (wait > 0) {
      --wait;
    } else {
      while (open) {
        const std::size_t region_size = region.reject_around(left.front(), BestSoFar::largest(best.load()) + 1, rejected);
        ruled_out.fetch_add(static_cast<std::int64_t>(region_size), std::memory_order_relaxed);
        open = still_open(all[c]);
        if (region_size < 16) {
          if (region_size == 0) {
            pause = std::min(2 * pause + 1, 15);
            wait = pause;
          }
          break;
        }
        pause = 0;
      }
    }
    if (!open) continue;
    const std::uint64_t passed = screen.candidates(left, BestSoFar::largest(best.load()) + 1);
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (((passed >> i) & 1) != 0) try_start(g, trial, left[i], best);
    }
  }
}

}  // namespace

std::vector<std::int32_t> region_ruled_out(const NeighbourLists& lists, std::span<const std::uint8_t> flags,
                                           std::int32_t start, std::int64_t T) {
  const SearchGraph g = search_graph(lists, flags);
  std::vector<std::atomic<std::uint8_t>> rejected(static_cast<std::size_t>(g.size()));
  RegionScreen region(g);
  region.reject_around(g.index_of[static_cast<std::size_t>(start)], T, rejected);
  std::vector<std::int32_t> nodes;
  for (std::int32_t s = 0; s < g.size(); ++s) {
    if (rejected[static_cast<std::size_t>(s)].load() != 0) nodes.push_back(g.node_of[static_cast<std::size_t>(s)]);
  }
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

NodeNumbering search_node_numbering(const NeighbourLists& lists, std::span<const std::uint8_t> flags,
                                    std::int32_t MAXDIFF, std::int64_t NODFREE, int threads) {
  const auto N = static_cast<std::size_t>(lists.NTOT);
  NodeNumbering result;
  result.NEW.assign(N + 1, 0);
  BestSoFar best(MAXDIFF);

  const SearchGraph g = search_graph(lists, flags);
  if (g.parts == 1) {
    // The first start in input order goes first, against the input numbering, as in increasing
    // order; its numbering, when complete, gives the screen its first bound.
    {
      Trial trial(g, NODFREE);
      const auto lowest = std::find_if(g.index_of.begin() + 1, g.index_of.end(), [](std::int32_t s) { return s >= 0; });
      try_start(g, trial, *lowest, best);
    }
    const std::vector<std::vector<std::int32_t>> all = clusters(g);
    std::atomic<std::size_t> next_cluster = 0;
    std::vector<std::atomic<std::uint8_t>> rejected(static_cast<std::size_t>(g.size()));
    std::atomic<std::int64_t> ruled_out = 0;
    const auto helpers = static_cast<std::size_t>(std::min<std::int64_t>(thread_count(threads), std::ssize(all))) - 1;
    std::vector<std::exception_ptr> failures(helpers);
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) {
      pool.emplace_back([&, t] {
        try {
          search_clusters(g, NODFREE, all, next_cluster, best, rejected, ruled_out);
        } catch (...) {
          failures[t] = std::current_exception();
          next_cluster.store(all.size());
        }
      });
    }
    std::exception_ptr failure;
    try {
      search_clusters(g, NODFREE, all, next_cluster, best, rejected, ruled_out);
    } catch (...) {
      failure = std::current_exception();
      next_cluster.store(all.size());
    }
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& f : failures) {
      if (!failure) failure = f;
    }
    if (failure) std::rethrow_exception(failure);
    result.ruled_out_by_region = ruled_out.load();
  }
  const std::uint64_t kept = best.load();
  result.renumbered = BestSoFar::start(kept) != 0;
  result.best = static_cast<std::int32_t>(BestSoFar::largest(kept));
  const std::vector<std::int32_t>& order = best.order();
  for (std::size_t k = 1; k < order.size(); ++k) {
    result.NEW[static_cast<std::size_t>(g.node_of[static_cast<std::size_t>(order[k])])] = static_cast<std::int32_t>(k);
  }

  // The nodes that no trial numbers follow the numbered ones in the order of their input numbers.
  std::int64_t next = NODFREE;
  for (std::size_t n = 1; n <= N; ++n) {
    if (result.NEW[n] == 0) result.NEW[n] = static_cast<std::int32_t>(++next);
  }
  return result;
}

}  // namespace kolv
