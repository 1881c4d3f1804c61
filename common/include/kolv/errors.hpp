#pragma once
// The two ways a program of the chain ends early: a stop with a numeric code, and a file that
// cannot be opened, read or written. Both unwind to the program's main, which reports them.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kolv {

// A program stop with its stop code (the digits of a card group, 300, 100, 1111, ...).
class StopError : public std::exception {
 public:
  explicit StopError(int code) : code_(code), text_("STOP ") { text_ += std::to_string(code); }
  int code() const noexcept { return code_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int code_;
  std::string text_;
};

// A file that is missing, unreadable or cannot be written.
class FileError : public std::runtime_error {
 public:
  FileError(const std::filesystem::path& path, const std::string& what)
      : std::runtime_error(what + ": " + path.string()), path_(path), action_(what) {}
  const std::filesystem::path& path() const noexcept { return path_; }
  // What failed, without the path ("cannot open file").
  const std::string& action() const noexcept { return action_; }

 private:
  std::filesystem::path path_;
  std::string action_;
};

[[noreturn]] inline void stop(int code) { throw StopError(code); }

// The process exit status of a stop code: 1 to 255 as they are, larger codes 255, and never 0 for a
// stop that reports an error (codes of 0 or below also give 1).
int exit_status_of(int stop_code) noexcept;

}  // namespace kolv
