#pragma once
// The formatted-record engine: a format descriptor list such as "(10(I5,1X))" or
// "(' Card Group No: ',A11,' requires ',I5,' data entry',/)" turns a list of items into records.
// Descriptors: Iw, Fw.d, Ew.d, ESw.d, Aw and A, nX, quoted literals, '/', n( ... ) groups with
// nesting, a repeat count before any data descriptor (3I5, 132A1) and format reversion: when items are
// left over at the end of the list, a new record starts at the last top-level group (with its repeat
// count), or at the start when there is none. Output stops at the first data descriptor that finds
// no item left, or at the end of the list.
//
// Numbers are right-aligned; Ew.d is 0.ddddE+nn (0.dddd+nnn for three exponent digits, the leading
// zero dropped when the field is one short); ESw.d is d.dddE+nn; Fw.0 ends in a decimal point. A
// number that does not fit its field is a row of asterisks.
//
// In read-back mode (files that the next program reads free-format) an integer that does not fit is
// written in full behind one blank instead, and every real descriptor writes the value as E16.9, which
// carries a single-precision value exactly.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kolv {

enum class WriteMode { layout, read_back };

// One output item: an integer, a real (a float converts exactly) or a text.
class FormatItem {
 public:
  FormatItem(int v) : value_(static_cast<std::int64_t>(v)) {}
  FormatItem(long v) : value_(static_cast<std::int64_t>(v)) {}
  FormatItem(long long v) : value_(static_cast<std::int64_t>(v)) {}
  FormatItem(unsigned v) : value_(static_cast<std::int64_t>(v)) {}
  FormatItem(float v) : value_(static_cast<double>(v)) {}
  FormatItem(double v) : value_(v) {}
  FormatItem(std::string_view v) : value_(v) {}
  FormatItem(const char* v) : value_(std::string_view(v)) {}
  FormatItem(const std::string& v) : value_(std::string_view(v)) {}
  FormatItem(char c) = delete;  // use a one-character string

  const std::variant<std::int64_t, double, std::string_view>& value() const { return value_; }

 private:
  std::variant<std::int64_t, double, std::string_view> value_;
};

// One descriptor of a format list, or a group of them.
struct FormatNode {
  enum class Kind { integer, fixed, exponent, scientific, text, blanks, literal, slash, group };
  Kind kind = Kind::literal;
  int repeat = 1;    // repeat count of a data descriptor or group; count of nX
  int width = 0;     // field width; 0 for A without a width
  int decimals = 0;  // d of Fw.d, Ew.d, ESw.d
  std::string literal;
  std::vector<FormatNode> children;  // the members of a group
};

// One descriptor of a format list with its groups written out (never a group).
struct FormatStep {
  FormatNode::Kind kind = FormatNode::Kind::literal;
  int repeat = 1;
  int width = 0;
  int decimals = 0;
  std::string literal;
};

// A parsed format descriptor list. Parsing a malformed list throws std::invalid_argument: formats are
// part of the program, not of its input.
class Format {
 public:
  explicit Format(std::string_view descriptors);
  const std::vector<FormatNode>& nodes() const { return nodes_; }
  // The descriptor list as written.
  const std::string& descriptors() const { return descriptors_; }
  // The list with every group repeated out, so that records are written in one loop over it; empty
  // when that would be very long (the groups are then walked as they stand). top_steps()[i] is the
  // step where nodes()[i] begins.
  const std::vector<FormatStep>& steps() const { return steps_; }
  const std::vector<std::size_t>& top_steps() const { return top_steps_; }

 private:
  std::string descriptors_;
  std::vector<FormatNode> nodes_;
  std::vector<FormatStep> steps_;
  std::vector<std::size_t> top_steps_;
};

// The records that the format makes of the items (at least one record).
std::vector<std::string> format_records(const Format& format, std::span<const FormatItem> items,
                                        WriteMode mode = WriteMode::layout);

// The same records handed one by one to emit, each built in buffer (its storage reused from call to
// call); a record's text is valid only during its call.
void for_each_record(const Format& format, std::span<const FormatItem> items, WriteMode mode, std::string& buffer,
                     const std::function<void(std::string_view)>& emit);

// One free-format record: a leading blank, then the values separated by one blank; integers in full,
// reals in the shortest form that reads back to the same single-precision value, texts as they are.
std::string free_format_record(std::span<const FormatItem> items);

// The individual edits, for callers that build a field by hand.
std::string edit_integer(std::int64_t value, int width, WriteMode mode = WriteMode::layout);
std::string edit_fixed(double value, int width, int decimals);
std::string edit_exponent(double value, int width, int decimals);
std::string edit_scientific(double value, int width, int decimals);
// The shortest text that reads back to the same single-precision value.
std::string short_real(float value);

}  // namespace kolv
