// The in-memory band elimination, blocked.
//
// The row-by-row elimination takes pivot rows n in order; a pivot row with a nonzero pivot p forms
// the multipliers c(l) = a(n, l)/p and subtracts c(l)*a(n, k) from every entry (n+l-1, k-l+1) of
// the rows it reaches, skipping a multiplier that is exactly zero. Seen from one entry (i, j) of the
// upper half (i <= j, rows from 0 here), the entry receives, from each earlier pivot row m whose band
// reaches column j, the subtraction of c(m, i)*u(m, j), where u(m, .) is row m after all its own
// updates (its reduced coefficients) and c(m, i) = u(m, i)/p(m); these subtractions arrive in
// ascending m. That order is all that fixes the bits, so this file is free to choose which entries
// are updated when:
//
// - Pivot rows are taken in panels of panel_rows. Inside a panel, sub-panels of sub_panel_rows are
//   factorised row by row, each followed by the update of the panel's later rows from its pivots;
//   after the panel, the rows below it receive the updates of all its pivots at once.
// - Such an update runs over register tiles of the target rows: a tile of tile_rows by tile_columns
//   entries stays in registers while the pivots are applied to it one after the other in ascending
//   order, each entry receiving one multiply and one subtract per pivot, as in the row-by-row form.
// - The reduced pivot rows are kept in the band until the panel is done; the multipliers wait in a
//   panel buffer and replace them at the end.
//
// Where a pivot's band ends inside a tile (the "ramp") or a multiplier is exactly zero, the tile takes
// the update only where the row-by-row form would. Compiled for several vector units; no contraction
// to fused multiply-add anywhere, so the result is the same on every processor.

#include "band_elimination.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

namespace kolv::band_elimination {

namespace {

constexpr int panel_rows = 64;
constexpr int sub_panel_rows = 16;

struct Workspace {
  std::vector<double> multipliers;  // the panel's multipliers, row by row with mband entries
  std::vector<char> zero_pivot;     // per panel row: its pivot was exactly zero
  std::vector<double> c_pack;       // per row tile: for each pivot, the multipliers of its rows
  std::vector<double> u_pack;       // per column strip: for each pivot, its reduced coefficients
  std::vector<char> tile_has_zero;  // per row tile: one of its multipliers is exactly zero
};

// The band and the panel being eliminated.
struct Panel {
  double* band;
  int neq;
  int ld;      // entries per row (MBAND)
  int reach;   // largest offset within a row (MBAND-1)
  int first;   // first row of the panel
  Workspace& work;

  double* row(int r) const { return band + static_cast<std::size_t>(r) * ld; }
  const double* multipliers(int m) const {
    return work.multipliers.data() + static_cast<std::size_t>(m - first) * ld;
  }
};

// t[k] -= c*s[k], k = 0..n-1; blocks of eight for the vectoriser.
[[gnu::always_inline]] inline void subtract_scaled(double* __restrict t, const double* __restrict s,
                                                   double c, int n) {
  int k = 0;
  for (; k + 8 <= n; k += 8) {
#pragma GCC unroll 8
    for (int v = 0; v < 8; ++v) t[k + v] -= c * s[k + v];
  }
  for (; k < n; ++k) t[k] -= c * s[k];
}

[[gnu::always_inline]] inline void divide_into(double* __restrict t, const double* __restrict s,
                                               double p, int n) {
  int k = 0;
  for (; k + 8 <= n; k += 8) {
#pragma GCC unroll 8
    for (int v = 0; v < 8; ++v) t[k + v] = s[k + v] / p;
  }
  for (; k < n; ++k) t[k] = s[k] / p;
}

// Pivots [ms, me) on a tile whose every pivot reaches every column. c holds, per pivot, the tile's
// H multipliers; u, per pivot, its W reduced coefficients; both start at pivot `base`.
template <int H, int W, bool CheckZero>
[[gnu::always_inline]] inline void apply_full(double (&acc)[H][W], const double* __restrict c,
                                              const double* __restrict u, int base, int ms, int me) {
  for (int m = ms; m < me; ++m) {
    const double* cm = c + (m - base) * H;
    const double* um = u + (m - base) * W;
#pragma GCC unroll 16
    for (int x = 0; x < H; ++x) {
      const double cx = cm[x];
      if (CheckZero && cx == 0.0) continue;
#pragma GCC unroll 32
      for (int y = 0; y < W; ++y) acc[x][y] -= cx * um[y];
    }
  }
}

// Pivots [ms, me) on a tile where pivot m reaches only the columns y <= m - shift. The difference is
// formed everywhere and kept only where it belongs, so the other entries stay bit for bit.
template <int H, int W, bool CheckZero>
[[gnu::always_inline]] inline void apply_ramp(double (&acc)[H][W], const double* __restrict c,
                                              const double* __restrict u, int base, int ms, int me,
                                              int shift) {
  for (int m = ms; m < me; ++m) {
    const double* cm = c + (m - base) * H;
    const double* um = u + (m - base) * W;
    const int last = m - shift;
#pragma GCC unroll 16
    for (int x = 0; x < H; ++x) {
      const double cx = cm[x];
      if (CheckZero && cx == 0.0) continue;
#pragma GCC unroll 32
      for (int y = 0; y < W; ++y) {
        const double reduced = acc[x][y] - cx * um[y];
        acc[x][y] = y <= last ? reduced : acc[x][y];
      }
    }
  }
}

template <int H, int W, bool CheckZero>
[[gnu::always_inline]] inline void apply_pivots_to_tile(double (&acc)[H][W], const double* c,
                                                        const double* u, int base, int ms, int mf,
                                                        int me, int shift) {
  apply_ramp<H, W, CheckZero>(acc, c, u, base, ms, mf, shift);
  apply_full<H, W, CheckZero>(acc, c, u, base, mf, me);
}

// Applies the pivots [pb, pe) of the panel to the rows [rb, re), which lie below them. Every target
// entry has received the updates of all pivots before pb and none of the others.
template <int H, int W>
[[gnu::always_inline]] inline void update_rows(const Panel& panel, int pb, int pe, int rb, int re) {
  const int reach = panel.reach;
  const int last_column = std::min(panel.neq - 1, pe - 1 + reach);
  if (pb >= pe || rb >= re || last_column < rb) return;
  const int pivots = pe - pb;
  const int row_tiles = (re - rb + H - 1) / H;
  const int strips = (last_column + 1 - rb + W - 1) / W;
  Workspace& work = panel.work;
  work.c_pack.resize(static_cast<std::size_t>(row_tiles) * pivots * H);
  work.u_pack.resize(static_cast<std::size_t>(strips) * pivots * W);
  work.tile_has_zero.assign(static_cast<std::size_t>(row_tiles), 0);

  // Multipliers of each row tile, pivot by pivot. Rows outside the target or the pivot's reach get a
  // placeholder that no stored entry ever uses.
  for (int t = 0; t < row_tiles; ++t) {
    const int i0 = rb + t * H;
    double* c = work.c_pack.data() + static_cast<std::size_t>(t) * pivots * H;
    bool has_zero = false;
    for (int m = pb; m < pe; ++m) {
      const bool zero = work.zero_pivot[static_cast<std::size_t>(m - panel.first)] != 0;
      const double* cm = panel.multipliers(m) + (i0 - m);  // cm[x] belongs to row i0 + x
      const int used = std::clamp(std::min(re, m + reach + 1) - i0, 0, H);
      double* out = c + (m - pb) * H;
      for (int x = 0; x < used; ++x) {
        out[x] = zero ? 0.0 : cm[x];
        has_zero = has_zero || out[x] == 0.0;
      }
      for (int x = used; x < H; ++x) out[x] = 1.0;
    }
    work.tile_has_zero[static_cast<std::size_t>(t)] = has_zero;
  }
  // Reduced coefficients of each column strip, pivot by pivot (zero beyond the pivot's reach).
  for (int s = 0; s < strips; ++s) {
    double* u = work.u_pack.data() + static_cast<std::size_t>(s) * pivots * W;
    const int j0 = rb + s * W;
    for (int m = pb; m < pe; ++m) {
      const double* um = panel.row(m) + (j0 - m);  // um[y] is entry (m, j0 + y)
      const int used = std::clamp(std::min(last_column, m + reach) + 1 - j0, 0, W);
      double* out = u + (m - pb) * W;
      std::copy_n(um, used, out);
      std::fill(out + used, out + W, 0.0);
    }
  }

  for (int t = 0; t < row_tiles; ++t) {
    const int i0 = rb + t * H;
    const double* c = work.c_pack.data() + static_cast<std::size_t>(t) * pivots * H;
    const bool check_zero = work.tile_has_zero[static_cast<std::size_t>(t)] != 0;
    for (int s = (i0 - rb) / W; s < strips; ++s) {
      const int j0 = rb + s * W;
      const int ms = std::max(pb, j0 - reach);  // first pivot reaching the strip
      if (ms >= pe) break;
      const int j_last = std::min(j0 + W - 1, last_column);
      const int mf = std::min(pe, std::max(pb, j_last - reach));  // first reaching all of it
      const int shift = j0 - reach;
      const double* u = work.u_pack.data() + static_cast<std::size_t>(s) * pivots * W;
      double acc[H][W];
      // Entry (i, j) of the tile is at offset j - i of row i.
      const bool inside = i0 + H <= re && i0 + H - 1 <= j0 && j0 + W - 1 <= last_column;
      if (inside) {
#pragma GCC unroll 16
        for (int x = 0; x < H; ++x) {
          const double* r = panel.row(i0 + x) + (j0 - i0 - x);
#pragma GCC unroll 32
          for (int y = 0; y < W; ++y) acc[x][y] = r[y];
        }
      } else {
        // A tile on the diagonal or at an edge: entries outside the upper half, the target rows or
        // the last column are computed with but never stored.
        double held[H][W] = {};
        for (int x = 0; x < H && i0 + x < re; ++x) {
          const int i = i0 + x;
          const double* r = panel.row(i);  // r[j - i] is entry (i, j)
          const int y_end = std::min(W, last_column + 1 - j0);
          for (int y = std::max(0, i - j0); y < y_end; ++y) held[x][y] = r[j0 + y - i];
        }
#pragma GCC unroll 16
        for (int x = 0; x < H; ++x)
#pragma GCC unroll 32
          for (int y = 0; y < W; ++y) acc[x][y] = held[x][y];
      }
      if (check_zero)
        apply_pivots_to_tile<H, W, true>(acc, c, u, pb, ms, mf, pe, shift);
      else
        apply_pivots_to_tile<H, W, false>(acc, c, u, pb, ms, mf, pe, shift);
      if (inside) {
#pragma GCC unroll 16
        for (int x = 0; x < H; ++x) {
          double* r = panel.row(i0 + x) + (j0 - i0 - x);
#pragma GCC unroll 32
          for (int y = 0; y < W; ++y) r[y] = acc[x][y];
        }
      } else {
        double held[H][W];
#pragma GCC unroll 16
        for (int x = 0; x < H; ++x)
#pragma GCC unroll 32
          for (int y = 0; y < W; ++y) held[x][y] = acc[x][y];
        for (int x = 0; x < H && i0 + x < re; ++x) {
          const int i = i0 + x;
          double* r = panel.row(i);
          const int y_end = std::min(W, last_column + 1 - j0);
          for (int y = std::max(0, i - j0); y < y_end; ++y) r[j0 + y - i] = held[x][y];
        }
      }
    }
  }
}

// Row-by-row elimination of the pivots [q0, q1), restricted to the target rows among them.
[[gnu::always_inline]] inline void factorise_rows(const Panel& panel, int q0, int q1) {
  for (int m = q0; m < q1; ++m) {
    const int length = std::min(panel.reach + 1, panel.neq - m);
    double* rm = panel.row(m);
    double* cm = panel.work.multipliers.data() + static_cast<std::size_t>(m - panel.first) * panel.ld;
    const double pivot = rm[0];
    panel.work.zero_pivot[static_cast<std::size_t>(m - panel.first)] = pivot == 0.0;
    if (pivot == 0.0) continue;
    divide_into(cm + 1, rm + 1, pivot, length - 1);
    for (int l = 1; l < length && m + l < q1; ++l) {
      const double c = cm[l];
      if (c != 0.0) subtract_scaled(panel.row(m + l), rm + l, c, length - l);
    }
  }
}

template <int H, int W>
[[gnu::always_inline]] inline void factorise_blocked(double* band, int neq, int mband, int* lastnz) {
  Workspace work;
  work.multipliers.assign(static_cast<std::size_t>(panel_rows) * mband, 0.0);
  work.zero_pivot.assign(panel_rows, 0);
  for (int n0 = 0; n0 < neq; n0 += panel_rows) {
    const Panel panel{band, neq, mband, mband - 1, n0, work};
    const int n1 = std::min(neq, n0 + panel_rows);
    for (int q0 = n0; q0 < n1; q0 += sub_panel_rows) {
      const int q1 = std::min(n1, q0 + sub_panel_rows);
      factorise_rows(panel, q0, q1);
      update_rows<H, W>(panel, q0, q1, q1, n1);
    }
    update_rows<H, W>(panel, n0, n1, n1, std::min(neq, n1 + mband - 1));
    // The multipliers replace the reduced coefficients; a zero multiplier leaves its entry alone.
    for (int m = n0; m < n1; ++m) {
      lastnz[m] = 0;
      if (work.zero_pivot[static_cast<std::size_t>(m - n0)] != 0) continue;
      const int length = std::min(mband, neq - m);
      double* rm = panel.row(m);
      const double* cm = panel.multipliers(m);
      for (int l = 1; l < length; ++l)
        if (cm[l] != 0.0) {
          rm[l] = cm[l];
          lastnz[m] = l;
        }
    }
  }
}

#if defined(__x86_64__)
// The wide vectors are asked for in each compiler's own words.
#if defined(__clang__)
[[gnu::target("avx512f"), clang::min_vector_width(512)]]
#else
[[gnu::target("avx512f,prefer-vector-width=512")]]
#endif
void factorise_avx512(double* band, int neq, int mband, int* lastnz) {
  factorise_blocked<8, 16>(band, neq, mband, lastnz);
}

[[gnu::target("avx2")]] void factorise_avx2(double* band, int neq, int mband, int* lastnz) {
  factorise_blocked<4, 8>(band, neq, mband, lastnz);
}
#endif

void factorise_baseline(double* band, int neq, int mband, int* lastnz) {
  factorise_blocked<4, 4>(band, neq, mband, lastnz);
}

}  // namespace

void factorise(double* band, int neq, int mband, int* lastnz, VectorUnit unit) {
  if (neq <= 0 || mband <= 0) return;
  if (unit == VectorUnit::automatic) {
    unit = vector_unit_available(VectorUnit::avx512) ? VectorUnit::avx512
           : vector_unit_available(VectorUnit::avx2) ? VectorUnit::avx2
                                                     : VectorUnit::baseline;
  }
  if (!vector_unit_available(unit)) unit = VectorUnit::baseline;
#if defined(__x86_64__)
  if (unit == VectorUnit::avx512) return factorise_avx512(band, neq, mband, lastnz);
  if (unit == VectorUnit::avx2) return factorise_avx2(band, neq, mband, lastnz);
#endif
  factorise_baseline(band, neq, mband, lastnz);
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
