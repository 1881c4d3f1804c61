#!/usr/bin/env bash
# Builds everything and runs all tests: the solver's tests in the fixed-capacity build, the
# end-to-end decks in the release build, then the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer. CTest's summary line closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset fixed-capacity -DKOLV_WERROR=ON >/dev/null
cmake --build --preset fixed-capacity -j "$jobs" --target solver_control_tests solver_continuum_tests solver_structural_tests
build/fixed-capacity/tests/solver_control_tests --gtest_brief=1
build/fixed-capacity/tests/solver_continuum_tests --gtest_brief=1
build/fixed-capacity/tests/solver_structural_tests --gtest_brief=1

cmake --preset release -DKOLV_WERROR=ON >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -L e2e -j "$jobs" --no-label-summary

cmake --preset debug-sanitize -DKOLV_WERROR=ON >/dev/null
cmake --build --preset debug-sanitize -j "$jobs"
ctest --preset debug-sanitize -j "$jobs" --no-label-summary
