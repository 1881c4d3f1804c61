#pragma once
// Free-format (list-directed) reading: values separated by blanks or commas; a read takes values
// from the current record and goes on over the following records until it has all of them; every
// read starts at a new record, and whatever is left on its last record is skipped. A read of zero
// values still consumes one record. Nothing else is special: a tab, '/', '*' or a letter inside a
// value makes it a value that is not a number. A number that its target cannot hold (a real beyond
// the target's precision, an integer beyond the range of int) is a value out of range.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kolv/text_reader.hpp"

namespace kolv {

enum class ReadStatus { ok, end_of_file, not_a_number, out_of_range };

struct ReadResult {
  ReadStatus status = ReadStatus::ok;
  std::size_t values_read = 0;  // values stored before the read stopped
  std::string token;            // the offending value when status is not_a_number or out_of_range
  bool integer_target = false;  // out_of_range: the value was to be an integer (else a real)
  explicit operator bool() const { return status == ReadStatus::ok; }
};

// Where one value of a read goes. An integer target takes only an integer (an optional sign and
// digits, within the range of int); a real target takes any number: 12, -1.5, .5, 3., 1e5, 1.0E-5,
// 1.0D+3 (D as an exponent letter), with an optional leading sign. A real is rounded once to the
// target's precision.
using ValueTarget = std::variant<int*, float*, double*>;

// Splits a record into its values (maximal runs of characters other than blank and comma).
std::vector<std::string_view> split_values(std::string_view record);

bool parse_int(std::string_view token, int& value);
// Whether a value that a target did not take is a number all the same, too large for the target:
// for an integer target a whole number of digits beyond the range of int, for a real target any
// real number (the only real numbers a real target does not take are those beyond its range).
bool is_number_out_of_range(std::string_view token, bool integer_target);
bool parse_real(std::string_view token, float& value);
bool parse_real(std::string_view token, double& value);

ReadResult read_free(TextReader& in, std::span<const ValueTarget> targets);
ReadResult read_free(TextReader& in, std::initializer_list<ValueTarget> targets);
ReadResult read_free(TextReader& in, std::span<float> values);
ReadResult read_free(TextReader& in, std::span<int> values);
// A read of `count` values appended to a list that grows as they are read, so that a count far
// beyond what the file holds ends at the end of the file, not in one large allocation.
ReadResult read_free(TextReader& in, std::size_t count, std::vector<float>& values);
ReadResult read_free(TextReader& in, std::size_t count, std::vector<int>& values);

}  // namespace kolv
