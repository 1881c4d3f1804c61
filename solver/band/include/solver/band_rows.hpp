#pragma once
// The rows of the band in memory, on large pages, and their clearing. The band is the solver's
// largest array (NEQ*MBAND values); zeroing it in a pass of its own before each assembly, and
// faulting its pages in one by one on one thread, cost as much as the elimination itself. So a
// clear only notes that every row is to be zero, and each block of rows (about a large page) is
// zeroed when it is first wanted: by helper threads that a clear sets to work while the element
// pass runs, or by the thread that asks for one of its rows first, whichever comes first. A block
// of a fresh array already reads as zeros: only its pages are made, where it is first touched.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "kolv/page_memory.hpp"

namespace kolv {

class BandRows {
 public:
  BandRows() = default;
  ~BandRows();
  BandRows(const BandRows&) = delete;
  BandRows& operator=(const BandRows&) = delete;

  // A fresh array of `rows` rows of `row_values` zeros. Up to threads - 1 helpers (threads as the
  // elimination counts them) make its pages ahead of the first assembly when it is large enough to
  // be worth it.
  void allocate(std::size_t rows, std::size_t row_values, int threads);
  // Every row zero from now on.
  void clear(int threads);

  // Row r (from 0) as it stands, zeroed first when a clear is pending for its block. One thread at
  // a time asks for rows (helpers aside).
  double* row(std::size_t r);
  // Every row as it stands: the helpers finished and every block still pending zeroed here.
  std::span<double> settled();

  std::size_t rows() const { return rows_; }
  std::size_t row_values() const { return row_values_; }
  std::size_t size() const { return values_.size(); }
  // Rows per block of the clearing.
  std::size_t block_rows() const { return block_rows_; }
  // Blocks whose clearing has not started, for the tests.
  std::size_t pending_blocks() const;

 private:
  enum : std::uint8_t {
    untouched = 0,  // reads as zeros; its pages may not exist yet
    stale = 1,      // holds the values before the last clear
    clearing = 2,   // being zeroed by one thread
    ready = 3,      // zero since the last clear, or written since
  };

  // Claims and clears block b when it is still pending; waits for it when another thread clears
  // it. On return the block is ready.
  void make_ready(std::size_t b);
  void start_helpers(int threads);
  // Stops the helpers after the block each is clearing, and waits for them.
  void finish_helpers();
  // Waits for the helpers to run out of blocks.
  void join_helpers();

  PageArray<double> values_;
  std::size_t rows_ = 0;
  std::size_t row_values_ = 0;
  std::size_t block_rows_ = 1;
  std::size_t blocks_ = 0;
  std::unique_ptr<std::atomic<std::uint8_t>[]> state_;
  bool settled_ = true;  // every block ready
  std::atomic<std::size_t> next_block_{0};  // the next block a helper tries
  std::atomic<bool> stop_{false};
  std::vector<std::thread> helpers_;
};

}  // namespace kolv
