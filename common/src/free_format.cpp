#include "kolv/free_format.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace kolv {

namespace {

bool is_separator(char c) { return c == ' ' || c == ','; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The next value of a record from pos on (pos moves behind it); empty when none is left.
std::string_view next_value(std::string_view record, std::size_t& pos) {
  while (pos < record.size() && is_separator(record[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < record.size() && !is_separator(record[pos])) ++pos;
  return record.substr(start, pos - start);
}

// The form of a real: [sign] digits [. digits] [exponent letter [sign] digits], at least one digit
// in the mantissa, E, e, D or d as exponent letter.
struct RealForm {
  bool negative = false;
  bool plus_sign = false;          // a leading '+', which from_chars does not take
  std::size_t exponent_at = 0;     // position of the exponent letter; 0 when there is none
  long long leading_exponent = 0;  // decimal exponent of the first nonzero digit
  bool nonzero = false;            // some mantissa digit is not zero
};

bool read_real_form(std::string_view token, RealForm& form) {
  constexpr long long exponent_cap = 1'000'000'000;  // far beyond any range; keeps the sums exact
  std::size_t i = 0;
  const std::size_t n = token.size();
  if (i < n && (token[i] == '+' || token[i] == '-')) {
    form.negative = token[i] == '-';
    form.plus_sign = !form.negative;
    ++i;
  }
  long long integer_digits = 0;
  long long first_nonzero = -1;  // position of the first nonzero digit among all mantissa digits
  long long mantissa_digits = 0;
  while (i < n && is_digit(token[i])) {
    if (first_nonzero < 0 && token[i] != '0') first_nonzero = mantissa_digits;
    ++integer_digits;
    ++mantissa_digits;
    ++i;
  }
  if (i < n && token[i] == '.') {
    ++i;
    while (i < n && is_digit(token[i])) {
      if (first_nonzero < 0 && token[i] != '0') first_nonzero = mantissa_digits;
      ++mantissa_digits;
      ++i;
    }
  }
  if (mantissa_digits == 0) return false;
  long long exponent = 0;
  if (i < n && (token[i] == 'E' || token[i] == 'e' || token[i] == 'D' || token[i] == 'd')) {
    form.exponent_at = i;
    ++i;
    bool exponent_negative = false;
    if (i < n && (token[i] == '+' || token[i] == '-')) {
      exponent_negative = token[i] == '-';
      ++i;
    }
    const std::size_t first_digit = i;
    while (i < n && is_digit(token[i])) {
      if (exponent < exponent_cap) exponent = exponent * 10 + (token[i] - '0');
      ++i;
    }
    if (i == first_digit) return false;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != n) return false;
  form.nonzero = first_nonzero >= 0;
  if (form.nonzero) form.leading_exponent = integer_digits - 1 - first_nonzero + exponent;
  return true;
}

template <class T>
bool parse_real_by_library(std::string_view token, T& value);

// One correct rounding to T. A magnitude beyond T's range is not a number; one below its smallest
// denormal becomes a zero of the value's sign. A token that from_chars reads as it stands is parsed
// where it lies; one with a plus sign or a D exponent goes through a copy without them.
template <class T>
bool parse_real_as(std::string_view token, T& value) {
  // A number of at most seven digits, with or without a decimal point and no exponent, is
  // M / 10^f with M and 10^f (f at most seven) exact in single and double precision: one
  // division of the two, correctly rounded, gives the correctly rounded value of the token, the
  // same as the library conversion. A whole number needs no division.
  if (!token.empty() && token.size() <= 9) {
    static constexpr std::array<T, 8> powers{T(1), T(1e1), T(1e2), T(1e3), T(1e4), T(1e5), T(1e6), T(1e7)};
    const bool negative = token[0] == '-';
    const std::size_t first = negative || token[0] == '+' ? 1 : 0;
    std::int32_t mantissa = 0;
    int digits = 0;
    int point = -1;  // digits before the point; -1 without a point
    std::size_t k = first;
    for (; k < token.size(); ++k) {
      const auto d = static_cast<unsigned>(token[k] - '0');
      if (d < 10) {
        mantissa = mantissa * 10 + static_cast<std::int32_t>(d);
        ++digits;
      } else if (token[k] == '.' && point < 0) {
        point = digits;
      } else {
        break;
      }
    }
    if (k == token.size() && digits >= 1 && digits <= 7) {
      const int decimals = point < 0 ? 0 : digits - point;
      const T magnitude = decimals == 0 ? static_cast<T>(mantissa)
                                        : static_cast<T>(mantissa) / powers[static_cast<std::size_t>(decimals)];
      value = negative ? -magnitude : magnitude;
      return true;
    }
  }
  return parse_real_by_library(token, value);
}

// The general form: checked, then converted by the library.
template <class T>
[[gnu::noinline]] bool parse_real_by_library(std::string_view token, T& value) {
  RealForm form;
  if (!read_real_form(token, form)) return false;
  std::string copy;
  const bool d_exponent = form.exponent_at > 0 && (token[form.exponent_at] == 'D' || token[form.exponent_at] == 'd');
  if (form.plus_sign || d_exponent) {
    copy.assign(token.substr(form.plus_sign ? 1 : 0));
    if (d_exponent) copy[form.exponent_at - (form.plus_sign ? 1 : 0)] = 'e';
    token = copy;
  }
  T parsed{};
  const char* first = token.data();
  const char* last = first + token.size();
  const auto [end, ec] = std::from_chars(first, last, parsed, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    if (!form.nonzero || form.leading_exponent >= 0) return false;
    parsed = form.negative ? -T(0) : T(0);
  } else if (ec != std::errc() || end != last) {
    return false;
  }
  value = parsed;
  return true;
}

bool parse_into(std::string_view token, int& value) { return parse_int(token, value); }
bool parse_into(std::string_view token, float& value) { return parse_real(token, value); }
bool parse_into(std::string_view token, double& value) { return parse_real(token, value); }

// The common read: store(i, token) puts value i of the read; false when the token is not a number.
template <class Store>
ReadResult read_values(TextReader& in, std::size_t count, Store store) {
  ReadResult result;
  std::string_view line;
  if (!in.read_view(line)) {
    result.status = ReadStatus::end_of_file;
    return result;
  }
  for (;;) {
    std::size_t pos = 0;
    while (result.values_read < count) {
      const std::string_view token = next_value(line, pos);
      if (token.empty()) break;
      if (!store(result.values_read, token)) {
        result.status = ReadStatus::not_a_number;
        result.token = std::string(token);
        return result;
      }
      ++result.values_read;
    }
    if (result.values_read == count) return result;
    if (!in.read_view(line)) {
      result.status = ReadStatus::end_of_file;
      return result;
    }
  }
}

// A failed read whose offending value is a number out of its target's range says so.
ReadResult classified(ReadResult result, bool integer_target) {
  if (result.status == ReadStatus::not_a_number && is_number_out_of_range(result.token, integer_target)) {
    result.status = ReadStatus::out_of_range;
    result.integer_target = integer_target;
  }
  return result;
}

}  // namespace

std::vector<std::string_view> split_values(std::string_view record) {
  std::vector<std::string_view> values;
  std::size_t pos = 0;
  for (;;) {
    const std::string_view token = next_value(record, pos);
    if (token.empty()) return values;
    values.push_back(token);
  }
}

bool parse_int(std::string_view token, int& value) {
  std::size_t i = 0;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) i = 1;
  if (i == token.size()) return false;
  for (std::size_t k = i; k < token.size(); ++k) {
    if (!is_digit(token[k])) return false;
  }
  // from_chars takes a minus sign but no plus sign.
  const char* first = token.data() + (token[0] == '+' ? 1 : 0);
  const char* last = token.data() + token.size();
  int parsed = 0;
  const auto [end, ec] = std::from_chars(first, last, parsed);
  if (ec != std::errc() || end != last) return false;
  value = parsed;
  return true;
}

bool is_number_out_of_range(std::string_view token, bool integer_target) {
  if (integer_target) {
    const std::size_t first = !token.empty() && (token[0] == '+' || token[0] == '-') ? 1 : 0;
    if (first == token.size()) return false;
    for (std::size_t k = first; k < token.size(); ++k) {
      if (!is_digit(token[k])) return false;
    }
    return true;
  }
  RealForm form;
  return read_real_form(token, form);
}

bool parse_real(std::string_view token, float& value) { return parse_real_as(token, value); }
bool parse_real(std::string_view token, double& value) { return parse_real_as(token, value); }

ReadResult read_free(TextReader& in, std::span<const ValueTarget> targets) {
  const ReadResult result = read_values(in, targets.size(), [targets](std::size_t i, std::string_view token) {
    return std::visit([token](auto* target) { return parse_into(token, *target); }, targets[i]);
  });
  const bool integer = result.values_read < targets.size() && std::holds_alternative<int*>(targets[result.values_read]);
  return classified(result, integer);
}

ReadResult read_free(TextReader& in, std::initializer_list<ValueTarget> targets) {
  return read_free(in, std::span<const ValueTarget>(targets.begin(), targets.size()));
}

ReadResult read_free(TextReader& in, std::span<float> values) {
  return classified(read_values(in, values.size(), [values](std::size_t i, std::string_view token) {
    return parse_real(token, values[i]);
  }), false);
}

ReadResult read_free(TextReader& in, std::span<int> values) {
  return classified(read_values(in, values.size(), [values](std::size_t i, std::string_view token) {
    return parse_int(token, values[i]);
  }), true);
}

ReadResult read_free(TextReader& in, std::size_t count, std::vector<float>& values) {
  return classified(read_values(in, count, [&values](std::size_t, std::string_view token) {
    float v = 0.0F;
    if (!parse_real(token, v)) return false;
    values.push_back(v);
    return true;
  }), false);
}

ReadResult read_free(TextReader& in, std::size_t count, std::vector<int>& values) {
  return classified(read_values(in, count, [&values](std::size_t, std::string_view token) {
    int v = 0;
    if (!parse_int(token, v)) return false;
    values.push_back(v);
    return true;
  }), true);
}

}  // namespace kolv
