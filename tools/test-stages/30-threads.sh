#!/usr/bin/env bash
# The thread tests built with ThreadSanitizer: eight threads speaking and
# transcribing at once must give the serial results with no race reported.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan
