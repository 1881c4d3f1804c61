#!/usr/bin/env bash
# Builds the programs and runs the bundled example model through the analysis chain, in a copy of
# the example under examples/run/ with its own installation root.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

run="$top/examples/run"
rm -rf "$run"
mkdir -p "$run"
cp -r examples/config "$run/KOLV"
cp -r examples/block "$run/block"
export KOLV_ROOT="$run/KOLV"
cd "$run/block/work"

status=0
echo "== DkolvQ7 (input-deck reader)"
"$top/build/release/reader/DkolvQ7" || status=$?
echo "   exit status $status, status file DKOLV.DAT: $(cat "$KOLV_ROOT/ZQ/ZQDATA/DKOLV.DAT")"
if [ "$status" -ne 0 ]; then
  echo "The reader stopped; its message is in $run/block/work/MESSAGE.INP"
  exit "$status"
fi
echo
echo "Results of the run are in $run/block/work:"
echo "  MESSAGE.TMP (the checked deck), PLOTI.DAT (plot flags)"
