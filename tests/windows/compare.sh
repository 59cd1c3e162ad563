#!/usr/bin/env bash
# Runs the test host twice, once natively against the Linux library and once
# under Wine against parlanox.dll, and requires the two outputs to be
# identical line for line: every result code, sample count and sample hash.
#
# usage: compare.sh LINUX_HOST LINUX_LIBRARY WINE64 WINDOWS_HOST DLL WORK_DIR
#
# Wine runs headless and quiet, with its prefix in WORK_DIR (inside the build
# tree); every step is bounded by a timeout.
set -euo pipefail

if [ $# -ne 6 ]; then
  echo "usage: $0 LINUX_HOST LINUX_LIBRARY WINE64 WINDOWS_HOST DLL WORK_DIR" >&2
  exit 2
fi
linux_host=$1 linux_lib=$2 wine=$3 windows_host=$4 dll=$5 work=$6

for file in "$linux_host" "$linux_lib"; do
  if [ ! -e "$file" ]; then
    echo "missing $file: build the Linux side first (cmake --preset default && cmake --build --preset default)" >&2
    exit 2
  fi
done
for file in "$wine" "$windows_host" "$dll"; do
  [ -e "$file" ] || { echo "missing $file" >&2; exit 2; }
done
mkdir -p "$work"
work=$(cd "$work" && pwd)  # Wine takes only an absolute prefix

. "$(dirname "$0")/wine_env.sh"

run_linux() {
  local rc=0
  timeout 300 "$linux_host" "$linux_lib" >"$work/linux.txt" 2>"$work/linux.err" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "the Linux host failed (exit $rc):" >&2
    cat "$work/linux.err" >&2
    grep '^FAILED' "$work/linux.txt" >&2 || true
    exit 1
  fi
}

run_windows() {
  # Wine maps drive Z: to the root of the file system.
  local dll_path rc=0
  dll_path="Z:$(cd "$(dirname "$dll")" && pwd)/$(basename "$dll")"
  dll_path=${dll_path//\//\\}
  timeout 300 "$wine" "$windows_host" "$dll_path" </dev/null >"$work/windows.txt" \
    2>"$work/windows.err" || rc=$?
  wait_for_wineserver
  if [ "$rc" -eq 124 ]; then
    echo "the Windows host did not finish within 300 s under Wine" >&2
    exit 1
  fi
  if [ "$rc" -ne 0 ]; then
    echo "the Windows host failed under Wine (exit $rc):" >&2
    cat "$work/windows.err" >&2
    grep '^FAILED' "$work/windows.txt" >&2 || true
    exit 1
  fi
}

run_linux
prepare_prefix
run_windows

if ! diff -u --label linux "$work/linux.txt" --label windows "$work/windows.txt" >"$work/diff.txt"; then
  echo "the DLL under Wine differs from the Linux library:" >&2
  head -n 60 "$work/diff.txt" >&2
  exit 1
fi
lines=$(wc -l <"$work/linux.txt")
spoken=$(grep -c ': rc=0 n=' "$work/linux.txt" || true)
silent=$(grep -c ': rc=-1 n=' "$work/linux.txt" || true)
echo "identical: $lines lines; $spoken speak calls with sound and $silent with -1 match sample for sample"
