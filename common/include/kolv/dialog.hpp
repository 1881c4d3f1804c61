#pragma once
// The end of a run of the reader and the preprocessor: the message dialog, the status files and the
// input-error report.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "kolv/deck_frame.hpp"

namespace kolv {

// The interactive switch of "MANUAL.DAT" (0: a front end runs the program). A missing or unreadable
// file counts as 0, so that an error is still reported through "MESSAGE.INP".
int interactive_switch(const FileStore* store = nullptr);

// Shows message lines: in front-end mode writes "MESSAGE.INP" (count, eight 60-column lines);
// in interactive mode writes the eight lines to the console and pauses for a blank line. In both
// modes the lines go to standard error too, with the path of "MESSAGE.INP" when it was written, so
// that a user at a terminal sees them and a message file that cannot be written loses nothing.
void show_message(DeckFrame& frame, std::span<const std::string> lines);

// Shows the last n records written to the unit (n at most 8).
void DODIALOG2(DeckFrame& frame, const TextWriter& unit, int n);

// Writes the status code to the program's status file ("DKOLV.DAT" or "MERVA.DAT"); the
// preprocessor with code 1 first writes 1 to "MERVA_L1.DAT" and "MERVA_L2.DAT".
void END_PROG(DeckFrame& frame, int code);
// END_PROG for a run that is ending with an error: a status that cannot be recorded is told on
// standard error, and the caller's stop goes on.
void end_prog_quietly(DeckFrame& frame, int code);

// At start-up, before anything can fail: removes the files the program writes for the next one and
// the message file of an earlier run, so that none of them is taken for this run's.
void remove_stale_outputs(FileStore* store, std::initializer_list<const char*> names);

// The input-error report: writes the header, " ERROR IN CARD GROUP " with the group, and the detail
// lines to the unit being written (each a free-format text record), shows them through the dialog,
// writes status 1 and stops with the stop code. Without an open unit the lines go straight to the
// dialog.
[[noreturn]] void input_error(DeckFrame& frame, std::string_view header, std::string_view card_group,
                              std::initializer_list<std::string_view> details, int stop_code);

// Ends an input error whose n message lines the caller has just written to the unit being written:
// the dialog shows them, the status becomes 1 and the program stops with the stop code.
[[noreturn]] void end_input_error(DeckFrame& frame, int n_lines, int stop_code);

// The same for a report whose lines are all given (the header first); n_shown of them, counted from
// the end, go to the dialog. While the frame has a record unit whose record read last comes from a
// user's file, the place line ("Data file NAME, line N") goes behind the header and the card-group
// line, before the detail, and the dialog shows it too.
[[noreturn]] void input_error_lines(DeckFrame& frame, std::span<const std::string> lines,
                                    std::size_t n_shown, int stop_code);
// The same for lines that name their place already.
[[noreturn]] void placed_input_error_lines(DeckFrame& frame, std::span<const std::string> lines,
                                           std::size_t n_shown, int stop_code);

}  // namespace kolv
