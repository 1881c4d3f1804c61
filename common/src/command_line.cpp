/*
 * Handles the start of a command-line program. A help request is answered before the installation
 * folder is checked, so help also works where that folder is missing.
 */
#include "kolv/command_line.hpp"

#include <filesystem>
#include <string>
#include <system_error>

#include "kolv/file_names.hpp"

namespace kolv {

bool help_requested(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

bool installation_root_exists(std::ostream& err) {
  const std::filesystem::path root = installation_root();
  std::error_code ec;
  if (std::filesystem::is_directory(root, ec)) return true;
  err << " The installation folder " << root.string() << " does not exist.\n"
      << " It is the folder named by the environment variable KOLV_ROOT (or $HOME/KOLV when that\n"
      << " is unset) and holds the configuration folder ZQ/ZQDATA: set KOLV_ROOT to it.\n";
  return false;
}

// Returns the exit status to end with, 0 after help and 1 without the folder, or -1 when the
// program should go on. Callers must test for -1, since 0 also means stop.
int command_line_start(int argc, const char* const* argv, std::string_view help, bool needs_installation,
                       std::ostream& out, std::ostream& err) {
  if (help_requested(argc, argv)) {
    out << help;
    return 0;
  }
  if (needs_installation && !installation_root_exists(err)) return 1;
  return -1;
}

}  // namespace kolv
