// The formatted-record engine: parsing of format descriptor lists and the output edits.

#include "kolv/format.hpp"

#include "kolv/decimal_digits.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>

namespace kolv {

namespace {

// ---------------------------------------------------------------------------------------------
// Parsing

// Repeat counts and widths above this are certainly a typing error in a format.
constexpr int largest_format_number = 1'000'000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A recursive-descent reader of one descriptor list. Blanks outside literals are ignored.
class FormatParser {
 public:
  explicit FormatParser(std::string_view text) : text_(text) {}

  std::vector<FormatNode> parse() {
    if (next() != '(') fail("a format list starts with '('");
    ++pos_;
    std::vector<FormatNode> nodes = parse_list(true);
    if (next() != '\0') fail("text after the closing ')'");
    return nodes;
  }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw std::invalid_argument("bad format " + std::string(text_) + ": " + what + " (column " +
                                std::to_string(pos_ + 1) + ")");
  }

  // The next character that is not a blank, or '\0' at the end.
  char next() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }

  bool at_digit() { return is_digit(next()); }

  // An unsigned number; blanks between its digits are ignored as everywhere in a format.
  int number() {
    if (!at_digit()) fail("a number is missing");
    long long value = 0;
    while (at_digit()) {
      value = value * 10 + (text_[pos_] - '0');
      if (value > largest_format_number) fail("number too large");
      ++pos_;
    }
    return static_cast<int>(value);
  }

  // The members of a list up to and including its closing ')'. Items are separated by commas; a
  // '/' separates by itself. The outermost list may be empty: "()" makes one empty record.
  std::vector<FormatNode> parse_list(bool outermost) {
    std::vector<FormatNode> nodes;
    enum class Last { start, comma, slash, item } last = Last::start;
    for (;;) {
      const char c = next();
      if (c == '\0') fail("a ')' is missing");
      if (c == ')') {
        if (last == Last::comma) fail("a descriptor is missing before ')'");
        if (last == Last::start && !outermost) fail("an empty group");
        ++pos_;
        return nodes;
      }
      if (c == ',') {
        if (last == Last::start || last == Last::comma) fail("a descriptor is missing before ','");
        ++pos_;
        last = Last::comma;
        continue;
      }
      if (last == Last::item && c != '/' && !(at_digit() && slash_follows_number())) {
        fail("a ',' is missing between descriptors");
      }
      FormatNode node = item();
      last = node.kind == FormatNode::Kind::slash ? Last::slash : Last::item;
      nodes.push_back(std::move(node));
    }
  }

  // Whether the digits at the current position are the repeat count of a '/'.
  bool slash_follows_number() {
    const std::size_t saved = pos_;
    while (at_digit()) ++pos_;
    const bool slash = next() == '/';
    pos_ = saved;
    return slash;
  }

  FormatNode item() {
    FormatNode node;
    const bool counted = at_digit();
    if (counted) {
      node.repeat = number();
      if (node.repeat == 0) fail("a repeat count of zero");
    }
    const char c = upper(next());
    switch (c) {
      case '(':
        ++pos_;
        node.kind = FormatNode::Kind::group;
        node.children = parse_list(false);
        return node;
      case '/':
        ++pos_;
        node.kind = FormatNode::Kind::slash;
        return node;
      case 'X':
        ++pos_;
        node.kind = FormatNode::Kind::blanks;
        return node;
      case '\'':
      case '"':
        if (counted) fail("a repeat count before a literal");
        node.kind = FormatNode::Kind::literal;
        node.literal = literal(c);
        return node;
      case 'I':
        ++pos_;
        node.kind = FormatNode::Kind::integer;
        node.width = width();
        return node;
      case 'F':
        ++pos_;
        node.kind = FormatNode::Kind::fixed;
        real_field(node, 0);
        return node;
      case 'E':
        ++pos_;
        if (upper(next()) == 'S') {
          ++pos_;
          node.kind = FormatNode::Kind::scientific;
          real_field(node, 0);
        } else {
          node.kind = FormatNode::Kind::exponent;
          real_field(node, 1);
        }
        return node;
      case 'A':
        ++pos_;
        node.kind = FormatNode::Kind::text;
        node.width = at_digit() ? width() : 0;
        return node;
      default:
        fail(c == '\0' ? "the list ends inside a descriptor" : "an unknown descriptor");
    }
  }

  int width() {
    const int w = number();
    if (w == 0) fail("a field width of zero");
    return w;
  }

  // The w.d of F, E and ES.
  void real_field(FormatNode& node, int least_decimals) {
    node.width = width();
    if (next() != '.') fail("a real descriptor needs w.d");
    ++pos_;
    node.decimals = number();
    if (node.decimals < least_decimals) fail("too few decimals");
  }

  // A quoted literal; the quote doubled inside it stands for itself.
  std::string literal(char quote) {
    std::string text;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) fail("a literal is not closed");
      const char c = text_[pos_++];
      if (c != quote) {
        text.push_back(c);
      } else if (pos_ < text_.size() && text_[pos_] == quote) {
        text.push_back(quote);
        ++pos_;
      } else {
        return text;
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Edits. Each appends one field to a record, so that a record is built in one buffer.

void append_stars(std::string& out, int width) { out.append(static_cast<std::size_t>(width), '*'); }

// Appends text right-aligned in a field of the given width; the caller has checked that it fits.
void append_right(std::string& out, std::string_view text, int width) {
  out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out.append(text);
}

// The widest field that is built on the stack and appended in one piece; wider ones are rare.
constexpr std::size_t stack_field = 64;

// A field of at most stack_field characters, filled with blanks in one go (a constant-size fill
// that the compiler does inline), then written from either end.
struct StackField {
  std::array<char, stack_field> text;
  StackField() { std::memset(text.data(), ' ', stack_field); }
};

// Writes the decimal digits of magnitude so that they end before `end`, two at a time; returns
// where they begin.
char* write_digits_before(char* end, std::uint64_t magnitude) {
  static constexpr std::array<char, 200> pairs = [] {
    std::array<char, 200> p{};
    for (int k = 0; k < 100; ++k) {
      p[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
      p[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
    }
    return p;
  }();
  while (magnitude >= 100) {
    const auto pair = static_cast<std::size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    *--end = pairs[pair + 1];
    *--end = pairs[pair];
  }
  if (magnitude >= 10) {
    const auto pair = static_cast<std::size_t>(magnitude) * 2;
    *--end = pairs[pair + 1];
    *--end = pairs[pair];
  } else {
    *--end = static_cast<char>('0' + magnitude);
  }
  return end;
}

// The digits of value with its sign, ending before `end` (room for 20 characters); returns where
// they begin.
char* write_signed_digits_before(char* end, std::int64_t value) {
  // The magnitude as unsigned covers the most negative value too.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char* begin = write_digits_before(end, magnitude);
  if (value < 0) *--begin = '-';
  return begin;
}

void append_integer(std::string& out, std::int64_t value, int width, WriteMode mode) {
  const auto w = static_cast<std::size_t>(width);
  if (w <= stack_field) {
    StackField field;
    char* begin = write_signed_digits_before(field.text.data() + stack_field, value);
    const auto length = static_cast<std::size_t>(field.text.data() + stack_field - begin);
    if (length <= w) {
      out.append(field.text.data() + (stack_field - w), w);
    } else if (mode == WriteMode::read_back) {
      out.push_back(' ');
      out.append(begin, length);
    } else {
      append_stars(out, width);
    }
    return;
  }
  std::array<char, 24> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  const std::string_view digits(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  if (w >= digits.size()) {
    append_right(out, digits, width);
  } else if (mode == WriteMode::read_back) {
    out.push_back(' ');
    out.append(digits);
  } else {
    append_stars(out, width);
  }
}

// NaN and the infinities as "NaN", "Inf", "-Inf"; false when the value is finite.
bool append_non_finite(std::string& out, double value, int width) {
  if (std::isfinite(value)) return false;
  const std::string_view text = std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
  if (static_cast<std::size_t>(width) >= text.size()) {
    append_right(out, text, width);
  } else {
    append_stars(out, width);
  }
  return true;
}

// Holds the digits of one conversion: on the stack, or on the heap for an unusually long field.
class DigitBuffer {
 public:
  // Converts |value| with std::to_chars in the given form and precision.
  DigitBuffer(double magnitude, std::chars_format form, int precision) {
    if (form == std::chars_format::scientific && whole_number(magnitude, precision)) return;
    auto res = std::to_chars(small_.data(), small_.data() + small_.size(), magnitude, form, precision);
    if (res.ec == std::errc()) {
      text_ = std::string_view(small_.data(), static_cast<std::size_t>(res.ptr - small_.data()));
      return;
    }
    // Up to 309 integer digits in fixed form, or up to 767 significant ones, plus the precision.
    large_.resize(static_cast<std::size_t>(precision) + 1100);
    res = std::to_chars(large_.data(), large_.data() + large_.size(), magnitude, form, precision);
    text_ = std::string_view(large_.data(), static_cast<std::size_t>(res.ptr - large_.data()));
  }
  std::string_view text() const { return text_; }

 private:
  // A whole number of at most precision + 1 digits needs no rounding: its digits are written as
  // they stand, in the form std::to_chars gives ("d.ddde+XX"). False when it does not apply.
  bool whole_number(double magnitude, int precision) {
    constexpr double below = 1e15;  // whole numbers below it convert to 64-bit integers exactly
    if (precision < 0 || precision > 14 || !(magnitude < below) || magnitude != std::floor(magnitude)) return false;
    auto n = static_cast<std::uint64_t>(magnitude);
    std::array<char, 16> reversed{};
    std::size_t count = 0;
    do {
      reversed[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    if (count > static_cast<std::size_t>(precision) + 1) return false;
    char* out = small_.data();
    *out++ = reversed[count - 1];
    if (precision > 0) *out++ = '.';
    for (std::size_t k = count - 1; k > 0; --k) *out++ = reversed[k - 1];
    for (std::size_t k = count - 1; k < static_cast<std::size_t>(precision); ++k) *out++ = '0';
    const std::size_t exponent = count - 1;
    *out++ = 'e';
    *out++ = '+';
    *out++ = static_cast<char>('0' + exponent / 10);
    *out++ = static_cast<char>('0' + exponent % 10);
    text_ = std::string_view(small_.data(), static_cast<std::size_t>(out - small_.data()));
    return true;
  }

  std::array<char, 400> small_;  // only the converted part is read
  std::string large_;
  std::string_view text_;
};

bool all_zero_digits(std::string_view text) {
  for (char c : text) {
    if (is_digit(c) && c != '0') return false;
  }
  return true;
}

void append_fixed(std::string& out, double value, int width, int decimals) {
  if (append_non_finite(out, value, width)) return;
  // The field needs at least the decimals and the point; and no more integer digits than columns.
  if (decimals + 1 > width || std::fabs(value) >= std::pow(10.0, width)) {
    append_stars(out, width);
    return;
  }
  const DigitBuffer conv(std::fabs(value), std::chars_format::fixed, decimals);
  std::string_view digits = conv.text();  // "123.45", "0.50", "12" when there are no decimals
  const bool negative = std::signbit(value) && !all_zero_digits(digits);
  const bool point_written = decimals > 0;
  std::size_t length = digits.size() + (negative ? 1 : 0) + (point_written ? 0 : 1);
  const auto w = static_cast<std::size_t>(width);
  // The zero before the point goes when the field is one short, as long as a digit remains.
  if (length == w + 1 && digits.size() > 1 && digits[0] == '0' && digits[1] == '.') {
    digits.remove_prefix(1);
    --length;
  }
  if (length > w) {
    append_stars(out, width);
    return;
  }
  out.append(w - length, ' ');
  if (negative) out.push_back('-');
  out.append(digits);
  if (!point_written) out.push_back('.');
}

// Writes the exponent of a real field at p: E+nn for up to two digits, +nnn for three (no letter);
// with keep_letter the letter stays also before three digits. The magnitude is below 1000.
void write_exponent_part(char* p, int exponent, bool keep_letter) {
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 100 || keep_letter) *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p = static_cast<char>('0' + magnitude % 10);
}

// The digits of magnitude rounded to digit_count by the library conversion: the first, the others,
// and the decimal exponent (value = d.ddd × 10^exponent). Kept apart from the common case.
[[gnu::noinline]] void convert_digits(double magnitude, int digit_count, char& first, std::string& rest,
                                      int& exponent) {
  const DigitBuffer conv(magnitude, std::chars_format::scientific, digit_count - 1);
  const std::string_view text = conv.text();
  const std::size_t e = text.find('e');
  first = text[0];
  if (digit_count > 1) rest = text.substr(2, e - 2);
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
}

// Ew.d (0.ddddE+nn) or, with `scientific`, ESw.d (d.dddE+nn), written in the `width` columns at
// p, which hold blanks. keep_letter keeps the E before a three-digit exponent (read-back fields,
// whose reader needs it).
void write_real_with_exponent(char* p, double value, int width, int decimals, bool scientific,
                              bool keep_letter = false) {
  const auto w = static_cast<std::size_t>(width);
  const auto stars = [p, w] { std::memset(p, '*', w); };
  if (!std::isfinite(value)) {
    const std::string_view text = std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
    if (w < text.size()) return stars();
    std::memcpy(p + (w - text.size()), text.data(), text.size());
    return;
  }
  const int digit_count = scientific ? decimals + 1 : decimals;
  if (digit_count < 1) return stars();
  // The significant digits rounded to digit_count, value = d.ddd × 10^exponent: by integer
  // arithmetic where it covers the value, else by the library conversion ("d.ddde+XX").
  char first = '0';
  std::string_view rest;
  int exponent = 0;
  std::array<char, 20> rounded;
  std::string converted;  // the digits after the first of the library conversion
  SignificantDigits fast;
  if (round_to_significant_digits(std::fabs(value), digit_count, fast)) {
    write_digits_before(rounded.data() + digit_count, fast.significand);
    if (fast.significand == 0) std::memset(rounded.data(), '0', static_cast<std::size_t>(digit_count));
    first = rounded[0];
    rest = std::string_view(rounded.data() + 1, static_cast<std::size_t>(digit_count - 1));
    exponent = fast.exponent;
  } else {
    convert_digits(std::fabs(value), digit_count, first, converted, exponent);
    rest = converted;
  }
  const bool zero = first == '0';  // only zero itself has a leading digit 0
  const bool negative = std::signbit(value) && !zero;
  if (!scientific && !zero) ++exponent;  // 0.dddd form
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 1000) return stars();  // no layout holds four exponent digits
  const std::size_t exponent_length = magnitude >= 100 && keep_letter ? 5 : 4;
  // sign, "0." or "d.", the decimals, the exponent
  std::size_t length = (negative ? 1 : 0) + 2 + static_cast<std::size_t>(decimals) + exponent_length;
  bool leading_zero = !scientific;
  if (leading_zero && length == w + 1) {  // the zero before the point goes when one column short
    leading_zero = false;
    --length;
  }
  if (length > w) return stars();
  const auto write_field = [&](char* p) {
    if (negative) *p++ = '-';
    if (scientific) {
      *p++ = first;
      *p++ = '.';
    } else {
      if (leading_zero) *p++ = '0';
      *p++ = '.';
      *p++ = first;
    }
    p = std::copy(rest.begin(), rest.end(), p);
    write_exponent_part(p, exponent, keep_letter);
  };
  write_field(p + (w - length));
}

void append_real_with_exponent(std::string& out, double value, int width, int decimals, bool scientific,
                               bool keep_letter = false) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(width), ' ');
  write_real_with_exponent(out.data() + at, value, width, decimals, scientific, keep_letter);
}

// Every real field of a read-back file: E16.9, nine significant digits, which carry a
// single-precision value exactly.
constexpr int read_back_width = 16;
constexpr int read_back_decimals = 9;

void append_short_real(std::string& out, double value) {
  std::array<char, 64> buf{};
  // A value that a float holds exactly (the usual case) gets the float's shortest form.
  const bool in_float_range =
      !std::isfinite(value) || std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
  const bool exact_float =
      in_float_range && (std::isnan(value) || static_cast<double>(static_cast<float>(value)) == value);
  const auto res = exact_float
                       ? std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<float>(value))
                       : std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out.append(buf.data(), res.ptr);
}

// ---------------------------------------------------------------------------------------------
// Walking a format

using ItemValue = std::variant<std::int64_t, double, std::string_view>;

[[noreturn]] void wrong_item(const Format& format, const char* what) {
  throw std::logic_error("format " + format.descriptors() + ": " + what);
}

class RecordBuilder {
 public:
  // Each finished record goes to `emit`; `record` is the buffer the records are built in.
  RecordBuilder(const Format& format, std::span<const FormatItem> items, WriteMode mode, std::string& record,
                const std::function<void(std::string_view)>& emit)
      : format_(format), items_(items), mode_(mode), record_(record), emit_(emit) {
    // The buffer is storage here: the record is its first size_ characters, and all after them
    // are blanks, so that blanks and the leading blanks of fields need no writing.
    record_.assign(std::max(initial_room, record_.size()), ' ');
  }

  void run() {
    const std::vector<FormatNode>& nodes = format_.nodes();
    // Where the list starts again when items remain at its end: the last group at the top level.
    std::size_t restart = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].kind == FormatNode::Kind::group) restart = i;
    }
    const bool flat = !format_.steps().empty();
    bool more = flat ? walk_steps(0) : walk(nodes, 0);
    while (more && next_ < items_.size()) {
      end_record();
      const std::size_t before = next_;
      more = flat ? walk_steps(format_.top_steps()[restart]) : walk(nodes, restart);
      if (more && next_ == before) wrong_item(format_, "items remain but the format takes none");
    }
    end_record();
  }

 private:
  void end_record() {
    emit_(std::string_view(record_.data(), size_));
    std::memset(record_.data(), ' ', size_);
    size_ = 0;
  }

  // n more characters of the record, blanks until written, at the place returned.
  char* room(std::size_t n) {
    if (size_ + n > record_.size()) grow(size_ + n);
    char* p = record_.data() + size_;
    size_ += n;
    return p;
  }
  [[gnu::noinline]] void grow(std::size_t least) { record_.resize(std::max(2 * record_.size(), least), ' '); }
  void put(std::string_view text) {
    if (!text.empty()) std::memcpy(room(text.size()), text.data(), text.size());
  }
  void put_blanks(std::size_t n) { room(n); }
  // A field built by one of the appending edits.
  template <class Edit>
  void put_edited(Edit edit) {
    scratch_.clear();
    edit(scratch_);
    put(scratch_);
  }

  // Writes the format's steps from the given one; false when output stops at a data descriptor
  // without an item.
  bool walk_steps(std::size_t first) {
    const std::vector<FormatStep>& steps = format_.steps();
    for (std::size_t i = first; i < steps.size(); ++i) {
      const FormatStep& step = steps[i];
      switch (step.kind) {
        case FormatNode::Kind::literal:
          put(step.literal);
          break;
        case FormatNode::Kind::blanks:
          put_blanks(static_cast<std::size_t>(step.repeat));
          break;
        case FormatNode::Kind::slash:
          for (int r = 0; r < step.repeat; ++r) end_record();
          break;
        default:
          for (int r = 0; r < step.repeat; ++r) {
            if (next_ >= items_.size()) return false;
            edit(step.kind, step.width, step.decimals, items_[next_++].value());
          }
          break;
      }
    }
    return true;
  }

  // Writes nodes[first..]; false when output stops at a data descriptor without an item.
  bool walk(const std::vector<FormatNode>& nodes, std::size_t first) {
    for (std::size_t i = first; i < nodes.size(); ++i) {
      const FormatNode& node = nodes[i];
      switch (node.kind) {
        case FormatNode::Kind::literal:
          put(node.literal);
          break;
        case FormatNode::Kind::blanks:
          put_blanks(static_cast<std::size_t>(node.repeat));
          break;
        case FormatNode::Kind::slash:
          for (int r = 0; r < node.repeat; ++r) end_record();
          break;
        case FormatNode::Kind::group:
          for (int r = 0; r < node.repeat; ++r) {
            if (!walk(node.children, 0)) return false;
          }
          break;
        default:
          for (int r = 0; r < node.repeat; ++r) {
            if (next_ >= items_.size()) return false;
            edit(node.kind, node.width, node.decimals, items_[next_++].value());
          }
          break;
      }
    }
    return true;
  }

  void edit(FormatNode::Kind kind, int width, int decimals, const ItemValue& item) {
    if (kind == FormatNode::Kind::text) {
      const auto* text = std::get_if<std::string_view>(&item);
      if (text == nullptr) wrong_item(format_, "a number for an A field");
      if (width == 0) {
        put(*text);
      } else if (text->size() >= static_cast<std::size_t>(width)) {
        put(text->substr(0, static_cast<std::size_t>(width)));
      } else {
        put_blanks(static_cast<std::size_t>(width) - text->size());
        put(*text);
      }
      return;
    }
    if (std::holds_alternative<std::string_view>(item)) wrong_item(format_, "a text for a numeric field");
    if (kind == FormatNode::Kind::integer) {
      const auto* value = std::get_if<std::int64_t>(&item);
      if (value == nullptr) wrong_item(format_, "a real for an I field");
      const auto w = static_cast<std::size_t>(width);
      std::array<char, 24> digits;
      const char* const end = digits.data() + digits.size();
      const char* const begin = write_signed_digits_before(digits.data() + digits.size(), *value);
      const auto length = static_cast<std::size_t>(end - begin);
      if (length <= w) {  // the common case: right-aligned in the field
        char* const p = room(w) + (w - length);
        for (std::size_t k = 0; k < length; ++k) p[k] = begin[k];
      } else {
        put_edited([&](std::string& out) { append_integer(out, *value, width, mode_); });
      }
      return;
    }
    const double value = std::holds_alternative<std::int64_t>(item)
                             ? static_cast<double>(std::get<std::int64_t>(item))
                             : std::get<double>(item);
    if (mode_ == WriteMode::read_back) {
      write_real_with_exponent(room(read_back_width), value, read_back_width, read_back_decimals, false, true);
    } else if (kind == FormatNode::Kind::fixed) {
      put_edited([&](std::string& out) { append_fixed(out, value, width, decimals); });
    } else {
      write_real_with_exponent(room(static_cast<std::size_t>(width)), value, width, decimals,
                               kind == FormatNode::Kind::scientific);
    }
  }

  static constexpr std::size_t initial_room = 256;

  const Format& format_;
  std::span<const FormatItem> items_;
  WriteMode mode_;
  std::size_t next_ = 0;
  std::string& record_;
  std::size_t size_ = 0;  // characters of the record in record_
  std::string scratch_;   // a field of the less common edits
  const std::function<void(std::string_view)>& emit_;
};

}  // namespace

namespace {

// The longest list of steps a format is written out to; longer ones keep their groups.
constexpr std::size_t most_steps = 4096;

// Appends the steps of a node, groups repeated out; false when they pass most_steps.
bool append_steps(const FormatNode& node, std::vector<FormatStep>& steps) {
  if (node.kind != FormatNode::Kind::group) {
    if (steps.size() >= most_steps) return false;
    steps.push_back(FormatStep{node.kind, node.repeat, node.width, node.decimals, node.literal});
    return true;
  }
  for (int r = 0; r < node.repeat; ++r) {
    for (const FormatNode& child : node.children) {
      if (!append_steps(child, steps)) return false;
    }
  }
  return true;
}

}  // namespace

Format::Format(std::string_view text) : descriptors_(text), nodes_(FormatParser(text).parse()) {
  for (const FormatNode& node : nodes_) {
    top_steps_.push_back(steps_.size());
    if (!append_steps(node, steps_)) {
      steps_.clear();
      top_steps_.clear();
      return;
    }
  }
}

std::vector<std::string> format_records(const Format& format, std::span<const FormatItem> items,
                                        WriteMode mode) {
  std::vector<std::string> records;
  std::string record;
  record.reserve(160);
  const std::function<void(std::string_view)> keep = [&records](std::string_view r) { records.emplace_back(r); };
  RecordBuilder(format, items, mode, record, keep).run();
  return records;
}

void for_each_record(const Format& format, std::span<const FormatItem> items, WriteMode mode, std::string& buffer,
                     const std::function<void(std::string_view)>& emit) {
  RecordBuilder(format, items, mode, buffer, emit).run();
}

std::string free_format_record(std::span<const FormatItem> items) {
  std::string record;
  record.reserve(16 * items.size() + 1);
  if (items.empty()) record.push_back(' ');
  for (const FormatItem& item : items) {
    record.push_back(' ');
    std::visit(
        [&record](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int64_t>) {
            std::array<char, 24> buf{};
            const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
            record.append(buf.data(), res.ptr);
          } else if constexpr (std::is_same_v<T, double>) {
            append_short_real(record, v);
          } else {
            record.append(v);
          }
        },
        item.value());
  }
  return record;
}

namespace {

// The hand-built fields take the same widths and decimals as a format would.
void check_field(int width, int decimals, int least_decimals) {
  if (width < 1 || decimals < least_decimals) {
    throw std::invalid_argument("bad field width " + std::to_string(width) + " or decimals " +
                                std::to_string(decimals));
  }
}

}  // namespace

std::string edit_integer(std::int64_t value, int width, WriteMode mode) {
  check_field(width, 0, 0);
  std::string out;
  append_integer(out, value, width, mode);
  return out;
}

std::string edit_fixed(double value, int width, int decimals) {
  check_field(width, decimals, 0);
  std::string out;
  append_fixed(out, value, width, decimals);
  return out;
}

std::string edit_exponent(double value, int width, int decimals) {
  check_field(width, decimals, 1);
  std::string out;
  append_real_with_exponent(out, value, width, decimals, false);
  return out;
}

std::string edit_scientific(double value, int width, int decimals) {
  check_field(width, decimals, 0);
  std::string out;
  append_real_with_exponent(out, value, width, decimals, true);
  return out;
}

std::string short_real(float value) {
  std::string out;
  append_short_real(out, static_cast<double>(value));
  return out;
}

}  // namespace kolv
