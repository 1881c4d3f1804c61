#pragma once
// Card reading and echoing shared by the reader's chapters.

#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/card_reading.hpp"
#include "kolv/dialog.hpp"
#include "kolv/format.hpp"
#include "reader/reader.hpp"

namespace kolv::cards {

// One card of the data file (or of the given unit) into the value array; returns its value count.
inline int read(Reader& r, std::string_view label, int min_count, int max_count) {
  return CKNVAR(r.frame, r.cards, label, min_count, max_count, r.frame.values);
}
inline int read(Reader& r, TextReader& unit, std::string_view label, int min_count, int max_count) {
  return CKNVAR(r.frame, unit, label, min_count, max_count, r.frame.values);
}

// Value n of the last card (from 1), as read and as an integer truncated toward zero (values
// beyond the range of an integer are held at its ends).
inline float value(const Reader& r, int n) { return r.frame.values[static_cast<std::size_t>(n - 1)]; }
inline int int_of(float v) {
  const double t = std::trunc(static_cast<double>(v));
  if (!(t > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (t > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(t);
}
inline int ivalue(const Reader& r, int n) { return int_of(value(r, n)); }
inline void preset(Reader& r, int n, float v) { r.frame.values[static_cast<std::size_t>(n - 1)] = v; }

inline void echo(Reader& r, const Format& format, std::initializer_list<FormatItem> items) {
  r.message.write(format, items);
}
inline void echo(Reader& r, const Format& format, std::span<const FormatItem> items) {
  r.message.write(format, items);
}

// Skips a heading line of the mesh file; its end is an input error naming the block.
inline void skip_mesh_heading(Reader& r, std::string_view block) {
  std::string line;
  if (!r.mesh.read_line(line)) {
    ReadResult end;
    end.status = ReadStatus::end_of_file;
    read_error(r.frame, r.mesh, block, end);
  }
}

// An input error of a card group: header, group line and one detail line, all free-format.
[[noreturn]] inline void card_error(Reader& r, std::string_view group, const std::string& detail,
                                    int stop_code, std::string_view header = header_52) {
  input_error(r.frame, header, group, {detail}, stop_code);
}

// An input error whose detail line shows a value that is not available: the header, the card-group
// line (none when group_line is empty; it keeps its trailing blanks) and the formatted detail line
// (name, I5).
[[noreturn]] inline void not_available(Reader& r, std::string_view group_line, std::string_view name, int value,
                                       int stop_code) {
  r.message.write_free({header_52});
  if (!group_line.empty()) r.message.write_free({" ERROR IN CARD GROUP " + std::string(group_line)});
  const Format detail("(' " + std::string(name) + " = ',I5,' is not available ')");
  r.message.write(detail, {value});
  end_input_error(r.frame, group_line.empty() ? 2 : 3, stop_code);
}

// The count of a count card (value `v` as read) that may be 0 or below: such a count means that
// nothing follows, in the reader and in the preprocessor alike, and is passed on as given (held at
// the lowest integer when it lies below it). A count beyond the largest integer is an input error
// of the card group.
inline void require_integer_count(Reader& r, float v, std::string_view group, const char* name, int stop_code) {
  if (!(v < 2147483648.0F)) {
    card_error(r, group, std::string(" ") + name + " is greater than 2147483647 ", stop_code);
  }
}

// The count of a count card that must not be negative: a size of the model's tables, or a count
// that the programs of the chain read with different sign tests, so that a negative one has no
// single meaning. A negative count, or one beyond the range of an integer, is an input error of
// the card group.
inline void require_count(Reader& r, float v, std::string_view group, const char* name, int stop_code) {
  if (v < 0.0F) card_error(r, group, std::string(" ") + name + " is less than 0 ", stop_code);
  require_integer_count(r, v, group, name, stop_code);
}

// A card whose values are all echoed as reals; the echo holds `echoed` values (the card's own count
// when 0), the values the card leaves out keeping what the value array held.
inline void real_card(Reader& r, std::string_view label, int min_count, int max_count, int echoed = 0) {
  const int n = read(r, label, min_count, max_count);
  std::vector<FormatItem> items;
  for (int i = 1; i <= (echoed > 0 ? echoed : n); ++i) items.emplace_back(value(r, i));
  static const Format reals("(10(E12.5,1X))");
  echo(r, reals, items);
}

// The integer parts of values as echo items, and the values as they are.
inline std::vector<FormatItem> integer_parts(std::span<const float> values) {
  std::vector<FormatItem> items;
  items.reserve(values.size());
  for (const float v : values) items.emplace_back(int_of(v));
  return items;
}
inline std::vector<FormatItem> reals_of(std::span<const float> values) { return {values.begin(), values.end()}; }

// The next line of the unit as a text line of 132 columns (a shorter line blank-padded); the end of
// the file is an input error of the card group.
inline std::string text_line(Reader& r, std::string_view group) {
  std::string line;
  if (!r.cards.read_card(line)) {
    ReadResult end;
    end.status = ReadStatus::end_of_file;
    read_error(r.frame, r.cards, group, end);
  }
  return line;
}

// A list of n values that follows a count card: read free-format into the value array, over as many
// lines as it needs; a count of 0 or below reads one line and yields no value. A count beyond the
// value array is an input error of the card that announced it (stop 100).
inline std::span<float> list_values(Reader& r, int n, std::string_view group, const char* name,
                                    std::string_view list_group) {
  if (n > static_cast<int>(value_array_size)) {
    card_error(r, std::string(group) + " ",
               std::string(" ") + name + " is greater than " + std::to_string(value_array_size) + " ", 100);
  }
  const std::span<float> values(r.frame.values.data(), static_cast<std::size_t>(n > 0 ? n : 0));
  read_list(r.frame, r.cards, list_group, values);
  return values;
}

// The element-kind entry of an element number of the mesh file (a negative number counts by its
// absolute value); a number outside the table is an input error of the card group (stop 100).
inline std::uint8_t& element_kind_entry(Reader& r, std::string_view group, int NEL) {
  const long long number = NEL < 0 ? -static_cast<long long>(NEL) : NEL;
  if (number < 1 || number > static_cast<long long>(element_kind_capacity)) {
    card_error(r, group, " Element number " + std::to_string(NEL) + " is outside 1 to 100000 ", 100);
  }
  return r.element_kind[static_cast<std::size_t>(number - 1)];
}

}  // namespace kolv::cards
