#pragma once
// The console of a program: line output, a prompt that leaves the cursor on its line, line input
// and the pause that waits for a blank line. Bound to streams, so that tests can drive it.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace kolv {

class Console {
 public:
  Console(std::istream& in, std::ostream& out) : in_(&in), out_(&out) {}

  void line(std::string_view text);
  // Writes the text without ending the line.
  void prompt(std::string_view text);
  // One line of input (at most max_columns kept); nothing at end of input.
  std::optional<std::string> read_line(std::size_t max_columns = 132);
  // Waits until the user enters a blank line; returns at end of input too.
  void pause();
  std::ostream& out() { return *out_; }

 private:
  std::istream* in_;
  std::ostream* out_;
};

}  // namespace kolv
