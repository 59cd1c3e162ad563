#!/usr/bin/env bash
# The tree follows its .clang-format: every tracked C and C++ source is
# checked, and the first files that differ are named with the lines
# clang-format would change. engine/data keeps the layout of its listings
# (its own .clang-format turns formatting off there).
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "SKIPPED: the format check (no clang-format; .ci/run installs it)"
  exit 77
fi
clang-format --version

mapfile -t files < <(git ls-files '*.c' '*.h' '*.cpp')
if clang-format --dry-run --Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/parlanox-format.$$"; then
  rm -f "${TMPDIR:-/tmp}/parlanox-format.$$"
  echo "all ${#files[@]} sources follow .clang-format"
  exit 0
fi
head -n 60 "${TMPDIR:-/tmp}/parlanox-format.$$"
rm -f "${TMPDIR:-/tmp}/parlanox-format.$$"
echo "run: clang-format -i \$(git ls-files '*.c' '*.h' '*.cpp')"
exit 1
