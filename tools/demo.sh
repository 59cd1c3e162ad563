#!/usr/bin/env bash
# Builds the engine and the tool, then runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
build=engine/build/default
if [ -x "$build/cli/parlanox" ]; then
  "$build/cli/parlanox" -w hello.wav "Hello, world. This is Parlanox speaking."
  echo "wrote hello.wav"
else
  "$build/tests/api/c_host"
fi
