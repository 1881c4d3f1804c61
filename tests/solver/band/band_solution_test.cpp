// Solution of the band system: the small-diagonal rule, the elimination, the reduction and back
// substitution, reuse of the factors, the timing trace and the capacity check.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "band_test_support.hpp"
#include "solver/band_solver.hpp"

namespace kolv {
namespace {

using band_test::BandFactory;
using band_test::Rows;
using band_test::Storage;

constexpr double beyond = 99.0;  // storage entries beyond equation NEQ, which nothing may touch

// Every value below is exact in binary floating point, so results compare exactly.
struct SolveCase {
  const char* name;
  int neq, mband;
  Rows rows;                          // the assembled band
  std::vector<double> load;
  Rows factors;                       // the band after MATSOL(1)
  std::vector<double> solution;
  std::vector<double> second_load;    // solved with the stored factors, MATSOL(2), when given
  std::vector<double> second_solution;
};

const SolveCase solve_cases[] = {
    // The elimination does nothing; the solution is the load over the diagonal.
    {"SingleEquation", 1, 1, {{4}}, {2}, {{4}}, {0.5}, {}, {}},
    // Diagonals not above 1e-300 become 1.0 with a zero load; 2e-300 stays.
    {"SmallDiagonals", 4, 1, {{0}, {-5.0}, {1e-301}, {2e-300}}, {1, 1, 1, 1},
     {{1}, {1}, {1}, {2e-300}}, {0, 0, 0, 1.0 / 2e-300}, {}, {}},
    // A replaced equation keeps its zero solution when the factors are reused with a new load.
    {"ReusedFactorsKeepReplacedEquationsAtZero", 2, 2, {{0, 0}, {2, beyond}}, {5, 4},
     {{1, 0}, {2, beyond}}, {0, 2}, {7, 6}, {0, 3}},
    // K = [4 2; 2 3], f = (2, 1): u = (0.5, 0); pivot 2 = 3 - 0.5*2.
    {"TwoByTwo", 2, 2, {{4, 2}, {3, beyond}}, {2, 1}, {{4, 0.5}, {2, beyond}}, {0.5, 0},
     {6, 5}, {1, 1}},
    // K = [4 2 2; 2 5 3; 2 3 6], u = (1, 1, 1): rows 2 and 3 are shortened to lengths 2 and 1.
    {"ShortenedLastRows", 3, 3, {{4, 2, 2}, {5, 3, beyond}, {6, beyond, beyond}}, {8, 10, 11},
     {{4, 0.5, 0.5}, {4, 0.5, beyond}, {4, beyond, beyond}}, {1, 1, 1}, {}, {}},
    // K = [1 1 0; 1 1 1; 0 1 3]: row 2's pivot becomes exactly 0; it stays unfactorised, its
    // solution is its reduced load 2 - 1, undivided, and row 3 is not reduced by it (6/3).
    {"PivotBecomesExactlyZero", 3, 3, {{1, 1, 0}, {1, 1, beyond}, {3, beyond, beyond}}, {1, 2, 6},
     {{1, 1, 0}, {0, 1, beyond}, {3, beyond, beyond}}, {0, 1, 2}, {}, {}},
};

void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }

class Solve : public ::testing::TestWithParam<std::tuple<SolveCase, Storage>> {
 protected:
  BandFactory factory_;
};

TEST_P(Solve, GivesTheHandCalculatedFactorsAndSolution) {
  const auto& [c, storage] = GetParam();
  BandSystem band = factory_.make(storage, c.neq, c.mband);
  band_test::put_rows(band, c.rows);
  band.RLOAD = c.load;
  MATSOL(1, band);
  EXPECT_EQ(band_test::get_rows(band), c.factors);
  EXPECT_EQ(band.RLOAD, c.solution);
  if (c.second_load.empty()) return;
  band.RLOAD = c.second_load;
  MATSOL(2, band);
  EXPECT_EQ(band_test::get_rows(band), c.factors);
  EXPECT_EQ(band.RLOAD, c.second_solution);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Solve,
    ::testing::Combine(::testing::ValuesIn(solve_cases),
                       ::testing::Values(Storage::in_memory, Storage::out_of_core)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + band_test::storage_name(std::get<1>(info.param));
    });

TEST(Solve, NoEquationsSolvesNothing) {
  BandSystem band;
  band.allocate(0, 0);
  int lines = 0;
  band.timing_trace = [&](const TimingLine&) { ++lines; };
  MATSOL(1, band);
  MATSOL(2, band);
  EXPECT_EQ(lines, 0);
  EXPECT_TRUE(band.RLOAD.empty());
}

// A chain of n springs of stiffness k, fixed at its start and pulled by P at its end, assembled
// element by element: node i moves by i*P/k.
TEST(Solve, SpringChainGivesTheClosedFormDisplacements) {
  BandFactory factory;
  for (Storage storage : {Storage::in_memory, Storage::out_of_core}) {
    const int n = 40;
    const double k = 3.0;
    const double p = 2.0;
    BandSystem band = factory.make(storage, n, 2);
    const std::vector<double> s{k, -k, -k, k};
    const std::vector<double> none{0.0, 0.0};
    for (int e = 1; e <= n; ++e) {
      const std::vector<int> lm{e - 1, e};  // equation 0: the fixed start
      ASMBL(band, s, none, lm, 1, 2, 2);
    }
    band.RLOAD[n - 1] = p;
    MATSOL(1, band);
    for (int i = 1; i <= n; ++i)
      EXPECT_NEAR(band.RLOAD[static_cast<std::size_t>(i - 1)], i * p / k, 1e-12 * n * p / k)
          << band_test::storage_name(storage) << " node " << i;
  }
}

struct RandomCase {
  int neq, mband;
};

void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.neq << " x " << c.mband; }

class RandomBand : public ::testing::TestWithParam<RandomCase> {};

// Diagonally dominant random bands (condition numbers of a few units): the solution agrees with a
// dense Gauss elimination to a relative 1e-12 and leaves a relative residual below 1e-12.
TEST_P(RandomBand, AgreesWithADenseSolve) {
  const auto [neq, mband] = GetParam();
  const Rows rows = band_test::random_band(neq, mband, 17u + static_cast<unsigned>(neq));
  const std::vector<double> load = band_test::random_load(neq, 5u);
  const std::vector<double> dense = band_test::dense_of(rows);
  const std::vector<double> expected = band_test::dense_solve(dense, load);

  BandFactory factory;
  for (Storage storage : {Storage::in_memory, Storage::out_of_core}) {
    BandSystem band = factory.make(storage, neq, mband);
    band_test::put_rows(band, rows);
    band.RLOAD = load;
    MATSOL(1, band);
    double scale = 0.0, error = 0.0, residual = 0.0, load_norm = 0.0;
    const auto n = static_cast<std::size_t>(neq);
    for (std::size_t i = 0; i < n; ++i) {
      scale = std::max(scale, std::abs(expected[i]));
      error = std::max(error, std::abs(band.RLOAD[i] - expected[i]));
      double r = -load[i];
      for (std::size_t j = 0; j < n; ++j) r += dense[i * n + j] * band.RLOAD[j];
      residual = std::max(residual, std::abs(r));
      load_norm = std::max(load_norm, std::abs(load[i]));
    }
    EXPECT_LE(error, 1e-12 * scale) << band_test::storage_name(storage);
    EXPECT_LE(residual, 1e-12 * load_norm) << band_test::storage_name(storage);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomBand,
                         ::testing::Values(RandomCase{1, 1}, RandomCase{5, 5}, RandomCase{10, 3},
                                           RandomCase{40, 100}, RandomCase{64, 64},
                                           RandomCase{120, 17}, RandomCase{300, 60}),
                         [](const auto& info) {
                           return "Neq" + std::to_string(info.param.neq) + "Mband" +
                                  std::to_string(info.param.mband);
                         });

TEST(TimingTrace, MarksTheFactorisationAndTheSolution) {
  BandSystem band;
  band.allocate(2, 2);
  band_test::put_rows(band, {{4, 2}, {3, 0}});
  std::vector<std::string> lines;
  band.timing_trace = [&](const TimingLine& line) {
    EXPECT_EQ(line.with_nsol, fixed_capacity_build);
    EXPECT_EQ(line.nsol, 0);
    lines.emplace_back(line.text);
  };
  MATSOL(1, band);
  MATSOL(2, band);
  const std::vector<std::string> expected =
      fixed_capacity_build
          ? std::vector<std::string>{" B CALL TRIA IN MATSOL: NSOL = ", " A CALL TRIA IN MATSOL: NSOL = ",
                                     " B CALL BACKS IN MATSOL: NSOL = ", " A CALL BACKS IN MATSOL: NSOL = ",
                                     " B CALL BACKS IN MATSOL: NSOL = ", " A CALL BACKS IN MATSOL: NSOL = "}
          : std::vector<std::string>{" B CALL TRIA IN MATSOL ELTIME = ", " A CALL TRIA IN MATSOL ELTIME = ",
                                     " B CALL BACKS IN MATSOL ELTIME = ", " A CALL BACKS IN MATSOL ELTIME = ",
                                     " B CALL BACKS IN MATSOL ELTIME = ", " A CALL BACKS IN MATSOL ELTIME = "};
  EXPECT_EQ(lines, expected);
}

struct CapacityCase {
  std::int64_t neq, mband, capacity;
  bool fits;
};

TEST(Capacity, ABandFillingItsCapacityExactlyFits) {
  constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
  const CapacityCase cases[] = {
      {10, 5, 50, true},
      {10, 5, 49, false},
      {10, 5, 51, true},
      {0, 5, 0, true},
      {3037000499, 3037000499, 9223372030926249001, true},  // (2^63)^(1/2) rounded down, squared
      {3037000499, 3037000499, 9223372030926249000, false},
      {4000000000, 4000000000, big, false},  // the product overflows 64 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(band_fits(c.neq, c.mband, c.capacity), c.fits)
        << c.neq << " x " << c.mband << " in " << c.capacity;
}

TEST(Capacity, TheBandSharesTheArrayWithTheLoadVectorAndItsSpareWord) {
  // A double-precision array of (MBAND+1)*NEQ + 1 words holds a band of NEQ*MBAND, the load
  // vector and its spare word exactly; one word less and the band goes out of core.
  const std::int64_t neq = 1000, mband = 21;
  EXPECT_TRUE(band_fits(neq, mband, band_capacity((mband + 1) * neq + 1, neq)));
  EXPECT_FALSE(band_fits(neq, mband, band_capacity((mband + 1) * neq, neq)));
  EXPECT_EQ(band_capacity(5, 10), 0);
}

}  // namespace
}  // namespace kolv
