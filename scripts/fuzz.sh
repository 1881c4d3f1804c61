#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, clang) and runs each for the given number of
# seconds, one after another, from the seed decks in tests/fuzz/corpus/ (a grown corpus is kept in
# build/fuzz/corpus/). Usage: scripts/fuzz.sh [SECONDS-EACH] [JOBS-EACH]
#   reader_deck_fuzz   the reader on a whole deck: project, mesh, data and post file in one input,
#                      cut by form feeds
#   preprocessor_fuzz  the preprocessor on "KEYDIM.TMP" and the checked deck, cut by a form feed
#   solver_input_fuzz  the solver on its input file "KVQ7DT.DAT"
#   free_format_fuzz   free-format reading and card counting
# A finding stops the run with the target's report; its input is left in build/fuzz/findings/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
seconds="${1:-60}"
jobs="${2:-1}"

# KOLV_FUZZ_FLAGS replaces the optimisation and debug flags of the preset (the test command's smoke
# compiles at -O0, which builds in two thirds of the time).
if [ -n "${KOLV_FUZZ_FLAGS:-}" ]; then
  cmake --preset fuzz -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$KOLV_FUZZ_FLAGS" >/dev/null
else
  cmake --preset fuzz >/dev/null
fi
cmake --build --preset fuzz -j "${KOLV_BUILD_JOBS:-4}" --target reader_deck_fuzz preprocessor_fuzz \
  solver_input_fuzz free_format_fuzz

mkdir -p build/fuzz/findings
for target in reader_deck preprocessor solver_input free_format; do
  corpus="build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fuzz/corpus/$target" ] && seeds=("tests/fuzz/corpus/$target")
  echo "== ${target}_fuzz for ${seconds} s"
  log="build/fuzz/$target.log"
  if [ "$jobs" -gt 1 ]; then
    (cd build/fuzz && "./tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
      -artifact_prefix="$top/build/fuzz/findings/$target-" "$top/$corpus" "${seeds[@]/#/$top/}" >"$log" 2>&1) || {
      cat build/fuzz/fuzz-*.log; exit 1; }
  else
    "build/fuzz/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="build/fuzz/findings/$target-" "$corpus" "${seeds[@]}" >"$log" 2>&1 || {
      cat "$log"; exit 1; }
    grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
  fi
done
echo "No finding."
