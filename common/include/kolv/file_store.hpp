#pragma once
// An in-memory set of files, for running a program of the chain inside another process (the fuzz
// targets) with no file on disk. A program context that holds a store hands it to its readers and
// writers; without one (the normal case) they use the file system.

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kolv {

class FileStore {
 public:
  // The content of a file, shared by the readers and writers that have it open.
  using Content = std::shared_ptr<std::string>;

  bool exists(const std::filesystem::path& path) const { return files_.count(key(path)) != 0; }
  // The file's content; null when there is no such file.
  Content find(const std::filesystem::path& path) const;
  // An empty file, replacing an earlier one.
  Content create(const std::filesystem::path& path);
  // The existing file, or a new empty one.
  Content open_or_create(const std::filesystem::path& path);
  void remove(const std::filesystem::path& path) { files_.erase(key(path)); }
  void put(const std::filesystem::path& path, std::string_view text) { *create(path) = text; }
  // The text of the file, empty when it is missing.
  std::string text(const std::filesystem::path& path) const;
  std::size_t size() const { return files_.size(); }

 private:
  static std::string key(const std::filesystem::path& path) { return path.lexically_normal().string(); }
  std::map<std::string, Content> files_;
};

// Whether the file exists: in the store, or on the file system when there is none.
bool file_exists(const FileStore* store, const std::filesystem::path& path);
// Removes the file when it exists; a file that cannot be removed is left (a later write of it fails).
void remove_file(FileStore* store, const std::filesystem::path& path);

}  // namespace kolv
