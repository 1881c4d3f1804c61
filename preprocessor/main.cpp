// MervaQ7, the preprocessor.
#include <iostream>

#include "kolv/command_line.hpp"
#include "kolv/console.hpp"
#include "preprocessor/preprocessor.hpp"

namespace {

// Handed to command_line_start as the help text. Each literal ends in its own \n because adjacent
// literals join into one string with nothing between them.
constexpr const char* help =
    "MervaQ7: the preprocessor, the second program of the analysis chain.\n"
    "\n"
    "It reads the checked deck MESSAGE.TMP and the model dimensions KEYDIM.TMP that DkolvQ7 wrote,\n"
    "builds the node, element, material and section tables, adds mid-side nodes, renumbers the nodes\n"
    "for a narrow band and writes the solver input KVQ7DT.DAT for the solver KolvQ7.\n"
    "\n"
    "Run it without arguments from the working folder, after DkolvQ7 ended with status 0:\n"
    "  export KOLV_ROOT=/path/to/KOLV    (the installation folder; $HOME/KOLV when unset)\n"
    "  cd my-model/work && MervaQ7\n"
    "KOLV_THREADS (a positive whole number) limits the threads of the node numbering.\n"
    "\n"
    "Files: KVQ7DT.DAT, the listings, MeshFile.Mes, PLT3DI.DAT, PLTXYI.DAT and, after an error,\n"
    "MESSAGE.INP in the working folder; Plot2d.dat in the project folder; the status MERVA.DAT (0 done,\n"
    "1 error, 2 after a mesh-plot-only run) and MERVA_L1.DAT, MERVA_L2.DAT in $KOLV_ROOT/ZQ/ZQDATA. The\n"
    "exit status is 0 after a good end and the error's stop code otherwise.\n";

}  // namespace

int main(int argc, char** argv) {
  // A result of 0 or more ends the program here with that exit status, before the console exists;
  // only a negative result lets the run go on.
  if (const int start = kolv::command_line_start(argc, argv, help, true, std::cout, std::cerr); start >= 0) {
    return start;
  }
  // The console takes standard input and output, while standard error goes separately to
  // preprocessor_main, whose return value becomes the exit status.
  kolv::Console console(std::cin, std::cout);
  return kolv::preprocessor_main(console, std::cerr);
}
