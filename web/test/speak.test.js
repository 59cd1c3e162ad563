// The package speaks sample for sample like the native library: its
// reader's output for one-piece inputs, read as the library reads text
// (LITERAL), equals the golden list's digests, which the native test host
// made; by default text is prepared and joins are smoothed.
import assert from 'node:assert/strict';
import test from 'node:test';

import { speak, speakStream, textToPhonemes } from '../src/node.js';
import { fnv1a64, goldenSpeech, HOST_PHONEMES, HOST_TEXTS } from './support/golden.js';

const golden = goldenSpeech();
// The native library's defaults.
const LITERAL = { prepare: false, smoothJoins: false };
const SETTINGS = ['default', 'fast', 'slow', 'high', 'low', 'mixed', 'monotone', 'syllable', 'monotone_syllable'];

function optionsOf(line) {
  return { ...LITERAL, rate: line.rate, pitch: line.pitch, monotone: line.monotone, syllablePitch: line.syllablePitch };
}

test('"Hello." is the native 13,536 samples', async () => {
  const samples = await speak('Hello.', LITERAL);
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
    // Phoneme input is never prepared: it is left to the default there.
    const { prepare, ...options } = optionsOf(line);
    const samples = await speak(text, phonemes ? { ...options, phonemes } : { ...options, prepare });
    assert.equal(`${samples.length} ${fnv1a64(samples)}`, `${line.n} ${line.fnv}`, key);
  }
});

test('text is prepared and joins are smoothed unless a call turns them off', async () => {
  // Two pieces, and words that preparation writes out.
  const text = `Dr. Smith paid $5.99 on 18 December 2026. ${'He went home after that. '.repeat(12)}`;
  const streamed = async (options) => {
    const all = [];
    for await (const chunk of speakStream(text, options)) all.push(chunk.samples);
    return Int16Array.from(all.flatMap((samples) => [...samples]));
  };
  const calls = [
    ['speak', (options) => speak(text, options), ['prepare', 'smoothJoins']],
    ['speakStream', streamed, ['prepare', 'smoothJoins']],
    ['textToPhonemes', (options) => textToPhonemes(text, options), ['prepare']],
  ];
  for (const [name, call, flags] of calls) {
    const byDefault = await call();
    assert.deepEqual(byDefault, await call({ prepare: true, smoothJoins: true }), name);
    for (const flag of flags) assert.notDeepEqual(byDefault, await call({ [flag]: false }), `${name} ${flag}: false`);
  }
});

test('rate and pitch outside 20..200 are clamped as the library clamps them', async () => {
  const line = golden.get('text hello clamped'); // the host sets 5, 500, 7, -3
  const samples = await speak('Hello.', { ...LITERAL, rate: 5, pitch: 500, monotone: true, syllablePitch: true });
  assert.equal(fnv1a64(samples), line.fnv);
  // Fractions are cut toward zero, huge values stay within an int.
  assert.deepEqual(await speak('Hello.', { rate: 140.9, pitch: 50.2 }), await speak('Hello.', { rate: 140, pitch: 50 }));
  assert.deepEqual(await speak('Hello.', { rate: 1e12 }), await speak('Hello.', { rate: 200 }));
});

test('inline codes change rate and pitch from where they stand', async () => {
  const coded = await speak('Hello. %140!50Hello.', LITERAL);
  const plain = await speak('Hello.', LITERAL);
  const mixed = golden.get('text hello mixed');
  assert.equal(coded.length, plain.length + mixed.n);
  assert.equal(fnv1a64(coded.subarray(plain.length)), mixed.fnv);
});

test('text that gives no speech resolves to no samples', async () => {
  for (const [text, options] of [[''], ['   '], ['\n\n'], ['%120', LITERAL]]) {
    assert.equal((await speak(text, options)).length, 0, JSON.stringify(text));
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
  const mixed = await speak('/HAXLOW1.\nXX ZZ', { phonemes: true, smoothJoins: false });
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
    ['Hi.', { smoothJoins: 'no' }],
    ['/HAY1.', { phonemes: true, prepare: true }],
    ['Hi.', { signal: {} }],
  ];
  for (const [text, options] of cases) {
    await assert.rejects(speak(text, options), TypeError, JSON.stringify([text, options]));
  }
});
