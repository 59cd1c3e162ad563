#!/usr/bin/env bash
# The browser build: the workflow preset wasm (engine and reader in
# WebAssembly, the npm package's module, the golden list's test host for
# Node) with the package's tests under Node (the golden list byte for byte,
# speech against its digests, the packed package installed offline, the
# README's Node snippet, the types), then the demo page and the README's
# page snippet in Debian's headless Chromium, driven by puppeteer-core from
# web/'s lockfile. Each part that lacks its tools says so and is skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v emcc >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
  echo "SKIPPED: the WebAssembly build, its Node tests and the browser tests" \
       "(emcc or node not found; install the Debian packages emscripten and node-acorn)"
  exit 77
fi

started=$SECONDS
# expat from Debian's source package, so the module reads SSML (.ci/run
# has built it already; without the source at hand it reads no SSML).
bash tools/build-expat.sh wasm || echo "SKIPPED: SSML in the WebAssembly build (expat could not be built)"
cmake --workflow --preset wasm
echo "-- wasm build and Node tests: $((SECONDS - started)) s"

if ! command -v chromium >/dev/null 2>&1 && [ -z "${PARLANOX_CHROMIUM:-}" ]; then
  echo "SKIPPED: the browser tests (chromium not found; install the Debian package chromium)"
  exit 0
fi
if [ ! -f web/node_modules/puppeteer-core/package.json ]; then
  echo "SKIPPED: the browser tests (puppeteer-core not installed; run npm ci in web/, as .ci/run does)"
  exit 0
fi
node --test web/test/browser/
echo "-- web stage: $((SECONDS - started)) s"
