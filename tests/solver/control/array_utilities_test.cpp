// Clearing, copying and listing arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "solver/array_utilities.hpp"
#include "solver_test_support.hpp"

namespace {

using kolv::solver_test::lines_of;

// Calls the clearing, copying, listing and centring routines on small arrays and compares the
// results with values worked out by hand. The count is passed separately from the array, so the
// tests pin down counts that are shorter than the array, zero or negative, or too large. Copies
// are checked for rounding or for unchanged bits, depending on the element types, and listings by
// reading back the file they were written to.
TEST(ArrayUtilities, ClearingStopsAtTheCount) {
  std::vector<std::int32_t> i = {1, 2, 3, 4};
  std::vector<float> r = {1, 2, 3, 4};
  std::vector<double> d = {1, 2, 3, 4};
  kolv::IZERO(i, 3);
  kolv::SZERO(r, 2);
  kolv::DZERO(d, 4);
  EXPECT_EQ(i, (std::vector<std::int32_t>{0, 0, 0, 4}));
  EXPECT_EQ(r, (std::vector<float>{0, 0, 3, 4}));
  EXPECT_EQ(d, (std::vector<double>{0, 0, 0, 0}));
}

TEST(ArrayUtilities, CountOfZeroOrBelowLeavesEveryArrayUntouched) {
  for (const int n : {0, -1, -100}) {
    std::vector<std::int32_t> i = {1, 2};
    std::vector<float> r = {1, 2};
    std::vector<double> d = {1, 2};
    const std::vector<double> source = {7, 8};
    kolv::IZERO(i, n);
    kolv::SZERO(r, n);
    kolv::DZERO(d, n);
    // Either dimension alone must be enough to stop the clear, so each takes the value n in turn.
    kolv::BZERO(r, n, 2);
    kolv::BZERO(r, 2, n);
    kolv::DBZERO(d, n, 2);
    kolv::DBZERO(d, 2, n);
    kolv::VCOPY(d, source, n);
    kolv::DBCOPY(d, source, n);
    kolv::VVCOPY(r, source, n);
    kolv::VTCOPY(r, source, n);
    // The source is empty here, so the count has to be tested before anything is read from it.
    kolv::BCOPY(std::span<std::int32_t>(i), std::span<const float>(), n);
    EXPECT_EQ(i, (std::vector<std::int32_t>{1, 2})) << n;
    EXPECT_EQ(r, (std::vector<float>{1, 2})) << n;
    EXPECT_EQ(d, (std::vector<double>{1, 2})) << n;
  }
}

TEST(ArrayUtilities, MatrixClearCoversAllMTimesNEntries) {
  // Both shapes cover 6 entries, and the seventh shows that the clear stops there.
  std::vector<float> r(7, 5.0F);
  std::vector<double> d(7, 5.0);
  kolv::BZERO(r, 2, 3);
  kolv::DBZERO(d, 3, 2);
  EXPECT_EQ(r, (std::vector<float>{0, 0, 0, 0, 0, 0, 5}));
  EXPECT_EQ(d, (std::vector<double>{0, 0, 0, 0, 0, 0, 5}));
}

TEST(ArrayUtilities, CountBeyondTheArrayIsRefused) {
  std::vector<double> d(3);
  const std::vector<double> source(5);
  EXPECT_THROW(kolv::DZERO(d, 4), std::out_of_range);
  // The source holds 5 values, enough for the count of 4, so it is the destination of 3 that
  // causes the refusal.
  EXPECT_THROW(kolv::VCOPY(d, source, 4), std::out_of_range);
  EXPECT_THROW(kolv::DBZERO(d, 2, 2), std::out_of_range);
}

TEST(ArrayUtilities, CopiesRoundToSinglePrecisionAndOverflowToInfinity) {
  const double largest = std::numeric_limits<float>::max();
  // The largest float is 2^128 - 2^104 and its last place is worth 2^104. Adding 2^102 is a
  // quarter of that and rounds down; adding 2^103 is exactly half, and the tie goes to the even
  // neighbour, which is infinity. 1e-50 lies below the smallest subnormal float.
  const std::vector<double> b = {0.1, -1.0 / 3.0, 1e39, -1e300, largest + 0x1p102, largest + 0x1p103, 1e-50};
  std::vector<float> a(b.size());
  for (auto* copy : {&kolv::VVCOPY, &kolv::VTCOPY}) {
    copy(a, b, static_cast<int>(b.size()));
    EXPECT_EQ(a[0], 0.1F);
    EXPECT_EQ(a[1], -1.0F / 3.0F);
    EXPECT_EQ(a[2], std::numeric_limits<float>::infinity());
    EXPECT_EQ(a[3], -std::numeric_limits<float>::infinity());
    // Below half a last place beyond the largest float the value rounds down to it; from there on up.
    EXPECT_EQ(a[4], std::numeric_limits<float>::max());
    EXPECT_EQ(a[5], std::numeric_limits<float>::infinity());
    EXPECT_EQ(a[6], 0.0F);
  }
}

TEST(ArrayUtilities, DoubleCopiesAreExact) {
  const std::vector<double> b = {0.1, 1e300, -2.5};
  std::vector<double> a(3), c(3);
  kolv::VCOPY(a, b, 3);
  kolv::DBCOPY(c, b, 3);
  EXPECT_EQ(a, b);
  EXPECT_EQ(c, b);
}

TEST(ArrayUtilities, WordCopyKeepsTheBits) {
  const std::vector<float> reals = {1.0F, -0.5F};
  std::vector<std::int32_t> words(2);
  kolv::BCOPY(std::span<std::int32_t>(words), std::span<const float>(reals), 2);
  // A conversion by value would give 1 and 0. The sign bit of -0.5F makes the second word negative
  // as an int32, hence the comparison as unsigned.
  EXPECT_EQ(words[0], 0x3F800000);
  EXPECT_EQ(static_cast<std::uint32_t>(words[1]), 0xBF000000U);
}

class ArrayDumps : public kolv::solver_test::SolverTest {};

TEST_F(ArrayDumps, ListOneLinePerEntryOnTheDumpFile) {
  kolv::TextWriter unit66("dump.txt");
  const std::vector<std::int32_t> i = {7, -123456};
  const std::vector<float> r = {1.5F};
  const std::vector<double> d = {0.25};
  kolv::IDATA(unit66, i, 2);
  kolv::RDATA(unit66, r, 1);
  kolv::WDATA(unit66, d, 1);
  // The file is closed before it is read back, so that all its lines are there.
  unit66.close();
  // Integers are right-aligned in 11 columns, so 7 and -123456 end at the same place; reals are
  // listed without padding or trailing zeros.
  EXPECT_EQ(lines_of(kolv::test::TempProject::read(project.work() / "dump.txt")),
            (std::vector<std::string>{" I =     1 IDATA =          7", " I =     2 IDATA =    -123456",
                                      "  I =  1  RDATA =  1.5", "  I =  1  WDATA =  0.25"}));
}

struct Centring {
  std::string text;
  std::string centred;
};

void PrintTo(const Centring& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Cnter : public ::testing::TestWithParam<Centring> {};

// A blank line of 49 characters with the text starting at the given column, counted from 1. The
// text must end by column 49, or the line grows longer.
std::string at(int column, const std::string& text) {
  std::string t(49, ' ');
  t.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return t;
}

TEST_P(Cnter, MovesTheTextByTheCentringRule) {
  std::string text = GetParam().text;
  kolv::CNTER(text);
  EXPECT_EQ(text, GetParam().centred);
}

// With f and l the first and last non-blank columns, the shift is 25 - int((f + l - 1) / 2), and
// blanks inside the text move with it. A blank line stays blank. A full line has f = 1 and l = 49,
// which would give a shift of 1, yet it is expected back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cnter,
    ::testing::Values(
        // f = 1, l = 2: shift 25 - int(2/2) = 24.
        Centring{at(1, "AB"), at(25, "AB")},
        // f = 47, l = 49: shift 25 - int(95/2) = -22.
        Centring{at(47, "A C"), at(25, "A C")},
        // f = l = 25: shift 25 - 24 = 1.
        Centring{at(25, "X"), at(26, "X")},
        Centring{std::string(49, ' '), std::string(49, ' ')},
        Centring{std::string(49, 'Q'), std::string(49, 'Q')}));

}  // namespace
