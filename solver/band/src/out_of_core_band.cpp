// The band out of core: record i of "STIFF.TMP" is band row i. The arithmetic is that of the
// in-memory form, entry by entry in the same order; only where the rows live differs.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "band_elimination.hpp"
#include "kolv/file_names.hpp"
#include "kolv/page_memory.hpp"
#include "solver/band_solver.hpp"

namespace kolv {

namespace {

// Rows moved per transfer where the file is read or written in runs: about a megabyte.
int rows_per_run(int mband) { return std::max(1, (1 << 20) / (static_cast<int>(sizeof(double)) * mband)); }

// Rows are counted from 0 here: row r is record r+1.
void read_rows(RecordFile& file, int mband, int first, int count, double* into) {
  const auto values = static_cast<std::size_t>(count) * static_cast<std::size_t>(mband);
  if (!file.read_records(static_cast<std::size_t>(first) + 1, std::as_writable_bytes(std::span<double>(into, values))))
    throw BandError("band rows " + std::to_string(first + 1) + " to " + std::to_string(first + count) +
                    " missing on " + file.path().string());
}

void write_rows(RecordFile& file, int mband, int first, int count, const double* from) {
  const auto values = static_cast<std::size_t>(count) * static_cast<std::size_t>(mband);
  file.write_records(static_cast<std::size_t>(first) + 1, std::as_bytes(std::span<const double>(from, values)));
}

// Row by row: each pivot row reads and writes every row it reaches. The pivots are kept as each
// row is read to be the pivot row, the last row's at the end.
void factorise_row_by_row(BandSystem& band, OutOfCoreBand& rows) {
  const int neq = band.NEQ;
  std::span<double> pivot_row(rows.row_buffer_1);
  std::span<double> target_row(rows.row_buffer_2);
  // Rows from 0 here: record n+1 is row n, and offset l is entry (n+1, l+1).
  for (int n = 0; n < neq - 1; ++n) {
    band.LASTNZ[n] = 0;
    band.read_row(n + 1, pivot_row);
    const double pivot = pivot_row[0];
    rows.pivots[n] = pivot;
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
  if (neq > 0) {
    band.LASTNZ[neq - 1] = 0;
    band.read_row(neq, target_row);
    rows.pivots[neq - 1] = target_row[0];
  }
}

// The rows a panel of the blocked elimination reaches, in a ring of slots (row r in slot r mod
// capacity): a row is read when the panels first reach it and written when it is final, in runs of
// consecutive records. The slots lie on large pages and are not zeroed: each is read from the file
// before it is used, so that read makes its pages. A row with a zero pivot is written back too; it holds what the file holds.
// The table has an entry for every row, set when the row is read, so that the threads working on
// rows already held never see it change.
class FileWindow final : public band_elimination::RowWindow {
 public:
  FileWindow(RecordFile& file, int neq, int mband, int capacity)
      : file_(file), mband_(mband), capacity_(capacity),
        slots_(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(mband)),
        rows_(static_cast<std::size_t>(std::max(neq, 1))) {
    table = rows_.data();
    origin = 0;
  }

  void hold(int first, int end) override {
    in_runs(held_first_, std::min(first, held_end_),
            [this](int r, int n, double* at) { write_rows(file_, mband_, r, n, at); });
    held_first_ = first;
    const int first_new = std::max(held_end_, first);
    in_runs(first_new, end, [this](int r, int n, double* at) { read_rows(file_, mband_, r, n, at); });
    for (int r = first_new; r < end; ++r) rows_[static_cast<std::size_t>(r)] = slot(r);
    held_end_ = std::max(held_end_, end);
  }

  void release() override {
    in_runs(held_first_, held_end_, [this](int r, int n, double* at) { write_rows(file_, mband_, r, n, at); });
    held_first_ = held_end_;
  }

 private:
  double* slot(int r) {
    return slots_.data() + static_cast<std::size_t>(r % capacity_) * static_cast<std::size_t>(mband_);
  }

  // Rows [first, end) as runs of consecutive slots.
  template <class Transfer>
  void in_runs(int first, int end, const Transfer& transfer) {
    while (first < end) {
      const int count = std::min(end - first, capacity_ - first % capacity_);
      transfer(first, count, slot(first));
      first += count;
    }
  }

  RecordFile& file_;
  const int mband_;
  const int capacity_;
  PageArray<double> slots_;
  std::vector<double*> rows_;
  int held_first_ = 0;
  int held_end_ = 0;
};

}  // namespace

OutOfCoreBand::OutOfCoreBand() : OutOfCoreBand(map_file_name(stiff_file_name)) {}

OutOfCoreBand::OutOfCoreBand(std::filesystem::path path) : path_(std::move(path)) {}

void OutOfCoreBand::open(int mband) {
  STIFF.open(path_, sizeof(double) * static_cast<std::size_t>(std::max(mband, 1)), true);
}

void OutOfCoreBand::allocate(const BandSystem& band) {
  row_buffer_1.assign(static_cast<std::size_t>(band.MBAND), 0.0);
  row_buffer_2.assign(static_cast<std::size_t>(band.MBAND), 0.0);
  pivots.assign(static_cast<std::size_t>(band.NEQ), 0.0);
  open(band.MBAND);
  clear(band);
}

void OutOfCoreBand::clear(const BandSystem& band) {
  const int run = std::min(rows_per_run(band.MBAND), std::max(band.NEQ, 1));
  const std::vector<double> zeros(static_cast<std::size_t>(run) * static_cast<std::size_t>(band.MBAND), 0.0);
  for (int first = 0; first < band.NEQ; first += run)
    write_rows(STIFF, band.MBAND, first, std::min(run, band.NEQ - first), zeros.data());
}

void OutOfCoreBand::read_row(const BandSystem& band, int i, std::span<double> row) {
  const auto mband = static_cast<std::size_t>(band.MBAND);
  if (!STIFF.read_record(static_cast<std::size_t>(i), std::as_writable_bytes(row.first(mband))))
    throw BandError("band row " + std::to_string(i) + " missing on " + STIFF.path().string());
}

void OutOfCoreBand::write_row(const BandSystem& band, int i, std::span<const double> row) {
  const auto mband = static_cast<std::size_t>(band.MBAND);
  STIFF.write_record(static_cast<std::size_t>(i), std::as_bytes(row.first(mband)));
}

double* OutOfCoreBand::take_row(const BandSystem& band, int i) {
  read_row(band, i, row_buffer_1);
  return row_buffer_1.data();
}

void OutOfCoreBand::put_back_row(const BandSystem& band, int i) { write_row(band, i, row_buffer_1); }

void OutOfCoreBand::replace_small_diagonals(BandSystem& band, double small) {
  const auto ld = static_cast<std::size_t>(band.MBAND);
  const int run = std::min(rows_per_run(band.MBAND), std::max(band.NEQ, 1));
  std::vector<double> rows(static_cast<std::size_t>(run) * ld);
  for (int first = 0; first < band.NEQ; first += run) {
    const int count = std::min(run, band.NEQ - first);
    read_rows(STIFF, band.MBAND, first, count, rows.data());
    bool changed = false;
    for (int n = first; n < first + count; ++n) {
      if (replace_small_diagonal(band, n, rows[static_cast<std::size_t>(n - first) * ld], small))
        changed = true;
    }
    if (changed) write_rows(STIFF, band.MBAND, first, count, rows.data());
  }
}

void OutOfCoreBand::factorise(BandSystem& band, bool reduce_load) {
  pivots.resize(static_cast<std::size_t>(band.NEQ));
  const int capacity = band_elimination::panel_rows(band.MBAND) + band.MBAND - 1;
  const auto window_values = static_cast<std::size_t>(capacity) * static_cast<std::size_t>(band.MBAND);
  if (band.MBAND > 0 && window_values <= band.window_bytes / sizeof(double)) {
    FileWindow window(STIFF, band.NEQ, band.MBAND, capacity);
    band_elimination::factorise(window, band.NEQ, band.MBAND, band.LASTNZ.data(), band.vector_unit, band.threads,
                                reduce_load ? band.RLOAD.data() : nullptr, pivots.data());
  } else {
    factorise_row_by_row(band, *this);
    if (reduce_load) reduce(band);
  }
}

void OutOfCoreBand::reduce(BandSystem& band) {
  const int neq = band.NEQ;
  const auto ld = static_cast<std::size_t>(band.MBAND);
  const int run = rows_per_run(band.MBAND);
  std::vector<double> rows(static_cast<std::size_t>(std::min(run, neq)) * ld);
  for (int first = 0; first < neq; first += run) {
    const int count = std::min(run, neq - first);
    read_rows(STIFF, band.MBAND, first, count, rows.data());
    for (int n = first; n < first + count; ++n)
      band_elimination::reduce_row(rows.data() + static_cast<std::size_t>(n - first) * ld, band.LASTNZ[n],
                                   band.RLOAD.data() + n);
  }
}

void OutOfCoreBand::substitute(BandSystem& band) {
  const int neq = band.NEQ;
  const auto ld = static_cast<std::size_t>(band.MBAND);
  const int run = rows_per_run(band.MBAND);
  std::vector<double> rows(static_cast<std::size_t>(std::min(run, neq)) * ld);
  double* r = band.RLOAD.data();  // r[n] is equation n+1
  for (int end = neq - 1; end > 0; end -= run) {
    const int first = std::max(0, end - run);
    read_rows(STIFF, band.MBAND, first, end - first, rows.data());
    for (int n = end - 1; n >= first; --n)
      r[n] = band_elimination::substitute_row(rows.data() + static_cast<std::size_t>(n - first) * ld, band.LASTNZ[n],
                                              r + n);
  }
}

double OutOfCoreBand::pivot(const BandSystem&, int i) const { return pivots[static_cast<std::size_t>(i - 1)]; }

}  // namespace kolv
