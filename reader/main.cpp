// DkolvQ7, the input-deck reader.
#include <iostream>

#include "kolv/command_line.hpp"
#include "kolv/console.hpp"
#include "reader/reader.hpp"

namespace {

// The text is one literal joined from adjacent strings, so each printed line needs its own \n. It
// states the exit status and the files a run leaves, and has to change along with them.
constexpr const char* help =
    "DkolvQ7: the input-deck reader, the first program of the analysis chain.\n"
    "\n"
    "It checks a model's deck card group by card group (the project file names the mesh, data and\n"
    "post files) and writes the checked deck MESSAGE.TMP and the model dimensions KEYDIM.TMP for the\n"
    "preprocessor MervaQ7.\n"
    "\n"
    "Run it without arguments from the working folder inside the project folder:\n"
    "  export KOLV_ROOT=/path/to/KOLV    (the installation folder; $HOME/KOLV when unset)\n"
    "  cd my-model/work && DkolvQ7\n"
    "The working folder's TFNAME.TMP holds the project file's name (for example ..\\block.prj); a bare\n"
    "file name in the project file is taken from the project folder.\n"
    "\n"
    "Files: MESSAGE.TMP, KEYDIM.TMP, PLOTI.DAT, DefaultXY.Tmp and, after an error, MESSAGE.INP in the\n"
    "working folder; DefaultXY.Pos in the project folder; the status DKOLV.DAT (0 done, 1 error) in\n"
    "$KOLV_ROOT/ZQ/ZQDATA. At its start it removes the result files of an earlier solver run from the\n"
    "project folder and sets the status files of the preprocessor and the solver to 1. The exit\n"
    "status is 0 after a checked deck and the error's stop code otherwise.\n";

}  // namespace

int main(int argc, char** argv) {
  // Zero or above is a finished start whose value becomes the exit status, so 0 ends the program
  // here as a success; a negative value lets the run go on.
  if (const int start = kolv::command_line_start(argc, argv, help, true, std::cout, std::cerr); start >= 0) {
    return start;
  }
  // Built only once the run is to go on, and kept in main so that it outlives the reader, which
  // works through it by reference.
  kolv::Console console(std::cin, std::cout);
  return kolv::reader_main(console, std::cerr);
}
