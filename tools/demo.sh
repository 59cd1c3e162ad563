#!/usr/bin/env bash
# Builds everything, then runs the main job: the command-line tool speaks a
# sentence to hello.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
build/default/cli/parlanox -w hello.wav "Hello, world. This is Parlanox speaking."
echo "wrote hello.wav"
