// Sequential writing of text files, record by record.

#include "kolv/text_writer.hpp"

#include <algorithm>
#include <utility>

#include "kolv/errors.hpp"

namespace kolv {

namespace {
constexpr const char* write_failure = "cannot write the file";
}

TextWriter::TextWriter(const std::filesystem::path& path, WriteMode mode, bool append) {
  open(path, mode, append);
}

TextWriter::TextWriter(FileStore* store, const std::filesystem::path& path, WriteMode mode, bool append) {
  open(store, path, mode, append);
}

// Writes what is still pending but reports no failure, so a caller who must know calls close()
// first.
TextWriter::~TextWriter() {
  // A destructor must not throw; close() reports write failures to callers who ask.
  if (out_.is_open()) {
    out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    out_.close();
  }
}

// The counts of the source are set to 0 because its recent_ entries point into text that has moved
// away.
TextWriter::TextWriter(TextWriter&& other) noexcept
    : out_(std::move(other.out_)),
      pending_(std::move(other.pending_)),
      memory_(std::move(other.memory_)),
      path_(std::move(other.path_)),
      mode_(other.mode_),
      last_(std::move(other.last_)),
      oldest_(std::exchange(other.oldest_, 0)),
      recent_(other.recent_),
      recent_count_(std::exchange(other.recent_count_, 0)),
      count_(std::exchange(other.count_, 0)) {}

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    // The records still pending belong to the file open here, so they go out before the stream is
    // replaced.
    if (out_.is_open()) {
      out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
      out_.close();
    }
    out_ = std::move(other.out_);
    pending_ = std::move(other.pending_);
    other.pending_.clear();
    memory_ = std::move(other.memory_);
    path_ = std::move(other.path_);
    mode_ = other.mode_;
    last_ = std::move(other.last_);
    oldest_ = std::exchange(other.oldest_, 0);
    recent_ = other.recent_;
    recent_count_ = std::exchange(other.recent_count_, 0);
    count_ = std::exchange(other.count_, 0);
  }
  return *this;
}

void TextWriter::open(const std::filesystem::path& path, WriteMode mode, bool append) {
  open(nullptr, path, mode, append);
}

void TextWriter::open(FileStore* store, const std::filesystem::path& path, WriteMode mode, bool append) {
  // Comes before path_ changes, so a failure to finish the earlier file is reported under that
  // file's name.
  close();
  path_ = path;
  mode_ = mode;
  last_.clear();
  oldest_ = 0;
  recent_count_ = 0;
  count_ = 0;
  if (store != nullptr) {
    // With a store the stream stays closed, and record() appends straight to memory_ with no
    // batch.
    memory_ = append ? store->open_or_create(path) : store->create(path);
    return;
  }
  // Binary mode: records end in a bare LF whatever the platform.
  out_.clear();
  out_.open(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out_.is_open()) throw FileError(path, "cannot open the file for writing");
}

void TextWriter::keep(std::string_view text) {
  // Keep the last records in a ring, overwriting the oldest one's storage once the ring is full.
  if (last_.size() < kept_records) {
    last_.emplace_back(text);
  } else {
    last_[oldest_].assign(text);
    oldest_ = (oldest_ + 1) % kept_records;
  }
}

// Moves the records noted in recent_ into the ring. It must run while pending_ still holds their
// text, since recent_ has only offsets and lengths. Were kept_records 3 and five records pending,
// k would go from 2 to 4 and read the slots 2, 0 and 1, oldest first.
void TextWriter::keep_recent() {
  const std::size_t n = recent_count_ < kept_records ? recent_count_ : kept_records;
  for (std::size_t k = recent_count_ - n; k < recent_count_; ++k) {
    const auto [at, length] = recent_[k % kept_records];
    keep(std::string_view(pending_).substr(at, length));
  }
  recent_count_ = 0;
}

void TextWriter::write_pending() {
  keep_recent();
  if (pending_.empty()) return;
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  // Cleared even when the write failed, so that close() or the destructor does not send the same
  // text again.
  pending_.clear();
  // A stream that failed once stays failed: the file has lost data.
  if (out_.fail()) throw FileError(path_, write_failure);
}

// The stream is closed on every path, also when an exception leaves, so a second close() does
// nothing. Both the flush and the close are checked, because buffered text can fail to reach the
// file as late as that.
void TextWriter::close() {
  memory_.reset();
  if (!out_.is_open()) return;
  try {
    write_pending();
  } catch (const FileError&) {
    out_.close();
    throw;
  }
  out_.flush();
  const bool written = !out_.fail();
  out_.close();
  if (!written || out_.fail()) throw FileError(path_, write_failure);
}

void TextWriter::flush() {
  if (!out_.is_open()) return;
  write_pending();
  if (!out_.flush()) throw FileError(path_, write_failure);
}

void TextWriter::record(std::string_view text) {
  if (memory_ != nullptr) {
    memory_->append(text);
    memory_->push_back('\n');
    keep(text);
  } else {
    if (!out_.is_open()) throw FileError(path_, "the file is not open for writing");
    // The offset is taken before the text is appended: with "ab\n" pending, the record "cde" is
    // entered as offset 3, length 3. Slots are reused in turn, so only the last kept_records
    // entries survive.
    recent_[recent_count_ % kept_records] = {pending_.size(), text.size()};
    ++recent_count_;
    pending_.append(text);
    pending_.push_back('\n');
    // Records collect in pending_ and reach the stream in batches; a write failure therefore
    // surfaces at a later record, flush() or close().
    if (pending_.size() >= batch_bytes) write_pending();
  }
  // Reached only when nothing above threw, so a record whose batch fails is not counted.
  ++count_;
}

void TextWriter::write(const Format& format, std::initializer_list<FormatItem> items) {
  write(format, std::span<const FormatItem>(items.begin(), items.size()));
}

void TextWriter::write(const Format& format, std::span<const FormatItem> items) {
  // Each line the format yields goes through record(), so it is counted and kept like one written
  // directly.
  const std::function<void(std::string_view)> emit = [this](std::string_view line) { record(line); };
  for_each_record(format, items, mode_, formatted_, emit);
}

void TextWriter::write_free(std::initializer_list<FormatItem> items) {
  write_free(std::span<const FormatItem>(items.begin(), items.size()));
}

void TextWriter::write_free(std::span<const FormatItem> items) { record(free_format_record(items)); }

std::vector<std::string> TextWriter::last_records(std::size_t n) const {
  // The ring's records, oldest first, then those still in pending_.
  std::vector<std::string> all;
  // Until the ring is full oldest_ is 0 and this is plain order; once full, it starts at the
  // oldest record and wraps.
  for (std::size_t k = 0; k < last_.size(); ++k) all.push_back(last_[(oldest_ + k) % last_.size()]);
  const std::size_t pending = recent_count_ < kept_records ? recent_count_ : kept_records;
  for (std::size_t k = recent_count_ - pending; k < recent_count_; ++k) {
    const auto [at, length] = recent_[k % kept_records];
    all.push_back(pending_.substr(at, length));
  }
  // The ring and the pending records together can exceed kept_records, so the tail is taken. Fewer
  // than n come back when fewer were written.
  const std::size_t take = std::min({n, all.size(), kept_records});
  return {all.end() - static_cast<std::ptrdiff_t>(take), all.end()};
}

}  // namespace kolv
