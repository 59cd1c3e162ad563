// prepareText takes a long text a part at a time, cut where the reader cuts
// its own input, so that it gives the text that the module's
// parlanox_reader_prepare_text makes of the whole in one call: long lines
// whose parts end at a blank, at no blank at all, before a UTF-8
// continuation byte, and lines of every length.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import test from 'node:test';

import { collectPreparedText } from '../src/speech.js';
import { instantiateReader } from '../src/wasm_reader.js';

const module = await instantiateReader(await readFile(new URL('../dist/parlanox.wasm', import.meta.url)));

// The module's text for the whole of `text`, in one call.
function preparedInOneCall(text) {
  const x = module.exports;
  const bytes = new TextEncoder().encode(text);
  const input = x.malloc(bytes.length + 1);
  new Uint8Array(x.memory.buffer).set([...bytes, 0], input);
  const length = Number(x.parlanox_reader_prepare_text(input, BigInt(bytes.length), 0, 0, 0n));
  const out = x.malloc(length + 1);
  assert.equal(Number(x.parlanox_reader_prepare_text(input, BigInt(bytes.length), 0, out, BigInt(length + 1))), length);
  const prepared = new TextDecoder().decode(new Uint8Array(x.memory.buffer, out, length));
  x.free(input);
  x.free(out);
  return prepared;
}

test('a text prepared in parts is the text prepared whole', async () => {
  // Each is longer than a part; a part cut elsewhere than the reader cuts
  // reads a date, a number or a letter differently.
  const cases = [
    ['dates cut at a blank', 'on 18 December 2026 '.repeat(3000)],
    ['digits with no blank', '1234567'.repeat(7000)],
    ['two-byte letters after one of one byte', `a${'é'.repeat(30000)}`],
    ['tabs, then a line of its own', `${'paid $5\t'.repeat(6000)}\n${'x 12 '.repeat(5000)}`],
    ['short lines', 'At 9:30 we paid $5.\n'.repeat(4000)],
  ];
  for (const [name, text] of cases) {
    assert.equal(await collectPreparedText(module, text), preparedInOneCall(text), name);
  }
});
