// Ringcalc, the closed-form reference results of the cylinder under a ring load.
#include <iostream>

#include "reference/ringcalc.hpp"

int main() { return kolv::ringcalc_main(std::cerr); }
