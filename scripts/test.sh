#!/usr/bin/env bash
# Builds what each stage runs, once per configuration, and runs every test in one stage or more:
#   1. in the fixed-capacity build (fixed array capacities, out-of-core band solution): the solver's
#      tests whose expectations depend on the build, the agreement of every form of the band
#      elimination at full size, and that build's solver program;
#   2. a short smoke run of each fuzz target (5 s each, compiled at -O0) when clang with libFuzzer
#      is at hand;
#   3. the four programs and all end-to-end decks (the programs run as processes on small models)
#      in the release build, with the fixed-capacity solver beside it, whose result files must be
#      the same bytes; and the solver's long runs of plastic models (the soil model's iterations
#      under both schemes to tight tolerances, their own test program labelled long), which would
#      take minutes under the sanitizers;
#   4. the tests that run the band elimination, the clearing of the band's rows and the
#      node-numbering search on several threads, under ThreadSanitizer: any data race reported
#      fails the stage;
#   5. all unit tests but those long runs (each test program whole, in one process) and a representative set of the
#      end-to-end decks (label e2e-sanitize: each program, each element family, the error paths)
#      under AddressSanitizer and UndefinedBehaviorSanitizer; the largest band of the elimination's
#      bit-identity table is left to stage 1. The end-to-end tests only run the programs as processes: those compiled in the
#      release build (stage 3) run the sanitizer build's programs here (KOLV_TEST_PROGRAM_TREE), so
#      that this build compiles the libraries, the programs and the unit tests only.
# The test programs are compiled as unity builds (KOLV_UNITY_TESTS). CTest's summary line of the
# last stage closes the output, followed by the time the stages took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# Each stage's header says how long the stages before it took.
started=$SECONDS
stage() {
  echo "== $1 (after $((SECONDS - started)) s)"
}

stage "1. build-dependent solver tests, fixed-capacity build"
cmake --preset fixed-capacity -DKOLV_WERROR=ON -DKOLV_UNITY_TESTS=ON >/dev/null
cmake --build --preset fixed-capacity -j "$jobs" --target fixed_capacity_tests KolvQ7
build/fixed-capacity/tests/fixed_capacity_tests --gtest_brief=1

stage "2. fuzz smoke"
probe="$(mktemp -d)"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if command -v clang++ >/dev/null 2>&1 &&
   clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  KOLV_BUILD_JOBS="$jobs" KOLV_FUZZ_FLAGS="-O0 -gline-tables-only -DNDEBUG" bash scripts/fuzz.sh 5
else
  echo "clang with libFuzzer is not installed: no fuzz smoke"
fi
rm -rf "$probe"

stage "3. end-to-end decks, release build"
cmake --preset release -DKOLV_WERROR=ON -DKOLV_UNITY_TESTS=ON >/dev/null
# The four programs, the end-to-end tests and the solver's long runs: the unit tests run in stage 5.
cmake --build --preset release -j "$jobs" --target DkolvQ7 MervaQ7 KolvQ7 Ringcalc e2e_tests solver_long_runs_tests
# The label e2e matches e2e-sanitize as well: all end-to-end decks; the label long the long runs.
KOLV_FIXED_CAPACITY_SOLVER="$PWD/build/fixed-capacity/solver/app/KolvQ7" \
  ctest --preset release -L 'e2e|long' -j "$jobs" --no-label-summary

stage "4. threaded tests, ThreadSanitizer"
cmake --preset thread-sanitize -DKOLV_WERROR=ON >/dev/null
cmake --build --preset thread-sanitize -j "$jobs" --target threaded_tests
# Runs the tests that a filter selects, under ThreadSanitizer stopping at its first report; a filter
# that selects nothing is an error, not a pass.
run_threaded() {
  local binary="build/thread-sanitize/tests/threaded_tests" filter="$1"
  local listed
  listed=$("$binary" --gtest_list_tests --gtest_filter="$filter" | grep -c '^  ' || true)
  if [ "$listed" -eq 0 ]; then
    echo "no threaded test matches $filter" >&2
    return 1
  fi
  TSAN_OPTIONS=halt_on_error=1 "$binary" --gtest_brief=1 --gtest_filter="$filter"
}
# The band elimination: every form on 1 to 8 threads over the table of band sizes (but its largest,
# for time), repeated runs on several threads, and the weak-pivot test on several threads.
run_threaded 'BitIdentity.*:Sizes/BitIdentity.*:Cases/SmallBand.*Threads*:Cases/LargeBand.*Threads*:-*Neq1000Mband301*'
# The band's rows cleared by helper threads ahead of the thread that assembles.
run_threaded 'BandRows.*'
# The node-numbering search on 1, 2 and 8 threads.
run_threaded 'NodeNumberingSearch.OnGeneratedMeshes*:NodeNumberingSearch.OnScrambledGrids*'

stage "5. unit tests and representative end-to-end decks, sanitizers"
cmake --preset debug-sanitize -DKOLV_WERROR=ON -DKOLV_UNITY_TESTS=ON -DKOLV_BUILD_E2E_TESTS=OFF >/dev/null
cmake --build --preset debug-sanitize -j "$jobs"
# Each unit test program runs whole in one process, as many at a time as there are cores: under the
# sanitizers a process takes a fifth of a second to start, which a process for each of more than a
# thousand tests paid again and again (ctest runs each test alone in the other builds). The programs
# are those of the tests that ctest labels unit, run where ctest runs them; a program's output is
# shown when it fails, else its summary line.
run_unit_program() {
  local log status=0
  log="$(mktemp)"
  (cd "$(dirname "$1")" && "$1" --gtest_brief=1 --gtest_also_run_disabled_tests \
     --gtest_filter='-*Neq1000Mband301*') >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    echo "$(basename "$1"): $(grep -E '^\[  PASSED  \]' "$log" | tail -1)"
  else
    echo "$(basename "$1") FAILED (status $status):"
    cat "$log"
  fi
  rm -f "$log"
  [ "$status" -eq 0 ]
}
export -f run_unit_program
mapfile -t unit_programs < <(ctest --preset debug-sanitize -L '^unit$' --show-only=json-v1 |
                             sed -n 's/^ *"\(\/[^"]*\)",$/\1/p' | sort -u)
if [ "${#unit_programs[@]}" -eq 0 ]; then
  echo "ctest lists no unit test program in the debug-sanitize build" >&2
  exit 1
fi
printf '%s\0' "${unit_programs[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'run_unit_program "$0"'
KOLV_TEST_PROGRAM_TREE="$PWD/build/debug-sanitize" \
  ctest --preset release -L '^e2e-sanitize$' -j "$jobs" --no-label-summary
echo "== all stages took $((SECONDS - started)) s"
