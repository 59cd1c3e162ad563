#!/usr/bin/env bash
# Cross-builds parlanox.dll, parlanox_reader.dll and parlanox.exe, checks the
# engine DLL's exports, imports and load-time code, and compares under Wine
# the DLL's speech with the Linux library's, digest for digest, and the
# tool's files with the Linux tool's, byte for byte. Needs the default build
# (tools/test.sh makes it first), mingw-w64 and wine64; without them it says
# so and skips.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then
  echo "SKIPPED: the Windows DLL and tool build, the export check and the Wine comparisons" \
       "(x86_64-w64-mingw32-g++ not found; install the Debian package mingw-w64)"
  exit 77
fi

# expat from Debian's source package, so the DLL reads SSML (.ci/run has
# built it already; without the source at hand the build reads no SSML).
bash tools/build-expat.sh windows || echo "SKIPPED: SSML in the Windows build (expat could not be built)"
cmake --preset windows >/dev/null
cmake --build --preset windows

if command -v wine64 >/dev/null 2>&1 || [ -x /usr/lib/wine/wine64 ]; then
  ctest --preset windows
else
  echo "SKIPPED: the Wine comparisons (wine64 not found; install the Debian package wine64)"
  ctest --preset windows -E wine
fi
