#pragma once
// Sequential reading of a text file record by record (one line a record), with the positioning that
// the deck readers need: step back one record and rewind. LF, CRLF and a lone CR end a line alike,
// and a UTF-8 byte-order mark at the start of a file is no part of its first line.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kolv/record_places.hpp"

namespace kolv {

class FileStore;

inline constexpr std::size_t card_columns = 132;

// The text of a file as its records are read: without a leading UTF-8 byte-order mark, and with
// every carriage return that no line feed follows turned into a line feed (the line end of some
// editors). The length of each line is kept.
void normalise_line_ends(std::string& text);

// Whether a line holds something beyond the card's 132 columns other than blanks, tabs and commas:
// a value there would be lost with the columns the card does not have.
bool holds_values_beyond_card(std::string_view line);

class TextReader {
 public:
  TextReader() = default;
  // Opens an existing file; throws FileError when it is missing or unreadable.
  explicit TextReader(const std::filesystem::path& path);
  // The same over the files of a store; a null store is the file system.
  TextReader(const FileStore* store, const std::filesystem::path& path);

  void open(const std::filesystem::path& path);
  void open(const FileStore* store, const std::filesystem::path& path);
  // Reads from text already in memory (the records of the named file, which is not read).
  void open_text(const std::filesystem::path& path, std::string content);
  bool is_open() const { return open_; }
  // The size in bytes of the text being read.
  std::size_t text_size() const { return content_.size(); }
  void close();
  const std::filesystem::path& path() const { return path_; }
  // The user's file this one was copied from (a comment-free copy of a deck file), for messages;
  // the file's own name when none is set.
  void set_source_name(std::string name) { source_name_ = std::move(name); }
  std::string source_name() const {
    return source_name_.empty() ? path_.filename().string() : source_name_;
  }
  // What the user calls that file in messages ("Data file", "Mesh file", ...; "File" when unset).
  void set_source_label(std::string label) { source_label_ = std::move(label); }
  const std::string& source_label() const { return source_label_; }
  // The line of the user's file of every record of this one (a copy without comment lines), so that
  // a message names the line the user sees; without it record k is line k + 1.
  void set_line_map(std::vector<std::uint32_t> lines) { line_map_ = std::move(lines); }
  // The user's line of record k (from 0), and of the record read last (0 before the first).
  std::size_t source_line(std::size_t k) const {
    return k < line_map_.size() ? line_map_[k] : k + 1 - line_map_.size() + (line_map_.empty() ? 0 : line_map_.back());
  }
  std::size_t last_source_line() const { return next_ == 0 ? 0 : source_line(next_ - 1); }
  // "Data file NAME, line N" for the record read last.
  std::string last_place() const;
  // The records (from 0, ascending) of a copy cut at the card's 132 columns whose line in the user's
  // file held values beyond them (holds_values_beyond_card).
  void set_cut_records(std::vector<std::uint32_t> records) { cut_records_ = std::move(records); }
  bool record_cut(std::size_t k) const;

  // A file that echoes the cards of several user's files (the checked deck): the user's place of each
  // of its records. A record it places overrides the name, label and line map above.
  void set_record_places(RecordPlaces places) { record_places_ = std::move(places); }
  // The user's place of the record read last, when the record places name one.
  std::optional<SourcePlace> mapped_place() const { return next_ == 0 ? std::nullopt : mapped_place(next_ - 1); }
  // The same for record k (from 0).
  std::optional<SourcePlace> mapped_place(std::size_t k) const {
    if (!record_places_) return std::nullopt;
    return record_places_->place(k);
  }
  // Each record read from now on is noted in the places of the file that echoes it (null: none).
  void set_echo_places(RecordPlaces* places) { echo_places_ = places; }

  // Reads the next record into line, without its line end. False at end of file.
  bool read_line(std::string& line);
  // The same as a view into the loaded text, valid until the reader is closed or opened again.
  bool read_view(std::string_view& line);
  // Reads the next record as a card line: cut or blank-padded to exactly 132 columns.
  bool read_card(std::string& line);

  // Steps back one record (no effect before the first record).
  void backspace();
  void rewind();
  bool at_end() const;
  // Number of records read so far (the index of the next record, from 0).
  std::size_t record_number() const { return next_; }

 private:
  bool open_ = false;
  std::filesystem::path path_;
  std::string source_name_;
  std::string source_label_ = "File";
  std::vector<std::uint32_t> line_map_;
  std::vector<std::uint32_t> cut_records_;
  std::optional<RecordPlaces> record_places_;
  RecordPlaces* echo_places_ = nullptr;
  std::string content_;
  std::vector<std::size_t> starts_;  // start offset of every record seen so far
  std::size_t next_ = 0;             // index of the next record to read
  std::size_t pos_ = 0;              // offset of the next record when next_ == starts_.size()
};

}  // namespace kolv
