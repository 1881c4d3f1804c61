// The test of a factorisation for a mechanism: the lowest equation whose pivot falls to 1e-12 of its
// assembled diagonal (or to zero, or to not a number), in memory, out of core (on a window of rows
// and row by row) and on several threads; equations without any stiffness, which the small-diagonal
// rule takes care of, are not mechanisms.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "band_test_support.hpp"
#include "solver/band_solver.hpp"

namespace kolv {
namespace {

using band_test::BandFactory;
using band_test::Rows;
using band_test::Storage;

constexpr double beyond = 0.0;  // storage entries beyond equation NEQ
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Form {
  const char* name;
  Storage storage;
  int threads = 1;
  std::size_t window_bytes = std::size_t{64} << 20;  // 0: out of core row by row
};

const Form forms[] = {
    {"InMemory", Storage::in_memory},
    {"InMemoryThreeThreads", Storage::in_memory, 3},
    {"InMemoryEightThreads", Storage::in_memory, 8},
    {"OutOfCore", Storage::out_of_core},
    {"OutOfCoreTwoThreads", Storage::out_of_core, 2},
    {"OutOfCoreRowByRow", Storage::out_of_core, 1, 0},
};

void PrintTo(const Form& f, std::ostream* os) { *os << f.name; }

BandSystem band_of(BandFactory& factory, const Form& f, const Rows& rows) {
  const int neq = static_cast<int>(rows.size());
  BandSystem band = factory.make(f.storage, neq, static_cast<int>(rows.at(0).size()));
  band.threads = f.threads;
  band.window_bytes = f.window_bytes;
  band_test::put_rows(band, rows);
  band.RLOAD.assign(static_cast<std::size_t>(neq), 1.0);
  return band;
}

// Small bands whose pivots follow by hand. A free-free bar of two unit springs has the pivots 1, 1
// and 1 - 1 = 0 (multipliers -1). With springs of s = 1e6 and a support d at its end, the last
// pivot is d: 1e-7 is 1e-13 of its diagonal (a mechanism), 1e-5 is 1e-11 (none).
struct SmallCase {
  const char* name;
  Rows rows;
  int weak;  // the equation reported, 0 for none
};

const SmallCase small_cases[] = {
    {"FreeFreeBarIsSingular", {{1, -1}, {2, -1}, {1, beyond}}, 3},
    {"SupportBelowTheShare", {{1e6, -1e6}, {2e6, -1e6}, {1e6 + 1e-7, beyond}}, 3},
    {"SupportAboveTheShare", {{1e6, -1e6}, {2e6, -1e6}, {1e6 + 1e-5, beyond}}, 0},
    // Two free pairs: pivots 1, 0, 1, 0; the lower of the two is reported.
    {"LowestOfTwoMechanisms", {{1, -1}, {1, 0}, {1, -1}, {1, beyond}}, 2},
    // Equation 2 without any stiffness: the rule gives it the diagonal 1.0, and its pivot is 1.0.
    {"EquationWithoutStiffnessInBetween", {{2, 0}, {0, 0}, {3, beyond}}, 0},
    {"LastEquationWithoutStiffness", {{2, -1}, {2, 0}, {0, beyond}}, 0},
    // A multiplier that is not a number: the pivot of row 2 is 1 - NaN*NaN.
    {"PivotNotANumber", {{1, nan}, {1, 0}, {1, beyond}}, 2},
    // Pivots 1 and 1 - 4 = -3: indefinite, but every pivot keeps its size.
    {"NegativePivotOfFullSize", {{1, 2}, {1, 0}, {1, beyond}}, 0},
};

void PrintTo(const SmallCase& c, std::ostream* os) { *os << c.name; }

class SmallBand : public ::testing::TestWithParam<std::tuple<SmallCase, Form>> {};

TEST_P(SmallBand, ReportsTheLowestWeakPivot) {
  const auto& [c, form] = GetParam();
  BandFactory factory;
  BandSystem band = band_of(factory, form, c.rows);
  EXPECT_EQ(weak_pivot_equation(band), 0) << "before any factorisation";
  MATSOL(1, band);
  EXPECT_EQ(weak_pivot_equation(band), c.weak);
  // Solving again with the stored factors changes nothing in the test.
  MATSOL(2, band);
  EXPECT_EQ(weak_pivot_equation(band), c.weak);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmallBand, ::testing::Combine(::testing::ValuesIn(small_cases), ::testing::ValuesIn(forms)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// A band K = L D L' with a unit lower band L of random multipliers (within 1/MBAND, so that L is
// well conditioned and the elimination recovers D to a few units of rounding) and pivots D between
// 1 and 2,
// except D = 0 at the equation `mechanism` (when above 0), where the leading equations become
// singular, and at the equations of `without_stiffness`, whose rows and columns of L are cleared
// as well, so that K has no entry in their rows at all.
Rows factored_band(int neq, int mband, int mechanism, const std::vector<int>& without_stiffness, unsigned seed) {
  std::mt19937_64 engine(seed);
  std::uniform_real_distribution<double> multiplier(-1.0 / mband, 1.0 / mband);
  std::uniform_real_distribution<double> pivot(1.0, 2.0);
  const auto n = static_cast<std::size_t>(neq);
  const auto w = static_cast<std::size_t>(mband);
  std::vector<double> D(n);
  // L(i, j) for j = i - w + 1 .. i - 1 at lower[i*w + i - j].
  std::vector<double> lower(n * w, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    D[i] = pivot(engine);
    for (std::size_t d = 1; d < w && d <= i; ++d) lower[i * w + d] = multiplier(engine);
  }
  if (mechanism > 0) D[static_cast<std::size_t>(mechanism - 1)] = 0.0;
  for (const int e : without_stiffness) {
    const auto z = static_cast<std::size_t>(e - 1);
    D[z] = 0.0;
    for (std::size_t d = 1; d < w; ++d) {
      lower[z * w + d] = 0.0;
      if (z + d < n) lower[(z + d) * w + d] = 0.0;
    }
  }
  const auto L = [&](std::size_t i, std::size_t j) { return i == j ? 1.0 : lower[i * w + (i - j)]; };
  Rows rows(n, std::vector<double>(w, 0.0));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t d = 0; d < w && i + d < n; ++d) {
      const std::size_t j = i + d;
      double sum = 0.0;
      for (std::size_t k = j + 1 >= w ? j + 1 - w : 0; k <= i; ++k) sum += L(i, k) * D[k] * L(j, k);
      rows[i][d] = sum;
    }
  return rows;
}

struct LargeCase {
  const char* name;
  int neq, mband;
  int mechanism;
  std::vector<int> without_stiffness;
  int weak;
};

// Bands of several panels and column strips, the mechanism deep inside.
const LargeCase large_cases[] = {
    {"MechanismAfterAnEquationWithoutStiffness", 300, 40, 203, {57}, 203},
    {"MechanismBeforeAnEquationWithoutStiffness", 300, 40, 131, {250, 251}, 131},
    {"OnlyEquationsWithoutStiffness", 300, 40, 0, {1, 150, 300}, 0},
    {"WideBandMechanismInItsLastRow", 260, 97, 260, {}, 260},
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class LargeBand : public ::testing::TestWithParam<std::tuple<LargeCase, Form>> {};

TEST_P(LargeBand, ReportsTheEquationWhosePivotVanishes) {
  const auto& [c, form] = GetParam();
  BandFactory factory;
  BandSystem band = band_of(factory, form, factored_band(c.neq, c.mband, c.mechanism, c.without_stiffness, 11u));
  MATSOL(1, band);
  EXPECT_EQ(weak_pivot_equation(band), c.weak);
  // The pivots the test takes from the storage are those of the factors, bit for bit: out of core
  // the ones kept on the way, in memory the diagonal of the band.
  const Rows factors = band_test::get_rows(band);
  for (std::size_t i = 0; i < factors.size(); ++i) {
    const double pivot = band.storage().pivot(band, static_cast<int>(i) + 1);
    ASSERT_EQ(std::memcmp(&pivot, &factors[i][0], sizeof(double)), 0) << "row " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeBand, ::testing::Combine(::testing::ValuesIn(large_cases), ::testing::ValuesIn(forms)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// The construction itself: without a mechanism the pivots are the D of the construction, all of
// them at least 1 after the rows without stiffness get their 1.0, so the test above starts from a
// sound band.
TEST(FactoredBand, PivotsAreThoseOfTheConstruction) {
  BandFactory factory;
  BandSystem band = band_of(factory, forms[0], factored_band(300, 40, 0, {57}, 11u));
  MATSOL(1, band);
  for (int i = 1; i <= band.NEQ; ++i) {
    const double p = band.entry(i, 1);
    EXPECT_GE(p, 1.0 - 1e-9) << "row " << i;
    EXPECT_LE(p, 2.0 + 1e-9) << "row " << i;
  }
}

}  // namespace
}  // namespace kolv
