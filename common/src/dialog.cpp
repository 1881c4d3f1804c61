#include "kolv/dialog.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/status_files.hpp"

namespace kolv {

namespace {
constexpr std::size_t dialog_lines = 8;

// Writes a status code; a status file that cannot be written is told on the console, since the
// stop that follows must still end the run with its own code.
void end_prog_quietly(DeckFrame& frame, int code) {
  try {
    END_PROG(frame, code);
  } catch (const FileError& e) {
    frame.console.line(std::string(" ") + e.what());
  }
}
}  // namespace

int interactive_switch() { return read_single_integer(config_file("MANUAL.DAT")).value_or(0); }

void show_message(DeckFrame& frame, std::span<const std::string> lines) {
  if (lines.size() > dialog_lines) lines = lines.last(dialog_lines);
  if (interactive_switch() == 0) {
    write_message_file(lines, dialog_lines);
    return;
  }
  for (std::size_t i = 0; i < dialog_lines; ++i) {
    std::string text = i < lines.size() ? lines[i] : std::string();
    text.resize(message_columns, ' ');
    frame.console.line(text);
  }
  frame.console.pause();
}

void DODIALOG2(DeckFrame& frame, const TextWriter& unit, int n) {
  const auto count = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(dialog_lines)));
  const std::vector<std::string> lines = unit.last_records(count);
  show_message(frame, lines);
}

void END_PROG(DeckFrame& frame, int code) {
  if (frame.program == DeckProgram::preprocessor) {
    if (code == 1) {
      write_single_integer(config_file("MERVA_L1.DAT"), 1);
      write_single_integer(config_file("MERVA_L2.DAT"), 1);
    }
    write_single_integer(config_file("MERVA.DAT"), code);
  } else {
    write_single_integer(config_file("DKOLV.DAT"), code);
  }
}

void input_error_lines(DeckFrame& frame, std::span<const std::string> lines, std::size_t n_shown,
                       int stop_code) {
  n_shown = std::min({n_shown, lines.size(), dialog_lines});
  TextWriter* unit = frame.message_unit;
  bool shown = false;
  if (unit != nullptr && unit->is_open()) {
    try {
      for (const std::string& line : lines) unit->write_free({line});
      DODIALOG2(frame, *unit, static_cast<int>(n_shown));
      shown = true;
    } catch (const FileError&) {
      // The file being written failed: the message still reaches the front end below.
    }
  }
  if (!shown) {
    std::vector<std::string> shown_lines;
    for (const std::string& line : lines.last(n_shown)) shown_lines.push_back(" " + line);
    try {
      show_message(frame, shown_lines);
    } catch (const FileError& e) {
      frame.console.line(std::string(" ") + e.what());
    }
  }
  end_prog_quietly(frame, 1);
  stop(stop_code);
}

void end_input_error(DeckFrame& frame, int n_lines, int stop_code) {
  try {
    if (frame.message_unit != nullptr && frame.message_unit->is_open()) {
      DODIALOG2(frame, *frame.message_unit, n_lines);
    }
  } catch (const FileError& e) {
    frame.console.line(std::string(" ") + e.what());
  }
  end_prog_quietly(frame, 1);
  stop(stop_code);
}

void input_error(DeckFrame& frame, std::string_view header, std::string_view card_group,
                 std::initializer_list<std::string_view> details, int stop_code) {
  std::vector<std::string> lines;
  lines.emplace_back(header);
  lines.push_back(" ERROR IN CARD GROUP " + std::string(card_group));
  for (std::string_view d : details) lines.emplace_back(d);
  input_error_lines(frame, lines, lines.size(), stop_code);
}

}  // namespace kolv
