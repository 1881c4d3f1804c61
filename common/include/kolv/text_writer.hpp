#pragma once
// Sequential writing of a text file record by record, through the format engine or free-format.
// The writer remembers its last records, so that an error dialog can show what was just written.

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kolv/file_store.hpp"
#include "kolv/format.hpp"

namespace kolv {

class TextWriter {
 public:
  TextWriter() = default;
  // Opens the file, replacing an earlier one (or appending). Throws FileError when it cannot.
  explicit TextWriter(const std::filesystem::path& path, WriteMode mode = WriteMode::layout,
                      bool append = false);
  // The same over the files of a store; a null store is the file system.
  TextWriter(FileStore* store, const std::filesystem::path& path, WriteMode mode = WriteMode::layout,
             bool append = false);
  // Closes quietly: a run that ends well has closed its files with close() and its checks.
  ~TextWriter();
  TextWriter(TextWriter&&) noexcept;
  TextWriter& operator=(TextWriter&&) noexcept;

  void open(const std::filesystem::path& path, WriteMode mode = WriteMode::layout, bool append = false);
  void open(FileStore* store, const std::filesystem::path& path, WriteMode mode = WriteMode::layout,
            bool append = false);
  bool is_open() const { return out_.is_open() || memory_ != nullptr; }
  // Flushes and closes; throws FileError when the data could not be written.
  void close();
  // Hands the records written so far to the file; throws FileError when they could not be written.
  void flush();
  const std::filesystem::path& path() const { return path_; }
  WriteMode mode() const { return mode_; }

  // One record, as it is (a line end is added). Throws FileError when the file refuses it.
  void record(std::string_view text);
  // The records of a format (in the writer's mode).
  void write(const Format& format, std::initializer_list<FormatItem> items);
  void write(const Format& format, std::span<const FormatItem> items);
  // One free-format record.
  void write_free(std::initializer_list<FormatItem> items);
  void write_free(std::span<const FormatItem> items);

  // The last n records written (n at most kept_records), oldest first.
  std::vector<std::string> last_records(std::size_t n) const;
  static constexpr std::size_t kept_records = 16;
  std::size_t records_written() const { return count_; }

 private:
  // Records wait in pending_ and go to the file in large writes.
  void write_pending();
  // Copies the last records of pending_ into the ring before pending_ is emptied.
  void keep_recent();
  void keep(std::string_view text);
  static constexpr std::size_t batch_bytes = std::size_t{1} << 16;

  std::ofstream out_;
  std::string pending_;
  std::string formatted_;  // the record being formatted
  FileStore::Content memory_;  // the file's content when it lives in a store
  std::filesystem::path path_;
  WriteMode mode_ = WriteMode::layout;
  std::vector<std::string> last_;  // a ring of the last records once it holds kept_records
  std::size_t oldest_ = 0;          // where the oldest record of a full ring is
  // The places (offset, length) in pending_ of its last records, which join the ring only when
  // pending_ is written: a record is not copied twice; recent_count_ counts the records in pending_.
  std::array<std::pair<std::size_t, std::size_t>, kept_records> recent_{};
  std::size_t recent_count_ = 0;
  std::size_t count_ = 0;
};

}  // namespace kolv
