/*
 * Shows messages and ends runs that fail on their input. Message lines go to the error stream
 * first, then to the message file or, when the interactive switch is not 0, to a block of fixed
 * height on the console followed by a pause. The input-error routines build on this: they show the
 * last lines of the message, record a status and stop. They swallow file failures on the way, so
 * that the run still ends with its own stop code.
 */
#include "kolv/dialog.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "kolv/card_reading.hpp"
#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/status_files.hpp"
#include "kolv/text_reader.hpp"

namespace kolv {

namespace {
constexpr std::size_t dialog_lines = 8;

std::string_view without_trailing_blanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}
}  // namespace

void end_prog_quietly(DeckFrame& frame, int code) {
  // The stop that follows must still end the run with its own code.
  try {
    END_PROG(frame, code);
  } catch (const FileError& e) {
    frame.console.error_line(" The status could not be recorded: " + e.path().string());
  }
}

void remove_stale_outputs(FileStore* store, std::initializer_list<const char*> names) {
  // A file that cannot be removed cannot be written either: the run stops when it tries.
  for (const char* name : names) remove_file(store, map_file_name(name));
}

int interactive_switch(const FileStore* store) {
  // When the file yields no integer the switch counts as 0, so show_message writes the message
  // file and does not wait for an answer.
  return read_single_integer(config_file("MANUAL.DAT"), store).value_or(0);
}

void show_message(DeckFrame& frame, std::span<const std::string> lines) {
  // The last lines are kept: of 10 lines the first 2 are dropped.
  if (lines.size() > dialog_lines) lines = lines.last(dialog_lines);
  Console& console = frame.console;
  // Done before the message file is written, so the text is out even if that write throws; the
  // callers that swallow FileError rely on it.
  for (const std::string& line : lines) console.error_line(without_trailing_blanks(line));
  if (interactive_switch(frame.files) == 0) {
    try {
      write_message_file(lines, dialog_lines, frame.files);
    } catch (const FileError&) {
      console.error_line(std::string(" cannot write the file: ") + message_file_name);
      throw;
    }
    std::error_code ignored;
    // A name in the store has no place on disk, so only a disk file is shown with its full path.
    const std::filesystem::path shown =
        frame.files != nullptr ? std::filesystem::path(message_file_name)
                               : std::filesystem::absolute(message_file_name, ignored);
    console.error_line(" The message is in " + shown.string());
    return;
  }
  // The block has the same height and width whatever the message: 3 lines are followed by 5 blank
  // ones, and longer lines are cut.
  for (std::size_t i = 0; i < dialog_lines; ++i) {
    std::string text = i < lines.size() ? lines[i] : std::string();
    text.resize(message_columns, ' ');
    frame.console.line(text);
  }
  frame.console.pause();
}

void DODIALOG2(DeckFrame& frame, const TextWriter& unit, int n) {
  // A negative n becomes 0 before the cast, which would otherwise turn it into a huge count.
  const auto count = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(dialog_lines)));
  const std::vector<std::string> lines = unit.last_records(count);
  show_message(frame, lines);
}

void END_PROG(DeckFrame& frame, int code) {
  if (frame.program == DeckProgram::preprocessor) {
    if (code == 1) {
      write_single_integer(config_file("MERVA_L1.DAT"), 1, frame.files);
      write_single_integer(config_file("MERVA_L2.DAT"), 1, frame.files);
    }
    write_single_integer(config_file("MERVA.DAT"), code, frame.files);
  } else {
    write_single_integer(config_file("DKOLV.DAT"), code, frame.files);
  }
}

void input_error_lines(DeckFrame& frame, std::span<const std::string> lines, std::size_t n_shown,
                       int stop_code) {
  std::optional<SourcePlace> place;
  // error_record counts from 1, and 0 means that no particular record is named. The test for empty
  // lines also ensures that the insertion point of 1 below is in range.
  if (frame.record_unit != nullptr && !lines.empty()) {
    place = frame.error_record != 0 ? frame.record_unit->mapped_place(frame.error_record - 1)
                                    : frame.record_unit->mapped_place();
  }
  // This call ends in stop() and does not come back, so place holds a value from here on.
  if (!place) placed_input_error_lines(frame, lines, n_shown, stop_code);
  // Behind the header and the line that names the card group (or what is wrong), before the detail.
  const std::size_t at = lines.size() >= 2 && lines[1].starts_with(" ERROR IN") ? 2 : 1;
  const std::vector<std::string> place_text = place_lines(place->label, place->name, place->line, "");
  std::vector<std::string> placed(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(at));
  placed.insert(placed.end(), place_text.begin(), place_text.end());
  placed.insert(placed.end(), lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end());
  // The place lines must be in the shown tail. With 5 lines, at = 2, 3 to show and 2 place lines,
  // first_shown is 2 and the last 7 - 2 = 5 are shown: the place and the 3 details. The limit of
  // eight lines is applied afterwards.
  const std::size_t first_shown = lines.size() - std::min(n_shown, lines.size());
  placed_input_error_lines(frame, placed, placed.size() - std::min(first_shown, at), stop_code);
}

void placed_input_error_lines(DeckFrame& frame, std::span<const std::string> lines, std::size_t n_shown,
                              int stop_code) {
  // last(n_shown) below requires a count no larger than the number of lines.
  n_shown = std::min({n_shown, lines.size(), dialog_lines});
  TextWriter* unit = frame.message_unit;
  bool written = false;
  if (unit != nullptr && unit->is_open()) {
    try {
      for (const std::string& line : lines) unit->write_free({line});
      written = true;
    } catch (const FileError&) {
      // The file being written failed: the message still reaches the front end below.
    }
  }
  try {
    if (written) {
      DODIALOG2(frame, *unit, static_cast<int>(n_shown));
    } else {
      std::vector<std::string> shown_lines;
      // The blank in front matches the one free_format_record puts before an item.
      for (const std::string& line : lines.last(n_shown)) shown_lines.push_back(" " + line);
      show_message(frame, shown_lines);
    }
  } catch (const FileError&) {
    // The lines are on standard error already.
  }
  // The recorded status is 1 whatever the stop code, and it must be written before stop() ends the
  // run.
  end_prog_quietly(frame, 1);
  stop(stop_code);
}

// Writes no lines to the unit itself: the caller has to have put them there, and n_lines selects
// the last of them.
void end_input_error(DeckFrame& frame, int n_lines, int stop_code) {
  try {
    if (frame.message_unit != nullptr && frame.message_unit->is_open()) {
      DODIALOG2(frame, *frame.message_unit, n_lines);
    }
  } catch (const FileError&) {
    // The lines are on standard error already.
  }
  end_prog_quietly(frame, 1);
  stop(stop_code);
}

void input_error(DeckFrame& frame, std::string_view header, std::string_view card_group,
                 std::initializer_list<std::string_view> details, int stop_code) {
  std::vector<std::string> lines;
  lines.emplace_back(header);
  // input_error_lines looks for the start of this text in the second line to find where the place
  // goes, so the two wordings must agree.
  lines.push_back(" ERROR IN CARD GROUP " + std::string(card_group));
  for (std::string_view d : details) lines.emplace_back(d);
  input_error_lines(frame, lines, lines.size(), stop_code);
}

}  // namespace kolv
