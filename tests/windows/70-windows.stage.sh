#!/usr/bin/env bash
# Cross-builds parlanox.dll, parlanox_reader.dll and parlanox.exe and runs
# their checks (the workflow preset windows): the DLLs' exports, imports and
# load-time code, and under Wine the engine DLL's speech against the Linux
# library's, digest for digest, the tool's files against the Linux tool's,
# byte for byte, the README's Windows line as it is printed, and the SAPI 5
# voice and the NVDA add-on (regsvr32 and the COM host under Wine,
# tests/sapi/wine_sapi.sh; the add-on's contents). Needs the
# default build (tools/test.sh makes it first), mingw-w64 and wine64;
# without them it says so and skips.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then
  echo "SKIPPED: the Windows DLL and tool build, the export check and the Wine comparisons" \
       "(x86_64-w64-mingw32-g++ not found; install the Debian package mingw-w64)"
  exit 77
fi

# Without Wine the build registers only the checks that need no Wine.
cmake --workflow --preset windows
if ! command -v wine64 >/dev/null 2>&1 && [ ! -x /usr/lib/wine/wine64 ]; then
  echo "SKIPPED: the Wine comparisons (wine64 not found; install the Debian package wine64)"
fi
