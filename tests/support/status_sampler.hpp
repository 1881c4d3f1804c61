#pragma once
// A console output stream that reads a status file each time the program flushes a console line,
// so that a test sees what the status said while the program ran.

#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "kolv/status_files.hpp"

namespace kolv::test {

class StatusSampler : public std::ostream {
 public:
  explicit StatusSampler(std::filesystem::path status_file) : std::ostream(&buffer_), buffer_(std::move(status_file)) {}
  // The status at every flush: -1 where the file held no status.
  const std::vector<int>& samples() const { return buffer_.samples; }

 private:
  struct Buffer : std::stringbuf {
    explicit Buffer(std::filesystem::path status_file) : path(std::move(status_file)) {}
    int sync() override {
      samples.push_back(read_single_integer(path).value_or(-1));
      return std::stringbuf::sync();
    }
    std::filesystem::path path;
    std::vector<int> samples;
  };
  Buffer buffer_;
};

}  // namespace kolv::test
