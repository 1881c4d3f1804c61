#pragma once
// Reading the checked deck record by record, and the preprocessor's input errors and checkpoints.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "kolv/format.hpp"
#include "kolv/free_format.hpp"
#include "preprocessor/preprocessor.hpp"

namespace kolv::deck {

// One free-format read of the checked deck (one echo record); a record that cannot be read as the
// values asked for, or the end of the deck, is an input error naming the card group.
void read(Preprocessor& p, std::string_view group, std::initializer_list<ValueTarget> targets);
int read_integer(Preprocessor& p, std::string_view group);
void read_reals(Preprocessor& p, std::string_view group, std::span<float> values);
// The title line, read as its first 60 columns.
std::string read_title(Preprocessor& p);

// Whether the input errors from here on come from the record of the checked deck read last (and so
// name the user's file and line behind it), or from the model as a whole.
void errors_from_records(Preprocessor& p, bool from_records);

// The record of the checked deck (from 1, its number after it was read) that the input errors from
// here on come from, for checks of records read before; 0 for the one read last.
void errors_from_record(Preprocessor& p, std::size_t record);

// An input error of a card group: header, group line and one detail line (stop code 100 unless the
// caller names another).
[[noreturn]] void error(Preprocessor& p, std::string_view group, const std::string& detail, int stop_code = 100);

// The text of a free-format record of the items, without the record's leading blank (the message
// writer adds it again).
std::string free_text(std::initializer_list<FormatItem> items);

// A checkpoint of the trace: level 1 for a whole step, 2 for a sub-step.
void checkpoint(Preprocessor& p, float step);

// Editions 7 and 8 skip the limits on the node count and the element counts of cards 4.1 to 7.1.
bool count_limits_apply(const Preprocessor& p);

// In the first pass: a count of the checked deck must be the one "KEYDIM.TMP" gave, which sized the
// tables; otherwise the two files do not belong together.
void agree_with_dimensions(Preprocessor& p, std::string_view group, std::string_view name, long long card_value,
                           long long dimension);

// A number that indexes a table must lie in first to last.
void require_in_range(Preprocessor& p, std::string_view group, std::string_view name, long long value,
                      long long first, long long last);

}  // namespace kolv::deck
