#include "kolv/record_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "kolv/errors.hpp"

namespace kolv {

namespace {

// The stream buffer; element records are written and read by the hundred thousand per pass.
constexpr std::size_t buffer_bytes = std::size_t{1} << 18;

constexpr std::array<std::byte, 4096> zero_bytes{};

std::string with_reason(const char* what) {
  const int error = errno;
  std::string text = what;
  if (error != 0) {
    text += " (";
    text += std::strerror(error);
    text += ")";
  }
  return text;
}

[[noreturn]] void fail(const std::filesystem::path& path, const char* what) {
  throw FileError(path, with_reason(what));
}

long byte_offset(const std::filesystem::path& path, std::size_t record, std::size_t length) {
  if (length != 0 && record > static_cast<std::size_t>(LONG_MAX) / length) {
    errno = 0;
    fail(path, "record number beyond the largest file offset");
  }
  return static_cast<long>(record * length);
}

void seek_to(std::FILE* file, const std::filesystem::path& path, std::size_t record, std::size_t length) {
  const long offset = byte_offset(path, record, length);
  errno = 0;
  if (std::fseek(file, offset, SEEK_SET) != 0) fail(path, "cannot position in the file");
}

// Writes one record at the stream's position: the data, then zero bytes up to the record length.
void put_record(std::FILE* file, const std::filesystem::path& path, std::span<const std::byte> data,
                std::size_t length) {
  errno = 0;
  bool ok = std::fwrite(data.data(), 1, data.size(), file) == data.size();
  for (std::size_t left = length - data.size(); ok && left > 0;) {
    const std::size_t chunk = std::min(left, zero_bytes.size());
    ok = std::fwrite(zero_bytes.data(), 1, chunk, file) == chunk;
    left -= chunk;
  }
  if (!ok) fail(path, "cannot write the file");
}

// Reads one record at the stream's position into data; the part of the record beyond data is
// skipped. False at the end of the file (also inside a trailing fragment shorter than a record);
// the stream's end-of-file state is then cleared for the caller to reposition.
bool get_record(std::FILE* file, const std::filesystem::path& path, std::span<std::byte> data,
                std::size_t length) {
  errno = 0;
  bool complete = std::fread(data.data(), 1, data.size(), file) == data.size();
  std::array<std::byte, 512> rest{};
  for (std::size_t left = length - data.size(); complete && left > 0;) {
    const std::size_t chunk = std::min(left, rest.size());
    complete = std::fread(rest.data(), 1, chunk, file) == chunk;
    left -= chunk;
  }
  if (complete) return true;
  if (std::ferror(file) != 0) fail(path, "cannot read the file");
  std::clearerr(file);
  return false;
}

void check_length(const std::filesystem::path& path, std::size_t size, std::size_t length) {
  if (size > length) {
    throw std::length_error("record of " + std::to_string(size) + " bytes for a record length of " +
                            std::to_string(length) + ": " + path.string());
  }
}

void check_number(const std::filesystem::path& path, std::size_t number) {
  if (number == 0) throw std::out_of_range("record number 0 (records count from 1): " + path.string());
}

std::size_t whole_records(const std::filesystem::path& path, std::size_t size, std::size_t length) {
  if (size % length != 0)
    throw std::length_error(std::to_string(size) + " bytes are no whole number of records of " +
                            std::to_string(length) + " bytes: " + path.string());
  return size / length;
}

}  // namespace

// The storage of the records. The file checks each request (record numbers, lengths) and keeps the
// position; the storage transfers whole records at record indices from 0.
class RecordFile::Storage {
 public:
  Storage(const std::filesystem::path& path, std::size_t record_length) : path_(path), length_(record_length) {}
  virtual ~Storage() = default;
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // Sequential transfer of the record at the current position, record.
  virtual void write_next(std::size_t record, std::span<const std::byte> data) = 0;
  // False at the end of the file; the position is then to stay at record.
  virtual bool read_next(std::size_t record, std::span<std::byte> data) = 0;
  // Direct transfer of one record (data at most a record long).
  virtual void write_at(std::size_t record, std::span<const std::byte> data) = 0;
  virtual bool read_at(std::size_t record, std::span<std::byte> data) = 0;
  // Direct transfer of count whole records from record first on.
  virtual void write_run(std::size_t first, std::size_t count, std::span<const std::byte> data) = 0;
  virtual bool read_run(std::size_t first, std::size_t count, std::span<std::byte> data) = 0;
  // The sequential position moves to the first record, or back to record.
  virtual void rewind() = 0;
  virtual void step_back(std::size_t record) = 0;
  // Records from record on are gone; the position stays at record.
  virtual void cut(std::size_t record) = 0;
  virtual std::size_t record_count() = 0;
  // Ends the storage; with remove, the file is deleted too.
  virtual void close(bool remove) = 0;

 protected:
  const std::filesystem::path path_;
  const std::size_t length_;
};

// A file on disk behind a buffered C stream; direct access goes past the stream buffer.
class RecordFile::DiskStorage final : public RecordFile::Storage {
 public:
  DiskStorage(const std::filesystem::path& path, std::size_t record_length, bool replace);
  ~DiskStorage() override {
    if (file_ != nullptr) std::fclose(file_);
  }

  void write_next(std::size_t record, std::span<const std::byte> data) override;
  bool read_next(std::size_t record, std::span<std::byte> data) override;
  void write_at(std::size_t record, std::span<const std::byte> data) override;
  bool read_at(std::size_t record, std::span<std::byte> data) override;
  void write_run(std::size_t first, std::size_t count, std::span<const std::byte> data) override;
  bool read_run(std::size_t first, std::size_t count, std::span<std::byte> data) override;
  void rewind() override;
  void step_back(std::size_t record) override;
  void cut(std::size_t record) override;
  std::size_t record_count() override;
  void close(bool remove) override;

 private:
  // Which operation came last: C streams need a positioning call between reading and writing, and
  // after direct access (which bypasses the stream) the stream's position must be set again.
  enum class Access : unsigned char { none, reading, writing, direct };
  void prepare(Access next, std::size_t record);
  void leave_stream();
  // Transfers at a byte offset past the stream buffer; get_at gives false at the end of the file.
  void put_at(long offset, std::span<const std::byte> data);
  bool get_at(long offset, std::span<std::byte> data);

  std::unique_ptr<char[]> buffer_;  // the stream's buffer, large for long runs of records
  std::FILE* file_ = nullptr;
  Access last_ = Access::none;
};

// A file of a store: its content is the records' bytes.
class RecordFile::StoreStorage final : public RecordFile::Storage {
 public:
  StoreStorage(FileStore& store, const std::filesystem::path& path, std::size_t record_length, bool replace)
      : Storage(path, record_length),
        store_(store),
        memory_(replace ? store.create(path) : store.open_or_create(path)) {}

  void write_next(std::size_t record, std::span<const std::byte> data) override { put(record, data); }
  bool read_next(std::size_t record, std::span<std::byte> data) override { return get(record, data); }
  void write_at(std::size_t record, std::span<const std::byte> data) override { put(record, data); }
  bool read_at(std::size_t record, std::span<std::byte> data) override { return get(record, data); }
  void write_run(std::size_t first, std::size_t count, std::span<const std::byte> data) override;
  bool read_run(std::size_t first, std::size_t count, std::span<std::byte> data) override;
  void rewind() override {}
  void step_back(std::size_t) override {}
  void cut(std::size_t record) override;
  std::size_t record_count() override { return memory_->size() / length_; }
  void close(bool remove) override;

 private:
  bool get(std::size_t record, std::span<std::byte> data);
  void put(std::size_t record, std::span<const std::byte> data);

  FileStore& store_;
  FileStore::Content memory_;
};

// C streams need a positioning call between output and input; a run of reads or of writes goes on
// without any seek.
void RecordFile::DiskStorage::prepare(Access next, std::size_t record) {
  if (last_ != Access::none && last_ != next) seek_to(file_, path_, record, length_);
  last_ = next;
}

RecordFile::DiskStorage::DiskStorage(const std::filesystem::path& path, std::size_t record_length, bool replace)
    : Storage(path, record_length) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), replace ? "w+b" : "r+b");
  if (file == nullptr && !replace && errno == ENOENT) file = std::fopen(path.c_str(), "w+b");
  if (file == nullptr) fail(path, "cannot open the file");
  buffer_ = std::make_unique<char[]>(buffer_bytes);
  std::setvbuf(file, buffer_.get(), _IOFBF, buffer_bytes);
  file_ = file;
}

void RecordFile::DiskStorage::close(bool remove) {
  errno = 0;
  const int status = std::fclose(std::exchange(file_, nullptr));
  buffer_.reset();
  last_ = Access::none;
  if (remove) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    return;
  }
  if (status != 0) fail(path_, "cannot write the file");
}

void RecordFile::DiskStorage::write_next(std::size_t record, std::span<const std::byte> data) {
  prepare(Access::writing, record);
  put_record(file_, path_, data, length_);
}

bool RecordFile::DiskStorage::read_next(std::size_t record, std::span<std::byte> data) {
  prepare(Access::reading, record);
  if (get_record(file_, path_, data, length_)) return true;
  seek_to(file_, path_, record, length_);
  last_ = Access::none;
  return false;
}

// Direct access reads and writes one record at its offset past the stream buffer, so that a jump
// between records costs no buffer refill.
void RecordFile::DiskStorage::leave_stream() {
  errno = 0;
  if (last_ == Access::writing && std::fflush(file_) != 0) fail(path_, "cannot write the file");
  last_ = Access::direct;
}

void RecordFile::DiskStorage::put_at(long offset, std::span<const std::byte> data) {
  // Writing past the end is allowed: the gap reads as zero bytes.
  for (std::size_t done = 0; done < data.size();) {
    errno = 0;
    const ssize_t n = ::pwrite(::fileno(file_), data.data() + done, data.size() - done,
                               static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(path_, "cannot write the file");
    done += static_cast<std::size_t>(n);
  }
}

bool RecordFile::DiskStorage::get_at(long offset, std::span<std::byte> data) {
  for (std::size_t done = 0; done < data.size();) {
    errno = 0;
    const ssize_t n = ::pread(::fileno(file_), data.data() + done, data.size() - done,
                              static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(path_, "cannot read the file");
    if (n == 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void RecordFile::DiskStorage::write_at(std::size_t record, std::span<const std::byte> data) {
  leave_stream();
  const long offset = byte_offset(path_, record, length_);
  std::vector<std::byte> padded;
  if (data.size() < length_) {
    padded.assign(data.begin(), data.end());
    padded.resize(length_, std::byte{0});
    data = padded;
  }
  put_at(offset, data);
}

bool RecordFile::DiskStorage::read_at(std::size_t record, std::span<std::byte> data) {
  leave_stream();
  const long offset = byte_offset(path_, record, length_);
  // The whole record must be there, also when the caller takes only its head.
  std::vector<std::byte> whole;
  std::span<std::byte> target = data;
  if (data.size() < length_) {
    whole.resize(length_);
    target = whole;
  }
  if (!get_at(offset, target)) return false;
  if (!whole.empty()) std::copy_n(whole.begin(), data.size(), data.begin());
  return true;
}

void RecordFile::DiskStorage::write_run(std::size_t first, std::size_t count, std::span<const std::byte> data) {
  leave_stream();
  byte_offset(path_, first + count, length_);  // the end must be a file offset too
  put_at(byte_offset(path_, first, length_), data);
}

bool RecordFile::DiskStorage::read_run(std::size_t first, std::size_t count, std::span<std::byte> data) {
  leave_stream();
  byte_offset(path_, first + count, length_);
  return get_at(byte_offset(path_, first, length_), data);
}

void RecordFile::DiskStorage::rewind() {
  seek_to(file_, path_, 0, length_);
  std::clearerr(file_);
  last_ = Access::none;
}

void RecordFile::DiskStorage::step_back(std::size_t record) {
  seek_to(file_, path_, record, length_);
  last_ = Access::none;
}

void RecordFile::DiskStorage::cut(std::size_t record) {
  const long offset = byte_offset(path_, record, length_);
  // The flush writes pending output (or gives back unread input) so that the descriptor's
  // offset and the file's content match the stream before the cut.
  errno = 0;
  if (std::fflush(file_) != 0) fail(path_, "cannot write the file");
  if (::ftruncate(::fileno(file_), static_cast<off_t>(offset)) != 0) fail(path_, "cannot cut the file");
  seek_to(file_, path_, record, length_);
  last_ = Access::none;
}

std::size_t RecordFile::DiskStorage::record_count() {
  errno = 0;
  if (last_ == Access::writing && std::fflush(file_) != 0) fail(path_, "cannot write the file");
  struct stat status {};
  if (::fstat(::fileno(file_), &status) != 0) fail(path_, "cannot read the file size");
  return static_cast<std::size_t>(status.st_size) / length_;
}

bool RecordFile::StoreStorage::get(std::size_t record, std::span<std::byte> data) {
  const std::string& bytes = *memory_;
  const auto offset = static_cast<std::size_t>(byte_offset(path_, record, length_));
  if (offset > bytes.size() || bytes.size() - offset < length_) return false;
  // A read that only passes a record over has no buffer to fill.
  if (!data.empty()) std::memcpy(data.data(), bytes.data() + offset, data.size());
  return true;
}

void RecordFile::StoreStorage::put(std::size_t record, std::span<const std::byte> data) {
  std::string& bytes = *memory_;
  const auto offset = static_cast<std::size_t>(byte_offset(path_, record, length_));
  // Writing past the end is allowed: the gap reads as zero bytes.
  if (bytes.size() < offset + length_) bytes.resize(offset + length_, '\0');
  if (!data.empty()) std::memcpy(bytes.data() + offset, data.data(), data.size());
  std::memset(bytes.data() + offset + data.size(), 0, length_ - data.size());
}

void RecordFile::StoreStorage::write_run(std::size_t first, std::size_t count, std::span<const std::byte> data) {
  for (std::size_t r = 0; r < count; ++r) put(first + r, data.subspan(r * length_, length_));
}

bool RecordFile::StoreStorage::read_run(std::size_t first, std::size_t count, std::span<std::byte> data) {
  for (std::size_t r = 0; r < count; ++r)
    if (!get(first + r, data.subspan(r * length_, length_))) return false;
  return true;
}

void RecordFile::StoreStorage::cut(std::size_t record) {
  const auto offset = static_cast<std::size_t>(byte_offset(path_, record, length_));
  if (memory_->size() > offset) memory_->resize(offset);
}

void RecordFile::StoreStorage::close(bool remove) {
  memory_.reset();
  if (remove) store_.remove(path_);
}

RecordFile::RecordFile() = default;
RecordFile::~RecordFile() = default;

RecordFile::RecordFile(RecordFile&& other) noexcept
    : storage_(std::move(other.storage_)),
      path_(std::move(other.path_)),
      record_length_(std::exchange(other.record_length_, 0)),
      position_(std::exchange(other.position_, 0)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    storage_ = std::move(other.storage_);
    path_ = std::move(other.path_);
    record_length_ = std::exchange(other.record_length_, 0);
    position_ = std::exchange(other.position_, 0);
  }
  return *this;
}

RecordFile::Storage& RecordFile::storage() const {
  if (storage_ == nullptr) throw std::logic_error("record file used while it is not open");
  return *storage_;
}

void RecordFile::open(const std::filesystem::path& path, std::size_t record_length, bool replace) {
  open(nullptr, path, record_length, replace);
}

void RecordFile::open(FileStore* store, const std::filesystem::path& path, std::size_t record_length,
                      bool replace) {
  if (record_length == 0) throw std::invalid_argument("record length of 0 bytes");
  close();
  path_ = path;
  record_length_ = record_length;
  position_ = 0;
  if (store != nullptr) {
    storage_ = std::make_unique<StoreStorage>(*store, path, record_length, replace);
  } else {
    storage_ = std::make_unique<DiskStorage>(path, record_length, replace);
  }
}

void RecordFile::close(bool remove) {
  if (storage_ == nullptr) return;
  const std::unique_ptr<Storage> closing = std::move(storage_);
  position_ = 0;
  closing->close(remove);
}

void RecordFile::write(std::span<const std::byte> data) {
  check_length(path_, data.size(), record_length_);
  storage().write_next(position_, data);
  ++position_;
}

bool RecordFile::read(std::span<std::byte> data) {
  check_length(path_, data.size(), record_length_);
  if (!storage().read_next(position_, data)) return false;
  ++position_;
  return true;
}

void RecordFile::write_record(std::size_t number, std::span<const std::byte> data) {
  check_number(path_, number);
  check_length(path_, data.size(), record_length_);
  storage().write_at(number - 1, data);
  position_ = number;
}

bool RecordFile::read_record(std::size_t number, std::span<std::byte> data) {
  check_number(path_, number);
  check_length(path_, data.size(), record_length_);
  if (!storage().read_at(number - 1, data)) return false;  // beyond the end: the position stays
  position_ = number;
  return true;
}

void RecordFile::write_records(std::size_t first, std::span<const std::byte> data) {
  check_number(path_, first);
  const std::size_t count = whole_records(path_, data.size(), record_length_);
  if (count == 0) return;
  storage().write_run(first - 1, count, data);
  position_ = first - 1 + count;
}

bool RecordFile::read_records(std::size_t first, std::span<std::byte> data) {
  check_number(path_, first);
  const std::size_t count = whole_records(path_, data.size(), record_length_);
  if (count == 0) return true;
  if (!storage().read_run(first - 1, count, data)) return false;
  position_ = first - 1 + count;
  return true;
}

void RecordFile::rewind() {
  storage().rewind();
  position_ = 0;
}

void RecordFile::backspace() {
  Storage& records = storage();
  if (position_ == 0) return;
  records.step_back(position_ - 1);
  --position_;
}

void RecordFile::truncate() { storage().cut(position_); }

std::size_t RecordFile::record_count() const { return storage().record_count(); }

}  // namespace kolv
