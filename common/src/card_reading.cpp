#include "kolv/card_reading.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "kolv/dialog.hpp"
#include "kolv/errors.hpp"
#include "kolv/format.hpp"
#include "kolv/status_files.hpp"

namespace kolv {

namespace {

constexpr int stop_value_count = 300;
constexpr int label_columns = 11;
constexpr std::size_t text_columns = 80;  // a text line is echoed up to here at most
constexpr std::size_t node_card_targets = 16;  // a node card's values, held without allocation

bool is_card_separator(char c) { return c == ' ' || c == ','; }

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The label as the 11-column text of the message: cut or blank-padded.
std::string label_field(std::string_view label) {
  std::string field(label.substr(0, std::min<std::size_t>(label.size(), label_columns)));
  field.resize(label_columns, ' ');
  return field;
}

// Column of the last non-blank character among the first 132 columns, 0 for a blank line.
std::size_t last_nonblank_column(std::string_view line) {
  const std::string_view card = line.substr(0, std::min(line.size(), card_columns));
  const auto last = card.find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : last + 1;
}

// The value-count error: the header, the count message and the listing of the card, in the file
// being written (reader) or on the console (preprocessor); then the dialog, the status and stop 300.
[[noreturn]] void value_count_error(DeckFrame& frame, const TextReader& unit, std::string_view label,
                                    int max_count, const CardCount& found, std::string_view card) {
  const Format count_message(
      "(' Card Group No: ',A11,' requires ',I5,' data entry',/,"
      "' But user input contains ',I5,' data ',/,"
      "' Please check the following listing of input data   ',/)");
  const std::string field = label_field(label);
  const std::array<FormatItem, 3> items{FormatItem(field), FormatItem(max_count),
                                        FormatItem(found.count)};

  std::vector<std::string> records;
  records.push_back(free_format_record(std::array{FormatItem(header_52)}));
  for (std::string& r : format_records(count_message, items)) records.push_back(std::move(r));
  if (found.count > 0) {
    const auto end = static_cast<std::size_t>(found.end_column);
    const std::string dashes = " " + std::string(end, '-');
    records.push_back(dashes);
    records.push_back(" " + std::string(card.substr(0, end)));
    records.push_back(dashes);
  } else {
    for (const char* text : {"------------", " Blank data ", "------------"}) {
      records.push_back(free_format_record(std::array{FormatItem(text)}));
    }
  }
  for (std::string& line : place_lines(unit, "")) records.push_back(std::move(line));
  if (frame.program == DeckProgram::preprocessor) {
    for (const std::string& r : records) frame.console.line(r);
    for (const std::string& r : records) frame.console.error_line(r);
    stop(stop_value_count);
  }
  // The listing stays in the file being written; the dialog shows all records but the header. When
  // that file is not open or fails, the dialog still gets the message.
  const auto shown = std::span<const std::string>(records).subspan(1);
  if (frame.message_unit != nullptr && frame.message_unit->is_open()) {
    try {
      for (const std::string& r : records) frame.message_unit->record(r);
    } catch (const FileError&) {
      // Shown below all the same.
    }
  }
  try {
    show_message(frame, shown);
  } catch (const FileError&) {
    // The lines are on standard error already.
  }
  end_prog_quietly(frame, 1);
  stop(stop_value_count);
}

// A card or a list line whose user's line held values beyond column 132: they would be lost with
// the columns a card does not have. An input error naming the group, the file and the line.
[[noreturn]] void long_line_error(DeckFrame& frame, const TextReader& unit, std::string_view label,
                                  std::size_t record) {
  std::vector<std::string> lines{std::string(header_52), " ERROR IN CARD GROUP " + std::string(trim_blanks(label)),
                                 " The line holds values beyond column 132, where a card ends"};
  const auto mapped = unit.mapped_place(record);
  std::vector<std::string> place =
      mapped ? place_lines(mapped->label, mapped->name, mapped->line, "")
             : place_lines(unit.source_label(), unit.source_name(), unit.source_line(record), "");
  for (std::string& line : place) lines.push_back(std::move(line));
  placed_input_error_lines(frame, lines, lines.size(), stop_value_count);
}

// The records from `first` up to the one read last, of which none may have been cut.
void require_whole_lines(DeckFrame& frame, const TextReader& unit, std::string_view label, std::size_t first) {
  for (std::size_t k = first; k < unit.record_number(); ++k) {
    if (unit.record_cut(k)) long_line_error(frame, unit, label, k);
  }
}

}  // namespace

CardCount count_card_values(std::string_view card) {
  CardCount result;
  // Card copies are blank-padded: the values end at the last column that is not a separator.
  std::size_t end = std::min(card.size(), card_columns);
  constexpr std::string_view blanks = "        ";
  while (end >= blanks.size() && card.substr(end - blanks.size(), blanks.size()) == blanks) end -= blanks.size();
  while (end > 0 && is_card_separator(card[end - 1])) --end;
  result.end_column = static_cast<int>(end);
  // A value starts at every column that follows a separator (or the card's start) and is none.
  int count = 0;
  bool after_separator = true;
  std::size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight columns at a time: a byte's high bit marks a separator, then the starts are the
    // columns that are none and follow one.
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    const auto bytes_equal = [](std::uint64_t word, char c) {  // high bit of each byte equal to c
      const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(c));
      return ~(((x & low7) + low7) | x) & high;
    };
    std::uint64_t before = high & 0xFF;  // the column before the first is a separator
    for (; k + 8 <= end; k += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, card.data() + k, 8);
      const std::uint64_t separators = bytes_equal(word, ' ') | bytes_equal(word, ',');
      const std::uint64_t starts = ~separators & high & ((separators << 8) | before);
      count += static_cast<int>(((starts >> 7) * ones) >> 56);  // one bit per byte at most: their sum
      before = separators >> 56;
    }
    after_separator = before != 0;
  }
  for (; k < end; ++k) {
    const bool separator = is_card_separator(card[k]);
    count += static_cast<int>(after_separator && !separator);
    after_separator = separator;
  }
  result.count = count;
  return result;
}

int CKNVAR(DeckFrame& frame, TextReader& unit, std::string_view label, int min_count, int max_count,
           std::span<float> values) {
  std::string_view card;
  if (!unit.read_view(card)) {
    ReadResult missing;
    missing.status = ReadStatus::end_of_file;
    read_error(frame, unit, label, missing);
  }
  if (unit.record_cut(unit.record_number() - 1)) long_line_error(frame, unit, label, unit.record_number() - 1);
  const CardCount found = count_card_values(card);
  if (found.count < min_count || found.count > max_count) {
    value_count_error(frame, unit, label, max_count, found, card);
  }

  // Read the same record again, free-format. In node mode the last two values are the coordinates
  // XC and YC.
  const auto n = static_cast<std::size_t>(found.count);
  const std::size_t coordinates = frame.node_mode ? std::min<std::size_t>(n, 2) : 0;
  const std::size_t entries = n - coordinates;
  if (entries > values.size()) {
    throw std::length_error("CKNVAR: card group " + std::string(trim_blanks(label)) +
                            " holds more values than its value array");
  }
  unit.backspace();
  ReadResult result;
  if (coordinates == 0) {
    result = read_free(unit, values.first(entries));
  } else {
    std::array<ValueTarget, node_card_targets> targets{};
    std::vector<ValueTarget> more;
    const std::span<ValueTarget> into =
        n <= targets.size() ? std::span<ValueTarget>(targets).first(n) : std::span<ValueTarget>(more = std::vector<ValueTarget>(n));
    for (std::size_t i = 0; i < entries; ++i) into[i] = &values[i];
    if (coordinates == 2) into[entries] = &frame.XC;
    into[n - 1] = &frame.YC;
    result = read_free(unit, into);
  }
  if (!result) read_error(frame, unit, label, result);
  return found.count;
}

void read_list(DeckFrame& frame, TextReader& unit, std::string_view label, std::span<float> values) {
  const std::size_t first = unit.record_number();
  const ReadResult result = read_free(unit, values);
  require_whole_lines(frame, unit, label, first);
  if (!result) read_error(frame, unit, label, result);
}

void read_list(DeckFrame& frame, TextReader& unit, std::string_view label, std::span<int> values) {
  const std::size_t first = unit.record_number();
  const ReadResult result = read_free(unit, values);
  require_whole_lines(frame, unit, label, first);
  if (!result) read_error(frame, unit, label, result);
}

void read_error(DeckFrame& frame, const TextReader& unit, std::string_view label,
                const ReadResult& result) {
  std::string detail;
  std::string range;
  switch (result.status) {
    case ReadStatus::not_a_number:
      detail = " Value is not a number: " + result.token;
      break;
    case ReadStatus::out_of_range:
      detail = " Value is out of range: " + result.token;
      range = result.integer_target ? " An integer here lies within -2147483648 to 2147483647"
                                    : " A real here lies within -3.4E+38 to 3.4E+38";
      break;
    case ReadStatus::end_of_file:
      detail = result.values_read == 0
                   ? std::string(" End of file where a card is expected")
                   : " End of file after " + std::to_string(result.values_read) + " values";
      break;
    case ReadStatus::ok:
      detail = " The input cannot be read";
      break;
  }
  std::vector<std::string> lines{std::string(header_52), " ERROR IN CARD GROUP " + std::string(trim_blanks(label)),
                                 detail};
  if (!range.empty()) lines.push_back(range);
  for (std::string& line : place_lines(unit, "")) lines.push_back(std::move(line));
  placed_input_error_lines(frame, lines, lines.size(), stop_value_count);
}

std::vector<std::string> place_lines(std::string_view label, std::string_view name, std::size_t line,
                                     std::string_view detail) {
  const std::string colon = detail.empty() ? "" : ":";
  // Line 0: nothing was read from the file yet.
  const std::string at = line > 0 ? ", line " + std::to_string(line) : std::string();
  const std::string place = " " + std::string(label) + " " + std::string(name) + at;
  if (place.size() + colon.size() + detail.size() <= message_columns) return {place + colon + std::string(detail)};
  // The detail keeps the last line of its own, behind the place.
  std::vector<std::string> lines;
  if (place.size() + colon.size() <= message_columns) {
    lines.push_back(place + colon);
  } else {
    lines.push_back(" " + std::string(label) + at + colon);
    for (std::string& part : path_lines(name, "  ", message_columns)) lines.push_back(std::move(part));
  }
  if (!detail.empty()) lines.emplace_back(detail);
  return lines;
}

std::vector<std::string> place_lines(const TextReader& unit, std::string_view detail) {
  if (const auto mapped = unit.mapped_place()) return place_lines(mapped->label, mapped->name, mapped->line, detail);
  return place_lines(unit.source_label(), unit.source_name(), unit.last_source_line(), detail);
}

void card_line_error(DeckFrame& frame, const TextReader& unit, std::string_view group, std::string_view detail,
                     int stop_code) {
  std::vector<std::string> lines{std::string(header_52), " ERROR IN CARD GROUP " + std::string(group)};
  for (std::string& line : place_lines(unit, detail)) lines.push_back(std::move(line));
  placed_input_error_lines(frame, lines, lines.size(), stop_code);
}

int DBLANK(std::string_view line) {
  return static_cast<int>(std::min(last_nonblank_column(line), text_columns));
}

void echo_text_line(TextWriter& unit, std::string_view line) {
  const auto n = static_cast<std::size_t>(DBLANK(line));
  unit.record(n > 0 ? line.substr(0, n) : std::string_view(" "));
}

std::string_view written_text(std::string_view line) {
  const std::size_t n = last_nonblank_column(line);
  return n > 0 ? line.substr(0, n) : std::string_view(" ");
}

void WRITE_TEXT(TextWriter& unit, std::string_view line) { unit.record(written_text(line)); }

}  // namespace kolv
