/*
 * Thin wrappers tie the deck readers and the message writers to the Preprocessor, so that the
 * chapter code passes only a card group and its targets or limits. The range and dimension checks
 * build their detail line with free_text and end in error, which does not return, so code after a
 * check can rely on the value. Which record an error names is state kept in the frame: set it
 * before the check it belongs to.
 */
#include "deck/deck_records.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "kolv/card_reading.hpp"
#include "kolv/debug_trace.hpp"
#include "kolv/dialog.hpp"

namespace kolv::deck {

namespace {
constexpr std::size_t title_columns = 60;
}

void read(Preprocessor& p, std::string_view group, std::initializer_list<ValueTarget> targets) {
  const ReadResult result = read_free(p.files.deck, targets);
  if (!result) read_error(p.frame, p.files.deck, group, result);
}

int read_integer(Preprocessor& p, std::string_view group) {
  int value = 0;
  read(p, group, {&value});
  return value;
}

void read_reals(Preprocessor& p, std::string_view group, std::span<float> values) {
  read_list(p.frame, p.files.deck, group, values);
}

std::string read_title(Preprocessor& p) {
  std::string line;
  if (!p.files.deck.read_line(line)) {
    ReadResult end;
    // read_line reports only success or failure, so the end-of-file result is built here for
    // read_error.
    end.status = ReadStatus::end_of_file;
    read_error(p.frame, p.files.deck, "2", end);
  }
  // Pads a short line with blanks and cuts a long one, so the title has exactly 60 characters.
  line.resize(title_columns, ' ');
  return line;
}

void errors_from_records(Preprocessor& p, bool from_records) {
  p.frame.record_unit = from_records ? &p.files.deck : nullptr;
}

void errors_from_record(Preprocessor& p, std::size_t record) { p.frame.error_record = record; }

void error(Preprocessor& p, std::string_view group, const std::string& detail, int stop_code) {
  input_error(p.frame, header_52, group, {detail}, stop_code);
}

std::string free_text(std::initializer_list<FormatItem> items) {
  // substr throws on an empty record, so the items must yield at least one character.
  return free_format_record(std::span<const FormatItem>(items.begin(), items.size())).substr(1);
}

// For example, step 8.0 equals its truncated value and gets level 1, while 8.03 gets level 2.
void checkpoint(Preprocessor& p, float step) { WDEBUG(p.frame, step, step == std::trunc(step) ? 1 : 2); }

bool count_limits_apply(const Preprocessor& p) { return p.edition != 7 && p.edition != 8; }

void agree_with_dimensions(Preprocessor& p, std::string_view group, std::string_view name, long long card_value,
                           long long dimension) {
  // Only equality passes: a card count below the dimension is an error too.
  if (p.main.pass != 0 || card_value == dimension) return;
  error(p, group, free_text({std::string(" ") + std::string(name) + " =", card_value, "but KEYDIM.TMP holds",
                             dimension}));
}

void require_in_range(Preprocessor& p, std::string_view group, std::string_view name, long long value,
                      long long first, long long last) {
  // Both ends are allowed; with last below first, as in 1 to 0, every value is an error.
  if (value >= first && value <= last) return;
  error(p, group, free_text({std::string(" ") + std::string(name) + " =", value, "is outside", first, "to", last}));
}

}  // namespace kolv::deck
