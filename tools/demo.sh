#!/usr/bin/env bash
# Builds what it runs, the release preset's libraries and tool (no tests, so
# no GoogleTest), then the tool speaks a sentence to hello.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target parlanox_tool
build/release/cli/parlanox -w hello.wav "Hello, world. This is Parlanox speaking."
echo "wrote hello.wav"
