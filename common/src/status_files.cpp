#include "kolv/status_files.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>

#include "kolv/errors.hpp"
#include "kolv/free_format.hpp"

namespace kolv {

namespace {

// Writes the whole text to a new file beside the target and renames it over the target, so that
// a reader never meets a half-written file.
void replace_file(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::path temporary = path;
  temporary += ".new";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) throw FileError(path, "cannot write the file");
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = std::fclose(file) == 0 && ok;
  std::error_code error;
  if (ok) std::filesystem::rename(temporary, path, error);
  if (!ok || error) {
    std::filesystem::remove(temporary, error);
    throw FileError(path, "cannot write the file");
  }
}

// A free-format integer record: a leading blank, the digits, the line end.
std::string integer_record(long long value) {
  std::string record(" ");
  record += std::to_string(value);
  record += '\n';
  return record;
}

}  // namespace

void write_single_integer(const std::filesystem::path& path, int value) {
  replace_file(path, integer_record(value));
}

std::optional<int> read_single_integer(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // A free-format read goes on over blank records until it meets its value.
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto values = split_values(line);
    if (values.empty()) continue;
    int value = 0;
    if (!parse_int(values.front(), value)) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

void write_message_file(std::span<const std::string> lines, std::size_t line_slots) {
  std::string text = integer_record(static_cast<long long>(lines.size()));
  const auto add_line = [&text](std::string_view line) {
    // A line that runs past 60 columns first gives up its leading blanks, so that a figure at its
    // end is not cut short.
    while (line.size() > message_columns && line.front() == ' ') line.remove_prefix(1);
    line = line.substr(0, std::min(line.size(), message_columns));
    text += line;
    text.append(message_columns - line.size(), ' ');
    text += '\n';
  };
  for (const std::string& line : lines) add_line(line);
  for (std::size_t slot = lines.size(); slot < line_slots; ++slot) add_line({});
  replace_file("MESSAGE.INP", text);
}

}  // namespace kolv
