/*
 * Replaces a group of files together: the set gets its new content, or the old content is put back
 * as far as that succeeds. Backups and new files are first written beside the targets, which stay
 * untouched until the new files are renamed over them one by one. A failure before the renames
 * removes what was written; a failure among them rewrites the targets already replaced from their
 * originals. Given a FileStore, the same steps work on its entries instead of the disk.
 */
#include "reader/file_replacement.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace kolv {

namespace {

constexpr int most_names = 1000;  // names tried beside a file before giving up

// Writes the text to a new file, named `base` and `suffix` (and a number when that name is taken),
// and flushes it to the disk. Never replaces a file. Returns its path.
std::filesystem::path write_new_file(FileStore* store, const std::filesystem::path& base, std::string_view suffix,
                                     std::string_view text) {
  // For base "a.msh" and suffix ".orig" the names tried are a.msh.orig, a.msh.orig2, a.msh.orig3
  // and so on up to a.msh.orig1000. Only a taken name moves on to the next.
  for (int n = 1; n <= most_names; ++n) {
    std::filesystem::path name = base;
    name += suffix;
    if (n > 1) name += std::to_string(n);
    if (store != nullptr) {
      if (store->exists(name)) continue;
      store->put(name, text);
      return name;
    }
    // "x": the file is created here, or the open fails.
    std::FILE* file = std::fopen(name.c_str(), "wbx");
    if (file == nullptr) {
      if (errno == EEXIST) continue;
      throw FileError(name, "cannot create the file");
    }
    // `ok` stands last in each condition below, so flush, sync and close still run after an
    // earlier failure and the handle is released.
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
      std::error_code ignored;
      std::filesystem::remove(name, ignored);
      throw FileError(name, "cannot write the file");
    }
    return name;
  }
  throw FileError(base, "finds no free name beside the file");
}

// Makes the renames in a folder durable; a folder that cannot be synchronised is left as it is.
void sync_folder(const FileStore* store, const std::filesystem::path& file) {
  if (store != nullptr) return;
  std::filesystem::path folder = file.parent_path();
  // A bare file name has an empty parent path, which open would refuse; "." names the same folder.
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void remove_quietly(FileStore* store, const std::filesystem::path& path) {
  if (!path.empty()) remove_file(store, path);
}

void rename_over(FileStore* store, const std::filesystem::path& from, const std::filesystem::path& to) {
  if (store != nullptr) {
    const FileStore::Content content = store->find(from);
    if (!content) throw FileError(to, "cannot replace the file");
    store->put(to, *content);
    store->remove(from);
    return;
  }
  // The new file stands beside its target, so the rename stays within one folder and swaps the
  // content in one step.
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) throw FileError(to, "cannot replace the file");
}

void tell(const ReplacementObserver& observer, ReplacementStep step, std::size_t file) {
  if (observer) observer(step, file);
}

}  // namespace

std::string read_whole_file(const FileStore* store, const std::filesystem::path& path) {
  if (store != nullptr) {
    const FileStore::Content content = store->find(path);
    if (!content) throw FileError(path, "cannot open file");
    return *content;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw FileError(path, "cannot open file");
  std::string content;
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  // fread gives 0 both at the end and on an error; only ferror tells them apart, and it must be
  // asked before the close.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw FileError(path, "cannot read file");
  return content;
}

void replace_files_together(std::vector<FileReplacement>& files, FileStore* store,
                            const ReplacementObserver& observer) {
  // An empty path means that no new file was written yet, which remove_quietly skips during
  // clean-up.
  std::vector<std::filesystem::path> fresh(files.size());
  try {
    for (std::size_t i = 0; i < files.size(); ++i) {
      files[i].backup = write_new_file(store, files[i].target, ".orig", files[i].original);
      tell(observer, ReplacementStep::backup_written, i);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      fresh[i] = write_new_file(store, files[i].target, ".new", files[i].content);
      tell(observer, ReplacementStep::new_file_written, i);
    }
  } catch (const FileError& e) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      remove_quietly(store, fresh[i]);
      remove_quietly(store, files[i].backup);
      files[i].backup.clear();
    }
    throw ReplacementError(e, true);
  }
  // The names of the backups and new files should reach the disk before the first target is
  // replaced.
  for (const FileReplacement& f : files) sync_folder(store, f.target);

  for (std::size_t i = 0; i < files.size(); ++i) {
    try {
      rename_over(store, fresh[i], files[i].target);
    } catch (const FileError& e) {
      // Put back the files already replaced, so that the set stays as it was.
      bool restored = true;
      // With a failure at i = 2, files 0 and 1 are rewritten from `original`. One that fails
      // clears `restored`, and the others are still tried.
      for (std::size_t j = 0; j < i; ++j) {
        try {
          rename_over(store, write_new_file(store, files[j].target, ".new", files[j].original), files[j].target);
        } catch (const FileError&) {
          restored = false;
        }
      }
      // New files below i were renamed away already; those from i on still lie beside their
      // targets.
      for (std::size_t j = i; j < files.size(); ++j) remove_quietly(store, fresh[j]);
      throw ReplacementError(e, restored);
    }
    tell(observer, ReplacementStep::renamed, i);
  }
  for (const FileReplacement& f : files) sync_folder(store, f.target);
}

}  // namespace kolv
