#include "kolv/decimal_digits.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kolv {
namespace {

// The library's correctly rounded conversion "d.ddde±XX" read back as significand and exponent.
SignificantDigits library_digits(double magnitude, int digits) {
  char text[64];
  const auto res = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, digits - 1);
  const std::string s(text, res.ptr);
  const std::size_t e = s.find('e');
  SignificantDigits d;
  for (std::size_t k = 0; k < e; ++k) {
    if (s[k] != '.') d.significand = d.significand * 10 + static_cast<std::uint64_t>(s[k] - '0');
  }
  d.exponent = std::stoi(s.substr(e + 1));
  return d;
}

// Checks every digit count from 1 to 18 for one value; counts the cases the integer path took.
void expect_library_digits(double magnitude, int& covered) {
  for (int digits = 1; digits <= 18; ++digits) {
    SignificantDigits fast;
    if (!round_to_significant_digits(magnitude, digits, fast)) continue;
    ++covered;
    const SignificantDigits expected = library_digits(magnitude, digits);
    ASSERT_EQ(fast.significand, expected.significand) << magnitude << " to " << digits << " digits";
    ASSERT_EQ(fast.exponent, expected.exponent) << magnitude << " to " << digits << " digits";
  }
}

TEST(SignificantDigits, MatchTheLibraryConversionOnEdgesAndTies) {
  std::vector<double> values = {0.0, 1.0, 0.5, 1.5, 2.5, 0.125, 1.25, 12345.5, 123455.0, 99999.5, 999995.0,
                                9.5, 95.0, 0.95, 0.0625, 1.0e-5, 2.675, 0.999996, 1.0e15, 123456789.0,
                                4294967296.0, 9007199254740993.0, 1.0e-8, 1.0e18, 1.0e19, 1.0e20};
  // Exact binary ties at every digit count: k + 1/2 and k·10 + 5 for runs of nines and others.
  for (std::uint64_t k : {0ULL, 1ULL, 4ULL, 9ULL, 99ULL, 12344ULL, 99999ULL, 1234567ULL, 99999999ULL}) {
    values.push_back(static_cast<double>(k) + 0.5);
    values.push_back(static_cast<double>(k * 10 + 5));
    values.push_back(static_cast<double>(k) + 0.25);
    values.push_back(static_cast<double>(k) + 0.75);
  }
  // The neighbours of the powers of ten and of the half-way points below them.
  for (int p = -12; p <= 20; ++p) {
    const double ten = std::pow(10.0, p);
    for (double v : {ten, ten * 0.99999, ten * 0.999995, ten * 0.9999995}) {
      values.push_back(v);
      values.push_back(std::nextafter(v, 0.0));
      values.push_back(std::nextafter(v, 2.0 * v));
    }
  }
  int covered = 0;
  for (double v : values) expect_library_digits(v, covered);
  EXPECT_GT(covered, 1000);
}

TEST(SignificantDigits, MatchTheLibraryConversionOnRandomValues) {
  std::mt19937_64 random(2026);
  std::uniform_real_distribution<double> decade(-14.0, 22.0);
  std::uniform_int_distribution<std::uint64_t> bits;
  int covered = 0;
  for (int i = 0; i < 20000; ++i) {
    const double v = std::pow(10.0, decade(random));
    expect_library_digits(v, covered);
    expect_library_digits(static_cast<double>(static_cast<float>(v)), covered);  // values as the decks hold them
    // Short decimal numbers as written on cards: their float nearly always lies just off a tie.
    const double card = static_cast<double>(static_cast<float>(static_cast<double>(bits(random) % 2000000) / 1000.0));
    expect_library_digits(card, covered);
  }
  EXPECT_GT(covered, 500000);
}

TEST(SignificantDigits, TakeTheCommonValuesAndDeclineTheRest) {
  SignificantDigits d;
  // The values of the decks (floats of moderate size) at the digit counts of E12.5 and E16.9.
  for (double v : {1.0e-3, 0.1, 3.0, 12345.678, 1.0e9}) {
    EXPECT_TRUE(round_to_significant_digits(static_cast<float>(v), 5, d)) << v;
    EXPECT_TRUE(round_to_significant_digits(static_cast<float>(v), 9, d)) << v;
  }
  const double declined[] = {1.0e-101,
                             1.0e200,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -1.0};
  for (double v : declined) EXPECT_FALSE(round_to_significant_digits(v, 5, d)) << v;
  EXPECT_FALSE(round_to_significant_digits(1.0, 0, d));
  EXPECT_FALSE(round_to_significant_digits(1.0, 19, d));
  ASSERT_TRUE(round_to_significant_digits(0.0, 5, d));
  EXPECT_EQ(d.significand, 0U);
  EXPECT_EQ(d.exponent, 0);
}

}  // namespace
}  // namespace kolv
