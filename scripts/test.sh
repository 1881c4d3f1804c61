#!/usr/bin/env bash
# Builds everything and runs all tests: the end-to-end decks in the release build, then the whole
# suite under AddressSanitizer and UndefinedBehaviorSanitizer. CTest's summary line closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset release -DKOLV_WERROR=ON >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -L e2e -j "$jobs"

cmake --preset debug-sanitize -DKOLV_WERROR=ON >/dev/null
cmake --build --preset debug-sanitize -j "$jobs"
ctest --preset debug-sanitize -j "$jobs" --no-label-summary
