// Every form of the elimination gives the same bits: the plain transcription of the row-by-row loop
// with the band held column by column, the blocked in-memory elimination on each vector unit and on
// 1, 2, 3, 5 and 8 threads, and the out-of-core elimination on "STIFF.TMP" (blocked on a window of
// rows with 1, 2 and 8 threads, and row by row). With several threads two panels are in flight at
// once, in an order that changes from run to run, so some bands are eliminated many times.

#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "band_test_support.hpp"
#include "kolv/fp_mode.hpp"
#include "solver/band_solver.hpp"

namespace kolv {
namespace {

using band_test::BandFactory;
using band_test::Rows;
using band_test::Storage;

bool same_bits(const Rows& a, const Rows& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].size() != b[i].size() ||
        std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(double)) != 0)
      return false;
  return true;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct Variant {
  const char* name;
  Storage storage;
  VectorUnit unit;
  int threads = 1;
  std::size_t window_bytes = std::size_t{64} << 20;
};

const Variant variants[] = {
    {"Baseline", Storage::in_memory, VectorUnit::baseline},
    {"Avx2", Storage::in_memory, VectorUnit::avx2},
    {"Avx512", Storage::in_memory, VectorUnit::avx512},
    {"BaselineTwoThreads", Storage::in_memory, VectorUnit::baseline, 2},
    {"BaselineFiveThreads", Storage::in_memory, VectorUnit::baseline, 5},
    {"Avx2TwoThreads", Storage::in_memory, VectorUnit::avx2, 2},
    {"Avx2ThreeThreads", Storage::in_memory, VectorUnit::avx2, 3},
    {"Avx2EightThreads", Storage::in_memory, VectorUnit::avx2, 8},
    {"Avx512EightThreads", Storage::in_memory, VectorUnit::avx512, 8},
    {"Avx2Narrow", Storage::in_memory, VectorUnit::avx2_128},
    {"Avx2NarrowThreeThreads", Storage::in_memory, VectorUnit::avx2_128, 3},
    {"Avx2NarrowEightThreads", Storage::in_memory, VectorUnit::avx2_128, 8},
    {"OutOfCoreAvx2NarrowTwoThreads", Storage::out_of_core, VectorUnit::avx2_128, 2},
    {"AutomaticEightThreads", Storage::in_memory, VectorUnit::automatic, 8},
    {"OutOfCore", Storage::out_of_core, VectorUnit::automatic},
    {"OutOfCoreTwoThreads", Storage::out_of_core, VectorUnit::automatic, 2},
    {"OutOfCoreEightThreads", Storage::out_of_core, VectorUnit::automatic, 8},
    {"OutOfCoreRowByRow", Storage::out_of_core, VectorUnit::automatic, 1, 0},
};

struct IdentityCase {
  int neq, mband;
  double zero_share;              // share of exactly zero off-diagonal entries
  std::vector<int> zero_pivots;   // rows whose diagonal is zero: skipped by the elimination
  bool even_couplings_only = false;
};

// Sizes around the elimination's panels (8 to 64 rows), column strips and register tiles.
const IdentityCase identity_cases[] = {
    {1, 1, 0.0, {}},        {2, 1, 0.0, {}},         {3, 5, 0.0, {}},
    {17, 4, 0.3, {}},       {64, 64, 0.0, {}},       {65, 16, 0.5, {3}},
    {100, 1, 0.0, {}},      {100, 2, 0.2, {50}},     {129, 33, 0.3, {1, 64, 65}},
    {200, 200, 0.1, {}},    {333, 97, 0.4, {100, 180}}, {700, 130, 0.0, {}},      {150, 40, 0.0, {}, true},
    // Panels of 64 rows over many column strips, with zero pivots inside and at the end of panels.
    {1000, 301, 0.05, {70, 128, 999}}, {900, 260, 0.0, {}, true},
    // Many panels of 16 rows, not a whole number of row strips, so that the row strips of one panel
    // and of the next one overlap.
    {1500, 70, 0.1, {300, 301, 1000}},
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.neq << " x " << c.mband; }

// The band of a case in the form of a variant, holding the rows and the load.
BandSystem variant_band(BandFactory& factory, const Variant& v, const IdentityCase& c, const Rows& rows,
                        const std::vector<double>& load) {
  BandSystem band = factory.make(v.storage, c.neq, c.mband);
  band.vector_unit = v.unit;
  band.threads = v.threads;
  band.window_bytes = v.window_bytes;
  band_test::put_rows(band, rows);
  band.RLOAD = load;
  return band;
}

// What the plain row-by-row elimination gives: factors, LASTNZ and the solution for one load.
struct Reference {
  Rows factors;
  std::vector<int> lastnz;
  std::vector<double> solution;
};

Reference row_by_row(const Rows& rows, int neq, int mband, const std::vector<double>& load) {
  band_test::ColumnMajorBand band(rows, neq, mband);
  band.tria();
  Reference r{band.rows(), band.lastnz, load};
  band.backs(r.solution);
  return r;
}

class BitIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(BitIdentity, FactorsAndSolutionsOfAllFormsAgree) {
  const IdentityCase& c = GetParam();
  const Rows rows = band_test::random_band(c.neq, c.mband, 1000u + static_cast<unsigned>(c.neq),
                                           c.zero_share, c.zero_pivots, c.even_couplings_only);
  const std::vector<double> load = band_test::random_load(c.neq, 7u);

  const Reference reference = row_by_row(rows, c.neq, c.mband, load);

  BandFactory factory;
  for (const Variant& v : variants) {
    if (!vector_unit_available(v.unit)) continue;
    SCOPED_TRACE(v.name);
    BandSystem band = variant_band(factory, v, c, rows, load);
    TRIA(band);
    BACKS(band);
    EXPECT_TRUE(same_bits(band_test::get_rows(band), reference.factors));
    EXPECT_TRUE(same_bits(band.RLOAD, reference.solution));
    EXPECT_EQ(band.LASTNZ, reference.lastnz);
  }
}

// MATSOL reduces the load while it eliminates and then substitutes back; with stored factors it
// reduces and substitutes as BACKS does. Both give the bits of the reference after the rule that
// gives diagonals not above small_diagonal the value 1 and a zero load.
TEST_P(BitIdentity, MatsolOfAllFormsAgreesWithTheReference) {
  const IdentityCase& c = GetParam();
  Rows rows = band_test::random_band(c.neq, c.mband, 2000u + static_cast<unsigned>(c.neq), c.zero_share,
                                     c.zero_pivots, c.even_couplings_only);
  const std::vector<double> load = band_test::random_load(c.neq, 9u);
  const std::vector<double> second_load = band_test::random_load(c.neq, 10u);

  Rows ruled = rows;
  std::vector<double> reference_solution = load;
  std::vector<double> reference_second = second_load;
  for (std::size_t i = 0; i < ruled.size(); ++i) {
    if (ruled[i][0] > small_diagonal) continue;
    ruled[i][0] = 1.0;
    reference_solution[i] = 0.0;
    reference_second[i] = 0.0;
  }
  band_test::ColumnMajorBand reference(ruled, c.neq, c.mband);
  reference.tria();
  reference.backs(reference_solution);
  reference.backs(reference_second);
  const Rows reference_factors = reference.rows();

  BandFactory factory;
  for (const Variant& v : variants) {
    if (!vector_unit_available(v.unit)) continue;
    SCOPED_TRACE(v.name);
    BandSystem band = variant_band(factory, v, c, rows, load);
    MATSOL(1, band);
    EXPECT_TRUE(same_bits(band_test::get_rows(band), reference_factors));
    EXPECT_TRUE(same_bits(band.RLOAD, reference_solution));
    band.RLOAD = second_load;
    MATSOL(2, band);
    EXPECT_TRUE(same_bits(band.RLOAD, reference_second));
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BitIdentity, ::testing::ValuesIn(identity_cases),
                         [](const auto& info) {
                           return "Neq" + std::to_string(info.param.neq) + "Mband" +
                                  std::to_string(info.param.mband) +
                                  (info.param.even_couplings_only ? "EvenCouplingsOnly" : "");
                         });

// The threads take the tasks in an order that depends on timing; run after run, each thread count
// and the out-of-core form give the bits of the reference, with and without the load reduced on
// the way.
TEST(BitIdentity, RepeatedRunsOnSeveralThreadsAgree) {
  struct Repeated {
    int neq, mband;
  };
  const Repeated cases[] = {{1500, 70}, {1200, 300}};
  BandFactory factory;
  for (const Repeated& c : cases) {
    SCOPED_TRACE(std::to_string(c.neq) + " x " + std::to_string(c.mband));
    const Rows rows = band_test::random_band(c.neq, c.mband, 31u, 0.05);
    const std::vector<double> load = band_test::random_load(c.neq, 13u);
    const Reference reference = row_by_row(rows, c.neq, c.mband, load);
    for (const int threads : {2, 3, 8}) {
      for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE("threads " + std::to_string(threads) + ", run " + std::to_string(run));
        const Variant v{"", run % 4 == 3 ? Storage::out_of_core : Storage::in_memory, VectorUnit::automatic,
                        threads};
        BandSystem band = variant_band(factory, v, IdentityCase{c.neq, c.mband, 0.0, {}}, rows, load);
        if (run % 2 == 0) {
          TRIA(band);
          BACKS(band);
        } else {
          MATSOL(1, band);  // no diagonal here is small: the rule leaves the band as it is
        }
        ASSERT_TRUE(same_bits(band_test::get_rows(band), reference.factors));
        ASSERT_TRUE(same_bits(band.RLOAD, reference.solution));
      }
    }
  }
}

// Factors and solution of a band whose updates fall below the smallest normal number, with
// flush-to-zero set or not on the calling thread.
struct Factored {
  Rows rows;
  std::vector<double> solution;
};

Factored factor_tiny_band(int threads, Storage storage) {
  const int neq = 2000, mband = 200;
  Rows rows = band_test::random_band(neq, mband, 77u);
  // Off-diagonal entries of 1e-154 make products of about 1e-308, some of them denormal; entries of
  // a few 1e-308 then take differences that are denormal too.
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t k = 1; k < rows[i].size(); ++k) rows[i][k] *= k % 3 == 0 ? 4e-308 : 1e-154;
  BandFactory factory;
  BandSystem band = factory.make(storage, neq, mband);
  band.threads = threads;
  band_test::put_rows(band, rows);
  band.RLOAD = band_test::random_load(neq, 5u);
  MATSOL(1, band);
  return {band_test::get_rows(band), band.RLOAD};
}

// Worker threads compute as the calling thread does: with flush-to-zero set (as the solver sets it),
// every thread count and the out-of-core form give the bits of one thread, and those differ from
// the bits without flush-to-zero, so the band does meet denormal numbers.
TEST(BitIdentity, ThreadsFollowTheCallersFlushToZero) {
  // Each mode on a thread of its own, so that neither depends on the mode an earlier test left on
  // this thread (a solver run in process sets flush-to-zero) nor outlives the test.
  Factored gradual;
  Rows gradual_on_8_threads;
  std::thread([&] {
    std::fesetenv(FE_DFL_ENV);
    gradual = factor_tiny_band(1, Storage::in_memory);
    gradual_on_8_threads = factor_tiny_band(8, Storage::in_memory).rows;
  }).join();
  std::vector<Factored> flushed;
  std::thread([&] {
    set_flush_to_zero();
    for (const int threads : {1, 2, 8}) flushed.push_back(factor_tiny_band(threads, Storage::in_memory));
    flushed.push_back(factor_tiny_band(8, Storage::out_of_core));
  }).join();
  EXPECT_FALSE(same_bits(gradual.rows, flushed[0].rows));
  for (std::size_t v = 1; v < flushed.size(); ++v) {
    SCOPED_TRACE(v);
    EXPECT_TRUE(same_bits(flushed[v].rows, flushed[0].rows));
    EXPECT_TRUE(same_bits(flushed[v].solution, flushed[0].solution));
  }
  EXPECT_TRUE(same_bits(gradual_on_8_threads, gradual.rows));
}

// Elements of four degrees of freedom with random equations (some restrained) assembled in memory
// and out of core give the same rows and loads, and MATSOL gives the same solution twice.
TEST(BitIdentity, AssemblyAndSolutionInMemoryAndOutOfCoreAgree) {
  const int neq = 150, mband = 12;
  std::mt19937_64 engine(3);
  std::uniform_int_distribution<int> first(-2, neq - mband + 1);
  std::uniform_int_distribution<int> step(0, (mband - 1) / 3);
  std::uniform_real_distribution<double> value(-1.0, 1.0);

  BandFactory factory;
  BandSystem in_memory = factory.make(Storage::in_memory, neq, mband);
  BandSystem out_of_core = factory.make(Storage::out_of_core, neq, mband);
  for (int element = 0; element < 400; ++element) {
    std::vector<int> lm(4);
    lm[0] = first(engine);
    for (std::size_t i = 1; i < 4; ++i) lm[i] = lm[i - 1] + step(engine);
    std::vector<double> s(16), f(4);
    for (std::size_t i = 0; i < 4; ++i)
      for (std::size_t j = 0; j <= i; ++j) s[i * 4 + j] = s[j * 4 + i] = value(engine);
    for (std::size_t i = 0; i < 4; ++i) s[i * 4 + i] = std::abs(s[i * 4 + i]) + 4.0;
    for (double& x : f) x = value(engine);
    ASMBL(in_memory, s, f, lm, 1, 4, 4);
    ASMBL(out_of_core, s, f, lm, 1, 4, 4);
  }
  EXPECT_TRUE(same_bits(band_test::get_rows(in_memory), band_test::get_rows(out_of_core)));
  EXPECT_TRUE(same_bits(in_memory.RLOAD, out_of_core.RLOAD));

  MATSOL(1, in_memory);
  MATSOL(1, out_of_core);
  EXPECT_TRUE(same_bits(band_test::get_rows(in_memory), band_test::get_rows(out_of_core)));
  EXPECT_TRUE(same_bits(in_memory.RLOAD, out_of_core.RLOAD));
  EXPECT_EQ(in_memory.replaced_equations, out_of_core.replaced_equations);

  const std::vector<double> load = band_test::random_load(neq, 11u);
  in_memory.RLOAD = load;
  out_of_core.RLOAD = load;
  MATSOL(2, in_memory);
  MATSOL(2, out_of_core);
  EXPECT_TRUE(same_bits(in_memory.RLOAD, out_of_core.RLOAD));
}

}  // namespace
}  // namespace kolv
