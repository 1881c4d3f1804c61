/*
 * Turns lists of items into text records through Fortran-style format lists and compares them with
 * fixed texts. Tables of FormatCase rows go through run, which parses the format and calls
 * format_records in layout or read-back mode. The same number rules are then checked through the
 * single edit functions, and for_each_record is checked with a buffer shared between calls. Other
 * tests cover the parser, by its node tree and its refusals, and free-format records. Random
 * floats from a fixed seed must come back unchanged when their text is read with strtof.
 */
#include "kolv/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kolv {
namespace {

// One row: a format, the items it consumes from left to right, and the records expected. An empty
// string in records is an empty record, which still counts. Rows that must throw leave records
// empty.
struct FormatCase {
  const char* format;
  std::vector<FormatItem> items;
  std::vector<std::string> records;
};

// The format is parsed here on each call, so a malformed one throws from this function too, before
// any item is looked at.
std::vector<std::string> run(const FormatCase& c, WriteMode mode) {
  return format_records(Format(c.format), c.items, mode);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Expected texts worked out by hand from the edit rules.
const FormatCase layout_cases[] = {
    // integers
    {"(I5)", {42}, {"   42"}},
    {"(I5)", {-9999}, {"-9999"}},
    {"(I5)", {-10000}, {"*****"}},
    {"(I5)", {123456}, {"*****"}},
    {"(i4)", {7}, {"   7"}},
    {"(3I2)", {1, 2, 3}, {" 1 2 3"}},
    // fixed
    {"(F8.3)", {3.14159}, {"   3.142"}},
    {"(F4.0)", {12.0}, {" 12."}},
    {"(F2.0)", {0.3}, {"0."}},
    {"(F5.2)", {0.5}, {" 0.50"}},
    {"(F4.2)", {0.5}, {"0.50"}},
    {"(F3.2)", {0.5}, {".50"}},      // one short: the leading zero goes
    {"(F4.2)", {-0.5}, {"-.50"}},
    {"(F3.2)", {-0.5}, {"***"}},
    {"(F5.2)", {-0.004}, {" 0.00"}},  // rounds to zero: no minus
    {"(F6.2)", {2.675}, {"  2.67"}},  // the binary value lies below 2.675
    {"(F7.1)", {99999.96}, {"*******"}},
    {"(F6.1)", {3}, {"   3.0"}},  // an integer item in a real field
    // exponent form
    {"(E12.5)", {1.0E-5}, {" 0.10000E-04"}},
    {"(E12.5)", {-1234.5}, {"-0.12345E+04"}},
    {"(E11.5)", {-1234.5}, {"-.12345E+04"}},
    {"(E10.5)", {-1234.5}, {"**********"}},
    {"(E12.5)", {0.0}, {" 0.00000E+00"}},
    {"(E12.5)", {-0.0}, {" 0.00000E+00"}},
    {"(E12.5)", {0.999996}, {" 0.10000E+01"}},
    {"(E12.5)", {1.0E30f}, {" 0.10000E+31"}},
    {"(E12.5)", {1.0E-101}, {" 0.10000-100"}},
    {"(E12.5)", {1.0E200}, {" 0.10000+201"}},
    {"(E12.5)", {3}, {" 0.30000E+01"}},
    {"(E12.5)", {12344.5}, {" 0.12344E+05"}},   // exact ties go to the even digit
    {"(E12.5)", {12345.5}, {" 0.12346E+05"}},
    {"(E12.5)", {99999.5}, {" 0.10000E+06"}},   // and may carry into a new decade
    {"(E12.5)", {-99999.4}, {"-0.99999E+05"}},
    {"(E12.5)", {1.0E18}, {" 0.10000E+19"}},
    {"(ES12.4)", {-0.0}, {"  0.0000E+00"}},
    {"(ES12.4)", {999995.0}, {"  1.0000E+06"}},
    {"(ES12.4)", {999985.0}, {"  9.9998E+05"}},
    {"(ES7.4)", {1.5}, {"*******"}},
    {"(I20)", {-9223372036854775807LL - 1}, {"-9223372036854775808"}},
    {"(I19)", {-9223372036854775807LL - 1}, {"*******************"}},
    {"(I19)", {1000000000000000000LL}, {"1000000000000000000"}},
    {"(I1)", {0}, {"0"}},
    {"(I1)", {-1}, {"*"}},
    {"(2E9.2)", {0.5, -0.25}, {" 0.50E+00-0.25E+00"}},
    {"(ES12.4)", {1234.5}, {"  1.2345E+03"}},
    {"(ES10.3)", {-0.000123456}, {"-1.235E-04"}},
    {"(ES9.2)", {1.0E-200}, {" 1.00-200"}},
    {"(es8.1)", {0.0}, {" 0.0E+00"}},
    // non-finite values
    {"(F6.2)", {nan}, {"   NaN"}},
    {"(E12.5)", {-inf}, {"        -Inf"}},
    {"(F2.0)", {inf}, {"**"}},
    // texts, blanks and literals
    {"(A)", {"hello"}, {"hello"}},
    {"(A3)", {"hello"}, {"hel"}},
    {"(A6)", {"ab"}, {"    ab"}},
    {"(4A1)", {"x", "y", "z", "w"}, {"xyzw"}},
    {"(3X,I2)", {5}, {"    5"}},
    {"(X,A)", {"a"}, {" a"}},
    {"('It''s',I2)", {1}, {"It's 1"}},
    {"(\"say \"\"hi\"\"\")", {}, {"say \"hi\""}},
    {"( I 3 , 2 X , 'a  b' )", {7}, {"  7  a  b"}},
    // output stops at the first data descriptor without an item
    {"('a',I3,'b',I3,'c')", {1}, {"a  1b"}},
    {"(' x')", {}, {" x"}},
    {"(10(I5,1X))", {}, {""}},
    {"()", {}, {""}},
    // records and groups
    {"(I2,/)", {1}, {" 1", ""}},
    {"(A,//,A)", {"a", "b"}, {"a", "", "b"}},
    {"(A/A)", {"a", "b"}, {"a", "b"}},
    {"(/)", {}, {"", ""}},
    {"(I1,2/,I1)", {1, 2}, {"1", "", "2"}},
    {"(2(I1,2(A1)))", {1, "a", "b", 2, "c", "d"}, {"1ab2cd"}},
    // format reversion: to the start when there is no group, else to the last top-level group
    {"(I2)", {1, 2, 3}, {" 1", " 2", " 3"}},
    {"(I3,2(I2))", {1, 2, 3, 4, 5, 6, 7}, {"  1 2 3", " 4 5", " 6 7"}},
    {"(A,(I1),2(I2))", {"a", 1, 2, 3, 4, 5}, {"a1 2 3", " 4 5"}},
    {"(10(I5,1X))",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
     {"    1     2     3     4     5     6     7     8     9    10 ", "   11    12    13 "}},
};

// A field too narrow for its value is filled with asterisks, but an optional leading zero is given
// up first. For -0.5 with two decimals, "-0.50" needs five columns; F4.2 drops the zero and gives
// "-.50", while F3.2 is still one column short and gives "***".
TEST(FormatRecords, LayoutModeTable) {
  for (const FormatCase& c : layout_cases) {
    // Reversion traced for (I3,2(I2)) with seven items: the first record takes 1, 2 and 3; the
    // format then resumes at the group 2(I2), not at I3, so the later records hold 4 and 5, then 6
    // and 7.
    EXPECT_EQ(run(c, WriteMode::layout), c.records) << c.format;
  }
}

TEST(FormatRecords, CardGroupMessageGivesThreeLinesAndAnEmptyRecord) {
  const Format message(
      "(' Card Group No: ',A11,' requires ',I5,' data entry',/,' But user input contains ',I5,"
      "' data ',/,' Please check the following listing of input data   ',/)");
  // The text is padded to 11 characters, the width of A11, so it fills the field with no blanks
  // added on the left. The closing slash of the format ends the third record and opens a fourth,
  // which stays empty.
  const std::vector<FormatItem> items{"3.1.1      ", 5, 4};
  const std::vector<std::string> expected{
      std::string(" Card Group No: ") + "3.1.1      " + " requires " + "    5" + " data entry",
      std::string(" But user input contains ") + "    4" + " data ",
      " Please check the following listing of input data   ",
      "",
  };
  EXPECT_EQ(format_records(message, items), expected);
}

// In read-back mode integers that do not fit are written in full, every real field as E16.9.
const FormatCase read_back_cases[] = {
    {"(I5)", {42}, {"   42"}},
    {"(I5)", {123456}, {" 123456"}},
    {"(I3)", {-1000}, {" -1000"}},
    {"(E12.5)", {0.123456789f}, {" 0.123456791E+00"}},
    {"(F10.2)", {-2.5f}, {"-0.250000000E+01"}},
    {"(ES12.4)", {1.0f}, {" 0.100000000E+01"}},
    {"(E11.4)", {-0.0f}, {" 0.000000000E+00"}},
    {"(I9,1X,3(I5,1X),E12.5)",
     {1, 2, 3, 123456, 1.5f},
     {std::string("        1") + " " + "    2 " + "    3 " + " 123456" + " " + " 0.150000000E+01"}},
};

// The width in the format does not limit a value here: 123456 under I5 becomes " 123456", with a
// blank in front that keeps it apart from the field before it. Reals ignore their own width and
// decimals, so F10.2 and ES12.4 give the same 16-column form.
TEST(FormatRecords, ReadBackModeTable) {
  for (const FormatCase& c : read_back_cases) {
    EXPECT_EQ(run(c, WriteMode::read_back), c.records) << c.format;
  }
}

// The fixed seed gives each test that calls this the same sequence on every run, so a failing
// value can be reproduced.
std::mt19937 random_engine() { return std::mt19937(20240611u); }

// Random bit patterns cover every exponent and both signs.
float random_normal_float(std::mt19937& engine) {
  // Draws again until the bits form a normal number. Zeros, denormals, infinities and NaNs have an
  // exponent field of 0 or 255, so about one draw in 128 is thrown away.
  for (;;) {
    const std::uint32_t bits = engine();
    float value;
    // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&value, &bits, sizeof value);
    if (std::fpclassify(value) == FP_NORMAL) return value;
  }
}

TEST(FormatRecords, ReadBackRealsCarryTheFloatExactly) {
  const Format real_field("(E12.5)");
  std::mt19937 engine = random_engine();
  for (int i = 0; i < 50000; ++i) {
    const float value = random_normal_float(engine);
    const FormatItem item(value);
    const std::string text = format_records(real_field, std::span(&item, 1), WriteMode::read_back).front();
    // Sixteen columns are one for the sign, two for "0.", nine digits and four for the exponent,
    // such as "E+00".
    ASSERT_EQ(text.size(), 16u) << text;
    // Nine significant decimal digits are enough to tell any two floats apart, so reading the text
    // must give back the same value, not merely a near one.
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
  }
}

// Whole numbers with as many digits as the field shows are written as they stand; one more digit
// is rounded (half to even in the binary value's exact decimal expansion).
TEST(SingleEdits, WholeNumbersInExponentFields) {
  const struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {0.0, 16, 9, " 0.000000000E+00"},        {-0.0, 16, 9, " 0.000000000E+00"},
      {1.0, 16, 9, " 0.100000000E+01"},        {-125.0, 16, 9, "-0.125000000E+03"},
      {16777216.0, 16, 9, " 0.167772160E+08"}, {99999999.0, 16, 9, " 0.999999990E+08"},
      {123456789.0, 16, 9, " 0.123456789E+09"}, {1234567891.0, 16, 9, " 0.123456789E+10"},
      {1234567895.0, 16, 9, " 0.123456790E+10"}, {9999999999.0, 16, 9, " 0.100000000E+11"},
      {1e14, 16, 9, " 0.100000000E+15"},       {999999999999999.0, 16, 9, " 0.100000000E+16"},
      {1e15, 16, 9, " 0.100000000E+16"},       {12345.0, 12, 5, " 0.12345E+05"},
      {123455.0, 12, 5, " 0.12346E+06"},       {-123465.0, 12, 5, "-0.12346E+06"},
      {7.0, 7, 1, "0.7E+01"},                  {10.0, 6, 1, ".1E+02"},
  };
  // Ties traced: 1234567895 has ten digits for nine places, and the dropped 5 is an exact tie, so
  // the odd 123456789 goes up to 123456790. With five places 123455 goes up to 12346, while 123465
  // stays at 12346 because that is already even. The last two rows have no column to spare: 7.0
  // just fits in seven, and 10.0 in six loses its leading zero.
  for (const auto& c : cases) {
    EXPECT_EQ(edit_exponent(c.value, c.width, c.decimals), c.text) << c.value;
  }
  EXPECT_EQ(edit_scientific(-1234.0, 12, 4), " -1.2340E+03");
  EXPECT_EQ(edit_scientific(12345.0, 12, 4), "  1.2345E+04");
  // Four decimals plus the digit before the point make five significant digits, so 123455 is a tie
  // here as well: 1.2345 is odd and becomes 1.2346.
  EXPECT_EQ(edit_scientific(123455.0, 12, 4), "  1.2346E+05");
}

// One buffer serves record after record: a long record (beyond the buffer's first size) leaves no
// trace in a shorter one after it, nor does a record given up for a wrong item.
TEST(FormatRecords, ABufferReusedForRecordsOfEveryLength) {
  std::string buffer;
  std::vector<std::string> records;
  // The callback gets a view, so it copies the characters into a string of its own; a view kept
  // beyond the call could change when the buffer is used again.
  const std::function<void(std::string_view)> keep = [&records](std::string_view r) { records.emplace_back(r); };
  // Thirty fields of 12 columns make one record of 360 characters.
  const std::vector<FormatItem> many(30, FormatItem(-1.5));
  for_each_record(Format("(30E12.5)"), many, WriteMode::layout, buffer, keep);
  for_each_record(Format("(I3,2X,'ab')"), std::vector<FormatItem>{7}, WriteMode::layout, buffer, keep);
  // The first item fits and may already be in the buffer when 2.5 meets the integer field and
  // throws. The record must not reach the callback, which is why three records are counted below
  // and not four.
  EXPECT_THROW(for_each_record(Format("(I9,I5)"), std::vector<FormatItem>{123456789, 2.5}, WriteMode::layout,
                               buffer, keep),
               std::logic_error);
  for_each_record(Format("(I2,3X,I2)"), std::vector<FormatItem>{1, 2}, WriteMode::layout, buffer, keep);
  std::string long_record;
  for (int k = 0; k < 30; ++k) long_record += "-0.15000E+01";
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], long_record);
  EXPECT_EQ(records[1], "  7  ab");
  // Blanks from 3X have to be written, not just skipped over. Were columns 3 to 5 left as they
  // stood, digits of the abandoned 123456789 could show between the 1 and the 2.
  EXPECT_EQ(records[2], " 1    2");
}

TEST(FormatRecords, MalformedListsAreRejected) {
  const char* const malformed[] = {
      "",        "I5",      "(I5",     "(I5))",   "(I5,,I2)", "(,I5)",   "(I5,)",   "(I)",
      "(F5)",    "(F5.)",   "(E12.0)", "(ES12)",  "(Q5)",     "('abc)",  "(I5I5)",  "(I5 X)",
      "(0I5)",   "(3'x')",  "(I0)",    "(2())",   "(2(I5)",   "(A0)",    "(I5)x",   "(99999999999I1)",
  };
  // The constructor does the parsing, so no items are needed to provoke the error. Among the
  // refusals are zero counts and widths, a repeated literal, missing separators and a repeat count
  // too large for a 32-bit integer. An empty list is refused inside a repeated group, although
  // "()" on its own is accepted in the layout table.
  for (const char* text : malformed) {
    EXPECT_THROW(Format{text}, std::invalid_argument) << '"' << text << '"';
  }
}

TEST(FormatRecords, ItemsOfTheWrongKindAreProgramErrors) {
  // In the last row, item 2 would send the format back to ('x'), a group with no data field.
  // Repeating it could never use up the item, so an error is required in place of endless records.
  const FormatCase wrong[] = {
      {"(I5)", {1.5}, {}},          {"(I5)", {"a"}, {}},   {"(E12.5)", {"a"}, {}},
      {"(F6.2)", {"a"}, {}},        {"(A5)", {3}, {}},     {"(A)", {2.0}, {}},
      {"('x')", {1}, {}},           {"(I1,('x'))", {1, 2}, {}},  // items left that no field takes
  };
  for (const FormatCase& c : wrong) {
    // std::invalid_argument derives from std::logic_error, so a parse error would also satisfy
    // this check. Rows added here need a well-formed format for the test to show that the item was
    // refused.
    EXPECT_THROW(run(c, WriteMode::layout), std::logic_error) << c.format;
  }
}

// The tree keeps groups folded: 10(I5,1X) is one node with a repeat of 10 and two children, not
// twenty fields. 2X becomes a blanks node whose repeat is the number of columns, a slash has a
// node of its own, and the lower-case e gives the same kind as E.
TEST(FormatRecords, ParsedStructure) {
  const Format f("(2X,10(I5,1X),/,e12.5,'a')");
  const std::vector<FormatNode>& nodes = f.nodes();
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[0].kind, FormatNode::Kind::blanks);
  EXPECT_EQ(nodes[0].repeat, 2);
  EXPECT_EQ(nodes[1].kind, FormatNode::Kind::group);
  EXPECT_EQ(nodes[1].repeat, 10);
  ASSERT_EQ(nodes[1].children.size(), 2u);
  EXPECT_EQ(nodes[1].children[0].kind, FormatNode::Kind::integer);
  EXPECT_EQ(nodes[1].children[0].width, 5);
  EXPECT_EQ(nodes[2].kind, FormatNode::Kind::slash);
  EXPECT_EQ(nodes[3].kind, FormatNode::Kind::exponent);
  EXPECT_EQ(nodes[3].width, 12);
  EXPECT_EQ(nodes[3].decimals, 5);
  EXPECT_EQ(nodes[4].literal, "a");
}

TEST(SingleEdits, MatchTheFormatFieldsAndCheckTheirArguments) {
  EXPECT_EQ(edit_integer(123456, 5), "*****");
  EXPECT_EQ(edit_integer(123456, 5, WriteMode::read_back), " 123456");
  EXPECT_EQ(edit_fixed(-0.5, 4, 2), "-.50");
  EXPECT_EQ(edit_exponent(1.0E-5, 12, 5), " 0.10000E-04");
  EXPECT_EQ(edit_scientific(-1234.5, 12, 4), " -1.2345E+03");
  // A value that does not fit gives asterisks, but impossible field sizes throw. The exponent form
  // needs at least one decimal, as all its significant digits stand after the point; the parser
  // refuses E12.0 likewise.
  EXPECT_THROW(edit_integer(1, 0), std::invalid_argument);
  EXPECT_THROW(edit_fixed(1.0, 5, -1), std::invalid_argument);
  EXPECT_THROW(edit_exponent(1.0, 12, 0), std::invalid_argument);
}

// One blank opens the record and one blank separates values, with no padding to a width. Texts
// pass through unchanged, including the blanks inside them.
TEST(FreeFormatRecord, LeadingBlankThenValues) {
  EXPECT_EQ(free_format_record(std::vector<FormatItem>{12345678, -3, "abc", 2.5f, -0.125}),
            " 12345678 -3 abc 2.5 -0.125");
  const char* const header = "************* ERROR IN THE USER INPUT **************";
  EXPECT_EQ(free_format_record(std::vector<FormatItem>{header}), std::string(" ") + header);
}

TEST(FreeFormatRecord, RealsReadBackExactly) {
  std::mt19937 engine = random_engine();
  for (int i = 0; i < 50000; ++i) {
    const float value = random_normal_float(engine);
    const std::string text = free_format_record(std::vector<FormatItem>{value});
    ASSERT_EQ(text[0], ' ');
    // No blank after the first one means the number stands as a single token, so a blank-separated
    // read takes it whole.
    ASSERT_EQ(text.find(' ', 1), std::string::npos) << text;
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    ASSERT_EQ(std::strtof(short_real(value).c_str(), nullptr), value);
  }
  // A double that no float holds keeps its own shortest form.
  for (const double value : {0.1, -1.0E-300, 1.0E300, 2.0 / 3.0}) {
    // These items are doubles, so the text is read back with strtod; going through float would
    // lose digits of 0.1 and could not hold 1.0E300 at all.
    const std::string text = free_format_record(std::vector<FormatItem>{value});
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}

}  // namespace
}  // namespace kolv
