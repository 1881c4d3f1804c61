#pragma once
// Scratch files of raw fixed-length records, written and read in sequence or by record number.
// A record shorter than the file's record length is padded with zero bytes. The records live in a
// file on disk or in a file of a store; which one is settled when the file is opened.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <type_traits>

#include "kolv/file_store.hpp"

namespace kolv {

class RecordFile {
 public:
  RecordFile();
  ~RecordFile();
  RecordFile(RecordFile&&) noexcept;
  RecordFile& operator=(RecordFile&&) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the file with the given record length in bytes: replace starts it empty, otherwise an
  // existing file is opened (and created when missing). Throws FileError when it cannot.
  void open(const std::filesystem::path& path, std::size_t record_length, bool replace);
  // The same over the files of a store; a null store is the file system.
  void open(FileStore* store, const std::filesystem::path& path, std::size_t record_length, bool replace);
  bool is_open() const { return storage_ != nullptr; }
  // Closes the file; with remove, deletes it too.
  void close(bool remove = false);
  const std::filesystem::path& path() const { return path_; }
  std::size_t record_length() const { return record_length_; }

  // Sequential access at the current record. read gives false at the end of the file.
  void write(std::span<const std::byte> data);
  bool read(std::span<std::byte> data);
  // Direct access by record number, from 1. read_record gives false for a record not yet written.
  void write_record(std::size_t number, std::span<const std::byte> data);
  bool read_record(std::size_t number, std::span<std::byte> data);
  // Direct access to a run of whole records from record number first on, in one transfer: data
  // holds a whole number of records. read_records gives false when one of them is not yet written.
  void write_records(std::size_t first, std::span<const std::byte> data);
  bool read_records(std::size_t first, std::span<std::byte> data);

  void rewind();
  // Steps back one record (no effect at the first record).
  void backspace();
  // Cuts the file behind the current record: records after the current position are gone.
  void truncate();
  // Index of the current record from 0 (the number of records before the position).
  std::size_t position() const { return position_; }
  std::size_t record_count() const;

  template <class T>
    requires std::is_trivially_copyable_v<T>
  void write_values(std::span<const T> values) { write(std::as_bytes(values)); }
  template <class T>
    requires std::is_trivially_copyable_v<T>
  bool read_values(std::span<T> values) { return read(std::as_writable_bytes(values)); }

 private:
  // Where the records live: a file on disk or a file of a store. The file keeps the position and
  // checks every request; the storage transfers the records at record indices from 0.
  class Storage;
  class DiskStorage;
  class StoreStorage;
  // The open storage; throws std::logic_error when the file is not open.
  Storage& storage() const;

  std::unique_ptr<Storage> storage_;
  std::filesystem::path path_;
  std::size_t record_length_ = 0;
  std::size_t position_ = 0;
};

}  // namespace kolv
