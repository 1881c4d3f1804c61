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
  Console(std::istream& in, std::ostream& out, std::ostream& err) : in_(&in), out_(&out), err_(&err) {}

  void line(std::string_view text);
  // Writes the text without ending the line.
  void prompt(std::string_view text);
  // One line of input (at most max_columns kept); nothing at end of input.
  std::optional<std::string> read_line(std::size_t max_columns = 132);
  // Waits until the user enters a blank line; returns at end of input too.
  void pause();
  std::ostream& out() { return *out_; }
  // The error stream (standard error) for what a user must see whatever the front end shows;
  // without one (a console of a test), such lines are dropped.
  void set_error_stream(std::ostream& err) { err_ = &err; }
  void error_line(std::string_view text);

 private:
  std::istream* in_;
  std::ostream* out_;
  std::ostream* err_ = nullptr;
};

}  // namespace kolv
