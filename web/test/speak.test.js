// The package speaks sample for sample like the native library: its
// reader's output for one-piece inputs equals the golden list's digests,
// which the native test host made.
import assert from 'node:assert/strict';
import test from 'node:test';

import { speak } from '../src/node.js';
import { fnv1a64, goldenSpeech, HOST_PHONEMES, HOST_TEXTS } from './support/golden.js';

const golden = goldenSpeech();
const SETTINGS = ['default', 'fast', 'slow', 'high', 'low', 'mixed', 'monotone', 'syllable', 'monotone_syllable'];

function optionsOf(line) {
  return { rate: line.rate, pitch: line.pitch, monotone: line.monotone, syllablePitch: line.syllablePitch };
}

test('"Hello." is the native 13,536 samples', async () => {
  const samples = await speak('Hello.');
  assert.ok(samples instanceof Int16Array);
  assert.equal(samples.length, 13536);
  assert.equal(fnv1a64(samples), golden.get('text hello default').fnv);
});

test('text and phoneme inputs match the golden digests under every setting', async () => {
  const cases = [];
  for (const setting of SETTINGS) {
    for (const [name, text] of Object.entries(HOST_TEXTS)) cases.push({ key: `text ${name} ${setting}`, text });
    for (const [name, text] of Object.entries(HOST_PHONEMES)) {
      cases.push({ key: `phonemes ${name} ${setting}`, text, phonemes: true });
    }
  }
  for (const { key, text, phonemes } of cases) {
    const line = golden.get(key);
    assert.ok(line !== undefined && line.rc === 0, `no spoken golden line "${key}"`);
    const samples = await speak(text, { ...optionsOf(line), phonemes });
    assert.equal(`${samples.length} ${fnv1a64(samples)}`, `${line.n} ${line.fnv}`, key);
  }
});

test('rate and pitch outside 20..200 are clamped as the library clamps them', async () => {
  const line = golden.get('text hello clamped'); // the host sets 5, 500, 7, -3
  const samples = await speak('Hello.', { rate: 5, pitch: 500, monotone: true, syllablePitch: true });
  assert.equal(fnv1a64(samples), line.fnv);
  // Fractions are cut toward zero, huge values stay within an int.
  assert.deepEqual(await speak('Hello.', { rate: 140.9, pitch: 50.2 }), await speak('Hello.', { rate: 140, pitch: 50 }));
  assert.deepEqual(await speak('Hello.', { rate: 1e12 }), await speak('Hello.', { rate: 200 }));
});

test('inline codes change rate and pitch from where they stand', async () => {
  const coded = await speak('Hello. %140!50Hello.');
  const plain = await speak('Hello.');
  const mixed = golden.get('text hello mixed');
  assert.equal(coded.length, plain.length + mixed.n);
  assert.equal(fnv1a64(coded.subarray(plain.length)), mixed.fnv);
});

test('text that gives no speech resolves to no samples', async () => {
  for (const text of ['', '   ', '\n\n', '%120']) {
    assert.equal((await speak(text)).length, 0, JSON.stringify(text));
  }
});

test('phoneme input with nothing speakable is an error that says where', async () => {
  const cases = [
    ['HEH1LOW;', 1, 1, 'HEH'],
    ['\n  XX1 OW1', 2, 3, 'XX1'],
  ];
  for (const [text, line, column, shown] of cases) {
    await assert.rejects(speak(text, { phonemes: true }), (error) => {
      assert.equal(error.message, `parlanox: no phoneme name begins with "${shown}" (line ${line}, column ${column})`);
      assert.deepEqual([error.line, error.column], [line, column]);
      return true;
    });
  }
  // A bad line among good ones is passed over, as the reader does.
  const mixed = await speak('/HAXLOW1.\nXX ZZ', { phonemes: true });
  assert.equal(fnv1a64(mixed), golden.get('phonemes hello default').fnv);
});

test('bad arguments are refused with a TypeError', async () => {
  const cases = [
    [42, undefined],
    [null, undefined],
    ['Hi.', 'fast'],
    ['Hi.', { rate: '90' }],
    ['Hi.', { pitch: Number.NaN }],
    ['Hi.', { rate: Infinity }],
    ['Hi.', { monotone: 1 }],
    ['Hi.', { phonemes: 'yes' }],
    ['Hi.', { prepare: 1 }],
    ['Hi.', { signal: {} }],
  ];
  for (const [text, options] of cases) {
    await assert.rejects(speak(text, options), TypeError, JSON.stringify([text, options]));
  }
});
