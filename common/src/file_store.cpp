#include "kolv/file_store.hpp"

namespace kolv {

FileStore::Content FileStore::find(const std::filesystem::path& path) const {
  const auto it = files_.find(key(path));
  return it == files_.end() ? nullptr : it->second;
}

FileStore::Content FileStore::create(const std::filesystem::path& path) {
  Content content = std::make_shared<std::string>();
  files_[key(path)] = content;
  return content;
}

FileStore::Content FileStore::open_or_create(const std::filesystem::path& path) {
  Content& content = files_[key(path)];
  if (!content) content = std::make_shared<std::string>();
  return content;
}

std::string FileStore::text(const std::filesystem::path& path) const {
  const Content content = find(path);
  return content ? *content : std::string();
}

}  // namespace kolv
