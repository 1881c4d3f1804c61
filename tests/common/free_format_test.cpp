/*
 * Checks how numbers are taken from text, from single tokens up to reads that run over several
 * records. The token tests call parse_real and parse_int directly, and split_values is tested on
 * whole records. The read_free tests write a small file into a temporary project, open a
 * TextReader on it and check the status, the number of values and the refused token. Fixed spans,
 * growing lists and mixed targets are all covered. Targets are often filled beforehand with a
 * marker such as -99, so that a write where none should happen shows up.
 */
#include "kolv/free_format.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "temp_folder.hpp"

namespace kolv {
namespace {

using test::TempProject;

struct RealCase {
  const char* token;
  bool ok;
  float value;  // exact expected value when ok
};

// Values are compared exactly, so each expected float is the correctly rounded one. 16777217 lies
// halfway between 16777216 and 16777218 and goes to the even neighbour. Near 33554435 floats are 4
// apart, so it goes to 33554436, the closer one. Too large a number fails the parse, while too
// small a number succeeds and gives zero.
TEST(ParseReal, FormsOfARealNumber) {
  const float max = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const RealCase cases[] = {
      {"12", true, 12.0F},
      {"-1.5", true, -1.5F},
      {"+2", true, 2.0F},
      {".5", true, 0.5F},
      {"-.25", true, -0.25F},
      {"3.", true, 3.0F},
      {"1e5", true, 100000.0F},
      {"1.0E-5", true, 1.0e-5F},
      {"1.0D+3", true, 1000.0F},
      {"2.5d-1", true, 0.25F},
      {"1E+2", true, 100.0F},
      {"0.1", true, 0.1F},
      {"007", true, 7.0F},
      {"9999999", true, 9999999.0F},
      {"-1234567", true, -1234567.0F},
      {"+0000001", true, 1.0F},
      {"16777217", true, 16777216.0F},  // eight digits: rounded to the nearest even float
      {"-33554435", true, -33554436.0F},
      {"+1.5e+3", true, 1500.0F},
      {"-1.5D2", true, -150.0F},
      {"+2.5d-1", true, 0.25F},
      {"3.4028235e38", true, max},  // the largest float
      {"1e-45", true, tiny},        // rounds to the smallest denormal
      {"1e-50", true, 0.0F},        // below the denormals: zero
      {"1e-99999999999999", true, 0.0F},
      // Rounded once from the decimal: through double it would tie and round down to 1.
      {"1.000000059604644776", true, 1.0F + 0x1p-23F},
      {"1e39", false, 0},   // overflow
      {"-1e39", false, 0},
      {"1e99999999999999", false, 0},
      {"1.2.3", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"abc", false, 0},
      {"--1", false, 0},
      {"+-1", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"", false, 0},
      {"e5", false, 0},
      {"1\t2", false, 0},
      {"3*1.0", false, 0},
      {"1/", false, 0},
      {"1.0+5", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1 ", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    // The marker is a value that no row expects, so an untouched target can be told from one set
    // to zero.
    float value = -99.0F;
    EXPECT_EQ(parse_real(c.token, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_EQ(value, -99.0F) << "a failed parse must leave the target";
    }
  }
}

// Equality treats -0 and +0 as the same, so the sign has to be tested with signbit. A negative
// number too small for a float must still give a negative zero.
TEST(ParseReal, SignOfZeroAndDoubleTarget) {
  float f = 1.0F;
  ASSERT_TRUE(parse_real("-1e-60", f));
  EXPECT_EQ(f, 0.0F);
  EXPECT_TRUE(std::signbit(f));
  ASSERT_TRUE(parse_real("-0", f));
  EXPECT_EQ(f, 0.0F);
  EXPECT_TRUE(std::signbit(f));
  ASSERT_TRUE(parse_real("+0", f));
  EXPECT_FALSE(std::signbit(f));

  double d = 0.0;
  ASSERT_TRUE(parse_real("0.1", d));
  EXPECT_EQ(d, 0.1);
  ASSERT_TRUE(parse_real("1D300", d));  // beyond float, within double
  EXPECT_EQ(d, 1e300);
  // The limit depends on the target: 1D300 fits a double, but 1e309 is beyond its largest value of
  // about 1.8e308.
  EXPECT_FALSE(parse_real("1e309", d));
}

// Numbers of up to seven digits with or without a point take a short path; whatever their digits
// and point, they must be the library's correctly rounded conversion, in single and double
// precision, with their sign.
TEST(ParseReal, ShortDecimalsMatchTheLibraryConversion) {
  // A fixed seed makes the tokens the same on every run.
  std::mt19937 random(26);
  const char* const signs[] = {"", "-", "+"};
  for (int n = 0; n < 20000; ++n) {
    const int digits = 1 + static_cast<int>(random() % 7);
    std::string mantissa;
    for (int k = 0; k < digits; ++k) mantissa.push_back(static_cast<char>('0' + random() % 10));
    // The range is 0 to digits + 1. For the mantissa 123, position 0 gives ".123", 3 gives "123."
    // and 4 gives no point at all.
    const auto point = static_cast<std::size_t>(random() % static_cast<unsigned>(digits + 2));  // digits + 1: none
    std::string token = signs[n % 3];
    token += point <= mantissa.size() ? mantissa.substr(0, point) + "." + mantissa.substr(point) : mantissa;
    SCOPED_TRACE(token);
    // std::from_chars does not accept a leading plus, so it is removed for the reference
    // conversion; parse_real still gets the full token.
    const std::string plain = token[0] == '+' ? token.substr(1) : token;
    float expected_f = 0.0F;
    double expected_d = 0.0;
    // The float reference is converted straight from the text. Narrowing the double would round
    // twice and could differ in the last bit.
    std::from_chars(plain.data(), plain.data() + plain.size(), expected_f);
    std::from_chars(plain.data(), plain.data() + plain.size(), expected_d);
    float f = 0.0F;
    double d = 0.0;
    ASSERT_TRUE(parse_real(token, f));
    ASSERT_TRUE(parse_real(token, d));
    // Comparing bytes also catches a lost sign on zero, as in "-0.00", which == would let through.
    EXPECT_EQ(std::memcmp(&f, &expected_f, sizeof f), 0) << f << " " << expected_f;
    EXPECT_EQ(std::memcmp(&d, &expected_d, sizeof d), 0) << d << " " << expected_d;
  }
  // The hardest cases of a division: quotients that lie near a tie of two floats.
  const char* const near_ties[] = {"0.1", "0.3", "0.7", "8388609.", ".0000001", "9.999999", "1677721.5", "-0.000"};
  // None of these tokens starts with a plus, so they can go to std::from_chars as they are.
  for (const char* token : near_ties) {
    float f = 0.0F;
    float expected = 0.0F;
    ASSERT_TRUE(parse_real(token, f));
    const std::string plain(token);
    std::from_chars(plain.data(), plain.data() + plain.size(), expected);
    EXPECT_EQ(std::memcmp(&f, &expected, sizeof f), 0) << token;
  }
}

// A token must be an optional sign and digits, and fit in an int. "1.0" and "1e3" are refused
// although their values are whole, and the numbers one beyond either limit fail without wrapping
// round.
TEST(ParseInt, IntegersOnly) {
  const struct {
    const char* token;
    bool ok;
    int value;
  } cases[] = {
      {"12", true, 12},
      {"-7", true, -7},
      {"+3", true, 3},
      {"0", true, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"1.0", false, 0},
      {"1e3", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"--1", false, 0},
      {"1a", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    int value = -99;
    EXPECT_EQ(parse_int(c.token, value), c.ok);
    // A refused token must leave the target alone, so the marker is expected in those rows.
    EXPECT_EQ(value, c.ok ? c.value : -99);
  }
}

// Runs of blanks and commas count as one separator, so ",,," holds no values and "a,,b" holds two:
// an empty place between commas does not stand for a skipped value. Tabs and slashes are ordinary
// characters inside a value.
TEST(SplitValues, BlanksAndCommasOnlySeparate) {
  const struct {
    const char* record;
    std::vector<std::string_view> values;
  } cases[] = {
      {"1,2,3", {"1", "2", "3"}},
      {"1 2 3", {"1", "2", "3"}},
      {"  1 , 2 ,3", {"1", "2", "3"}},
      {",,,", {}},
      {"      ", {}},
      {"", {}},
      {"1\t2", {"1\t2"}},
      {"1,5", {"1", "5"}},
      {"a,,b", {"a", "b"}},
      {" 1.5E+3,-2 x/y ", {"1.5E+3", "-2", "x/y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(split_values(c.record), c.values);
  }
}

// A read of `count` reals from a file, and the record that the next read starts with.
struct ReadCase {
  const char* name;
  std::string text;
  std::size_t count;
  ReadStatus status;
  std::vector<float> values;  // the values read (values_read of them)
  std::string token;          // the offending value
  const char* next_record;    // nullptr: at end of file
};

// A read goes on over as many records as it needs and then drops the rest of the last one. For
// four values from "1", "2, 3" and "4", three records are used up and the next read starts at
// "next". Asking for no values still uses up one record, and so reports end of file on an empty
// file.
TEST(ReadFree, RecordsAndValues) {
  const ReadCase cases[] = {
      {"one record", "1 2 3\nnext\n", 3, ReadStatus::ok, {1, 2, 3}, "", "next"},
      {"continues over records", "1\n2, 3\n4\nnext\n", 4, ReadStatus::ok, {1, 2, 3, 4}, "", "next"},
      {"blank records inside a read", "1\n\n   \n2\nnext", 2, ReadStatus::ok, {1, 2}, "", "next"},
      {"rest of the last record skipped", "1 2 3 4 5\nnext\n", 2, ReadStatus::ok, {1, 2}, "", "next"},
      {"zero values consume one record", "1 2\nnext\n", 0, ReadStatus::ok, {}, "", "next"},
      {"CRLF", "1.5\r\n2.5\r\nnext\r\n", 2, ReadStatus::ok, {1.5F, 2.5F}, "", "next"},
      {"end of file inside a read", "1 2\n3\n", 4, ReadStatus::end_of_file, {1, 2, 3}, "", nullptr},
      {"end of file at the start", "", 2, ReadStatus::end_of_file, {}, "", nullptr},
      {"zero values at end of file", "", 0, ReadStatus::end_of_file, {}, "", nullptr},
      {"not a number", "1 X1 3\nnext", 3, ReadStatus::not_a_number, {1}, "X1", "next"},
      {"not a number on a later record", "1\n2 1.2.3\n", 3, ReadStatus::not_a_number, {1, 2}, "1.2.3",
       nullptr},
      {"bad value beyond the count is not read", "1 2 abc\nnext", 2, ReadStatus::ok, {1, 2}, "", "next"},
      {"tab inside a value", "1\t2 3\n", 2, ReadStatus::not_a_number, {}, "1\t2", nullptr},
      // A number that single precision cannot hold is out of range, not "not a number".
      {"number beyond single precision", "1 1e300\n", 2, ReadStatus::out_of_range, {1}, "1e300", nullptr},
      {"negative number beyond single precision", "-1e308 1\n", 2, ReadStatus::out_of_range, {}, "-1e308",
       nullptr},
      {"D exponent beyond single precision", "+3.5D39\n", 1, ReadStatus::out_of_range, {}, "+3.5D39", nullptr},
      {"a tiny number is 0, not out of range", "1e-300 2\nnext", 2, ReadStatus::ok, {0, 2}, "", "next"},
  };
  TempProject project;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = project.work() / "values.dat";
    // Each case overwrites the same file, so the reader is opened after the write.
    TempProject::write(path, c.text);
    TextReader in(path);
    std::vector<float> values(c.count, -99.0F);
    const ReadResult result = read_free(in, std::span<float>(values));
    EXPECT_EQ(result.status, c.status);
    // The result converts to true for the ok status alone, which lets callers test it directly.
    EXPECT_EQ(static_cast<bool>(result), c.status == ReadStatus::ok);
    ASSERT_EQ(result.values_read, c.values.size());
    for (std::size_t i = 0; i < c.count; ++i) {
      // Entries beyond values_read must keep the marker. Values read before a failure stay in
      // place: "1 X1 3" leaves 1 in the first entry and -99 in the other two.
      EXPECT_EQ(values[i], i < c.values.size() ? c.values[i] : -99.0F) << "entry " << i;
    }
    EXPECT_EQ(result.token, c.token);
    // The reader's position is checked after a successful read; where a failed read leaves it is
    // not laid down here.
    if (c.status == ReadStatus::ok) {
      std::string line;
      if (c.next_record == nullptr) {
        EXPECT_FALSE(in.read_line(line));
      } else {
        ASSERT_TRUE(in.read_line(line));
        EXPECT_EQ(line, c.next_record);
      }
    }

    // The growing list reads the same values and stops where the fixed one stops.
    in.rewind();
    // The element already in the list shows that values are appended, not written over the start,
    // and that values_read counts the new ones alone.
    std::vector<float> grown = {-5.0F};
    const ReadResult grown_result = read_free(in, c.count, grown);
    EXPECT_EQ(grown_result.status, c.status);
    EXPECT_EQ(grown_result.values_read, c.values.size());
    std::vector<float> expected = {-5.0F};
    expected.insert(expected.end(), c.values.begin(), c.values.end());
    EXPECT_EQ(grown, expected);
    EXPECT_EQ(grown_result.token, c.token);
  }
}

TEST(ReadFree, GrowingListOfACountFarBeyondTheFile) {
  TempProject project;
  const auto path = project.work() / "values.dat";
  TempProject::write(path, "1 2\n3\n");
  TextReader in(path);
  std::vector<int> values;
  // Two billion ints would take about 8 GB, so the list has to grow with the values found, not
  // with the count asked for. The three values read before the end of the file are kept.
  const ReadResult result = read_free(in, std::size_t{2000000000}, values);
  EXPECT_EQ(result.status, ReadStatus::end_of_file);
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
}

TEST(ReadFree, MixedTargets) {
  TempProject project;
  const auto path = project.work() / "values.dat";
  TempProject::write(path, "3 2.5\n1D-1\n7 1.0\n");
  TextReader in(path);
  int i = 0;
  float f = 0.0F;
  double d = 0.0;
  // Each value is parsed by the type of its own target, and the read crosses into the second
  // record for the double. The next read therefore starts at "7 1.0".
  ASSERT_TRUE(read_free(in, {&i, &f, &d}));
  EXPECT_EQ(i, 3);
  EXPECT_EQ(f, 2.5F);
  EXPECT_EQ(d, 0.1);

  // An integer target does not take "1.0".
  std::vector<int> ints(2, 0);
  const ReadResult result = read_free(in, std::span<int>(ints));
  EXPECT_EQ(result.status, ReadStatus::not_a_number);
  EXPECT_EQ(result.values_read, 1U);
  // The token names the value that stopped the read, while the 7 before it has already been
  // stored.
  EXPECT_EQ(result.token, "1.0");
  EXPECT_EQ(ints[0], 7);
}

// Out of range is told by the target that did not take the value: a whole number beyond int for an
// integer target, a real beyond single or double precision for a real one; the rest is not a number.
TEST(ReadFree, OutOfRangeByTarget) {
  TempProject project;
  const auto path = project.work() / "values.dat";
  struct RangeCase {
    const char* text;
    bool integer;  // else a float target; the second target is a double
    ReadStatus status;
  };
  // The same text can pass or fail by target: 1e300 is fine for the double in second place, but
  // 3.5e38 is already beyond the largest float, about 3.4028235e38. "1e3" for an integer and
  // "1e39x" are not numbers of the right form, so their size does not matter.
  const RangeCase cases[] = {
      {"2147483648", true, ReadStatus::out_of_range},   {"-2147483649", true, ReadStatus::out_of_range},
      {"2147483647", true, ReadStatus::ok},             {"1e3", true, ReadStatus::not_a_number},
      {"3.5e38 1e300", false, ReadStatus::out_of_range}, {"1 1e309", false, ReadStatus::out_of_range},
      {"1 1e300", false, ReadStatus::ok},               {"1e39x", false, ReadStatus::not_a_number},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.text);
    TempProject::write(path, std::string(c.text) + "\n");
    TextReader in(path);
    int i = 0;
    float f = 0.0F;
    double d = 0.0;
    const ReadResult result = c.integer ? read_free(in, {&i}) : read_free(in, {&f, &d});
    EXPECT_EQ(result.status, c.status);
    if (c.status == ReadStatus::out_of_range) {
      // This flag is checked for out-of-range results alone, where it tells which kind of target
      // refused the number.
      EXPECT_EQ(result.integer_target, c.integer);
    }
  }
  EXPECT_TRUE(is_number_out_of_range("-12345678901", true));
  EXPECT_FALSE(is_number_out_of_range("12a", true));
  // The second argument tells an integer target from a real one but not the precision of the real,
  // so this gives true although a double could hold the number. Text that is not a finished number
  // gives false whatever its size.
  EXPECT_TRUE(is_number_out_of_range("-1.5E+99", false));
  EXPECT_FALSE(is_number_out_of_range("inf", false));
  EXPECT_FALSE(is_number_out_of_range("1e", false));
}

}  // namespace
}  // namespace kolv
