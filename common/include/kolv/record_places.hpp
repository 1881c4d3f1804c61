#pragma once
// The places of the user's files behind the records of a file that echoes their cards: the reader
// notes, for each card it reads from a comment-free copy, the record of the checked deck that its
// echo starts at; the preprocessor reads the map back to name the user's file and line of a record.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolv {

class FileStore;
class TextWriter;

// A place of a user's file: what the user calls the file ("Data file"), its name as the project
// file gives it, and the line (from 1).
struct SourcePlace {
  std::string_view label;
  std::string_view name;
  std::size_t line = 0;
};

class RecordPlaces {
 public:
  // Runs of records: record `first` (from 0) up to the next run's first all come from the line of
  // file `file` (from 1; 0 for records that echo no card of the user).
  struct Run {
    std::uint64_t first = 0;
    std::uint32_t file = 0;
    std::uint32_t line = 0;
  };

  // While echoing: the records written to `echo` from now on are placed by note().
  void track(const TextWriter& echo);
  // The card just read from a user's file: the records written next echo it. A later note before
  // any record was written replaces it (a card read again, a list over several lines).
  void note(std::string_view label, std::string_view name, std::size_t line);
  // Records written from now on echo no card of the user.
  void note_none();

  // The place of record k (from 0), none when it echoes no card of the user.
  std::optional<SourcePlace> place(std::size_t k) const;
  bool empty() const { return runs_.empty(); }
  const std::vector<Run>& runs() const { return runs_; }

  // The map file: a heading line, the count of files and each file's label and name on lines of
  // their own, the count of runs and one line "FIRST FILE LINE" a run (FIRST from 1). Written
  // through the checked close; throws FileError when it cannot be written.
  void write(FileStore* store, const std::filesystem::path& path) const;
  // Reads a map file; none when it is missing, unreadable or not a map of this form.
  static std::optional<RecordPlaces> read(const FileStore* store, const std::filesystem::path& path);

 private:
  struct SourceFile {
    std::string label;
    std::string name;
  };
  void add_run(Run run);
  std::uint32_t file_index(std::string_view label, std::string_view name);

  const TextWriter* echo_ = nullptr;
  std::vector<SourceFile> files_;
  std::vector<Run> runs_;
};

}  // namespace kolv
