#pragma once
// Solver input files that more than one end-to-end test runs.

namespace kolv::test {

// Three nodes without elements and a nodal load of 0 on node 1: the free freedoms have no stiffness
// and carry no load, so the run goes through all its steps with displacements of 0. (A load that is
// not 0 on a node that no element names cannot be carried: see loads_only_input_with_load.)
const char* const loads_only_input =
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
    "     1     2     1  0.000000000E+00\n"
    "  0.000000000E+00  4.000000000E+00\n"
    "  0.000000000E+00  4.000000000E+00\n";

// The same with a load of -10 times the curve on node 1's support: no element carries it.
const char* const loads_only_input_with_load =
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
    "     1     2     1 -1.000000000E+01\n"
    "  0.000000000E+00  4.000000000E+00\n"
    "  0.000000000E+00  4.000000000E+00\n";

}  // namespace kolv::test
