#!/usr/bin/env bash
# Builds everything and runs all tests, in five stages:
#   1. the solver's tests in the fixed-capacity build (fixed array capacities, out-of-core band
#      solution), and its solver program;
#   2. a short smoke run of each fuzz target (about 12 s each) when clang with libFuzzer is at hand;
#   3. the four programs and the end-to-end decks (the programs run as processes on small models)
#      in the release build, with the fixed-capacity solver beside it, whose result files must be
#      the same bytes;
#   4. the tests that run the band elimination and the node-numbering search on several threads,
#      under ThreadSanitizer: any data race reported fails the stage;
#   5. the whole suite, unit and end-to-end, under AddressSanitizer and UndefinedBehaviorSanitizer.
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

echo "== 4. threaded tests, ThreadSanitizer"
cmake --preset thread-sanitize -DKOLV_WERROR=ON >/dev/null
cmake --build --preset thread-sanitize -j "$jobs" --target solver_control_tests preprocessor_tests
# Runs the tests of a binary that a filter selects, under ThreadSanitizer stopping at its first
# report; a filter that selects nothing is an error, not a pass.
run_threaded() {
  local binary="build/thread-sanitize/tests/$1" filter="$2"
  local listed
  listed=$("$binary" --gtest_list_tests --gtest_filter="$filter" | grep -c '^  ' || true)
  if [ "$listed" -eq 0 ]; then
    echo "no test of $1 matches $filter" >&2
    return 1
  fi
  TSAN_OPTIONS=halt_on_error=1 "$binary" --gtest_brief=1 --gtest_filter="$filter"
}
# The band elimination: every form on 1 to 8 threads over the table of band sizes (but its largest,
# for time), repeated runs on several threads, and the weak-pivot test on several threads.
run_threaded solver_control_tests \
  'BitIdentity.*:Sizes/BitIdentity.*:Cases/SmallBand.*Threads*:Cases/LargeBand.*Threads*:-*Neq1000Mband301*'
# The node-numbering search on 1, 2 and 8 threads.
run_threaded preprocessor_tests \
  'NodeNumberingSearch.OnGeneratedMeshes*:NodeNumberingSearch.OnScrambledGrids*'

echo "== 5. whole suite, sanitizers"
cmake --preset debug-sanitize -DKOLV_WERROR=ON >/dev/null
cmake --build --preset debug-sanitize -j "$jobs"
ctest --preset debug-sanitize -j "$jobs" --no-label-summary
