// Out-of-core elimination and solution: record i of "STIFF.TMP" is band row i. The arithmetic is
// that of the in-memory form, entry by entry in the same order; only where the rows live differs.

#include "out_of_core_band.hpp"

#include <algorithm>

namespace kolv::out_of_core_band {

void factorise(BandSystem& band) {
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
