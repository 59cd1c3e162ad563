#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer (with
# LeakSanitizer) and UndefinedBehaviorSanitizer; any report fails the test
# that triggered it: the workflow preset asan. Its test preset leaves out the
# tests that load the library into programs built without the sanitizer
# runtime (install examples, Python binding), those that measure the tool's
# peak memory, which the sanitizer's shadow memory swamps, and the
# book-length reader tests, whose 50,000 words take many minutes under it
# (the shorter reader tests, stopping mid-book among them, still run).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset asan

# The tool under allocation failure, over its whole run (a preloaded
# allocator, which the sanitizers' own would displace: so in the plain
# release build with the tests).
jobs=${PARLANOX_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset default >/dev/null
cmake --build --preset default --target cli_alloc_failure_tests
ctest --preset default -j "$jobs" -L '^cli_alloc_failure_tests$'
