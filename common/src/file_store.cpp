/*
 * Keeps file contents in memory under a key made from the path. The free functions work on such a
 * store or, when it is null, on the disk.
 */
#include "kolv/file_store.hpp"

#include <system_error>

namespace kolv {

FileStore::Content FileStore::find(const std::filesystem::path& path) const {
  const auto it = files_.find(key(path));
  return it == files_.end() ? nullptr : it->second;
}

FileStore::Content FileStore::create(const std::filesystem::path& path) {
  Content content = std::make_shared<std::string>();
  // The entry gets a new string instead of a cleared one, so holders of the earlier content keep
  // their text.
  files_[key(path)] = content;
  return content;
}

FileStore::Content FileStore::open_or_create(const std::filesystem::path& path) {
  // For a new path the lookup inserts a null entry, which is filled next; existing text is kept.
  Content& content = files_[key(path)];
  if (!content) content = std::make_shared<std::string>();
  return content;
}

std::string FileStore::text(const std::filesystem::path& path) const {
  const Content content = find(path);
  // A missing file and an empty one both give an empty string.
  return content ? *content : std::string();
}

bool file_exists(const FileStore* store, const std::filesystem::path& path) {
  if (store != nullptr) return store->exists(path);
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

void remove_file(FileStore* store, const std::filesystem::path& path) {
  if (store != nullptr) {
    store->remove(path);
    return;
  }
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace kolv
