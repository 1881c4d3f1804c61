#include "solver/band_rows.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "kolv/thread_count.hpp"

namespace kolv {

namespace {

// Helpers clear ahead only for arrays of this many blocks or more: below it, the thread that
// assembles clears the few blocks itself sooner than helpers could be started.
constexpr std::size_t blocks_worth_helpers = 8;

}  // namespace

BandRows::~BandRows() { finish_helpers(); }

void BandRows::allocate(std::size_t rows, std::size_t row_values, int threads) {
  finish_helpers();
  state_.reset();
  values_ = PageArray<double>();
  rows_ = 0;
  row_values_ = 0;
  blocks_ = 0;
  settled_ = true;
  std::size_t count = 0;
  if (__builtin_mul_overflow(rows, row_values, &count)) throw std::bad_alloc();
  values_ = PageArray<double>(count);
  rows_ = rows;
  row_values_ = row_values;
  if (values_.empty()) return;
  // About a large page per block: every page of a block is made or zeroed by one thread.
  block_rows_ = std::max<std::size_t>(1, large_page_bytes / (sizeof(double) * row_values));
  blocks_ = (rows + block_rows_ - 1) / block_rows_;
  state_ = std::make_unique<std::atomic<std::uint8_t>[]>(blocks_);
  for (std::size_t b = 0; b < blocks_; ++b) state_[b].store(untouched, std::memory_order_relaxed);
  settled_ = false;
  start_helpers(threads);
}

void BandRows::clear(int threads) {
  finish_helpers();
  if (blocks_ == 0) return;
  // A block nobody has touched yet is zero as it stands: only its pages are still to be made.
  for (std::size_t b = 0; b < blocks_; ++b) {
    if (state_[b].load(std::memory_order_relaxed) == ready) state_[b].store(stale, std::memory_order_relaxed);
  }
  settled_ = false;
  start_helpers(threads);
}

double* BandRows::row(std::size_t r) {
  if (!settled_) {
    const std::size_t b = r / block_rows_;
    if (state_[b].load(std::memory_order_acquire) != ready) make_ready(b);
  }
  return values_.data() + r * row_values_;
}

std::span<double> BandRows::settled() {
  if (!settled_) {
    // This thread joins the helpers still at work: each block is cleared by whoever claims it.
    for (std::size_t b = 0; b < blocks_; ++b) {
      if (state_[b].load(std::memory_order_acquire) != ready) make_ready(b);
    }
    join_helpers();
    settled_ = true;
  }
  return values_;
}

std::size_t BandRows::pending_blocks() const {
  std::size_t count = 0;
  for (std::size_t b = 0; b < blocks_; ++b) {
    const std::uint8_t s = state_[b].load(std::memory_order_acquire);
    if (s == untouched || s == stale) ++count;
  }
  return count;
}

void BandRows::make_ready(std::size_t b) {
  std::atomic<std::uint8_t>& state = state_[b];
  std::uint8_t s = state.load(std::memory_order_acquire);
  for (;;) {
    if (s == ready) return;
    if (s == clearing) {
      state.wait(clearing, std::memory_order_acquire);
      s = state.load(std::memory_order_acquire);
      continue;
    }
    // untouched or stale: this thread clears it unless another claims it first.
    if (state.compare_exchange_weak(s, clearing, std::memory_order_acquire, std::memory_order_acquire)) break;
  }
  const std::size_t first = b * block_rows_;
  const std::size_t count = std::min(block_rows_, rows_ - first);
  double* const start = values_.data() + first * row_values_;
  const std::size_t bytes = count * row_values_ * sizeof(double);
  if (s == untouched) {
    touch_pages(start, bytes);
  } else {
    std::memset(start, 0, bytes);
  }
  state.store(ready, std::memory_order_release);
  state.notify_all();
}

void BandRows::start_helpers(int threads) {
  if (blocks_ < blocks_worth_helpers) return;
  const int count = std::min<int>(kolv::thread_count(threads) - 1, static_cast<int>(blocks_ / 2));
  if (count <= 0) return;
  next_block_.store(0, std::memory_order_relaxed);
  stop_.store(false, std::memory_order_relaxed);
  for (int t = 0; t < count; ++t) {
    try {
      helpers_.emplace_back([this] {
        for (;;) {
          if (stop_.load(std::memory_order_relaxed)) return;
          const std::size_t b = next_block_.fetch_add(1, std::memory_order_relaxed);
          if (b >= blocks_) return;
          const std::uint8_t s = state_[b].load(std::memory_order_acquire);
          if (s == untouched || s == stale) make_ready(b);
        }
      });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the blocks left are cleared where they are wanted
    }
  }
}

void BandRows::finish_helpers() {
  stop_.store(true, std::memory_order_relaxed);
  join_helpers();
}

void BandRows::join_helpers() {
  for (std::thread& helper : helpers_) helper.join();
  helpers_.clear();
}

}  // namespace kolv
