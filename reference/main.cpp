// Ringcalc, the closed-form reference results of the cylinder under a ring load.
#include <iostream>

#include "kolv/command_line.hpp"
#include "reference/ringcalc.hpp"

namespace {

// The radius, wall, load and Poisson's ratios quoted here are plain text, not taken from the
// constants R, t and P or the case table behind write_reference_results; a change there must be
// repeated here by hand.
constexpr const char* help =
    "Ringcalc: the closed-form reference results of a verification example.\n"
    "\n"
    "A concrete cylinder (radius 3 m, wall 0.3 m) under a ring load of 60 t per radian, treated per\n"
    "radian of circumference as a beam on an elastic foundation, in four cases: plain concrete; hoop\n"
    "bars; axial and hoop bars with Poisson's ratio 0.15 (approximate); the same with Poisson's ratio\n"
    "0 (exact). It reads nothing and takes no arguments: cd some/folder && Ringcalc\n"
    "\n"
    "Files, in the current folder, replacing earlier copies: Result.dat (each case's deflection under\n"
    "the load in mm and moment in t-m per radian, both negated) and the curves U_1.dat to U_4.dat and\n"
    "M_1.dat to M_4.dat along the axis. The exit status is 0, or 1 when a file cannot be written.\n";

}  // namespace

int main(int argc, char** argv) {
  // Zero or above is a finished exit status, so the run ends before ringcalc_main opens a result
  // file; a negative value means carry on.
  if (const int start = kolv::command_line_start(argc, argv, help, false, std::cout, std::cerr); start >= 0) {
    return start;
  }
  // Failures derived from std::exception come back as a status with their message already on
  // stderr, so no try block is needed here.
  return kolv::ringcalc_main(std::cerr);
}
