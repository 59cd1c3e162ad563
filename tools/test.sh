#!/usr/bin/env bash
# Builds everything and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

echo "== release build and tests"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j "$jobs"

# Further stages (other builds, cross-platform checks), in name order.
for stage in tools/test-stages/*.sh; do
  [ -e "$stage" ] || continue
  echo "== $(basename "$stage" .sh)"
  bash "$stage"
done
