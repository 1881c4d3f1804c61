#pragma once
// Card reading of the user's deck: every card line passes through CKNVAR, which counts its values,
// checks the count against the card group's limits and hands the values back.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/deck_frame.hpp"
#include "kolv/free_format.hpp"
#include "kolv/text_reader.hpp"
#include "kolv/text_writer.hpp"

namespace kolv {

// The values of a card line as CKNVAR counts them: runs of columns 1 to 132 that are neither blank
// nor comma. end_column is the last column (from 1) of the last value, 0 when there is none.
struct CardCount {
  int count = 0;
  int end_column = 0;
};
CardCount count_card_values(std::string_view card);

// Reads one card of the group `label` (printed as 11 columns) with between min_count and max_count
// values into values[0 .. n-1] (in node mode the last two into frame.XC and frame.YC) and returns n.
// Entries beyond n keep what they held. A wrong count is the value-count input error (stop 300): the
// reader writes its listing to the unit being written, the preprocessor to the console. A value that
// is not a number or out of range, an end of file, or a line of the user's file that held values
// beyond column 132 (TextReader::record_cut) is an input error naming the group and the file
// (stop 300).
int CKNVAR(DeckFrame& frame, TextReader& unit, std::string_view label, int min_count, int max_count,
           std::span<float> values);

// Reads a list that is not a card (table rows, element lists) free-format into values; an end of file,
// a value that is not a number or out of range, or a line cut with values beyond column 132, is an
// input error naming the group and the file (stop 300).
void read_list(DeckFrame& frame, TextReader& unit, std::string_view label, std::span<float> values);
void read_list(DeckFrame& frame, TextReader& unit, std::string_view label, std::span<int> values);

// The message lines naming a place of a user's file ("Data file NAME, line N") and what is wrong
// there, each within the 60 columns of a message line: " PLACE: DETAIL" when it fits; otherwise the
// place (a long name broken behind its folder separators) and then the detail on a line of its own.
std::vector<std::string> place_lines(std::string_view label, std::string_view name, std::size_t line,
                                     std::string_view detail);
// The same for the record the unit read last.
std::vector<std::string> place_lines(const TextReader& unit, std::string_view detail);

// An input error of a card group found on the record the unit read last: the header, the card-group
// line and the place lines; status 1 and the stop code.
[[noreturn]] void card_line_error(DeckFrame& frame, const TextReader& unit, std::string_view group,
                                  std::string_view detail, int stop_code);

// Turns a failed free-format read into the input error naming the group, the file and the line.
[[noreturn]] void read_error(DeckFrame& frame, const TextReader& unit, std::string_view label,
                             const ReadResult& result);

// Length of a text line under which it is echoed: its last non-blank column, 0 for a blank line,
// at most 80.
int DBLANK(std::string_view line);

// The text-line echo: the line up to DBLANK's length as one record, a single blank when it is 0.
void echo_text_line(TextWriter& unit, std::string_view line);

// Writes the line (at most 132 columns) up to its last non-blank character; a blank line as " ".
void WRITE_TEXT(TextWriter& unit, std::string_view line);
// The record that WRITE_TEXT writes of the line.
std::string_view written_text(std::string_view line);

}  // namespace kolv
