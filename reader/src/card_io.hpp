#pragma once
// Card reading and echoing shared by the reader's chapters.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/card_reading.hpp"
#include "kolv/dialog.hpp"
#include "kolv/format.hpp"
#include "kolv/material_cards.hpp"
#include "reader/reader.hpp"

namespace kolv::cards {

// One card of the data file (or of the given unit) into the value array; returns its value count.
// The card becomes the card read last, which messages about its values name.
inline int read(Reader& r, TextReader& unit, std::string_view label, int min_count, int max_count) {
  const int n = CKNVAR(r.frame, unit, label, min_count, max_count, r.frame.values);
  r.last_card = {&unit, std::string(label), unit.record_number() - 1};
  return n;
}
inline int read(Reader& r, std::string_view label, int min_count, int max_count) {
  return read(r, r.cards, label, min_count, max_count);
}

// Value n of the last card (from 1), as read.
inline float value(const Reader& r, int n) { return r.frame.values[static_cast<std::size_t>(n - 1)]; }
// A value as an integer truncated toward zero, values beyond the range of an integer held at its
// ends (for an echo that a check of the value follows).
inline int int_of(float v) {
  const double t = std::trunc(static_cast<double>(v));
  if (!(t > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (t > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(t);
}
// Whether a value read as an integer lies within the integers the programs hold: -2147483647 to
// 2147483647. A card holds single precision, so -2147483649 reads as -2147483648 and is refused
// with it, and 2147483647 reads as 2147483648.
inline bool integer_value(float v) { return std::fabs(std::trunc(static_cast<double>(v))) < 2147483648.0; }
inline constexpr std::string_view integer_range = "in -2147483647 to 2147483647";
// A value as a message shows it: a whole number in full, any other in its shortest form.
inline std::string value_text(float v) {
  if (std::trunc(v) == v && std::fabs(v) < 2147483648.0F) return std::to_string(static_cast<long long>(v));
  return short_real(v);
}
// The stop code of a card group: its digits run together ("12.10.5-1" gives 121051).
inline int stop_code_of(std::string_view group) {
  int code = 0;
  for (const char c : group) {
    if (c >= '0' && c <= '9') code = code * 10 + (c - '0');
  }
  return code;
}

inline void preset(Reader& r, int n, float v) { r.frame.values[static_cast<std::size_t>(n - 1)] = v; }

inline void echo(Reader& r, const Format& format, std::initializer_list<FormatItem> items) {
  r.message.write(format, items);
}
inline void echo(Reader& r, const Format& format, std::span<const FormatItem> items) {
  r.message.write(format, items);
}

// An input error of the card the unit read last: the message names the user's file and line.
[[noreturn]] inline void line_error(Reader& r, const TextReader& unit, std::string_view group, const std::string& detail,
                                    int stop_code) {
  card_line_error(r.frame, unit, group, detail, stop_code);
}
[[noreturn]] inline void line_error(Reader& r, std::string_view group, const std::string& detail, int stop_code) {
  line_error(r, r.cards, group, detail, stop_code);
}

// Whether a line of the mesh file holds values only (a card), and whether it starts as a card does.
inline bool starts_as_card(std::string_view line) {
  const auto first = line.find_first_not_of(" ,\t");
  if (first == std::string_view::npos) return true;  // a blank card: the value count tells
  const char c = line[first];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}
inline bool all_values(std::string_view line) {
  bool any = false;
  std::size_t k = 0;
  while (k < line.size()) {
    const auto start = line.find_first_not_of(" ,\t", k);
    if (start == std::string_view::npos) break;
    const auto end = std::min(line.find_first_of(" ,\t", start), line.size());
    const std::string token(line.substr(start, end - start));
    char* stop = nullptr;
    (void)std::strtod(token.c_str(), &stop);
    if (stop != token.c_str() + token.size()) return false;
    any = true;
    k = end;
  }
  return any;
}

// The block of the mesh file read last and the count card that announced its cards.
inline void mesh_block_read(Reader& r, const char* what, int count, const char* count_card) {
  r.mesh_block = {what, count, count_card};
}

// Skips a heading line of the mesh file; its end is an input error naming the block. A line of values
// there is a card of the block before: its count card announced too few.
inline void skip_mesh_heading(Reader& r, std::string_view block) {
  std::string_view line;
  if (!r.mesh.read_view(line)) {
    ReadResult end;
    end.status = ReadStatus::end_of_file;
    read_error(r.frame, r.mesh, block, end);
  }
  const MeshBlock& before = r.mesh_block;
  if (before.what != nullptr && all_values(line)) {
    line_error(r, r.mesh, before.count_card,
               " more " + std::string(before.what) + " than the " + std::to_string(before.count) + " of card " +
                   before.count_card + ": a card, not a heading",
               300);
  }
  r.mesh_block = {};
}

// Before card k (from 0) of the n cards of a mesh block: a line that does not start as a card is the
// heading of the next block, and the end of the file ends the block early; either way the count card
// announced more cards than the block holds.
inline void expect_mesh_card(Reader& r, const char* group, const char* what, int k, int n, const char* count_card) {
  std::string_view line;
  const bool more = r.mesh.read_view(line);
  if (more && starts_as_card(line)) {
    r.mesh.backspace();
    return;
  }
  const std::string expected = " expected " + std::to_string(n) + " " + what + " (card " + count_card + "), ";
  line_error(r, r.mesh, group, expected + (more ? "found a heading after " : "the file ends after ") + std::to_string(k),
             300);
}

// Where a card stands in the user's files; the place of the record the unit read last.
using kolv::CardPlace;
inline CardPlace place_of(const TextReader& unit) {
  return {unit.source_label(), unit.source_name(), unit.last_source_line()};
}
// The place of the card read last (no place before the first card).
inline CardPlace last_place(const Reader& r) {
  return r.last_card.unit != nullptr ? place_of(*r.last_card.unit) : CardPlace{};
}

// An input error of a card group found on a card of the user's file: header, group line, the detail
// lines and the place of the card ("Data file NAME, line N"), all free-format.
[[noreturn]] inline void card_error_at(Reader& r, const CardPlace& place, std::string_view group,
                                       const std::vector<std::string>& details, int stop_code,
                                       std::string_view header = header_52) {
  std::vector<std::string> lines{std::string(header), " ERROR IN CARD GROUP " + std::string(group)};
  lines.insert(lines.end(), details.begin(), details.end());
  if (!place.name.empty()) {
    for (std::string& line : place_lines(place.label, place.name, place.line, "")) lines.push_back(std::move(line));
  }
  placed_input_error_lines(r.frame, lines, lines.size(), stop_code);
}
// The same for the card that the data or post file's unit read last, with one detail line.
[[noreturn]] inline void card_error(Reader& r, std::string_view group, const std::string& detail,
                                    int stop_code, std::string_view header = header_52) {
  card_error_at(r, place_of(r.cards), group, {detail}, stop_code, header);
}

// A value outside its range: the header, the card group, " NAME = VALUE is not RANGE" and the
// card's place. Every check of a value against its documented range ends here.
[[noreturn]] inline void out_of_range(Reader& r, const CardPlace& place, std::string_view group, std::string_view name,
                                      std::string_view shown, std::string_view range, int stop_code) {
  card_error_at(r, place, group,
                {" " + std::string(name) + " = " + std::string(shown) + " is not " + std::string(range) + " "},
                stop_code);
}
// The same for a value of the card read last; the stop code is its group's digits unless given.
[[noreturn]] inline void out_of_range(Reader& r, std::string_view name, float v, std::string_view range,
                                      int stop_code = 0);

// Value n of the card read last as an integer truncated toward zero. A value beyond the integers
// (1e30, 3000000000, -2147483649) is an input error of the card (stop 300).
inline int ivalue(Reader& r, int n) {
  const float v = value(r, n);
  if (!integer_value(v)) out_of_range(r, "Value " + std::to_string(n), v, integer_range, 300);
  return int_of(v);
}

// A number that stands once (a material, a section, a history) given a second time on the card
// read last.
[[noreturn]] inline void given_twice(Reader& r, std::string_view name, int number, int stop_code = 0) {
  const std::string& group = r.last_card.group;
  card_error_at(r, last_place(r), group, {" " + std::string(name) + " " + std::to_string(number) + " is given twice "},
                stop_code != 0 ? stop_code : stop_code_of(group));
}

// Value n of the card read last as an integer of least to most ("in least to most").
inline int integer_in(Reader& r, int n, std::string_view name, long long least, long long most, int stop_code = 0) {
  const float v = value(r, n);
  const double t = std::trunc(static_cast<double>(v));
  if (!(t >= static_cast<double>(least) && t <= static_cast<double>(most))) {
    out_of_range(r, name, v, "in " + std::to_string(least) + " to " + std::to_string(most), stop_code);
  }
  return int_of(v);
}
// Value n of the card read last as an integer of `most` or below ("7 or below").
inline int integer_at_most(Reader& r, int n, std::string_view name, int most, int stop_code = 0) {
  const int v = ivalue(r, n);
  if (v > most) out_of_range(r, name, value(r, n), std::to_string(most) + " or below", stop_code);
  return v;
}
// Value n of the card read last as an integer of `least` or above ("0 or above").
inline int integer_at_least(Reader& r, int n, std::string_view name, int least, int stop_code = 0) {
  const int v = ivalue(r, n);
  if (v < least) out_of_range(r, name, value(r, n), std::to_string(least) + " or above", stop_code);
  return v;
}
// Value n of the card read last as an integer of a set of codes; `set` names them for the message.
inline int code_in(Reader& r, int n, std::string_view name, std::initializer_list<int> codes, std::string_view set,
                   int stop_code = 0) {
  const float v = value(r, n);
  const int code = integer_value(v) ? int_of(v) : 0;
  if (!integer_value(v) || std::find(codes.begin(), codes.end(), code) == codes.end()) {
    out_of_range(r, name, v, set, stop_code);
  }
  return code;
}
// Value n of the card read last, a real that must satisfy `ok`; `range` names the condition.
inline float real_where(Reader& r, int n, std::string_view name, bool ok, std::string_view range,
                        int stop_code = 0) {
  if (!ok) out_of_range(r, name, value(r, n), range, stop_code);
  return value(r, n);
}

// A count above a limit of the tables, on the count card that the data file's unit read last: the
// limit's own line, the count and the card's place.
[[noreturn]] inline void limit_error(Reader& r, std::string_view group, const std::string& limit,
                                     const std::string& count, int stop_code) {
  card_error_at(r, place_of(r.cards), group, {limit, count}, stop_code);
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
inline void require_integer_count(Reader& r, float v, std::string_view group, const char* name, int stop_code,
                                  const CardPlace* place = nullptr) {
  if (!(v < 2147483648.0F)) {
    card_error_at(r, place != nullptr ? *place : place_of(r.cards), group,
                  {std::string(" ") + name + " is greater than 2147483647 "}, stop_code);
  }
}

// The count of a count card that must not be negative: a size of the model's tables, or a count
// that the programs of the chain read with different sign tests, so that a negative one has no
// single meaning. A negative count, or one beyond the range of an integer, is an input error of
// the card group.
// `place`: the card's place when it is not the card read last.
inline void require_count(Reader& r, float v, std::string_view group, const char* name, int stop_code,
                          const CardPlace* place = nullptr) {
  if (v < 0.0F) {
    card_error_at(r, place != nullptr ? *place : place_of(r.cards), group,
                  {std::string(" ") + name + " is less than 0 "}, stop_code);
  }
  require_integer_count(r, v, group, name, stop_code, place);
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

[[noreturn]] inline void out_of_range(Reader& r, std::string_view name, float v, std::string_view range, int stop_code) {
  const std::string& group = r.last_card.group;
  out_of_range(r, last_place(r), group, name, value_text(v), range, stop_code != 0 ? stop_code : stop_code_of(group));
}

// The property cards of a material of the given model, each read and echoed with all its values.
// The joint cards follow only when the code (value 1 of the first card) is not 0; the preprocessor
// takes them only for a positive code, so a negative one would set the two programs apart and is an
// input error of the first card (its group's digits are the stop code). The joint laws know the
// codes 0 (linear), 1 (continuous joint), 2 (strut and shear) and 3 (struts); a larger code would
// run as 1.
inline void read_property_cards(Reader& r, MaterialMode mode, const ModelCards& model) {
  int joint_code = 0;
  for (const PropertyCard& card : model.cards()) {
    if (card.only_with_joint_code && joint_code == 0) continue;
    const std::string group = property_card_group(mode, card);
    real_card(r, group, card.least, card.most);
    if (&card == &model.cards().front() && model.has_joint_code()) {
      joint_code = ivalue(r, 1);
      if (joint_code < 0) card_error(r, group, " The first value is less than 0 ", stop_code_of(group));
      integer_in(r, 1, "Joint code", 0, 3);
    }
  }
}

// The integer parts of the values of the list read last as echo items, and the values as they are.
// An entry beyond the integers is an input error naming its line (stop 300).
inline std::vector<FormatItem> integer_parts(Reader& r, std::span<const float> values);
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
// value array is an input error of the card that announced it (stop 100). The list becomes the card
// read last.
inline std::span<float> list_values(Reader& r, int n, std::string_view group, const char* name,
                                    std::string_view list_group) {
  if (n > static_cast<int>(value_array_size)) {
    card_error(r, std::string(group) + " ",
               std::string(" ") + name + " is greater than " + std::to_string(value_array_size) + " ", 100);
  }
  const std::span<float> values(r.frame.values.data(), static_cast<std::size_t>(n > 0 ? n : 0));
  const std::size_t first = r.cards.record_number();
  read_list(r.frame, r.cards, list_group, values);
  r.last_card = {&r.cards, std::string(list_group), first};
  return values;
}

// The place of every entry of a list of n values that the unit has just read, its first line being
// record `first`: a list may run over several lines, and a message names the line of its entry.
inline std::vector<CardPlace> list_entry_places(TextReader& unit, std::size_t first, std::size_t n) {
  const std::size_t end = unit.record_number();
  for (std::size_t k = first; k < end; ++k) unit.backspace();
  std::vector<CardPlace> places;
  places.reserve(n);
  std::string_view line;
  for (std::size_t k = first; k < end && unit.read_view(line); ++k) {
    const std::size_t count = split_values(line.substr(0, std::min(line.size(), card_columns))).size();
    for (std::size_t i = 0; i < count && places.size() < n; ++i) places.push_back(place_of(unit));
  }
  while (places.size() < n) places.push_back(place_of(unit));
  return places;
}

// The entries of a list as integers, each checked against the integers the programs hold (stop
// 300) at its own line; `places` from list_entry_places.
inline std::vector<int> integer_entries(Reader& r, std::span<const float> values, std::string_view group,
                                        const std::vector<CardPlace>& places) {
  std::vector<int> entries;
  entries.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!integer_value(values[i])) {
      out_of_range(r, places[i], group, "Entry " + std::to_string(i + 1), value_text(values[i]), integer_range, 300);
    }
    entries.push_back(int_of(values[i]));
  }
  return entries;
}

// The element-kind entry of an element number of the mesh file (a negative number counts by its
// absolute value); a number outside the table is an input error of the card group (stop 100).
// A number given twice is an input error naming the card of the mesh file.
inline std::uint8_t& element_kind_entry(Reader& r, std::string_view group, int NEL) {
  const long long number = NEL < 0 ? -static_cast<long long>(NEL) : NEL;
  if (number < 1 || number > static_cast<long long>(element_kind_capacity)) {
    line_error(
        r, r.mesh, group,
        " Element number " + std::to_string(NEL) + " is outside 1 to " + std::to_string(element_kind_capacity) + " ",
        100);
  }
  const auto k = static_cast<std::size_t>(number - 1);
  if (r.element_given[k]) {
    line_error(r, r.mesh, group, " element " + std::to_string(number) + " is given twice", 100);
  }
  r.element_given[k] = true;
  return r.element_kind[k];
}

// A node number of a card of the mesh file: from `first` (0 where 0 means none) to the highest
// node of the node cards.
inline void require_mesh_node(Reader& r, std::string_view group, const std::string& what, int node, int first) {
  if (node >= first && node <= r.highest_node) return;
  line_error(r, r.mesh, group, " " + what + " " + std::to_string(node) + " is not a node of the mesh", 100);
}

inline std::vector<FormatItem> integer_parts(Reader& r, std::span<const float> values) {
  std::vector<FormatItem> items;
  items.reserve(values.size());
  for (const float v : values) {
    if (!integer_value(v)) {
      integer_entries(r, values, r.last_card.group, list_entry_places(r.cards, r.last_card.first_record, values.size()));
    }
    items.emplace_back(int_of(v));
  }
  return items;
}

}  // namespace kolv::cards
