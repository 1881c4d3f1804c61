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

constexpr const char* write_failure = "cannot write the file";

// Writes the whole text to the file; false when any of it could not be written. `created` tells
// whether the file was opened (and so may hold a part of the text).
bool write_whole(const std::filesystem::path& path, std::string_view text, bool* created = nullptr) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (created != nullptr) *created = file != nullptr;
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// Writes the whole text to a new file beside the target and renames it over the target, so that
// a reader never meets a half-written file. Throws FileError when it cannot.
void replace_file(const std::filesystem::path& path, std::string_view text, FileStore* store) {
  if (store != nullptr) {
    store->put(path, text);
    return;
  }
  std::filesystem::path temporary = path;
  temporary += ".new";
  std::error_code error;
  bool created = false;
  const bool ok = write_whole(temporary, text, &created);
  if (ok) std::filesystem::rename(temporary, path, error);
  if (!ok || error) {
    if (created) std::filesystem::remove(temporary, error);
    throw FileError(path, write_failure);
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

void write_single_integer(const std::filesystem::path& path, int value, FileStore* store) {
  const std::string text = integer_record(value);
  try {
    replace_file(path, text, store);
    return;
  } catch (const FileError&) {
    // Below: in place, or no value at all.
  }
  if (write_whole(path, text)) return;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  throw FileError(path, "cannot record the value in the file");
}

std::optional<int> read_single_integer(const std::filesystem::path& path, const FileStore* store) {
  std::string text;
  if (store != nullptr) {
    const FileStore::Content content = store->find(path);
    if (!content) return std::nullopt;
    text = *content;
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A free-format read goes on over blank records until it meets its value.
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto values = split_values(line);
    if (values.empty()) continue;
    int value = 0;
    if (!parse_int(values.front(), value)) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

void write_message_file(std::span<const std::string> lines, std::size_t line_slots, FileStore* store) {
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
  replace_file(message_file_name, text, store);
}

std::vector<std::string> path_lines(std::string_view path, std::string_view indent, std::size_t width) {
  const std::size_t room = width > indent.size() ? width - indent.size() : 1;
  std::vector<std::string> lines;
  std::string line;
  const auto end_line = [&] {
    if (!line.empty()) lines.push_back(std::string(indent) + line);
    line.clear();
  };
  while (!path.empty()) {
    // The next name with the separator behind it.
    const auto separator = path.find_first_of("/\\");
    const std::size_t take = separator == std::string_view::npos ? path.size() : separator + 1;
    std::string_view name = path.substr(0, take);
    path.remove_prefix(take);
    if (line.size() + name.size() > room) end_line();
    while (name.size() > room) {
      lines.push_back(std::string(indent) + std::string(name.substr(0, room)));
      name.remove_prefix(room);
    }
    line += name;
  }
  end_line();
  return lines;
}

}  // namespace kolv
