/*
 * Maps each record of an echo file back to the file and line of the input that it came from. Each
 * note() stores a run: the number of echo records written so far, a file number and a line, and
 * the run holds for the records from there to the next run. place() searches the runs by record
 * number, so they must stay in ascending order. write() and read() carry the map through a text
 * file, and read() gives no map at all if a single record is out of form.
 */
#include "kolv/record_places.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "kolv/errors.hpp"
#include "kolv/text_reader.hpp"
#include "kolv/text_writer.hpp"

namespace kolv {

namespace {

constexpr std::string_view heading = "RECORD PLACES 1";

// Whole-line unsigned numbers separated by single blanks; false on anything else.
template <class T>
bool parse_number(std::string_view& text, T& value) {
  // Takes the number off the front of text, so calls in a row read the fields of one line. An
  // overflow or a sign fails in from_chars, and "12x" fails because neither a blank nor the end
  // follows the digits.
  const auto start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return text.empty() || text.front() == ' ';
}

bool at_line_end(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

void RecordPlaces::track(const TextWriter& echo) { echo_ = &echo; }

std::uint32_t RecordPlaces::file_index(std::string_view label, std::string_view name) {
  // Few files; the one read last is usually the one read now.
  for (std::size_t i = files_.size(); i > 0; --i) {
    // The number given is the index plus 1, which keeps 0 free to mean "no place".
    if (files_[i - 1].label == label && files_[i - 1].name == name) return static_cast<std::uint32_t>(i);
  }
  files_.push_back({std::string(label), std::string(name)});
  return static_cast<std::uint32_t>(files_.size());
}

void RecordPlaces::add_run(Run run) {
  if (!runs_.empty() && runs_.back().first == run.first) {
    runs_.back() = run;
  } else {
    runs_.push_back(run);
  }
  // Two runs in a row from the same place are one.
  if (runs_.size() >= 2) {
    // Replacing a run can also make it equal to the one before, so this check follows both
    // branches.
    const Run& before = runs_[runs_.size() - 2];
    if (before.file == runs_.back().file && before.line == runs_.back().line) runs_.pop_back();
  }
}

void RecordPlaces::note(std::string_view label, std::string_view name, std::size_t line) {
  if (echo_ == nullptr) return;
  // A line number too large for 32 bits is held at the maximum instead of wrapping to a small,
  // false one.
  const auto held = static_cast<std::uint32_t>(std::min<std::size_t>(line, std::numeric_limits<std::uint32_t>::max()));
  add_run({echo_->records_written(), file_index(label, name), held});
}

void RecordPlaces::note_none() {
  if (echo_ == nullptr) return;
  if (runs_.empty()) return;  // records before the first run have no place already
  add_run({echo_->records_written(), 0, 0});
}

std::optional<SourcePlace> RecordPlaces::place(std::size_t k) const {
  // Finds the first run that starts after k; the one before it covers k. With runs starting at 0,
  // 5 and 9, record 7 falls in the run from 5, and a record past 9 still gets the last run.
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), static_cast<std::uint64_t>(k),
                                      [](std::uint64_t record, const Run& run) { return record < run.first; });
  if (after == runs_.begin()) return std::nullopt;
  const Run& run = *(after - 1);
  if (run.file == 0 || run.file > files_.size()) return std::nullopt;
  const SourceFile& file = files_[run.file - 1];
  return SourcePlace{file.label, file.name, run.line};
}

void RecordPlaces::write(FileStore* store, const std::filesystem::path& path) const {
  TextWriter out(store, path);
  out.record(heading);
  out.record(std::to_string(files_.size()));
  for (const SourceFile& file : files_) {
    out.record(file.label);
    out.record(file.name);
  }
  out.record(std::to_string(runs_.size()));
  for (const Run& run : runs_) {
    // Record numbers count from 0 in memory and from 1 in the file; read() takes the 1 off again.
    out.record(std::to_string(run.first + 1) + " " + std::to_string(run.file) + " " + std::to_string(run.line));
  }
  out.close();
}

std::optional<RecordPlaces> RecordPlaces::read(const FileStore* store, const std::filesystem::path& path) {
  TextReader in;
  try {
    in.open(store, path);
  } catch (const FileError&) {
    return std::nullopt;
  }
  std::string_view line;
  const auto count_line = [&](std::size_t& count) {
    std::string_view text;
    if (!in.read_view(text) || !parse_number(text, count) || !at_line_end(text)) return false;
    return true;
  };
  if (!in.read_view(line) || line != heading) return std::nullopt;
  RecordPlaces map;
  std::size_t files = 0;
  if (!count_line(files)) return std::nullopt;
  for (std::size_t i = 0; i < files; ++i) {
    SourceFile file;
    if (!in.read_view(line)) return std::nullopt;
    file.label = line;
    if (!in.read_view(line)) return std::nullopt;
    file.name = line;
    map.files_.push_back(std::move(file));
  }
  std::size_t runs = 0;
  if (!count_line(runs)) return std::nullopt;
  for (std::size_t i = 0; i < runs; ++i) {
    Run run;
    if (!in.read_view(line) || !parse_number(line, run.first) || !parse_number(line, run.file) ||
        !parse_number(line, run.line) || !at_line_end(line)) {
      return std::nullopt;
    }
    // Runs start at record 1 and go up; every file named is one of the map's, every line from 1.
    if (run.first == 0 || run.file > files || (run.file != 0 && run.line == 0)) return std::nullopt;
    --run.first;
    // Starts must rise strictly, or the binary search in place() would go astray.
    if (!map.runs_.empty() && run.first <= map.runs_.back().first) return std::nullopt;
    map.runs_.push_back(run);
  }
  if (in.read_view(line)) return std::nullopt;
  return map;
}

}  // namespace kolv
