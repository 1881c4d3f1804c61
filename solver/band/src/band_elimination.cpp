// The band elimination, blocked and threaded.
//
// The row-by-row elimination takes pivot rows m in order; a pivot row with a nonzero pivot p forms
// the multipliers c(m, i) = a(m, i)/p and subtracts c(m, i)*a(m, j) from every entry (i, j) of the
// rows it reaches, skipping a multiplier that is exactly zero. Seen from one entry (i, j) of the
// upper half (i <= j, rows from 0 here), the entry receives, from each earlier pivot row m whose band
// reaches column j, the subtraction of c(m, i)*u(m, j), where u(m, .) is row m after all its own
// updates (its reduced coefficients); these subtractions arrive in ascending m. That order is all
// that fixes the bits, so this file is free to choose which entries are updated when, and by which
// thread:
//
// - Pivot rows are taken in panels. One thread eliminates the panel's triangle (the entries among
//   its own rows), which gives the multipliers of the panel rows for one another.
// - The threads then share the rest of the panel rows in column strips: each strip applies the
//   panel's pivots to the panel rows in order, keeps the reduced coefficients and the multipliers of
//   its columns in packs, and stores the multipliers in the band.
// - Last, the threads share the rows below the panel in strips of rows: each receives the updates
//   of all the panel's pivots, taken from the packs.
// - Two panels are in flight at once (look-ahead): the row strips of panel p that hold the rows of
//   panel p+1 are taken first, and as soon as they are done one thread opens panel p+1 (its
//   triangle, after panel p's LASTNZ and load reduction) and starts on its panel strips, which the
//   others join when panel p's row strips run out. A row strip of panel p+1 starts once the row
//   strips of panel p over the same rows are done, so every row still meets the panels in order.
// - Every update runs over register tiles of rows by columns: a tile stays in vector registers while
//   the pivots are applied to it one after the other in ascending order, each entry receiving one
//   multiply and one subtract per pivot, as in the row-by-row form. Where a pivot's band ends inside
//   a tile (the ramp) the subtraction is masked to the columns it reaches; a multiplier that is
//   exactly zero is skipped.
//
// No contraction to fused multiply-add anywhere, so the result is the same on every processor, for
// every tile shape and every thread count.

#include "band_elimination.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "kolv/fp_mode.hpp"
#include "kolv/thread_count.hpp"

namespace kolv::band_elimination {

namespace {

constexpr int max_panel_rows = 64;

typedef double v2d __attribute__((vector_size(16)));
typedef long long v2i __attribute__((vector_size(16)));
typedef double v4d __attribute__((vector_size(32)));
typedef long long v4i __attribute__((vector_size(32)));
typedef double v8d __attribute__((vector_size(64)));
typedef long long v8i __attribute__((vector_size(64)));

// A register tile: H rows of NV vectors of L doubles each.
template <class Vec, class Mask, int L, int H, int NV>
struct Shape {
  using V = Vec;
  using M = Mask;
  static constexpr int lanes = L;
  static constexpr int rows = H;
  static constexpr int vectors = NV;
  static constexpr int columns = L * NV;
  static_assert(columns % rows == 0, "a strip of rows holds whole tiles");
};

// q[j] = a[j]/p for j < n, L at a time.
template <class V, int L>
[[gnu::always_inline]] inline void divide(double* __restrict q, const double* __restrict a, double p, int n) {
  V pv{};
#pragma GCC unroll 8
  for (int l = 0; l < L; ++l) pv[l] = p;
  int j = 0;
  for (; j + L <= n; j += L) {
    V av;
    std::memcpy(&av, a + j, sizeof(V));
    const V qv = av / pv;
    std::memcpy(q + j, &qv, sizeof(V));
  }
  for (; j < n; ++j) q[j] = a[j] / p;
}

// r[j] -= c*u[j] for j < n, L at a time: each entry one multiply and one subtract, as one by one.
template <class V, int L>
[[gnu::always_inline]] inline void subtract_scaled(double* __restrict r, const double* __restrict u, double c, int n) {
  V cv{};
#pragma GCC unroll 8
  for (int l = 0; l < L; ++l) cv[l] = c;
  int j = 0;
  for (; j + L <= n; j += L) {
    V rv, uv;
    std::memcpy(&rv, r + j, sizeof(V));
    std::memcpy(&uv, u + j, sizeof(V));
    const V product = cv * uv;
    rv -= product;
    std::memcpy(r + j, &rv, sizeof(V));
  }
  for (; j < n; ++j) r[j] -= c * u[j];
}

// Doubles starting on a cache line, so that the vectors of a pack never straddle two lines.
class LineAligned {
 public:
  explicit LineAligned(std::size_t count) : storage_(count + line / sizeof(double)) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    data_ = storage_.data() + (line - address % line) % line / sizeof(double);
  }
  LineAligned(const LineAligned&) = delete;
  LineAligned& operator=(const LineAligned&) = delete;
  double* data() const { return data_; }

 private:
  static constexpr std::size_t line = 64;
  std::vector<double> storage_;
  double* data_;
};

// The band rows of one array, all held.
class WholeBand final : public RowWindow {
 public:
  WholeBand(double* band, int neq, int mband) : rows_(static_cast<std::size_t>(neq)) {
    for (std::size_t r = 0; r < rows_.size(); ++r) rows_[r] = band + r * static_cast<std::size_t>(mband);
    table = rows_.data();
  }
  void hold(int, int) override {}
  void release() override {}

 private:
  std::vector<double*> rows_;
};

template <class S>
class Elimination {
  using V = typename S::V;
  using M = typename S::M;
  static constexpr int L = S::lanes;
  static constexpr int H = S::rows;
  static constexpr int NV = S::vectors;
  static constexpr int W = S::columns;
  using Tile = V[H][NV];

 public:
  Elimination(RowWindow& window, int neq, int mband, int* lastnz, double* load, double* pivots)
      : window_(window), neq_(neq), reach_(mband - 1), panel_(panel_rows(mband)), lastnz_(lastnz), load_(load),
        pivots_(pivots),
        max_strips_(std::max(1, (std::min(reach_, neq) + W - 1) / W)), panels_((neq + panel_ - 1) / panel_),
        slots_{Panel(panel_, max_strips_), Panel(panel_, max_strips_)} {
    for (int v = 0; v < NV; ++v)
      for (int l = 0; l < L; ++l) lane_[v][l] = v * L + l;
  }

  int strips_at_most() const { return max_strips_; }

  // The triangle and the two strip updates, compiled for the vector unit of the shape.
  struct Panel;
  using Triangle = void (*)(Elimination&, Panel&);
  using StripUpdate = void (*)(Elimination&, Panel&, int);

  // Every thread takes the first task that is ready, in this order: opening the next panel (the
  // last panel's LASTNZ and load reduction, the next panel's window and triangle), the row strips
  // below the panel before the newest, the newest panel's strips of its own rows, the row strips
  // below the newest panel; the thread that opened the newest panel takes its panel strips first,
  // as it holds the panel's rows in its cache. So while the threads update the rows below panel p,
  // the rows of panel p+1 are updated first, and as soon as they are final one thread opens panel
  // p+1 and starts on its panel strips, the others joining in when they run out of panel p's row
  // strips; the row strips of panel p+1 then follow those of panel p row by row. A thread the
  // system has set aside delays the others only by the task it holds.
  void run(int threads, Triangle triangle, StripUpdate panel_strip, StripUpdate row_strip) {
    triangle_ = triangle;
    panel_strip_ = panel_strip;
    row_strip_ = row_strip;
    // The helpers compute in the caller's treatment of denormal numbers, as the caller would.
    const bool flush_to_zero = flush_to_zero_is_set();
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
      try {
        helpers.emplace_back([this, flush_to_zero] {
          if (flush_to_zero) set_flush_to_zero();
          work();
        });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the others share the work
      }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    if (error_) std::rethrow_exception(error_);
  }

  // One panel in flight: pivot rows [n0, n1), columns and rows below up to last_column, in strips
  // of W; its triangle's multipliers, its packs and its task counters. Two panels are in flight at
  // most, panel p in slot p mod 2.
  struct Panel {
    Panel(int panel, int max_strips)
        : stride(static_cast<std::size_t>(panel) * W), tri(static_cast<std::size_t>(panel) * panel),
          tri_last(static_cast<std::size_t>(panel)), zero_pivot(static_cast<std::size_t>(panel)),
          u_packs(static_cast<std::size_t>(max_strips) * panel * W),
          c_packs(static_cast<std::size_t>(max_strips) * panel * W),
          strip_zero(static_cast<std::size_t>(max_strips)), strip_last(static_cast<std::size_t>(max_strips) * panel),
          row_strip_done(new std::atomic<int>[static_cast<std::size_t>(max_strips)]) {
      for (int s = 0; s < max_strips; ++s) row_strip_done[static_cast<std::size_t>(s)].store(0);
    }

    double* u_pack(int s) const { return u_packs.data() + static_cast<std::size_t>(s) * stride; }
    double* c_pack(int s) const { return c_packs.data() + static_cast<std::size_t>(s) * stride; }

    const std::size_t stride;
    int n0 = 0;
    int n1 = 0;
    int last_column = 0;
    int strips = 0;
    std::vector<double> tri;  // tri[k*panel + i-n0]: multiplier of pivot n0+k for panel row i
    bool tri_zero = false;    // a pivot of the panel or one of its multipliers is zero
    std::vector<int> tri_last;
    std::vector<char> zero_pivot;
    LineAligned u_packs;  // per strip, per pivot: its reduced coefficients of the strip
    LineAligned c_packs;  // per strip, per pivot: its multipliers of the strip's rows
    std::vector<char> strip_zero;
    std::vector<int> strip_last;
    // The counters carry the panel's number in their high half, so that a look at a slot that a
    // later panel has taken over meanwhile is never mistaken for one of the panel meant.
    alignas(64) std::atomic<std::uint64_t> panel_strips_claimed{0};
    alignas(64) std::atomic<std::uint64_t> panel_strips_done{0};
    alignas(64) std::atomic<std::uint64_t> row_strips_claimed{0};
    alignas(64) std::atomic<std::uint64_t> row_strips_final{0};  // the leading row strips all done
    std::unique_ptr<std::atomic<int>[]> row_strip_done;          // panel number + 1 of the last done
  };

 private:
  static std::uint64_t tagged(int panel) { return static_cast<std::uint64_t>(panel) << 32; }
  static int tag_of(std::uint64_t v) { return static_cast<int>(v >> 32); }
  static int count_of(std::uint64_t v) { return static_cast<int>(v & 0xffffffffu); }

  Panel& slot(int p) { return slots_[p % 2]; }

  // Where panel p lies.
  int first_row(int p) const { return std::min(neq_, p * panel_); }
  int end_row(int p) const { return std::min(neq_, (p + 1) * panel_); }
  int last_column(int p) const { return std::min(neq_ - 1, end_row(p) - 1 + reach_); }
  int strips(int p) const {
    const int end = end_row(p);
    return last_column(p) >= end ? (last_column(p) - end + W) / W : 0;
  }

  void work() {
    int mine = -1;
    for (;;) {
      const unsigned seen = progress_.load();
      if (done_.load(std::memory_order_acquire)) return;
      if (run_one_task(mine)) continue;
      wait_for_progress_after(seen);
    }
  }

  void wait_for_progress_after(unsigned seen) {
    for (int spin = 0; spin < 2000; ++spin) {
      if (progress_.load(std::memory_order_acquire) != seen) return;
#if defined(__x86_64__)
      __builtin_ia32_pause();
#endif
    }
    sleepers_.fetch_add(1);
    while (progress_.load() == seen) progress_.wait(seen);
    sleepers_.fetch_sub(1);
  }

  void made_progress() {
    progress_.fetch_add(1);
    if (sleepers_.load() > 0) progress_.notify_all();
  }

  // `mine` is the last panel this thread opened.
  bool run_one_task(int& mine) {
    const int newest = opened_.load(std::memory_order_acquire);
    int next = next_to_open_.load(std::memory_order_acquire);
    if (next == newest + 1 && next <= panels_ && can_open(next) &&
        next_to_open_.compare_exchange_strong(next, next + 1, std::memory_order_acq_rel)) {
      open(next);
      mine = next;
      made_progress();
      return true;
    }
    if (newest < 0) return false;
    const bool opener = mine == newest;
    if (opener && run_panel_strip(newest)) return true;
    if (newest > 0 && run_row_strip(newest - 1)) return true;
    if (!opener && run_panel_strip(newest)) return true;
    return run_row_strip(newest);
  }

  bool run_panel_strip(int p) {
    Panel& q = slot(p);
    int s = 0;
    if (!claim(q.panel_strips_claimed, p, strips(p), s, [](int) { return true; })) return false;
    panel_strip_(*this, q, s);
    q.panel_strips_done.fetch_add(1, std::memory_order_acq_rel);
    made_progress();
    return true;
  }

  bool run_row_strip(int p) {
    if (!panel_strips_done(p)) return false;
    Panel& q = slot(p);
    int s = 0;
    if (!claim(q.row_strips_claimed, p, strips(p), s, [this, p](int t) { return row_strip_ready(p, t); }))
      return false;
    row_strip_(*this, q, s);
    row_strip_finished(p, s);
    made_progress();
    return true;
  }

  // Claims the next task of panel p's counter if there is one and it is ready.
  template <class Ready>
  static bool claim(std::atomic<std::uint64_t>& counter, int p, int tasks, int& task, const Ready& ready) {
    std::uint64_t v = counter.load(std::memory_order_acquire);
    while (tag_of(v) == p && count_of(v) < tasks && ready(count_of(v))) {
      if (counter.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel)) {
        task = count_of(v);
        return true;
      }
    }
    return false;
  }

  // Panel p is open and all its panel strips are done.
  bool panel_strips_done(int p) {
    const std::uint64_t v = slot(p).panel_strips_done.load(std::memory_order_acquire);
    return tag_of(v) > p || (tag_of(v) == p && count_of(v) == strips(p));
  }

  // The first `count` row strips of the open panel p are done.
  bool row_strips_done(int p, int count) {
    if (count <= 0) return true;
    const std::uint64_t v = slot(p).row_strips_final.load(std::memory_order_acquire);
    return tag_of(v) > p || (tag_of(v) == p && count_of(v) >= count);
  }

  // The row strips of panel p - 1 that hold the rows of row strip t of panel p are done.
  bool row_strip_ready(int p, int t) {
    if (p == 0) return true;
    const int rows_before = end_row(p) - end_row(p - 1) + (t + 1) * W;  // from panel p - 1's strips on
    return row_strips_done(p - 1, std::min(strips(p - 1), (rows_before + W - 1) / W));
  }

  // Marks row strip t of panel p done and moves the count of leading done strips on. Sequentially
  // consistent, so that of two threads finishing neighbouring strips at once, at least one sees the
  // other's mark.
  void row_strip_finished(int p, int t) {
    Panel& q = slot(p);
    q.row_strip_done[static_cast<std::size_t>(t)].store(p + 1);
    std::uint64_t v = q.row_strips_final.load();
    while (tag_of(v) == p && count_of(v) < strips(p) &&
           q.row_strip_done[static_cast<std::size_t>(count_of(v))].load() == p + 1) {
      if (q.row_strips_final.compare_exchange_weak(v, v + 1)) ++v;
    }
  }

  // Panel p may be opened (p == panels_: the elimination closed) once panel p - 1's own rows are
  // final, the row strips of panel p - 1 that hold panel p's rows (all at the close) are done, and
  // panel p - 2 has left its slot.
  bool can_open(int p) {
    if (p == 0) return true;
    if (!panel_strips_done(p - 1)) return false;
    const int rows = p < panels_ ? end_row(p) - first_row(p) : neq_;
    if (!row_strips_done(p - 1, std::min(strips(p - 1), (rows + W - 1) / W))) return false;
    return p < 2 || row_strips_done(p - 2, strips(p - 2));
  }

  // On one thread: the last panel's LASTNZ and load reduction, then the window, the triangle and
  // the counters of panel p.
  void open(int p) noexcept {
    try {
      if (p > 0) finish_panel(slot(p - 1));
      if (p == panels_) {
        window_.release();
        done_.store(true, std::memory_order_release);
        return;
      }
      Panel& q = slot(p);
      q.n0 = first_row(p);
      q.n1 = end_row(p);
      q.last_column = last_column(p);
      q.strips = strips(p);
      window_.hold(q.n0, std::min(neq_, q.n1 + reach_));
      triangle_(*this, q);
      q.panel_strips_claimed.store(tagged(p), std::memory_order_relaxed);
      q.panel_strips_done.store(tagged(p), std::memory_order_relaxed);
      q.row_strips_claimed.store(tagged(p), std::memory_order_relaxed);
      q.row_strips_final.store(tagged(p), std::memory_order_relaxed);
      opened_.store(p, std::memory_order_release);
    } catch (...) {
      error_ = std::current_exception();
      done_.store(true, std::memory_order_release);
    }
  }

  template <class>
  friend struct Kernels;

  double* row(int r) const { return window_.table[r - window_.origin]; }

  void finish_panel(const Panel& q) {
    for (int k = 0; k < q.n1 - q.n0; ++k) {
      int last = q.tri_last[static_cast<std::size_t>(k)];
      for (int s = 0; s < q.strips; ++s)
        last = std::max(last, q.strip_last[static_cast<std::size_t>(s) * panel_ + k]);
      lastnz_[q.n0 + k] = last;
    }
    if (load_ != nullptr)
      for (int m = q.n0; m < q.n1; ++m) reduce_row(row(m), lastnz_[m], load_ + m);
  }
  // Row-by-row elimination of the entries among the panel rows; q.tri receives their multipliers
  // (zero for a skipped pivot and beyond a pivot's band).
  [[gnu::always_inline]] void eliminate_triangle(Panel& q) {
    const int count = q.n1 - q.n0;
    std::fill(q.tri.begin(), q.tri.end(), 0.0);
    q.tri_zero = false;
    for (int k = 0; k < count; ++k) {
      const int m = q.n0 + k;
      double* rm = row(m);
      // Every earlier row has reduced row m by now: its pivot is final.
      const double pivot = rm[0];
      if (pivots_ != nullptr) pivots_[m] = pivot;
      q.tri_last[static_cast<std::size_t>(k)] = 0;
      q.zero_pivot[static_cast<std::size_t>(k)] = pivot == 0.0;
      if (pivot == 0.0) {
        q.tri_zero = true;
        continue;
      }
      const int i_end = std::min(q.n1 - 1, m + reach_);
      // The multipliers first: row m is final, and the rows below never touch it.
      double* tk = q.tri.data() + static_cast<std::size_t>(k) * panel_ + (m + 1 - q.n0);
      divide<V, L>(tk, rm + 1, pivot, i_end - m);
      for (int i = m + 1; i <= i_end; ++i) {
        const double c = tk[i - m - 1];
        if (c == 0.0) {
          q.tri_zero = true;
          continue;
        }
        subtract_scaled<V, L>(row(i), rm + (i - m), c, i_end - i + 1);
        rm[i - m] = c;
        q.tri_last[static_cast<std::size_t>(k)] = i - m;
      }
    }
  }

  // Tile entry (x, y) is band entry (i0+x, j0+y), held where i <= j <= min(i + reach, column_end)
  // and x < rows_here; the others are computed with but never loaded or stored.
  bool whole_tile(int i0, int j0, int rows_here, int column_end) const {
    return rows_here == H && j0 >= i0 + H - 1 && j0 + W - 1 <= std::min(column_end, i0 + reach_);
  }

  [[gnu::always_inline]] void load(Tile& acc, int i0, int j0, int rows_here, int column_end) const {
    if (whole_tile(i0, j0, rows_here, column_end)) {
#pragma GCC unroll 16
      for (int x = 0; x < H; ++x) {
        const double* r = row(i0 + x) + (j0 - i0 - x);
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v) std::memcpy(&acc[x][v], r + v * L, sizeof(V));
      }
      return;
    }
    for (int x = 0; x < H; ++x) {
      const int i = i0 + x;
      const double* r = x < rows_here ? row(i) : nullptr;
      const int y_begin = std::max(0, i - j0);
      const int y_end = x < rows_here ? std::min(W, std::min(column_end, i + reach_) + 1 - j0) : 0;
      for (int v = 0; v < NV; ++v) {
        const int y0 = v * L;
        if (y0 >= y_begin && y0 + L <= y_end) {
          std::memcpy(&acc[x][v], r + (j0 + y0 - i), sizeof(V));
          continue;
        }
        V part{};
        for (int l = 0; l < L; ++l)
          if (y0 + l >= y_begin && y0 + l < y_end) part[l] = r[j0 + y0 + l - i];
        acc[x][v] = part;
      }
    }
  }

  [[gnu::always_inline]] void store(const Tile& acc, int i0, int j0, int rows_here, int column_end) const {
    if (whole_tile(i0, j0, rows_here, column_end)) {
#pragma GCC unroll 16
      for (int x = 0; x < H; ++x) {
        double* r = row(i0 + x) + (j0 - i0 - x);
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v) std::memcpy(r + v * L, &acc[x][v], sizeof(V));
      }
      return;
    }
    for (int x = 0; x < rows_here; ++x) {
      const int i = i0 + x;
      double* r = row(i);
      const int y_begin = std::max(0, i - j0);
      const int y_end = std::min(W, std::min(column_end, i + reach_) + 1 - j0);
      for (int v = 0; v < NV; ++v) {
        const int y0 = v * L;
        if (y0 >= y_begin && y0 + L <= y_end) {
          std::memcpy(r + (j0 + y0 - i), &acc[x][v], sizeof(V));
          continue;
        }
        for (int l = 0; l < L; ++l)
          if (y0 + l >= y_begin && y0 + l < y_end) r[j0 + y0 + l - i] = acc[x][v][l];
      }
    }
  }

  // Asks for the band entries of a tile to come into the cache while another tile is updated; rows
  // from i0 on up to row_end, which the window holds.
  [[gnu::always_inline]] void prefetch(int i0, int j0, int row_end) const {
    for (int x = 0; x < H && i0 + x <= row_end; ++x) {
      const char* r = reinterpret_cast<const char*>(row(i0 + x) + (j0 - i0 - x));
      for (int byte = 0; byte < W * static_cast<int>(sizeof(double)); byte += 64) __builtin_prefetch(r + byte, 1);
      __builtin_prefetch(r + W * sizeof(double) - 1, 1);
    }
  }

  // The columns y of a strip that pivot m reaches: y <= last.
  [[gnu::always_inline]] void reached(M (&keep)[NV], long long last) const {
    M bound{};
#pragma GCC unroll 8
    for (int l = 0; l < L; ++l) bound[l] = last;
#pragma GCC unroll 8
    for (int v = 0; v < NV; ++v) keep[v] = (M)(lane_[v] <= bound);
  }

  // Pivots k0..k1-1 of the panel, each reaching the whole tile. c + k*cs holds pivot k's multipliers
  // of the tile's rows, u + k*us its reduced coefficients of the tile's columns.
  template <bool CheckZero>
  [[gnu::always_inline]] static void apply_full(Tile& acc, const double* __restrict c, int cs,
                                                const double* __restrict u, int us, int k0, int k1) {
    if (cs == W && us == W) {
      // Both packs W apart, as in the strips below the panel: one offset walks both.
      const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(k1) * W;
      for (std::ptrdiff_t o = static_cast<std::ptrdiff_t>(k0) * W; o < end; o += W)
        apply_one<CheckZero>(acc, c + o, u + o);
      return;
    }
    for (int k = k0; k < k1; ++k)
      apply_one<CheckZero, true>(acc, c + static_cast<std::ptrdiff_t>(k) * cs, u + static_cast<std::ptrdiff_t>(k) * us);
  }

  // One pivot on the tile: ck its multipliers of the tile's rows, uk its reduced coefficients.
  // With ReloadU each row takes the coefficients from memory anew (the compiler cannot tell the
  // pointer is the same), which leaves registers enough for every accumulator where the compiler
  // would otherwise keep the coefficients and spill an accumulator instead.
  template <bool CheckZero, bool ReloadU = false>
  [[gnu::always_inline]] static void apply_one(Tile& acc, const double* __restrict ck, const double* __restrict uk) {
    V uv[NV];
#pragma GCC unroll 8
    for (int v = 0; v < NV; ++v) std::memcpy(&uv[v], uk + v * L, sizeof(V));
#pragma GCC unroll 16
    for (int x = 0; x < H; ++x) {
      const double cx = ck[x];
      if (CheckZero && cx == 0.0) continue;
      if constexpr (ReloadU) {
        const double* from = uk;
        asm volatile("" : "+r"(from));
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v) std::memcpy(&uv[v], from + v * L, sizeof(V));
      }
#pragma GCC unroll 8
      for (int v = 0; v < NV; ++v) {
        const V product = cx * uv[v];
        acc[x][v] -= product;
      }
    }
  }

  // The same for pivots k0..k1-1 whose band ends inside the tile: pivot k reaches the columns
  // y <= last0 + k only, and the others keep their bits. Only the vector where its band ends is
  // masked; the vectors before it take the plain update, those after it none.
  template <bool CheckZero>
  [[gnu::always_inline]] void apply_ramp(Tile& acc, const double* __restrict c, int cs,
                                         const double* __restrict u, int us, int k0, int k1,
                                         long long last0) const {
    for (int k = k0; k < k1; ++k) {
      const long long last = last0 + k;  // below W - 1 here
      ramp_step<CheckZero>(acc, c + static_cast<std::ptrdiff_t>(k) * cs, u + static_cast<std::ptrdiff_t>(k) * us,
                           last, static_cast<int>((last + 1) / L));
    }
  }

  // One pivot reaching the columns y <= last, `whole` vectors of them entirely.
  template <bool CheckZero, int Whole = 0>
  [[gnu::always_inline]] void ramp_step(Tile& acc, const double* __restrict ck, const double* __restrict uk,
                                        long long last, int whole) const {
    if constexpr (Whole < NV) {
      if (whole != Whole) return ramp_step<CheckZero, Whole + 1>(acc, ck, uk, last, whole);
      M bound{};
#pragma GCC unroll 8
      for (int l = 0; l < L; ++l) bound[l] = last;
      const M keep = (M)(lane_[Whole] <= bound);
      V uv[Whole + 1];
#pragma GCC unroll 8
      for (int v = 0; v <= Whole; ++v) std::memcpy(&uv[v], uk + v * L, sizeof(V));
#pragma GCC unroll 16
      for (int x = 0; x < H; ++x) {
        const double cx = ck[x];
        if (CheckZero && cx == 0.0) continue;
#pragma GCC unroll 8
        for (int v = 0; v < Whole; ++v) {
          const V product = cx * uv[v];
          acc[x][v] -= product;
        }
        const V product = cx * uv[Whole];
        const V reduced = acc[x][Whole] - product;
        acc[x][Whole] = keep ? reduced : acc[x][Whole];
      }
    }
  }

  template <bool CheckZero>
  [[gnu::always_inline]] void apply(Tile& acc, const double* c, int cs, const double* u, int us, int ks,
                                    int kf, int ke, long long last0) const {
    apply_ramp<CheckZero>(acc, c, cs, u, us, ks, kf, last0);
    apply_full<CheckZero>(acc, c, cs, u, us, kf, ke);
  }

  // The panel's pivots on its own rows in the columns of strip s; the strip's reduced coefficients
  // and multipliers go to the packs, the multipliers into the band.
  [[gnu::always_inline]] void update_panel_strip(Panel& q, int s) {
    const int j0 = q.n1 + s * W;
    double* up = q.u_pack(s);
    double* cp = q.c_pack(s);
    bool zero = false;
    const int ks = std::max(0, j0 - reach_ - q.n0);  // first pivot reaching the strip
    const int j_last = std::min(j0 + W - 1, neq_ - 1);
    const long long last0 = static_cast<long long>(q.n0) + reach_ - j0;
    for (int x0 = q.n0; x0 < q.n1; x0 += H) {
      const int rows_here = std::min(H, q.n1 - x0);
      const int k_tile = x0 - q.n0;
      if (x0 + H < q.n1) prefetch(x0 + H, j0, q.n1 - 1);
      Tile acc;
      load(acc, x0, j0, rows_here, neq_ - 1);
      if (ks < k_tile) {
        const int kf = std::clamp(j_last - reach_ - q.n0, ks, k_tile);
        const double* c = q.tri.data() + k_tile;
        if (q.tri_zero)
          apply<true>(acc, c, panel_, up, W, ks, kf, k_tile, last0);
        else
          apply<false>(acc, c, panel_, up, W, ks, kf, k_tile, last0);
      }
      // The pivots of the tile's own rows, one after the other.
#pragma GCC unroll 16
      for (int x = 0; x < H; ++x) {
        if (x >= rows_here) continue;
        const int k = k_tile + x;
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v) std::memcpy(up + static_cast<std::ptrdiff_t>(k) * W + v * L, &acc[x][v], sizeof(V));
        if (q.zero_pivot[static_cast<std::size_t>(k)] != 0) continue;
        const long long last = last0 + k;
        if (last < 0) continue;
        const double* c = q.tri.data() + static_cast<std::ptrdiff_t>(k) * panel_ + k_tile;
        if (last >= W - 1) {
          // The pivot reaches every column of the strip.
#pragma GCC unroll 16
          for (int x2 = x + 1; x2 < H; ++x2) {
            const double cx = c[x2];
            if (x2 >= rows_here || cx == 0.0) continue;
#pragma GCC unroll 8
            for (int v = 0; v < NV; ++v) {
              const V product = cx * acc[x][v];
              acc[x2][v] -= product;
            }
          }
          continue;
        }
        M keep[NV];
        reached(keep, last);
#pragma GCC unroll 16
        for (int x2 = x + 1; x2 < H; ++x2) {
          const double cx = c[x2];
          if (x2 >= rows_here || cx == 0.0) continue;
#pragma GCC unroll 8
          for (int v = 0; v < NV; ++v) {
            const V product = cx * acc[x][v];
            const V reduced = acc[x2][v] - product;
            acc[x2][v] = keep[v] ? reduced : acc[x2][v];
          }
        }
      }
      // Multipliers: stored where they are not zero; a zero one leaves its entry alone.
#pragma GCC unroll 16
      for (int x = 0; x < H; ++x) {
        if (x >= rows_here) continue;
        const int k = k_tile + x;
        const int m = q.n0 + k;
        double* ck = cp + static_cast<std::ptrdiff_t>(k) * W;
        const int y_end = std::min(W, std::min(neq_ - 1, m + reach_) + 1 - j0);
        int last = 0;
        if (q.zero_pivot[static_cast<std::size_t>(k)] != 0) {
          std::fill(ck, ck + W, 0.0);
          zero = zero || y_end > 0;
        } else {
          V pivot{};
          const double p = row(m)[0];
#pragma GCC unroll 8
          for (int l = 0; l < L; ++l) pivot[l] = p;
          M zero_lanes{};
#pragma GCC unroll 8
          for (int v = 0; v < NV; ++v) {
            const V q = acc[x][v] / pivot;
            std::memcpy(ck + v * L, &q, sizeof(V));
            const V none{};
            const M is_zero = (M)(q == none);
            zero_lanes |= is_zero;
            acc[x][v] = is_zero ? acc[x][v] : q;
          }
          long long any_zero = 0;
#pragma GCC unroll 8
          for (int l = 0; l < L; ++l) any_zero |= zero_lanes[l];
          if (any_zero == 0) {
            if (y_end > 0) last = j0 + y_end - 1 - m;
          } else {
            for (int y = 0; y < y_end; ++y) {
              if (ck[y] == 0.0)
                zero = true;
              else
                last = j0 + y - m;
            }
          }
        }
        q.strip_last[static_cast<std::size_t>(s) * panel_ + k] = last;
      }
      store(acc, x0, j0, rows_here, neq_ - 1);
    }
    q.strip_zero[static_cast<std::size_t>(s)] = zero;
  }

  // The panel's pivots on the rows of strip s below the panel, over all the columns they reach.
  [[gnu::always_inline]] void update_row_strip(Panel& q, int s) {
    const int r0 = q.n1 + s * W;
    const bool zero = q.strip_zero[static_cast<std::size_t>(s)] != 0;
    const int count = q.n1 - q.n0;
    const double* cp = q.c_pack(s);
    for (int s2 = s; s2 < q.strips; ++s2) {
      const int j0 = q.n1 + s2 * W;
      const int ks = std::max(0, j0 - reach_ - q.n0);
      if (ks >= count) break;
      const int j_last = std::min(j0 + W - 1, q.last_column);
      // The columns past last_column, which no pivot of the panel reaches, pass through a tile
      // unchanged where its rows hold them, so that the strip's tiles stay whole; the pivots that
      // reach every column of the tile are counted over all of them.
      const int kf = std::clamp(std::min(j0 + W - 1, neq_ - 1) - reach_ - q.n0, ks, count);
      const long long last0 = static_cast<long long>(q.n0) + reach_ - j0;
      for (int t = 0; t < W / H; ++t) {
        const int i0 = r0 + t * H;
        if (i0 > j_last) break;
        const int rows_here = std::min(H, q.last_column + 1 - i0);
        const double* c = cp + (i0 - r0);
        if (j0 + W <= q.last_column) prefetch(i0, j0 + W, q.last_column);
        Tile acc;
        load(acc, i0, j0, rows_here, neq_ - 1);
        if (zero)
          apply<true>(acc, c, W, q.u_pack(s2), W, ks, kf, count, last0);
        else
          apply<false>(acc, c, W, q.u_pack(s2), W, ks, kf, count, last0);
        store(acc, i0, j0, rows_here, neq_ - 1);
      }
    }
  }

  RowWindow& window_;
  const int neq_;
  const int reach_;
  const int panel_;
  int* const lastnz_;
  double* const load_;
  double* const pivots_;
  const int max_strips_;
  const int panels_;
  M lane_[NV];
  Panel slots_[2];

  Triangle triangle_ = nullptr;
  StripUpdate panel_strip_ = nullptr;
  StripUpdate row_strip_ = nullptr;
  alignas(64) std::atomic<int> opened_{-1};      // the newest open panel
  alignas(64) std::atomic<int> next_to_open_{0};  // the panel whose opening is to be claimed next
  alignas(64) std::atomic<unsigned> progress_{0};  // counts the tasks done, for the threads that wait
  alignas(64) std::atomic<int> sleepers_{0};
  std::atomic<bool> done_{false};
  std::exception_ptr error_;
};

// The triangle and the strip updates of one shape, to be instantiated inside a function compiled
// for its vector unit, so that the threads run them with that unit's instructions.
template <class S>
struct Kernels {
  using Panel = typename Elimination<S>::Panel;
  [[gnu::always_inline]] static void triangle(Elimination<S>& e, Panel& q) { e.eliminate_triangle(q); }
  [[gnu::always_inline]] static void panel_strip(Elimination<S>& e, Panel& q, int s) { e.update_panel_strip(q, s); }
  [[gnu::always_inline]] static void row_strip(Elimination<S>& e, Panel& q, int s) { e.update_row_strip(q, s); }
};

void run(auto& elimination, int threads, auto triangle, auto panel_strip, auto row_strip) {
  // A panel has only so many strips to share.
  elimination.run(std::clamp(threads, 1, elimination.strips_at_most()), triangle, panel_strip, row_strip);
}

#if defined(__x86_64__)
using Avx512 = Shape<v8d, v8i, 8, 8, 2>;
using Avx2 = Shape<v4d, v4i, 4, 4, 3>;
template <class S>
using PanelOf = typename Elimination<S>::Panel;

// The wide vectors are asked for in each compiler's own words.
#if defined(__clang__)
#define KOLV_AVX512 gnu::target("avx512f"), clang::min_vector_width(512)
#else
#define KOLV_AVX512 gnu::target("avx512f,prefer-vector-width=512")
#endif
[[KOLV_AVX512]] void triangle_avx512(Elimination<Avx512>& e, PanelOf<Avx512>& q) { Kernels<Avx512>::triangle(e, q); }
[[KOLV_AVX512]] void panel_strip_avx512(Elimination<Avx512>& e, PanelOf<Avx512>& q, int s) {
  Kernels<Avx512>::panel_strip(e, q, s);
}
[[KOLV_AVX512]] void row_strip_avx512(Elimination<Avx512>& e, PanelOf<Avx512>& q, int s) {
  Kernels<Avx512>::row_strip(e, q, s);
}
#undef KOLV_AVX512
[[gnu::target("avx2")]] void triangle_avx2(Elimination<Avx2>& e, PanelOf<Avx2>& q) { Kernels<Avx2>::triangle(e, q); }
[[gnu::target("avx2")]] void panel_strip_avx2(Elimination<Avx2>& e, PanelOf<Avx2>& q, int s) {
  Kernels<Avx2>::panel_strip(e, q, s);
}
[[gnu::target("avx2")]] void row_strip_avx2(Elimination<Avx2>& e, PanelOf<Avx2>& q, int s) {
  Kernels<Avx2>::row_strip(e, q, s);
}
// Vectors of two: every instruction does a whole vector's work where the processor splits a vector
// of four, and the tile of 2 rows by 6 vectors leaves the reduced coefficients in memory, where the
// multiplies take them directly.
using Avx2Narrow = Shape<v2d, v2i, 2, 2, 6>;
[[gnu::target("avx2")]] void triangle_avx2_128(Elimination<Avx2Narrow>& e, PanelOf<Avx2Narrow>& q) {
  Kernels<Avx2Narrow>::triangle(e, q);
}
[[gnu::target("avx2")]] void panel_strip_avx2_128(Elimination<Avx2Narrow>& e, PanelOf<Avx2Narrow>& q, int s) {
  Kernels<Avx2Narrow>::panel_strip(e, q, s);
}
[[gnu::target("avx2")]] void row_strip_avx2_128(Elimination<Avx2Narrow>& e, PanelOf<Avx2Narrow>& q, int s) {
  Kernels<Avx2Narrow>::row_strip(e, q, s);
}
#endif

using Baseline = Shape<v2d, v2i, 2, 4, 2>;
using BaselinePanel = Elimination<Baseline>::Panel;
void triangle_baseline(Elimination<Baseline>& e, BaselinePanel& q) { Kernels<Baseline>::triangle(e, q); }
void panel_strip_baseline(Elimination<Baseline>& e, BaselinePanel& q, int s) {
  Kernels<Baseline>::panel_strip(e, q, s);
}
void row_strip_baseline(Elimination<Baseline>& e, BaselinePanel& q, int s) { Kernels<Baseline>::row_strip(e, q, s); }

}  // namespace

int panel_rows(int mband) { return 8 * std::clamp((mband - 1) / 32, 1, max_panel_rows / 8); }

void factorise(RowWindow& rows, int neq, int mband, int* lastnz, VectorUnit unit, int threads, double* load,
               double* pivots) {
  if (neq <= 0 || mband <= 0) return;
  // Small bands are not worth a thread unless asked for.
  threads = threads <= 0 && static_cast<double>(neq) * mband * mband < 4e6 ? 1 : kolv::thread_count(threads);
  unit = vector_unit_used(unit);
#if defined(__x86_64__)
  if (unit == VectorUnit::avx512) {
    Elimination<Avx512> elimination(rows, neq, mband, lastnz, load, pivots);
    return run(elimination, threads, triangle_avx512, panel_strip_avx512, row_strip_avx512);
  }
  if (unit == VectorUnit::avx2) {
    Elimination<Avx2> elimination(rows, neq, mband, lastnz, load, pivots);
    return run(elimination, threads, triangle_avx2, panel_strip_avx2, row_strip_avx2);
  }
  if (unit == VectorUnit::avx2_128) {
    Elimination<Avx2Narrow> elimination(rows, neq, mband, lastnz, load, pivots);
    return run(elimination, threads, triangle_avx2_128, panel_strip_avx2_128, row_strip_avx2_128);
  }
#endif
  Elimination<Baseline> elimination(rows, neq, mband, lastnz, load, pivots);
  run(elimination, threads, triangle_baseline, panel_strip_baseline, row_strip_baseline);
}

void factorise(double* band, int neq, int mband, int* lastnz, VectorUnit unit, int threads, double* load) {
  if (neq <= 0 || mband <= 0) return;
  WholeBand rows(band, neq, mband);
  factorise(rows, neq, mband, lastnz, unit, threads, load);
}

}  // namespace kolv::band_elimination

namespace kolv {

bool vector_unit_available(VectorUnit unit) {
  switch (unit) {
    case VectorUnit::automatic:
    case VectorUnit::baseline:
      return true;
#if defined(__x86_64__)
    case VectorUnit::avx2:
    case VectorUnit::avx2_128:
      return __builtin_cpu_supports("avx2");
    case VectorUnit::avx512:
      return __builtin_cpu_supports("avx512f");
#else
    case VectorUnit::avx2:
    case VectorUnit::avx2_128:
    case VectorUnit::avx512:
      return false;
#endif
  }
  return false;
}

VectorUnit vector_unit_used(VectorUnit unit) {
  if (unit == VectorUnit::automatic) {
    if (vector_unit_available(VectorUnit::avx512)) return VectorUnit::avx512;
    if (!vector_unit_available(VectorUnit::avx2)) return VectorUnit::baseline;
#if defined(__x86_64__)
    // The first generation of this family executes a vector of four in two halves.
    if (__builtin_cpu_is("znver1")) return VectorUnit::avx2_128;
#endif
    return VectorUnit::avx2;
  }
  return vector_unit_available(unit) ? unit : VectorUnit::baseline;
}

}  // namespace kolv
