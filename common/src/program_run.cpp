#include "kolv/program_run.hpp"

#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "kolv/dialog.hpp"
#include "kolv/errors.hpp"
#include "kolv/status_files.hpp"

namespace kolv {

namespace {

// Reports an error that has no card group of its own, and returns the stop's exit status.
int report(DeckFrame& frame, const std::vector<std::string>& lines, int code, std::ostream& err) {
  try {
    input_error_lines(frame, lines, lines.size(), code);
  } catch (const StopError& s) {
    err << s.what() << '\n';
    return exit_status_of(s.code());
  }
  return exit_status_of(code);
}

}  // namespace

int run_deck_program(DeckFrame& frame, int file_error_code, const std::function<void()>& body,
                     std::ostream& err) {
  try {
    body();
    return 0;
  } catch (const StopError& s) {
    err << s.what() << '\n';
    return exit_status_of(s.code());
  } catch (const FileError& e) {
    // The path goes on lines of its own, broken between folder names, so that the 60-column
    // message lines keep each name whole (behind the record's leading blank).
    std::vector<std::string> lines = {std::string(header_52), " ERROR IN FILE ACCESS",
                                      " " + e.action() + ":"};
    for (std::string& line : path_lines(e.path().string(), "  ", message_columns - 1)) {
      if (lines.size() == 8) break;
      lines.push_back(std::move(line));
    }
    return report(frame, lines, file_error_code, err);
  } catch (const std::bad_alloc&) {
    return report(frame, {std::string(header_52), " Not enough memory"}, 1, err);
  } catch (const std::exception& e) {
    return report(frame, {std::string(header_52), std::string(" Internal error: ") + e.what()}, 1, err);
  }
}

}  // namespace kolv
