// Fuzzes free-format reading and card counting: the token split, the number parsers, the record
// split of TextReader, and the card pipeline (count the card's values, step back, read them again).
// Any inconsistency between these aborts.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "kolv/card_reading.hpp"
#include "kolv/free_format.hpp"
#include "kolv/text_reader.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool is_separator(char c) { return c == ' ' || c == ','; }

// The values of one record and how each number parser takes them.
void check_record(std::string_view record) {
  const auto values = kolv::split_values(record);
  for (std::string_view v : values) {
    check(!v.empty());
    check(std::none_of(v.begin(), v.end(), is_separator));
    check(v.data() >= record.data() && v.data() + v.size() <= record.data() + record.size());

    int i = 0;
    float f = 0.0F;
    double d = 0.0;
    const bool is_int = kolv::parse_int(v, i);
    const bool is_float = kolv::parse_real(v, f);
    const bool is_double = kolv::parse_real(v, d);
    if (is_int) {
      // An integer is a real too, rounded once.
      check(is_float && is_double);
      check(f == static_cast<float>(i));
      check(d == static_cast<double>(i));
    }
    if (is_float) {
      check(std::isfinite(f));
      check(is_double);  // double's range holds float's
    }
    if (is_double) check(std::isfinite(d));
  }

  // The card count sees the same values within the first 132 columns.
  const std::string_view card = record.substr(0, std::min(record.size(), kolv::card_columns));
  const auto card_values = kolv::split_values(card);
  const kolv::CardCount count = kolv::count_card_values(record);
  check(static_cast<std::size_t>(count.count) == card_values.size());
  const int end_column =
      card_values.empty() ? 0
                          : static_cast<int>(card_values.back().data() - card.data() +
                                             card_values.back().size());
  check(count.end_column == end_column);
}

// The records as TextReader gives them.
std::vector<std::string> expected_records(std::string_view text) {
  // A UTF-8 byte-order mark at the start is no text; LF, CRLF and a lone CR end a line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string> records;
  std::string record;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '\n' || c == '\r') {
      records.push_back(record);
      record.clear();
      if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
    } else {
      record.push_back(c);
    }
  }
  if (!record.empty()) records.push_back(record);
  return records;
}

// The file that each input is written to for TextReader; removed when the fuzzer ends.
struct ScratchFile {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("free_format_fuzz." + std::to_string(static_cast<long>(getpid())) + ".txt");
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

const std::filesystem::path& scratch_file() {
  static const ScratchFile file;
  return file.path;
}

void check_reading(std::string_view text) {
  const std::filesystem::path& path = scratch_file();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  kolv::TextReader in(path);

  // Records.
  const std::vector<std::string> records = expected_records(text);
  std::string line;
  for (const std::string& r : records) {
    check(in.read_line(line));
    check(line == r);
    check_record(line);
  }
  check(!in.read_line(line));
  check(in.at_end());

  // The card pipeline: a counted card always reads back its values from the same record.
  in.rewind();
  std::vector<float> values(kolv::card_columns);
  for (std::size_t k = 0; k < records.size(); ++k) {
    check(in.read_card(line));
    check(line.size() == kolv::card_columns);
    const kolv::CardCount count = kolv::count_card_values(line);
    in.backspace();
    const auto n = static_cast<std::size_t>(count.count);
    const kolv::ReadResult result = kolv::read_free(in, std::span<float>(values.data(), n));
    check(result.status != kolv::ReadStatus::end_of_file);
    check(result.values_read <= n);
    check(result ? result.values_read == n : !result.token.empty());
    check(in.record_number() == k + 1);  // the values all stand on the card's own record
  }

  // Reads that continue over records, sized by the first byte.
  in.rewind();
  const std::size_t per_read = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % 17;
  std::vector<int> numbers(per_read);
  for (;;) {
    const std::size_t before = in.record_number();
    const kolv::ReadResult result = kolv::read_free(in, std::span<float>(values.data(), per_read));
    check(result.values_read <= per_read);
    if (result.status == kolv::ReadStatus::end_of_file) break;
    check(in.record_number() > before);
    const kolv::ReadResult ints = kolv::read_free(in, std::span<int>(numbers));
    if (ints.status == kolv::ReadStatus::end_of_file) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_record(text);
  check_reading(text);
  return 0;
}
