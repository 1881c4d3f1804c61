#include "kolv/text_reader.hpp"

#include <cstdio>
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
  if (std::filesystem::is_directory(path, ec)) throw FileError(path, "cannot read file (a folder)");
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw FileError(path, "cannot open file");
  std::string content;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec) content.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    content.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get()) != 0) throw FileError(path, "cannot read file");
  return content;
}

}  // namespace

TextReader::TextReader(const std::filesystem::path& path) { open(path); }

TextReader::TextReader(const FileStore* store, const std::filesystem::path& path) { open(store, path); }

void TextReader::open(const std::filesystem::path& path) { open(nullptr, path); }

void TextReader::open(const FileStore* store, const std::filesystem::path& path) {
  std::string content;
  if (store == nullptr) {
    content = load_file(path);
  } else if (const FileStore::Content stored = store->find(path)) {
    content = *stored;
  } else {
    throw FileError(path, "cannot open file");
  }
  close();
  path_ = path;
  content_ = std::move(content);
  open_ = true;
}

void TextReader::close() {
  open_ = false;
  source_name_.clear();
  content_.clear();
  content_.shrink_to_fit();
  starts_.clear();
  starts_.shrink_to_fit();
  next_ = 0;
  pos_ = 0;
}

bool TextReader::read_line(std::string& line) {
  if (!open_) return false;
  const bool seen = next_ < starts_.size();
  if (!seen && pos_ >= content_.size()) return false;
  const std::size_t start = seen ? starts_[next_] : pos_;
  const std::size_t lf = content_.find('\n', start);
  std::size_t end = lf == std::string::npos ? content_.size() : lf;
  if (!seen) {
    starts_.push_back(start);
    pos_ = lf == std::string::npos ? end : lf + 1;
  }
  if (end > start && content_[end - 1] == '\r') --end;
  line.assign(content_, start, end - start);
  ++next_;
  return true;
}

bool TextReader::read_card(std::string& line) {
  if (!read_line(line)) return false;
  line.resize(card_columns, ' ');
  return true;
}

void TextReader::backspace() {
  if (next_ > 0) --next_;
}

void TextReader::rewind() { next_ = 0; }

bool TextReader::at_end() const {
  return !open_ || (next_ == starts_.size() && pos_ >= content_.size());
}

}  // namespace kolv
