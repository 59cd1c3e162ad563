// WAV files from toWav: the header fields a player reads, then the samples
// in little-endian order.
import assert from 'node:assert/strict';
import test from 'node:test';

import { SAMPLE_RATE, toWav } from '../src/node.js';

test('the header describes 16-bit mono PCM at the sample rate and the samples follow', () => {
  const samples = Int16Array.from([0, 1, -1, 32767, -32768, 0x1234]);
  for (const rate of [SAMPLE_RATE, 8000]) {
    const wav = toWav(samples, rate);
    const view = new DataView(wav.buffer);
    const ascii = (at) => String.fromCharCode(...wav.subarray(at, at + 4));
    const fields = [
      [ascii(0), 'RIFF'],
      [view.getUint32(4, true), 36 + 12],
      [ascii(8), 'WAVE'],
      [ascii(12), 'fmt '],
      [view.getUint32(16, true), 16],
      [view.getUint16(20, true), 1],
      [view.getUint16(22, true), 1],
      [view.getUint32(24, true), rate],
      [view.getUint32(28, true), rate * 2],
      [view.getUint16(32, true), 2],
      [view.getUint16(34, true), 16],
      [ascii(36), 'data'],
      [view.getUint32(40, true), 12],
    ];
    assert.deepEqual(fields.map(([found]) => found), fields.map(([, want]) => want));
    assert.deepEqual([...wav.subarray(44)], [0, 0, 1, 0, 0xff, 0xff, 0xff, 0x7f, 0x00, 0x80, 0x34, 0x12]);
  }
  assert.equal(SAMPLE_RATE, 22050);
  assert.equal(toWav(new Int16Array(0)).length, 44);
});

test('toWav refuses what is not 16-bit samples or a sample rate', () => {
  for (const [samples, rate] of [[[1, 2], undefined], [new Uint8Array(2), undefined], [new Int16Array(2), 0], [new Int16Array(2), 22050.5]]) {
    assert.throws(() => toWav(samples, rate), TypeError);
  }
});
