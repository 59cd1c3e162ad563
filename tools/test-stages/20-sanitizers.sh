#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer (with
# LeakSanitizer) and UndefinedBehaviorSanitizer; any report fails the test
# that triggered it.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$jobs"
