#!/usr/bin/env bash
# The README's Windows line, run as it is printed, from a folder laid out
# as the source tree is (its build/windows/cli is the Windows build's tool
# folder): parlanox.exe must run there under Wine, finding its DLLs beside
# it, and write the WAV file the Linux tool writes for the same words.
#
# usage: readme_line.sh README WINE64 WINDOWS_TOOL_DIR LINUX_TOOL WORK_DIR
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 README WINE64 WINDOWS_TOOL_DIR LINUX_TOOL WORK_DIR" >&2
  exit 2
fi
readme=$1 wine=$2 tool_dir=$3 linux_tool=$4 work=$5
mkdir -p "$work" && work=$(cd "$work" && pwd)  # Wine takes only an absolute prefix
. "$(dirname "$0")/wine_env.sh"

# The block after "<!-- windows-run -->", without its fences.
line=$(awk '/^<!-- windows-run -->$/ { found = 1; next }
            found && /^```/ { if (inside) exit; inside = 1; next }
            inside { print }' "$readme")
if [ -z "$line" ]; then
  echo "the README has no <!-- windows-run --> block" >&2
  exit 1
fi
echo "the README's line: $line"

run="$work/run"
rm -rf "$run"
mkdir -p "$run/build/windows" "$work/linux"
ln -s "$tool_dir" "$run/build/windows/cli"
prepare_prefix
status=0
(cd "$run" && timeout 300 sh -e -c "$line") || status=$?
wait_for_wineserver
if [ "$status" -ne 0 ]; then
  echo "the README's Windows line failed (status $status)" >&2
  exit 1
fi

# The line names the file it writes after -w; the Linux tool is given the
# same arguments.
wav=$(echo "$line" | sed -n 's/.* -w \([^ ]*\) .*/\1/p')
[ -s "$run/$wav" ] || { echo "the line wrote no $wav" >&2; exit 1; }
args=${line#*parlanox.exe }
(cd "$work/linux" && eval "\"\$linux_tool\" $args")
if ! cmp "$run/$wav" "$work/linux/$wav"; then
  echo "parlanox.exe wrote another $wav than the Linux tool" >&2
  exit 1
fi
echo "the README's Windows line wrote $wav ($(stat -c %s "$run/$wav") bytes), the Linux tool's file"
