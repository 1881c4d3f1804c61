// The band's rows in memory and their clearing where they are first wanted: a clear is carried out
// block by block, by the thread that asks for a row or by helpers ahead of it, and a band cleared
// and assembled again gives the bits of a fresh one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "band_test_support.hpp"
#include "solver/band_rows.hpp"
#include "solver/band_solver.hpp"

namespace kolv {
namespace {

bool row_is_zero(const double* row, std::size_t values) {
  return std::all_of(row, row + values, [](double v) { return v == 0.0; });
}

void fill_every_row(BandRows& rows, double value) {
  for (std::size_t r = 0; r < rows.rows(); ++r) std::fill_n(rows.row(r), rows.row_values(), value);
}

// On one thread nothing is cleared before it is wanted: asking for a row clears its block alone,
// and a row written since the clear keeps what was written.
TEST(BandRows, ClearIsCarriedOutBlockByBlockWhereRowsAreWanted) {
  BandRows rows;
  const std::size_t row_values = 1000;  // 8000 bytes: 262 rows to a block of a large page
  rows.allocate(2000, row_values, 1);
  const std::size_t blocks = (rows.rows() + rows.block_rows() - 1) / rows.block_rows();
  ASSERT_GE(blocks, 4u);
  EXPECT_EQ(rows.pending_blocks(), blocks);  // fresh: zeros whose pages are still to be made
  EXPECT_TRUE(row_is_zero(rows.row(rows.rows() - 1), row_values));
  EXPECT_EQ(rows.pending_blocks(), blocks - 1);

  fill_every_row(rows, 7.0);
  EXPECT_EQ(rows.pending_blocks(), 0u);
  rows.clear(1);
  EXPECT_EQ(rows.pending_blocks(), blocks);
  const std::size_t in_block_2 = 2 * rows.block_rows() + 5;
  EXPECT_TRUE(row_is_zero(rows.row(in_block_2), row_values));
  EXPECT_EQ(rows.pending_blocks(), blocks - 1);
  rows.row(in_block_2)[3] = 2.5;
  EXPECT_EQ(rows.row(in_block_2)[3], 2.5);
  // The first and the last row of the block were cleared with it.
  EXPECT_TRUE(row_is_zero(rows.row(2 * rows.block_rows()), row_values));
  EXPECT_TRUE(row_is_zero(rows.row(3 * rows.block_rows() - 1), row_values));

  const std::span<double> all = rows.settled();
  EXPECT_EQ(rows.pending_blocks(), 0u);
  ASSERT_EQ(all.size(), rows.rows() * row_values);
  EXPECT_EQ(std::count(all.begin(), all.end(), 0.0), static_cast<std::ptrdiff_t>(all.size() - 1));
  EXPECT_EQ(all[in_block_2 * row_values + 3], 2.5);
}

// A clear before any row is wanted leaves a fresh array as it is; a second clear of a cleared
// array changes nothing either.
TEST(BandRows, RepeatedClearsLeaveZeros) {
  BandRows rows;
  rows.allocate(300, 700, 1);
  rows.clear(1);
  rows.clear(1);
  fill_every_row(rows, -1.0);
  rows.clear(1);
  rows.clear(1);
  const std::span<double> all = rows.settled();
  EXPECT_TRUE(row_is_zero(all.data(), all.size()));
}

// With helpers the blocks are cleared ahead of the thread that asks, in whatever order the threads
// meet them: every row it asks for reads as zero, and so does every row in the end. Under
// ThreadSanitizer this shows that the helpers and the asking thread never touch a block together.
TEST(BandRows, HelpersClearAheadOfTheThreadThatAsks) {
  BandRows rows;
  const std::size_t row_values = 600;
  rows.allocate(12000, row_values, 4);  // 57.6 MB: 28 blocks
  std::mt19937 engine(5);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::size_t> order(rows.rows());
    for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
    if (round == 1) std::shuffle(order.begin(), order.end(), engine);
    if (round == 2) std::reverse(order.begin(), order.end());
    for (const std::size_t r : order) {
      double* const row = rows.row(r);
      ASSERT_TRUE(row_is_zero(row, row_values)) << "row " << r;
      // Written as assembly writes: the diagonal and the far end of the row.
      row[0] = 1.0 + static_cast<double>(r);
      row[row_values - 1] = -1.0;
    }
    rows.clear(4);
  }
  rows.clear(4);
  const std::span<double> all = rows.settled();
  EXPECT_TRUE(row_is_zero(all.data(), all.size()));
}

// The band is dropped, or allocated anew, while the helpers are still at work.
TEST(BandRows, HelpersStopWhenTheArrayGoes) {
  for (int run = 0; run < 4; ++run) {
    BandRows rows;
    rows.allocate(8000, 512, 8);
    if (run % 2 == 1) rows.allocate(4000, 1024, 8);
    EXPECT_TRUE(row_is_zero(rows.row(100), 512));
  }
}

// Elements assembled into a band that held the factors of an earlier system, cleared by the step
// loop's clear, give the bits of the same elements assembled into a fresh band, on one thread and
// with helpers (a band of about 20 MB).
TEST(BandRows, BandClearedAndAssembledAgainGivesTheBitsOfAFreshBand) {
  const int neq = 20000, mband = 130;
  struct Element {
    std::vector<int> lm;
    std::vector<double> s, f;
  };
  std::mt19937_64 engine(9);
  std::uniform_int_distribution<int> first(1, neq - mband + 1);
  std::uniform_int_distribution<int> step(0, (mband - 1) / 3);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<Element> elements(30000);
  for (Element& e : elements) {
    e.lm.resize(4);
    e.lm[0] = first(engine);
    for (std::size_t i = 1; i < 4; ++i) e.lm[i] = e.lm[i - 1] + step(engine);
    e.s.resize(16);
    e.f.resize(4);
    for (std::size_t i = 0; i < 4; ++i)
      for (std::size_t j = 0; j <= i; ++j) e.s[i * 4 + j] = e.s[j * 4 + i] = value(engine);
    for (std::size_t i = 0; i < 4; ++i) e.s[i * 4 + i] = std::abs(e.s[i * 4 + i]) + 4.0;
    for (double& x : e.f) x = value(engine);
  }
  const auto assemble = [&](BandSystem& band) {
    for (Element& e : elements) ASMBL(band, e.s, e.f, e.lm, 1, 4, 4);
  };

  for (const int threads : {1, 4}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    BandSystem fresh;
    fresh.threads = threads;
    fresh.allocate(neq, mband);
    assemble(fresh);
    MATSOL(1, fresh);

    BandSystem reused;
    reused.threads = threads;
    reused.allocate(neq, mband);
    band_test::put_rows(reused, band_test::random_band(neq, mband, 3u));
    reused.RLOAD = band_test::random_load(neq, 4u);
    MATSOL(1, reused);
    reused.clear_band();
    std::fill(reused.RLOAD.begin(), reused.RLOAD.end(), 0.0);
    assemble(reused);
    MATSOL(1, reused);

    const std::span<const double> a = fresh.in_memory()->BANDK();
    const std::span<const double> b = reused.in_memory()->BANDK();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end(),
                           [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }));
    EXPECT_EQ(std::memcmp(fresh.RLOAD.data(), reused.RLOAD.data(), sizeof(double) * fresh.RLOAD.size()), 0);
  }
}

}  // namespace
}  // namespace kolv
