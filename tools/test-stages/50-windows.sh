#!/usr/bin/env bash
# Cross-builds parlanox.dll, parlanox_reader.dll and parlanox.exe, checks the
# engine DLL's exports, imports and load-time code, and compares under Wine
# the DLL's speech with the Linux library's, digest for digest, and the
# tool's files with the Linux tool's, byte for byte; then, in a section of
# its own, the SAPI 5 voice and the NVDA add-on. Needs the default build
# (tools/test.sh makes it first), mingw-w64 and wine64; without them it says
# so and skips.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then
  echo "SKIPPED: the Windows DLL and tool build, the export check and the Wine comparisons" \
       "(x86_64-w64-mingw32-g++ not found; install the Debian package mingw-w64)"
  exit 77
fi

cmake --preset windows >/dev/null
cmake --build --preset windows

voice_tests='^windows\.(sapi|wine_sapi|nvda)_'
have_wine=0
if command -v wine64 >/dev/null 2>&1 || [ -x /usr/lib/wine/wine64 ]; then
  have_wine=1
  ctest --preset windows -E "$voice_tests"
else
  echo "SKIPPED: the Wine comparisons (wine64 not found; install the Debian package wine64)"
  ctest --preset windows -E "wine|$voice_tests"
fi

# ---- The SAPI 5 voice and the NVDA add-on (windows/): parlanox_sapi.dll's
# exports and imports; under Wine, regsvr32 and the COM host's samples and
# events against the voice's logic over the Linux reader
# (tests/sapi/wine_sapi.sh); the add-on's contents. The NVDA driver's own
# tests run on Linux, in the default suite (nvda.driver).
if [ "$have_wine" = 1 ]; then
  ctest --preset windows -R "$voice_tests"
else
  ctest --preset windows -R "$voice_tests" -E wine
fi
