/*
 * Line-based console traffic over streams held by pointer: output is flushed at each call, and the
 * end of input comes back as an empty optional.
 */
#include "kolv/console.hpp"

#include <istream>
#include <ostream>

namespace kolv {

namespace {

constexpr std::string_view pause_prompt = " Enter a blank line to continue ...";

bool is_blank_line(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

void Console::line(std::string_view text) {
  // Flushed at once: progress lines must show while a long run goes on.
  *out_ << text << '\n' << std::flush;
}

void Console::error_line(std::string_view text) {
  if (err_ != nullptr) *err_ << text << '\n' << std::flush;
}

void Console::prompt(std::string_view text) { *out_ << text << std::flush; }

std::optional<std::string> Console::read_line(std::size_t max_columns) {
  std::string text;
  if (!std::getline(*in_, text)) return std::nullopt;
  // getline leaves the carriage return of a CRLF line; it goes before the cut so that it takes no
  // column.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.size() > max_columns) text.resize(max_columns);
  return text;
}

void Console::pause() {
  prompt(pause_prompt);
  // The end of input also ends the wait, so a closed input cannot hold up the run.
  while (const auto answer = read_line()) {
    if (is_blank_line(*answer)) return;
  }
}

}  // namespace kolv
