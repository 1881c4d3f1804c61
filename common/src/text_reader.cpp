/*
 * Holds a whole text file in memory and hands it out record by record, as views into that text.
 * The start of each line is stored in starts_ when it is first read, so going back only moves
 * next_ and later reads find the line there. read_line() and read_card() copy what read_view()
 * yields. A view lasts only until the reader is closed or opened again.
 */
#include "kolv/text_reader.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "kolv/errors.hpp"
#include "kolv/file_store.hpp"

namespace kolv {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole content of a file, read in one go: decks can be tens of megabytes.
std::string load_file(const std::filesystem::path& path) {
  std::error_code ec;
  // On POSIX systems fopen can succeed on a folder and only the read fails, so folders are turned
  // away first.
  if (std::filesystem::is_directory(path, ec)) throw FileError(path, "cannot read file (a folder)");
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw FileError(path, "cannot open file");
  std::string content;
  const auto size = std::filesystem::file_size(path, ec);
  // Straight into the string, in one read when the size is known; a file that grows or is no
  // regular file is read on in blocks.
  std::size_t held = 0;
  // The extra byte makes the first read come up short, which ends the loop: 100 bytes are asked
  // for as 101 and arrive in one call.
  std::size_t block = ec ? std::size_t{1} << 16 : static_cast<std::size_t>(size) + 1;
  for (;;) {
    content.resize(held + block);
    const std::size_t got = std::fread(content.data() + held, 1, block, file.get());
    held += got;
    if (got < block) break;
    block = std::size_t{1} << 16;
  }
  content.resize(held);
  // A short read means either the end or an error; only ferror tells them apart.
  if (std::ferror(file.get()) != 0) throw FileError(path, "cannot read file");
  return content;
}

}  // namespace

void normalise_line_ends(std::string& text) {
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  if (text.starts_with(byte_order_mark)) text.erase(0, byte_order_mark.size());
  char* const end = text.data() + text.size();
  for (char* cr = static_cast<char*>(std::memchr(text.data(), '\r', text.size())); cr != nullptr;
       cr = static_cast<char*>(std::memchr(cr + 1, '\r', static_cast<std::size_t>(end - (cr + 1))))) {
    // A lone CR becomes LF, while the CR of a CR LF pair stays for read_view() to drop. "a\rb\r\n"
    // turns into "a\nb\r\n", so the length does not change and no text has to move.
    if (cr + 1 == end || cr[1] != '\n') *cr = '\n';
    if (cr + 1 == end) break;
  }
}

bool holds_values_beyond_card(std::string_view line) {
  return line.size() > card_columns && line.find_first_not_of(" \t,", card_columns) != std::string_view::npos;
}

TextReader::TextReader(const std::filesystem::path& path) { open(path); }

TextReader::TextReader(const FileStore* store, const std::filesystem::path& path) { open(store, path); }

void TextReader::open(const std::filesystem::path& path) { open(nullptr, path); }

// The new content is fetched before open_text() closes the old one, so a failed open leaves the
// reader on its earlier text.
void TextReader::open(const FileStore* store, const std::filesystem::path& path) {
  std::string content;
  if (store == nullptr) {
    content = load_file(path);
  } else if (const FileStore::Content stored = store->find(path)) {
    content = *stored;
  } else {
    throw FileError(path, "cannot open file");
  }
  open_text(path, std::move(content));
}

void TextReader::open_text(const std::filesystem::path& path, std::string content) {
  close();
  path_ = path;
  content_ = std::move(content);
  normalise_line_ends(content_);
  open_ = true;
}

// Also drops the place maps and the link to echo_places_. As opening goes through here, those have
// to be set after the open.
void TextReader::close() {
  open_ = false;
  source_name_.clear();
  source_label_ = "File";
  line_map_.clear();
  line_map_.shrink_to_fit();
  cut_records_.clear();
  cut_records_.shrink_to_fit();
  record_places_.reset();
  echo_places_ = nullptr;
  content_.clear();
  content_.shrink_to_fit();
  starts_.clear();
  starts_.shrink_to_fit();
  next_ = 0;
  pos_ = 0;
}

bool TextReader::read_view(std::string_view& line) {
  if (!open_) return false;
  const bool seen = next_ < starts_.size();
  // A line end at the very end of the text starts no further record: "a\n" and "a" both hold one.
  if (!seen && pos_ >= content_.size()) return false;
  const std::size_t start = seen ? starts_[next_] : pos_;
  const char* const text = content_.data();
  const std::size_t size = content_.size();
  const void* const lf = std::memchr(text + start, '\n', size - start);
  std::size_t end = lf == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(lf) - text);
  if (!seen) {
    starts_.push_back(start);
    pos_ = lf == nullptr ? end : end + 1;
  }
  if (end > start && text[end - 1] == '\r') --end;
  line = std::string_view(text + start, end - start);
  ++next_;
  // next_ has already moved on, hence the 1 taken off. A record read again after backspace() is
  // noted again.
  if (echo_places_ != nullptr) {
    echo_places_->note(source_label_, source_name(), source_line(next_ - 1));
  }
  return true;
}

std::string TextReader::last_place() const {
  if (const auto mapped = mapped_place()) {
    return std::string(mapped->label) + " " + std::string(mapped->name) + ", line " + std::to_string(mapped->line);
  }
  return source_label_ + " " + source_name() + ", line " + std::to_string(last_source_line());
}

bool TextReader::record_cut(std::size_t k) const {
  // Needs cut_records_ in ascending order.
  return std::binary_search(cut_records_.begin(), cut_records_.end(), k);
}

bool TextReader::read_line(std::string& line) {
  std::string_view view;
  if (!read_view(view)) return false;
  line.assign(view);
  return true;
}

bool TextReader::read_card(std::string& line) {
  if (!read_line(line)) return false;
  // Pads a short line with blanks and cuts a long one, so callers can index every card column.
  line.resize(card_columns, ' ');
  return true;
}

// A failed read does not move next_, so after one at the end this goes back to the last record.
void TextReader::backspace() {
  if (next_ > 0) --next_;
}

void TextReader::rewind() { next_ = 0; }

bool TextReader::at_end() const {
  return !open_ || (next_ == starts_.size() && pos_ >= content_.size());
}

}  // namespace kolv
