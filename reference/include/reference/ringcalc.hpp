#pragma once
// Ringcalc: the closed-form displacement and moment of a concrete cylinder under a ring load,
// treated per radian of circumference as a beam on an elastic foundation, for four cases. It reads
// nothing and writes "Result.dat", "U_1.dat".."U_4.dat" and "M_1.dat".."M_4.dat" in the working
// folder, each replaced by a new run.
//
// Every quantity is held in single precision; each expression is evaluated in double precision and
// rounded once when it is stored.

#include <iosfwd>

namespace kolv {

// beta = (k/(4D))^(1/4), the fourth root taken in double precision and rounded to single.
float BETAF(float D, float k);

// Writes the displacement curve "U_n.dat" (millimetres, negated) and the moment curve "M_n.dat"
// (negated) of case n from the load at x = 0 to x = 5 in steps of 0.05. Throws FileError when a
// file cannot be written.
void WCURV(float beta, float Umax, float Mmax, int n);

// The main program: the four cases into "Result.dat" and their curves. Throws FileError when a
// file cannot be written.
void write_reference_results();

// Runs the main program and returns the process exit status: 0 when all nine files are written;
// otherwise the message naming the file and "STOP 1" go to err and the status is 1.
int ringcalc_main(std::ostream& err);

}  // namespace kolv
