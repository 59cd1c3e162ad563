// Phoneme strings from the package: the engine's transcriptions for text
// that fits one piece (read as it is, prepare: false), one line a piece for
// longer text, and strings that speak back as the text did.
import assert from 'node:assert/strict';
import test from 'node:test';

import { speak, textToPhonemes } from '../src/node.js';
import { goldenTranscriptions, HOST_TEXTS } from './support/golden.js';

test('a one-piece text gives the engine\'s own transcription', async () => {
  const golden = goldenTranscriptions();
  for (const [name, text] of Object.entries(HOST_TEXTS)) {
    assert.equal(await textToPhonemes(text, { prepare: false }), golden.get(name), name);
  }
});

test('each piece is a line, led by the codes of a new rate or pitch', async () => {
  const cases = [
    ['Hello.', {}, '/HAXLOW1.'],
    ['Hello. %150Hello.', {}, '/HAXLOW1.\n%150/HAXLOW1.'],
    ['Hello. !40Hello. %150!90Hello.', {}, '/HAXLOW1.\n!40/HAXLOW1.\n%150!90/HAXLOW1.'],
    // A code that changes nothing ends a piece but is not repeated.
    ['Hello. %79Hello.', {}, '/HAXLOW1.\n/HAXLOW1.'],
    // Rate and pitch are not the phonemes' business.
    ['Hello. Hello.', { rate: 150 }, '/HAXLOW1./HAXLOW1.'],
    ['', {}, ''],
    ['   ', {}, ''],
  ];
  for (const [text, options, phonemes] of cases) {
    // Prepared, "%150" would be read as "one hundred fifty percent".
    assert.equal(await textToPhonemes(text, { prepare: false, ...options }), phonemes, JSON.stringify(text));
  }
});

test('the phonemes of a text speak back as the text does', async () => {
  const text = `${'Every stretch of speech has a limit of its own. '.repeat(30)}%150 Slower, !60 higher.`;
  const phonemes = await textToPhonemes(text, { prepare: false });
  assert.ok(phonemes.split('\n').length > 2);
  assert.deepEqual(await speak(phonemes, { phonemes: true }), await speak(text, { prepare: false }));
});
