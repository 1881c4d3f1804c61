#pragma once
// How the reader and the preprocessor end: every way out of a run, a stop, a file that cannot be
// read or written, memory that cannot be had, ends with the system's message lines, status 1 and a
// nonzero exit status — never a crash and never a stale success.

#include <functional>
#include <iosfwd>

#include "kolv/deck_frame.hpp"

namespace kolv {

// Runs the program body and returns the process exit status: 0 after a normal end, the stop code's
// exit status after a stop ("STOP " and the code go to err). A file error is reported as an input
// error with file_error_code; a failed allocation and any other failure as errors with stop code 1.
int run_deck_program(DeckFrame& frame, int file_error_code, const std::function<void()>& body,
                     std::ostream& err);

}  // namespace kolv
