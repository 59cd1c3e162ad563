#!/usr/bin/env bash
# Runs the Windows build's batch renderer check under Wine; it must report
# every pass of this processor as matching render_frames.
#
# usage: batch_check.sh WINE64 BATCH_CHECK_EXE WORK_DIR
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 WINE64 BATCH_CHECK_EXE WORK_DIR" >&2
  exit 2
fi
wine=$1 check=$2 work=$3
for file in "$wine" "$check"; do
  [ -e "$file" ] || { echo "missing $file" >&2; exit 2; }
done
mkdir -p "$work"
work=$(cd "$work" && pwd)  # Wine takes only an absolute prefix

. "$(dirname "$0")/wine_env.sh"

prepare_prefix
rc=0
timeout 300 "$wine" "$check" </dev/null >"$work/batch.txt" 2>"$work/batch.err" || rc=$?
wait_for_wineserver
cat "$work/batch.txt"
if [ "$rc" -ne 0 ]; then
  echo "the batch check failed under Wine (exit $rc)" >&2
  cat "$work/batch.err" >&2
  exit 1
fi
