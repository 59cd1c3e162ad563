#!/usr/bin/env bash
# The engine is bit-exact: an unoptimised build and one tuned for this
# processor must speak every input of the test host's set sample for sample
# like the release build.
set -euo pipefail
cd "$(dirname "$0")/../.."

digests() {  # preset -> digest lines of its build
  local preset=$1 dir=build/$1
  # tools/test.sh has built the default preset and may be testing it still.
  if [ "$preset" != default ] || [ "${PARLANOX_DEFAULT_BUILT:-}" != 1 ]; then
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target parlanox parlanox_host >/dev/null
  fi
  "$dir/tests/golden/parlanox_host" "$dir/engine/libparlanox.so"
}

release=$(digests default)
status=0
for preset in debug native; do
  if diff <(echo "$release") <(digests "$preset") >/dev/null; then
    echo "$preset build: identical on $(echo "$release" | wc -l) digest lines"
  else
    echo "$preset build: output differs from the release build" >&2
    diff <(echo "$release") <(digests "$preset") | head -20 >&2
    status=1
  fi
done
exit $status
