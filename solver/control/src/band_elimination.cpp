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
  V pv;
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
  V cv;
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
  Elimination(RowWindow& window, int neq, int mband, int* lastnz, double* load)
      : window_(window), neq_(neq), reach_(mband - 1), panel_(panel_rows(mband)), lastnz_(lastnz), load_(load),
        max_strips_(std::max(1, (std::min(reach_, neq) + W - 1) / W)),
        tri_(static_cast<std::size_t>(panel_) * panel_), tri_last_(static_cast<std::size_t>(panel_)),
        zero_pivot_(static_cast<std::size_t>(panel_)),
        u_pack_(static_cast<std::size_t>(max_strips_) * panel_ * W),
        c_pack_(static_cast<std::size_t>(max_strips_) * panel_ * W),
        strip_zero_(static_cast<std::size_t>(max_strips_)),
        strip_last_(static_cast<std::size_t>(max_strips_) * panel_) {
    for (int v = 0; v < NV; ++v)
      for (int l = 0; l < L; ++l) lane_[v][l] = v * L + l;
  }

  int strips_at_most() const { return max_strips_; }

  // The two strip updates, compiled for the vector unit of the shape.
  using StripUpdate = void (*)(Elimination&, int);

  // The panels go through two phases of strip tasks each: the panel rows' strips, then the strips
  // of rows below. Whichever thread finishes the last task of a phase opens the next one (between
  // panels after the serial step), so no thread ever waits for another that holds no task: a thread
  // the system has set aside delays the others only by the task it holds.
  using Triangle = void (*)(Elimination&);

  void run(int threads, Triangle triangle, StripUpdate panel_strip, StripUpdate row_strip) {
    triangle_ = triangle;
    panel_strip_ = panel_strip;
    row_strip_ = row_strip;
    advance(0);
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

 private:
  // Phase p: 0 before the start, odd the panel rows' strips, even the strips below; done_ at the end.
  void work() {
    unsigned seen = 0;
    for (;;) {
      const unsigned phase = wait_for_phase_after(seen);
      seen = phase;
      if (done_) return;
      for (;;) {
        // A task is claimed together with its phase and the phase's task count, so a late claim
        // cannot take one of a phase opened in the meantime.
        std::uint64_t ticket = ticket_.load(std::memory_order_acquire);
        int task = -1;
        while (ticket_phase(ticket) == (phase & phase_mask) && ticket_task(ticket) < ticket_tasks(ticket)) {
          if (ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) {
            task = ticket_task(ticket);
            break;
          }
        }
        if (task < 0) break;
        (phase % 2 == 1 ? panel_strip_ : row_strip_)(*this, task);
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == ticket_tasks(ticket)) {
          advance(phase);
          break;
        }
      }
    }
  }

  // The ticket: the phase (its low 24 bits), the phase's task count and the next task, 20 bits each.
  static constexpr std::uint64_t phase_mask = (std::uint64_t{1} << 24) - 1;
  static constexpr std::uint64_t task_mask = (std::uint64_t{1} << 20) - 1;
  static std::uint64_t ticket_phase(std::uint64_t t) { return t >> 40; }
  static int ticket_tasks(std::uint64_t t) { return static_cast<int>((t >> 20) & task_mask); }
  static int ticket_task(std::uint64_t t) { return static_cast<int>(t & task_mask); }

  unsigned wait_for_phase_after(unsigned seen) {
    for (int spin = 0; spin < 2000; ++spin) {
      const unsigned phase = phase_.load(std::memory_order_acquire);
      if (phase != seen) return phase;
#if defined(__x86_64__)
      __builtin_ia32_pause();
#endif
    }
    sleepers_.fetch_add(1);
    unsigned phase;
    while ((phase = phase_.load()) == seen) phase_.wait(seen);
    sleepers_.fetch_sub(1);
    return phase;
  }

  // Opens the phase after `phase` (skipping phases without a task), on the thread that finished it.
  void advance(unsigned phase) {
    for (;;) {
      ++phase;
      if (phase % 2 == 1) serial_step();
      const int tasks = done_ ? 0 : strips_;
      finished_.store(0, std::memory_order_relaxed);
      ticket_.store((phase & phase_mask) << 40 | static_cast<std::uint64_t>(tasks) << 20, std::memory_order_release);
      if (tasks > 0 || done_) break;
    }
    phase_.store(phase);
    if (sleepers_.load() > 0) phase_.notify_all();
  }

  template <class>
  friend struct Kernels;

  double* row(int r) const { return window_.table[r - window_.origin]; }
  double* u_pack(int s) { return u_pack_.data() + static_cast<std::size_t>(s) * panel_ * W; }
  double* c_pack(int s) { return c_pack_.data() + static_cast<std::size_t>(s) * panel_ * W; }

  // Between the panels, on one thread: the last panel's LASTNZ, then the next panel's window and
  // triangle.
  void serial_step() noexcept {
    try {
      if (n1_ > n0_) finish_panel();
      n0_ = n1_;
      if (n0_ >= neq_) {
        done_ = true;
        window_.release();
        return;
      }
      n1_ = std::min(neq_, n0_ + panel_);
      window_.hold(n0_, std::min(neq_, n1_ + reach_));
      last_column_ = std::min(neq_ - 1, n1_ - 1 + reach_);
      strips_ = last_column_ >= n1_ ? (last_column_ - n1_ + W) / W : 0;
      triangle_(*this);
    } catch (...) {
      error_ = std::current_exception();
      done_ = true;
    }
  }

  void finish_panel() {
    for (int k = 0; k < n1_ - n0_; ++k) {
      int last = tri_last_[static_cast<std::size_t>(k)];
      for (int s = 0; s < strips_; ++s)
        last = std::max(last, strip_last_[static_cast<std::size_t>(s) * panel_ + k]);
      lastnz_[n0_ + k] = last;
    }
    if (load_ != nullptr)
      for (int m = n0_; m < n1_; ++m) reduce_row(row(m), lastnz_[m], load_ + m);
  }

  // Row-by-row elimination of the entries among the panel rows; tri_ receives their multipliers
  // (zero for a skipped pivot and beyond a pivot's band).
  [[gnu::always_inline]] void eliminate_triangle() {
    const int count = n1_ - n0_;
    std::fill(tri_.begin(), tri_.end(), 0.0);
    tri_zero_ = false;
    for (int k = 0; k < count; ++k) {
      const int m = n0_ + k;
      double* rm = row(m);
      const double pivot = rm[0];
      tri_last_[static_cast<std::size_t>(k)] = 0;
      zero_pivot_[static_cast<std::size_t>(k)] = pivot == 0.0;
      if (pivot == 0.0) {
        tri_zero_ = true;
        continue;
      }
      const int i_end = std::min(n1_ - 1, m + reach_);
      // The multipliers first: row m is final, and the rows below never touch it.
      double* tk = tri_.data() + static_cast<std::size_t>(k) * panel_ + (m + 1 - n0_);
      divide<V, L>(tk, rm + 1, pivot, i_end - m);
      for (int i = m + 1; i <= i_end; ++i) {
        const double c = tk[i - m - 1];
        if (c == 0.0) {
          tri_zero_ = true;
          continue;
        }
        subtract_scaled<V, L>(row(i), rm + (i - m), c, i_end - i + 1);
        rm[i - m] = c;
        tri_last_[static_cast<std::size_t>(k)] = i - m;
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
    M bound;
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
      M bound;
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
  [[gnu::always_inline]] void update_panel_strip(int s) {
    const int j0 = n1_ + s * W;
    double* up = u_pack(s);
    double* cp = c_pack(s);
    bool zero = false;
    const int ks = std::max(0, j0 - reach_ - n0_);  // first pivot reaching the strip
    const int j_last = std::min(j0 + W - 1, neq_ - 1);
    const long long last0 = static_cast<long long>(n0_) + reach_ - j0;
    for (int x0 = n0_; x0 < n1_; x0 += H) {
      const int rows_here = std::min(H, n1_ - x0);
      const int k_tile = x0 - n0_;
      if (x0 + H < n1_) prefetch(x0 + H, j0, n1_ - 1);
      Tile acc;
      load(acc, x0, j0, rows_here, neq_ - 1);
      if (ks < k_tile) {
        const int kf = std::clamp(j_last - reach_ - n0_, ks, k_tile);
        const double* c = tri_.data() + k_tile;
        if (tri_zero_)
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
        if (zero_pivot_[static_cast<std::size_t>(k)] != 0) continue;
        const long long last = last0 + k;
        if (last < 0) continue;
        const double* c = tri_.data() + static_cast<std::ptrdiff_t>(k) * panel_ + k_tile;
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
        const int m = n0_ + k;
        double* ck = cp + static_cast<std::ptrdiff_t>(k) * W;
        const int y_end = std::min(W, std::min(neq_ - 1, m + reach_) + 1 - j0);
        int last = 0;
        if (zero_pivot_[static_cast<std::size_t>(k)] != 0) {
          std::fill(ck, ck + W, 0.0);
          zero = zero || y_end > 0;
        } else {
          V pivot;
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
        strip_last_[static_cast<std::size_t>(s) * panel_ + k] = last;
      }
      store(acc, x0, j0, rows_here, neq_ - 1);
    }
    strip_zero_[static_cast<std::size_t>(s)] = zero;
  }

  // The panel's pivots on the rows of strip s below the panel, over all the columns they reach.
  [[gnu::always_inline]] void update_row_strip(int s) {
    const int r0 = n1_ + s * W;
    const bool zero = strip_zero_[static_cast<std::size_t>(s)] != 0;
    const int count = n1_ - n0_;
    const double* cp = c_pack(s);
    for (int s2 = s; s2 < strips_; ++s2) {
      const int j0 = n1_ + s2 * W;
      const int ks = std::max(0, j0 - reach_ - n0_);
      if (ks >= count) break;
      const int j_last = std::min(j0 + W - 1, last_column_);
      const int kf = std::clamp(j_last - reach_ - n0_, ks, count);
      const long long last0 = static_cast<long long>(n0_) + reach_ - j0;
      for (int t = 0; t < W / H; ++t) {
        const int i0 = r0 + t * H;
        if (i0 > j_last) break;
        const int rows_here = std::min(H, last_column_ + 1 - i0);
        const double* c = cp + (i0 - r0);
        if (j0 + W <= last_column_) prefetch(i0, j0 + W, last_column_);
        Tile acc;
        load(acc, i0, j0, rows_here, last_column_);
        if (zero)
          apply<true>(acc, c, W, u_pack(s2), W, ks, kf, count, last0);
        else
          apply<false>(acc, c, W, u_pack(s2), W, ks, kf, count, last0);
        store(acc, i0, j0, rows_here, last_column_);
      }
    }
  }

  RowWindow& window_;
  const int neq_;
  const int reach_;
  const int panel_;
  int* const lastnz_;
  double* const load_;
  const int max_strips_;
  M lane_[NV];

  // The panel being eliminated: pivot rows [n0_, n1_), columns and rows below up to last_column_.
  int n0_ = 0;
  int n1_ = 0;
  int last_column_ = 0;
  int strips_ = 0;
  std::vector<double> tri_;  // tri_[k*panel + i-n0]: multiplier of pivot n0+k for panel row i
  bool tri_zero_ = false;    // a pivot of the panel or one of its multipliers is zero
  std::vector<int> tri_last_;
  std::vector<char> zero_pivot_;
  LineAligned u_pack_;  // per strip, per pivot: its reduced coefficients of the strip
  LineAligned c_pack_;  // per strip, per pivot: its multipliers of the strip's rows
  std::vector<char> strip_zero_;
  std::vector<int> strip_last_;

  Triangle triangle_ = nullptr;
  StripUpdate panel_strip_ = nullptr;
  StripUpdate row_strip_ = nullptr;
  std::atomic<std::uint64_t> ticket_{0};  // the open phase above, the next task below
  std::atomic<int> finished_{0};
  std::atomic<unsigned> phase_{0};
  std::atomic<int> sleepers_{0};
  std::atomic<bool> done_{false};
  std::exception_ptr error_;
};

// The strip updates of one shape, to be instantiated inside a function compiled for its vector
// unit, so that the threads run them with that unit's instructions.
template <class S>
struct Kernels {
  [[gnu::always_inline]] static void triangle(Elimination<S>& e) { e.eliminate_triangle(); }
  [[gnu::always_inline]] static void panel_strip(Elimination<S>& e, int s) { e.update_panel_strip(s); }
  [[gnu::always_inline]] static void row_strip(Elimination<S>& e, int s) { e.update_row_strip(s); }
};

void run(auto& elimination, int threads, auto triangle, auto panel_strip, auto row_strip) {
  // A panel has only so many strips to share.
  elimination.run(std::clamp(threads, 1, elimination.strips_at_most()), triangle, panel_strip, row_strip);
}

#if defined(__x86_64__)
using Avx512 = Shape<v8d, v8i, 8, 8, 2>;
using Avx2 = Shape<v4d, v4i, 4, 4, 3>;

// The wide vectors are asked for in each compiler's own words.
#if defined(__clang__)
#define KOLV_AVX512 gnu::target("avx512f"), clang::min_vector_width(512)
#else
#define KOLV_AVX512 gnu::target("avx512f,prefer-vector-width=512")
#endif
[[KOLV_AVX512]] void triangle_avx512(Elimination<Avx512>& e) { Kernels<Avx512>::triangle(e); }
[[KOLV_AVX512]] void panel_strip_avx512(Elimination<Avx512>& e, int s) { Kernels<Avx512>::panel_strip(e, s); }
[[KOLV_AVX512]] void row_strip_avx512(Elimination<Avx512>& e, int s) { Kernels<Avx512>::row_strip(e, s); }
#undef KOLV_AVX512
[[gnu::target("avx2")]] void triangle_avx2(Elimination<Avx2>& e) { Kernels<Avx2>::triangle(e); }
[[gnu::target("avx2")]] void panel_strip_avx2(Elimination<Avx2>& e, int s) { Kernels<Avx2>::panel_strip(e, s); }
[[gnu::target("avx2")]] void row_strip_avx2(Elimination<Avx2>& e, int s) { Kernels<Avx2>::row_strip(e, s); }
#endif

using Baseline = Shape<v2d, v2i, 2, 4, 2>;
void triangle_baseline(Elimination<Baseline>& e) { Kernels<Baseline>::triangle(e); }
void panel_strip_baseline(Elimination<Baseline>& e, int s) { Kernels<Baseline>::panel_strip(e, s); }
void row_strip_baseline(Elimination<Baseline>& e, int s) { Kernels<Baseline>::row_strip(e, s); }

}  // namespace

int panel_rows(int mband) { return 8 * std::clamp((mband - 1) / 32, 1, max_panel_rows / 8); }

void factorise(RowWindow& rows, int neq, int mband, int* lastnz, VectorUnit unit, int threads, double* load) {
  if (neq <= 0 || mband <= 0) return;
  // Small bands are not worth a thread unless asked for.
  threads = threads <= 0 && static_cast<double>(neq) * mband * mband < 4e6 ? 1 : kolv::thread_count(threads);
  if (unit == VectorUnit::automatic) {
    unit = vector_unit_available(VectorUnit::avx512) ? VectorUnit::avx512
           : vector_unit_available(VectorUnit::avx2) ? VectorUnit::avx2
                                                     : VectorUnit::baseline;
  }
  if (!vector_unit_available(unit)) unit = VectorUnit::baseline;
#if defined(__x86_64__)
  if (unit == VectorUnit::avx512) {
    Elimination<Avx512> elimination(rows, neq, mband, lastnz, load);
    return run(elimination, threads, triangle_avx512, panel_strip_avx512, row_strip_avx512);
  }
  if (unit == VectorUnit::avx2) {
    Elimination<Avx2> elimination(rows, neq, mband, lastnz, load);
    return run(elimination, threads, triangle_avx2, panel_strip_avx2, row_strip_avx2);
  }
#endif
  Elimination<Baseline> elimination(rows, neq, mband, lastnz, load);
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
      return __builtin_cpu_supports("avx2");
    case VectorUnit::avx512:
      return __builtin_cpu_supports("avx512f");
#else
    case VectorUnit::avx2:
    case VectorUnit::avx512:
      return false;
#endif
  }
  return false;
}

}  // namespace kolv
