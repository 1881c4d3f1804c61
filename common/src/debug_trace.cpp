/*
 * Sets up and writes an optional pass-by-pass trace, driven by a switch file in the configuration
 * folder. OPEN_DEBUG_FILE resets the settings and, if that file exists, reads a level and a step
 * limit; a level above zero opens the trace. WDEBUG then adds a line for each step within both,
 * and end_debug_trace closes what is still open. The state lives in frame.debug, so
 * OPEN_DEBUG_FILE must come first.
 */
#include "kolv/debug_trace.hpp"

#include <cstdlib>
#include <filesystem>

#include "kolv/card_reading.hpp"
#include "kolv/file_names.hpp"
#include "kolv/free_format.hpp"
#include "kolv/text_reader.hpp"

namespace kolv {

namespace {

void start_trace(DeckFrame& frame, const char* trace_name) {
  frame.debug.trace.open(frame.files, map_file_name(trace_name));
  frame.debug.trace.write_free({"Start Debugging ... "});
}

void read_reader_switches(DeckFrame& frame, TextReader& in) {
  int level = 0;
  float limit = 0.0F;
  const ReadResult r = read_free(in, {&level, &limit});
  if (!r) read_error(frame, in, "1.0", r);
  frame.debug.signed_level = level;
  frame.debug.level = level;
  frame.debug.step_limit = limit;
  if (level > 0) start_trace(frame, "Dkolv_Q7.deb");
}

void read_preprocessor_switches(DeckFrame& frame, TextReader& in) {
  // If the read leaves this value alone, the option is 0 and not a leftover of an earlier card.
  frame.values[2] = 0.0F;
  CKNVAR(frame, in, "1.0", 2, 3, frame.values);
  // The sign is kept apart from the level: -2 traces at level 2 and also makes WDEBUG echo the
  // passes on the console.
  frame.debug.signed_level = static_cast<int>(frame.values[0]);
  frame.debug.level = std::abs(frame.debug.signed_level);
  frame.debug.step_limit = frame.values[1];
  frame.debug.option = static_cast<int>(frame.values[2]);
  if (frame.debug.level > 0) start_trace(frame, "Merva_Q7.deb");
}

}  // namespace

void OPEN_DEBUG_FILE(DeckFrame& frame) {
  frame.debug = DebugSettings{};
  const bool reader = frame.program == DeckProgram::reader;
  const auto path = config_file(reader ? "DEBUG\\Dkolv_Q7.dat" : "DEBUG\\Merva_Q7.dat");
  std::error_code ec;
  if (frame.files != nullptr ? !frame.files->exists(path) : !std::filesystem::exists(path, ec)) return;
  TextReader in(frame.files, path);
  if (reader) {
    read_reader_switches(frame, in);
  } else {
    read_preprocessor_switches(frame, in);
  }
}

void WDEBUG(DeckFrame& frame, float step, int level) {
  static const Format whole_step("(' Pass ',F4.0)");
  static const Format sub_step("(' Pass ',F6.2)");
  const Format& format = level == 1 ? whole_step : sub_step;
  DebugSettings& d = frame.debug;
  if (frame.program == DeckProgram::preprocessor && d.signed_level < 0) {
    frame.console.line(format_records(format, std::initializer_list<FormatItem>{step}).front());
  }
  if (d.level >= level && d.step_limit >= step && d.trace.is_open()) {
    d.trace.write(format, {step});
    // Only a step equal to the limit closes the trace here. With a limit of 2.5 and steps 2 and 3
    // it stays open, silent after 2, until end_debug_trace writes the last line.
    if (step == d.step_limit) {
      d.trace.close();
      d.ended = true;
    }
  }
}

void end_debug_trace(DeckFrame& frame) {
  DebugSettings& d = frame.debug;
  if (d.level > 0 && !d.ended && d.trace.is_open()) {
    d.trace.write_free({"Pass  End "});
    d.trace.close();
  }
}

}  // namespace kolv
