#pragma once
// Replaces a set of the user's files together, so that no way of stopping leaves one half-written:
// every new content is first written in full to a new file beside its target and flushed to the
// disk, the originals are kept as backup copies under names that replace no file, and only when all
// of that is done are the new files renamed over their targets, in the given order.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/file_store.hpp"

namespace kolv {

struct FileReplacement {
  std::filesystem::path target;   // the file to replace
  std::string original;           // its content now, byte for byte
  std::string content;            // its new content
  std::filesystem::path backup;   // set: the copy of the original beside it
};

// The steps of a replacement, each reported for every file in turn once it is done.
enum class ReplacementStep { backup_written = 1, new_file_written = 2, renamed = 3 };
using ReplacementObserver = std::function<void(ReplacementStep step, std::size_t file)>;

// A replacement that failed. files_unchanged tells whether every target still holds its original.
class ReplacementError : public FileError {
 public:
  ReplacementError(const FileError& cause, bool unchanged) : FileError(cause), files_unchanged(unchanged) {}
  bool files_unchanged;
};

// The whole content of a file, byte for byte; FileError when it cannot be read. The files live in
// the store when there is one (an in-process run), else on the file system.
std::string read_whole_file(const FileStore* store, const std::filesystem::path& path);

// Writes the backups and the new files, then renames. A failed write removes what this call wrote
// and leaves every target as it was; a failed rename puts back the targets already replaced. Both
// throw ReplacementError. The observer (may be empty) is told of every step done.
void replace_files_together(std::vector<FileReplacement>& files, FileStore* store,
                            const ReplacementObserver& observer);

}  // namespace kolv
