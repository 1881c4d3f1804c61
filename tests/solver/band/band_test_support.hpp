#pragma once
// Helpers of the band tests: band systems in memory and on a scratch file of a temporary folder,
// random band matrices, a dense solve, and a plain transcription of the row-by-row elimination with
// the band held column by column.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "solver/band_solver.hpp"
#include "temp_folder.hpp"

namespace kolv::band_test {

enum class Storage { in_memory, out_of_core };

inline const char* storage_name(Storage s) { return s == Storage::in_memory ? "InMemory" : "OutOfCore"; }

// Band systems of either storage; the scratch files live in a temporary folder.
class BandFactory {
 public:
  BandSystem make(Storage storage, int neq, int mband) {
    BandSystem band;
    if (storage == Storage::in_memory)
      band.allocate(neq, mband);
    else
      band.allocate_out_of_core(neq, mband, folder_.work() / ("STIFF" + std::to_string(++files_) + ".TMP"));
    return band;
  }

 private:
  test::TempProject folder_;
  int files_ = 0;
};

// Band rows as written: rows[i-1][k-1] is entry (i, k).
using Rows = std::vector<std::vector<double>>;

inline void put_rows(BandSystem& band, const Rows& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) band.write_row(static_cast<int>(i) + 1, rows[i]);
}

inline Rows get_rows(BandSystem& band) {
  Rows rows(static_cast<std::size_t>(band.NEQ), std::vector<double>(static_cast<std::size_t>(band.MBAND)));
  for (int i = 1; i <= band.NEQ; ++i) band.read_row(i, rows[static_cast<std::size_t>(i) - 1]);
  return rows;
}

// A random symmetric band matrix, diagonally dominant (so positive definite) unless zero_diagonals
// names rows whose diagonal is zero; a share of the off-diagonal entries is exactly zero, with the
// sign bit set so that a subtraction of a zero product, which the elimination skips, would show.
// With even_couplings_only, only equations of even index (from 0) are coupled, so the others meet
// exactly zero multipliers only. Entries beyond equation neq stay zero.
inline Rows random_band(int neq, int mband, unsigned seed, double zero_share = 0.0,
                        const std::vector<int>& zero_diagonals = {}, bool even_couplings_only = false) {
  std::mt19937_64 engine(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Rows rows(static_cast<std::size_t>(neq), std::vector<double>(static_cast<std::size_t>(mband), 0.0));
  for (int i = 0; i < neq; ++i) {
    auto& row = rows[static_cast<std::size_t>(i)];
    row[0] = 2.0 * mband + unit(engine);
    for (int k = 1; k < mband && i + k < neq; ++k)
      row[static_cast<std::size_t>(k)] =
          unit(engine) < zero_share || (even_couplings_only && (i % 2 != 0 || k % 2 != 0)) ? -0.0
                                                                                       : value(engine);
  }
  for (int i : zero_diagonals) rows[static_cast<std::size_t>(i) - 1][0] = 0.0;
  return rows;
}

inline std::vector<double> random_load(int neq, unsigned seed) {
  std::mt19937_64 engine(seed);
  std::uniform_real_distribution<double> value(-10.0, 10.0);
  std::vector<double> load(static_cast<std::size_t>(neq));
  for (double& v : load) v = value(engine);
  return load;
}

// The full symmetric matrix of band rows, row by row.
inline std::vector<double> dense_of(const Rows& rows) {
  const std::size_t n = rows.size();
  std::vector<double> a(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < rows[i].size() && i + k < n; ++k) {
      a[i * n + i + k] = rows[i][k];
      a[(i + k) * n + i] = rows[i][k];
    }
  return a;
}

// Gauss elimination with partial pivoting on a full matrix.
inline std::vector<double> dense_solve(std::vector<double> a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::abs(a[r * n + c]) > std::abs(a[p * n + c])) p = r;
    for (std::size_t k = 0; k < n; ++k) std::swap(a[c * n + k], a[p * n + k]);
    std::swap(b[c], b[p]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r * n + c] / a[c * n + c];
      for (std::size_t k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
      b[r] -= f * b[c];
    }
  }
  std::vector<double> x(n);
  for (std::size_t c = n; c-- > 0;) {
    double s = b[c];
    for (std::size_t k = c + 1; k < n; ++k) s -= a[c * n + k] * x[k];
    x[c] = s / a[c * n + c];
  }
  return x;
}

// The row-by-row elimination and solution transcribed loop for loop, with the band held column by
// column (entry (i, k) at (k-1)*neq + i-1) and the reduction running over the whole row length.
struct ColumnMajorBand {
  int neq;
  int mband;
  std::vector<double> a;
  std::vector<int> lastnz;

  ColumnMajorBand(const Rows& rows, int neq_, int mband_)
      : neq(neq_), mband(mband_), a(static_cast<std::size_t>(neq_) * mband_),
        lastnz(static_cast<std::size_t>(neq_), 0) {
    for (int i = 1; i <= neq; ++i)
      for (int k = 1; k <= mband; ++k) at(i, k) = rows[static_cast<std::size_t>(i) - 1][static_cast<std::size_t>(k) - 1];
  }
  double& at(int i, int k) { return a[static_cast<std::size_t>(k - 1) * neq + static_cast<std::size_t>(i - 1)]; }

  void tria() {
    for (int n = 1; n <= neq - 1; ++n) {
      lastnz[static_cast<std::size_t>(n) - 1] = 0;
      const int mb = std::min(mband, neq - n + 1);
      if (at(n, 1) == 0.0) continue;
      for (int l = 2; l <= mb; ++l) {
        const double c = at(n, l) / at(n, 1);
        if (c != 0.0) {
          for (int k = l; k <= mb; ++k) at(n + l - 1, k - l + 1) -= c * at(n, k);
          at(n, l) = c;
          lastnz[static_cast<std::size_t>(n) - 1] = l - 1;
        }
      }
    }
  }

  void backs(std::vector<double>& r) {
    auto R = [&](int e) -> double& { return r[static_cast<std::size_t>(e) - 1]; };
    for (int n = 1; n <= neq - 1; ++n) {
      const int mb = std::min(mband, neq - n + 1);
      if (at(n, 1) == 0.0) continue;
      for (int l = 2; l <= mb; ++l) R(n + l - 1) -= at(n, l) * R(n);
      R(n) /= at(n, 1);
    }
    if (neq > 0 && at(neq, 1) != 0.0) R(neq) /= at(neq, 1);
    for (int n = neq - 1; n >= 1; --n) {
      const int mb = std::min(mband, neq - n + 1);
      if (at(n, 1) == 0.0) continue;
      for (int l = 2; l <= mb; ++l) R(n) -= at(n, l) * R(n + l - 1);
    }
  }

  Rows rows() {
    Rows out(static_cast<std::size_t>(neq), std::vector<double>(static_cast<std::size_t>(mband)));
    for (int i = 1; i <= neq; ++i)
      for (int k = 1; k <= mband; ++k) out[static_cast<std::size_t>(i) - 1][static_cast<std::size_t>(k) - 1] = at(i, k);
    return out;
  }
};

}  // namespace kolv::band_test
