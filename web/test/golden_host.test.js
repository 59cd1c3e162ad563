// The engine compiled to WebAssembly speaks the whole golden digest list
// exactly as the native library does: the native test host's own source
// (tests/golden/host.c), built for Node by the wasm preset, must print the
// committed list byte for byte.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import test from 'node:test';

import { GOLDEN_FILE } from './support/golden.js';

const HOST =
  process.env.PARLANOX_WEB_HOST ??
  fileURLToPath(new URL('../../build/wasm/web/parlanox_host.js', import.meta.url));

test('the WebAssembly test host prints the golden digest list byte for byte', () => {
  const printed = execFileSync(process.execPath, [HOST, 'linked-in'], { maxBuffer: 1 << 24 });
  const golden = readFileSync(GOLDEN_FILE);
  if (!printed.equals(golden)) {
    const want = golden.toString().split('\n');
    const got = new Set(printed.toString().split('\n'));
    const missing = want.filter((line) => line !== '' && !got.has(line)).slice(0, 10);
    assert.fail(`the host's output differs from the golden list; first lines not produced:\n${missing.join('\n')}`);
  }
});
