// KolvQ7, the solver.
#include <iostream>

#include "kolv/command_line.hpp"
#include "kolv/console.hpp"
#include "solver/element_registry.hpp"
#include "solver/solver.hpp"

namespace {

// This text is a fixed literal: file names, the KOLV_THREADS rule and the exit statuses are not
// derived from the solver, so a change to any of them has to be made here too.
constexpr const char* help =
    "KolvQ7: the solver, the last program of the analysis chain.\n"
    "\n"
    "It reads the solver input KVQ7DT.DAT that MervaQ7 wrote, runs the load steps with their\n"
    "equilibrium iterations and writes the displacements, stresses, section forces and histories.\n"
    "\n"
    "Run it without arguments from the working folder, after MervaQ7 ended with status 0:\n"
    "  export KOLV_ROOT=/path/to/KOLV    (the installation folder; $HOME/KOLV when unset)\n"
    "  cd my-model/work && KolvQ7\n"
    "It needs $KOLV_ROOT/ZQ/ZQDATA/DEBUG/Kolv_Q7.dat (five integers, all 0 for no debug output).\n"
    "KOLV_THREADS (a positive whole number) limits the threads of the band elimination.\n"
    "\n"
    "Files: the results DISPLT.DAT, CONTSS.DAT, CONTSSN.DAT, BEAMSF.DAT, BEAMSS.DAT, RBARSS.DAT,\n"
    "TRUSS.DAT, T6.DAT, T66.DAT, THSTR.DAT and THDIS.DAT in the project folder; the scratch files\n"
    "and ERROR.TMP (and MESSAGE.INP after an error) in the working folder; the status KOLVMS.DAT\n"
    "(0 done, 1 error) and the progress files TITLE.DAT, KOLVTIME.DAT and Memory.Dat in\n"
    "$KOLV_ROOT/ZQ/ZQDATA. The exit status is 0 after a good end and 1 after an error stop.\n";

}  // namespace

int main(int argc, char** argv) {
  // The test is >= 0 rather than nonzero because 0 is itself a final status: it must end the
  // program successfully, without starting the solver. Only a negative value falls through to the
  // analysis.
  if (const int start = kolv::command_line_start(argc, argv, help, true, std::cout, std::cerr); start >= 0) {
    return start;
  }
  // Created only once the command line lets the run proceed, and kept as a named local so that it
  // outlives the whole solver_main call.
  kolv::Console console(std::cin, std::cout);
  // The element packages are built here and passed in as an argument, which leaves the choice of
  // element kinds to this program; the solver's return value becomes the exit status unchanged.
  return kolv::solver_main(console, std::cerr, kolv::element_packages());
}
