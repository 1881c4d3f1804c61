// Out-of-core elimination and solution: record i of "STIFF.TMP" is band row i. The arithmetic is
// that of the in-memory form, entry by entry in the same order; only where the rows live differs.

#include "out_of_core_band.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace kolv::out_of_core_band {

namespace {

// Row by row: each pivot row reads and writes every row it reaches.
void factorise_row_by_row(BandSystem& band) {
  const int neq = band.NEQ;
  std::span<double> pivot_row(band.row_buffer_1);
  std::span<double> target_row(band.row_buffer_2);
  // Rows from 0 here: record n+1 is row n, and offset l is entry (n+1, l+1).
  for (int n = 0; n < neq - 1; ++n) {
    band.LASTNZ[n] = 0;
    band.read_row(n + 1, pivot_row);
    const double pivot = pivot_row[0];
    if (pivot == 0.0) continue;  // skipped, and not written back
    const int length = std::min(band.MBAND, neq - n);
    for (int l = 1; l < length; ++l) {
      const double c = pivot_row[l] / pivot;
      if (c == 0.0) continue;
      band.read_row(n + l + 1, target_row);
      for (int k = l; k < length; ++k) target_row[k - l] -= c * pivot_row[k];
      pivot_row[l] = c;
      band.write_row(n + l + 1, target_row);
      band.LASTNZ[n] = l;
    }
    band.write_row(n + 1, pivot_row);
  }
  if (neq > 0) band.LASTNZ[neq - 1] = 0;
}

// With a window of MBAND rows in memory (row i in slot i mod MBAND): a row is read when the pivot
// rows first reach it and written when it has been the pivot row. Every entry receives the same
// updates in the same order as row by row, and the file ends the same.
void factorise_in_window(BandSystem& band) {
  const int neq = band.NEQ;
  const int mband = band.MBAND;
  const auto width = static_cast<std::size_t>(mband);
  std::vector<double> window(width * width);
  const auto row_of = [&](int i) {
    return std::span<double>(window).subspan(static_cast<std::size_t>(i % mband) * width, width);
  };
  int loaded = 0;  // rows 0 to loaded-1 have been read
  for (int n = 0; n < neq - 1; ++n) {
    for (const int end = std::min(n + mband, neq); loaded < end; ++loaded) band.read_row(loaded + 1, row_of(loaded));
    band.LASTNZ[n] = 0;
    const std::span<double> pivot_row = row_of(n);
    const double pivot = pivot_row[0];
    if (pivot != 0.0) {
      const int length = std::min(mband, neq - n);
      for (int l = 1; l < length; ++l) {
        const double c = pivot_row[l] / pivot;
        if (c == 0.0) continue;
        const std::span<double> target_row = row_of(n + l);
        for (int k = l; k < length; ++k) target_row[k - l] -= c * pivot_row[k];
        pivot_row[l] = c;
        band.LASTNZ[n] = l;
      }
    }
    band.write_row(n + 1, pivot_row);
  }
  // The last row: changed by the pivots above it when it was reached.
  if (loaded == neq && neq > 1) band.write_row(neq, row_of(neq - 1));
  if (neq > 0) band.LASTNZ[neq - 1] = 0;
}

}  // namespace

void factorise(BandSystem& band) {
  const auto width = static_cast<std::size_t>(band.MBAND);
  if (width > 0 && width * width <= band.window_bytes / sizeof(double)) {
    factorise_in_window(band);
  } else {
    factorise_row_by_row(band);
  }
}

void reduce_and_substitute(BandSystem& band) {
  const int neq = band.NEQ;
  std::span<double> row(band.row_buffer_1);
  std::span<double> r(band.RLOAD);  // r[n] is equation n+1 from here on
  for (int n = 0; n < neq; ++n) {
    band.read_row(n + 1, row);
    const double t = r[n];
    if (row[0] != 0.0) r[n] /= row[0];
    const int last = band.LASTNZ[n];
    for (int l = 1; l <= last; ++l) r[n + l] -= row[l] * t;
  }
  for (int n = neq - 2; n >= 0; --n) {
    band.read_row(n + 1, row);
    const int last = band.LASTNZ[n];
    double value = r[n];
    for (int l = 1; l <= last; ++l) value -= row[l] * r[n + l];
    r[n] = value;
  }
}

}  // namespace kolv::out_of_core_band
