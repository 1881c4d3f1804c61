#!/usr/bin/env bash
# Builds everything and runs all tests, in four stages:
#   1. the solver's tests in the fixed-capacity build (fixed array capacities, out-of-core band
#      solution), and its solver program;
#   2. a short smoke run of each fuzz target (about 12 s each) when clang with libFuzzer is at hand;
#   3. the four programs and the end-to-end decks (the programs run as processes on small models)
#      in the release build, with the fixed-capacity solver beside it, whose result files must be
#      the same bytes;
#   4. the whole suite, unit and end-to-end, under AddressSanitizer and UndefinedBehaviorSanitizer.
# CTest's summary line closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

echo "== 1. solver tests, fixed-capacity build"
cmake --preset fixed-capacity -DKOLV_WERROR=ON >/dev/null
cmake --build --preset fixed-capacity -j "$jobs" --target solver_control_tests solver_continuum_tests solver_structural_tests KolvQ7
build/fixed-capacity/tests/solver_control_tests --gtest_brief=1
build/fixed-capacity/tests/solver_continuum_tests --gtest_brief=1
build/fixed-capacity/tests/solver_structural_tests --gtest_brief=1

echo "== 2. fuzz smoke"
probe="$(mktemp -d)"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if command -v clang++ >/dev/null 2>&1 &&
   clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  KOLV_BUILD_JOBS="$jobs" bash scripts/fuzz.sh 12
else
  echo "clang with libFuzzer is not installed: no fuzz smoke"
fi
rm -rf "$probe"

echo "== 3. end-to-end decks, release build"
cmake --preset release -DKOLV_WERROR=ON >/dev/null
# The four programs and the end-to-end tests only: the unit tests run in stage 4.
cmake --build --preset release -j "$jobs" --target DkolvQ7 MervaQ7 KolvQ7 Ringcalc e2e_tests
KOLV_FIXED_CAPACITY_SOLVER="$PWD/build/fixed-capacity/solver/control/KolvQ7" \
  ctest --preset release -L e2e -j "$jobs" --no-label-summary

echo "== 4. whole suite, sanitizers"
cmake --preset debug-sanitize -DKOLV_WERROR=ON >/dev/null
cmake --build --preset debug-sanitize -j "$jobs"
ctest --preset debug-sanitize -j "$jobs" --no-label-summary
