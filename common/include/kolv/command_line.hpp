#pragma once
// What every program checks before it touches a file: a request for its help text, and the
// installation folder that holds its configuration.

#include <ostream>
#include <string_view>

namespace kolv {

// True when one of the arguments is "--help" or "-h".
bool help_requested(int argc, const char* const* argv);

// True when the installation folder (KOLV_ROOT, or $HOME/KOLV) exists; otherwise says so on err,
// naming the folder and the variable that names it, and returns false.
bool installation_root_exists(std::ostream& err);

// The start of a program's main: prints the help text to out and returns 0 when it is asked for;
// returns 1 after the message of a missing installation folder (when the program needs one);
// returns -1 when the program is to run.
int command_line_start(int argc, const char* const* argv, std::string_view help, bool needs_installation,
                       std::ostream& out, std::ostream& err);

}  // namespace kolv
