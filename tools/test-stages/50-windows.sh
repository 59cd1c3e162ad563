#!/usr/bin/env bash
# Cross-builds parlanox.dll, checks its exports, imports and load-time code,
# and compares its speech under Wine with the Linux library's, digest for
# digest. Needs the default build (tools/test.sh makes it first), mingw-w64
# and wine64; without them it says so and skips.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then
  echo "SKIPPED: the Windows DLL build, its export check and the Wine comparison" \
       "(x86_64-w64-mingw32-g++ not found; install the Debian package mingw-w64)"
  exit 0
fi

cmake --preset windows >/dev/null
cmake --build --preset windows

if command -v wine64 >/dev/null 2>&1 || [ -x /usr/lib/wine/wine64 ]; then
  ctest --preset windows
else
  echo "SKIPPED: the Wine comparison (wine64 not found; install the Debian package wine64)"
  ctest --preset windows -E wine
fi
