#include "kolv/record_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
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

void require_open(std::FILE* file) {
  if (file == nullptr) throw std::logic_error("record file used while it is not open");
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

}  // namespace

// C streams need a positioning call between output and input; a run of reads or of writes goes on
// without any seek.
void RecordFile::prepare(Access next) {
  if (last_ != Access::none && last_ != next) seek_to(file_, path_, position_, record_length_);
  last_ = next;
}

RecordFile::~RecordFile() {
  if (file_ != nullptr) std::fclose(file_);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      store_(std::exchange(other.store_, nullptr)),
      memory_(std::move(other.memory_)),
      buffer_(std::move(other.buffer_)),
      last_(std::exchange(other.last_, Access::none)),
      path_(std::move(other.path_)),
      record_length_(std::exchange(other.record_length_, 0)),
      position_(std::exchange(other.position_, 0)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    store_ = std::exchange(other.store_, nullptr);
    memory_ = std::move(other.memory_);
    buffer_ = std::move(other.buffer_);
    last_ = std::exchange(other.last_, Access::none);
    path_ = std::move(other.path_);
    record_length_ = std::exchange(other.record_length_, 0);
    position_ = std::exchange(other.position_, 0);
  }
  return *this;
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
    store_ = store;
    memory_ = replace ? store->create(path) : store->open_or_create(path);
    return;
  }
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), replace ? "w+b" : "r+b");
  if (file == nullptr && !replace && errno == ENOENT) file = std::fopen(path.c_str(), "w+b");
  if (file == nullptr) fail(path, "cannot open the file");
  buffer_ = std::make_unique<char[]>(buffer_bytes);
  std::setvbuf(file, buffer_.get(), _IOFBF, buffer_bytes);
  file_ = file;
  last_ = Access::none;
}

bool RecordFile::read_memory(std::size_t record, std::span<std::byte> data) {
  const std::string& bytes = *memory_;
  const auto offset = static_cast<std::size_t>(byte_offset(path_, record, record_length_));
  if (offset > bytes.size() || bytes.size() - offset < record_length_) return false;
  // A read that only passes a record over has no buffer to fill.
  if (!data.empty()) std::memcpy(data.data(), bytes.data() + offset, data.size());
  return true;
}

void RecordFile::write_memory(std::size_t record, std::span<const std::byte> data) {
  std::string& bytes = *memory_;
  const auto offset = static_cast<std::size_t>(byte_offset(path_, record, record_length_));
  // Writing past the end is allowed: the gap reads as zero bytes.
  if (bytes.size() < offset + record_length_) bytes.resize(offset + record_length_, '\0');
  if (!data.empty()) std::memcpy(bytes.data() + offset, data.data(), data.size());
  std::memset(bytes.data() + offset + data.size(), 0, record_length_ - data.size());
}

void RecordFile::close(bool remove) {
  if (memory_ != nullptr) {
    memory_.reset();
    if (remove) store_->remove(path_);
    store_ = nullptr;
    position_ = 0;
    return;
  }
  if (file_ == nullptr) return;
  errno = 0;
  const int status = std::fclose(std::exchange(file_, nullptr));
  buffer_.reset();
  last_ = Access::none;
  position_ = 0;
  if (remove) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    return;
  }
  if (status != 0) fail(path_, "cannot write the file");
}

void RecordFile::write(std::span<const std::byte> data) {
  check_length(path_, data.size(), record_length_);
  if (memory_ != nullptr) {
    write_memory(position_++, data);
    return;
  }
  require_open(file_);
  prepare(Access::writing);
  put_record(file_, path_, data, record_length_);
  ++position_;
}

bool RecordFile::read(std::span<std::byte> data) {
  check_length(path_, data.size(), record_length_);
  if (memory_ != nullptr) {
    if (!read_memory(position_, data)) return false;
    ++position_;
    return true;
  }
  require_open(file_);
  prepare(Access::reading);
  if (!get_record(file_, path_, data, record_length_)) {
    seek_to(file_, path_, position_, record_length_);
    last_ = Access::none;
    return false;
  }
  ++position_;
  return true;
}

// Direct access reads and writes one record at its offset past the stream buffer, so that a jump
// between records costs no buffer refill.
void RecordFile::leave_stream() {
  errno = 0;
  if (last_ == Access::writing && std::fflush(file_) != 0) fail(path_, "cannot write the file");
  last_ = Access::direct;
}

void RecordFile::put_at(long offset, std::span<const std::byte> data) {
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

bool RecordFile::get_at(long offset, std::span<std::byte> data) {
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

void RecordFile::write_record(std::size_t number, std::span<const std::byte> data) {
  check_number(path_, number);
  check_length(path_, data.size(), record_length_);
  if (memory_ != nullptr) {
    write_memory(number - 1, data);
    position_ = number;
    return;
  }
  require_open(file_);
  leave_stream();
  const long offset = byte_offset(path_, number - 1, record_length_);
  std::vector<std::byte> padded;
  if (data.size() < record_length_) {
    padded.assign(data.begin(), data.end());
    padded.resize(record_length_, std::byte{0});
    data = padded;
  }
  put_at(offset, data);
  position_ = number;
}

bool RecordFile::read_record(std::size_t number, std::span<std::byte> data) {
  check_number(path_, number);
  check_length(path_, data.size(), record_length_);
  if (memory_ != nullptr) {
    if (!read_memory(number - 1, data)) return false;
    position_ = number;
    return true;
  }
  require_open(file_);
  leave_stream();
  const long offset = byte_offset(path_, number - 1, record_length_);
  // The whole record must be there, also when the caller takes only its head.
  std::vector<std::byte> whole;
  std::span<std::byte> target = data;
  if (data.size() < record_length_) {
    whole.resize(record_length_);
    target = whole;
  }
  if (!get_at(offset, target)) return false;  // beyond the end: the position stays where it was
  if (!whole.empty()) std::copy_n(whole.begin(), data.size(), data.begin());
  position_ = number;
  return true;
}

namespace {

std::size_t whole_records(const std::filesystem::path& path, std::size_t size, std::size_t length) {
  if (size % length != 0)
    throw std::length_error(std::to_string(size) + " bytes are no whole number of records of " +
                            std::to_string(length) + " bytes: " + path.string());
  return size / length;
}

}  // namespace

void RecordFile::write_records(std::size_t first, std::span<const std::byte> data) {
  check_number(path_, first);
  const std::size_t count = whole_records(path_, data.size(), record_length_);
  if (count == 0) return;
  if (memory_ != nullptr) {
    for (std::size_t r = 0; r < count; ++r)
      write_memory(first - 1 + r, data.subspan(r * record_length_, record_length_));
  } else {
    require_open(file_);
    leave_stream();
    byte_offset(path_, first - 1 + count, record_length_);  // the end must be a file offset too
    put_at(byte_offset(path_, first - 1, record_length_), data);
  }
  position_ = first - 1 + count;
}

bool RecordFile::read_records(std::size_t first, std::span<std::byte> data) {
  check_number(path_, first);
  const std::size_t count = whole_records(path_, data.size(), record_length_);
  if (count == 0) return true;
  if (memory_ != nullptr) {
    for (std::size_t r = 0; r < count; ++r)
      if (!read_memory(first - 1 + r, data.subspan(r * record_length_, record_length_))) return false;
  } else {
    require_open(file_);
    leave_stream();
    byte_offset(path_, first - 1 + count, record_length_);
    if (!get_at(byte_offset(path_, first - 1, record_length_), data)) return false;
  }
  position_ = first - 1 + count;
  return true;
}

void RecordFile::rewind() {
  if (memory_ != nullptr) {
    position_ = 0;
    return;
  }
  require_open(file_);
  seek_to(file_, path_, 0, record_length_);
  std::clearerr(file_);
  last_ = Access::none;
  position_ = 0;
}

void RecordFile::backspace() {
  if (memory_ != nullptr) {
    if (position_ > 0) --position_;
    return;
  }
  require_open(file_);
  if (position_ == 0) return;
  seek_to(file_, path_, position_ - 1, record_length_);
  last_ = Access::none;
  --position_;
}

void RecordFile::truncate() {
  const long offset = byte_offset(path_, position_, record_length_);
  if (memory_ != nullptr) {
    if (memory_->size() > static_cast<std::size_t>(offset)) memory_->resize(static_cast<std::size_t>(offset));
    return;
  }
  require_open(file_);
  // The flush writes pending output (or gives back unread input) so that the descriptor's
  // offset and the file's content match the stream before the cut.
  errno = 0;
  if (std::fflush(file_) != 0) fail(path_, "cannot write the file");
  if (::ftruncate(::fileno(file_), static_cast<off_t>(offset)) != 0) fail(path_, "cannot cut the file");
  seek_to(file_, path_, position_, record_length_);
  last_ = Access::none;
}

std::size_t RecordFile::record_count() const {
  if (memory_ != nullptr) return memory_->size() / record_length_;
  require_open(file_);
  errno = 0;
  if (last_ == Access::writing && std::fflush(file_) != 0) fail(path_, "cannot write the file");
  struct stat status {};
  if (::fstat(::fileno(file_), &status) != 0) fail(path_, "cannot read the file size");
  return static_cast<std::size_t>(status.st_size) / record_length_;
}

}  // namespace kolv
