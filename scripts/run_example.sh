#!/usr/bin/env bash
# Builds the three programs (not the tests) and runs an example model through the analysis chain, in
# a copy of the example under examples/run/ with its own installation root. Each program runs only
# when the one before it ended with status 0, as the front end does.
#   scripts/run_example.sh [NAME]    NAME: block (the default), tunnel or footing
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
name="${1:-block}"
if [ "$name" = config ] || [ "$name" = run ] || [ ! -f "examples/$name/work/TFNAME.TMP" ]; then
  echo "usage: scripts/run_example.sh [NAME]; NAME is one of:" >&2
  for folder in examples/*/work/TFNAME.TMP; do echo "  $(basename "$(dirname "$(dirname "$folder")")")" >&2; done
  exit 2
fi
echo "== Building DkolvQ7, MervaQ7 and KolvQ7 (release)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target DkolvQ7 MervaQ7 KolvQ7

run="$top/examples/run"
rm -rf "$run"
mkdir -p "$run"
cp -r examples/config "$run/KOLV"
cp -r "examples/$name" "$run/$name"
export KOLV_ROOT="$run/KOLV"
work="$run/$name/work"
cd "$work"

# step PROGRAM-PATH STATUS-FILE TITLE
step() {
  local status=0
  echo "== $3"
  "$top/build/release/$1" || status=$?
  echo "   exit status $status, status file $2: $(tr -d ' ' < "$KOLV_ROOT/ZQ/ZQDATA/$2")"
  if [ "$status" -ne 0 ]; then
    echo "The run stopped; the message is in $work/MESSAGE.INP:"
    cat "$work/MESSAGE.INP" 2>/dev/null || true
    exit "$status"
  fi
}

step reader/DkolvQ7 DKOLV.DAT "DkolvQ7 (input-deck reader)"
step preprocessor/MervaQ7 MERVA.DAT "MervaQ7 (preprocessor)"
step solver/app/KolvQ7 KOLVMS.DAT "KolvQ7 (solver)"

if [ "$name" != block ]; then
  echo
  echo "The run's files are in $work:"
  echo "  MESSAGE.TMP (the checked deck), KVQ7DT.DAT (the solver input), ERROR.TMP (the solver's log)"
  echo "and the results of the print steps in $run/$name:"
  for file in DISPLT.DAT CONTSS.DAT CONTSSN.DAT BEAMSF.DAT BEAMSS.DAT THSTR.DAT THDIS.DAT; do
    if [ -f "$run/$name/$file" ]; then echo "  $file"; fi
  done
  echo "What the results should show: examples/$name/README.md"
  echo
  echo "The displacement history of the history nodes:"
  cat "$run/$name/THDIS.DAT"
  exit 0
fi

echo
echo "The run's files are in $work:"
echo "  MESSAGE.TMP (the checked deck), KVQ7DT.DAT (the solver input), ERROR.TMP (the solver's log)"
echo "and the results of print steps 1 and 2 in $run/block:"
echo "  DISPLT.DAT   displacements of the nodes"
echo "  CONTSS.DAT   stresses, strains, yield flags and factors of safety at the integration points"
echo "  CONTSSN.DAT  the same at the corner points of the elements"
echo "and the histories of every output step there too:"
echo "  THSTR.DAT    stresses and strains of history element 1 at its first integration point"
echo "  THDIS.DAT    displacements of history node 6"
echo
echo "The displacement history of node 6:"
cat "$run/block/THDIS.DAT"
echo
echo "The displacements of the last print step:"
awk '/at Load Step =/ { block = "" } { block = block $0 "\n" } END { printf "%s", block }' "$run/block/DISPLT.DAT"
