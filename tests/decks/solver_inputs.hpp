#pragma once
// Solver input files that more than one end-to-end test runs.

#include <string>

namespace kolv::test {

// Three nodes without elements and a nodal load of P on node 1's support, in y, on a curve that
// grows with the step.
inline std::string loads_only_solver_input(const char* P) {
  return std::string(
             "   -3\n"
             "Nodal loads without elements\n"
             "    1     0     3     3     1     1     0     0\n"
             "    1     0     1     0     0     5     0  1.000000047E-03\n"
             "    0     0     0     0     1  1.000000000E+00\n"
             "  0.000000000E+00     3\n"
             "    3     0     0     0     0     0\n"
             "    0     0     1     0     0\n"
             "  1.000000047E-03    10     0\n"
             "    1     2\n"
             "    0  0.000000000E+00  0.000000000E+00     0     0\n"
             "      0      0      0      1      2\n"
             "      1      3\n"
             "     1  1  1  1  1  1  0.000000000E+00  0.000000000E+00\n"
             "     2  0  1  1  1  1  1.000000000E+00  0.000000000E+00\n"
             "     3  0  0  1  1  1  2.000000000E+00  0.000000000E+00\n"
             "     1     2     1 ") +
         P +
         "\n"
         "  0.000000000E+00  4.000000000E+00\n"
         "  0.000000000E+00  4.000000000E+00\n";
}

// A load of 0: the free freedoms have no stiffness and carry no load, so the run goes through all
// its steps with displacements of 0.
inline const std::string loads_only_input = loads_only_solver_input(" 0.000000000E+00");
// A load of -10 times the curve: no element carries it, and the run stops at step 1.
inline const std::string loads_only_input_with_load = loads_only_solver_input("-1.000000000E+01");

}  // namespace kolv::test
