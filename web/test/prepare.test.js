// Text preparation in the WebAssembly module, whose characters come from
// the JavaScript engine's normalisation: the project's table of cases gives
// the native text but for the rows listed below, speech with preparation is
// the native reader's sample for sample, and events still point into the
// caller's text.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import test from 'node:test';

import { features, prepareText, speak, speakStream, textToPhonemes } from '../src/node.js';
import { collectPreparedText, readOptions } from '../src/speech.js';
import { fnv1a64, preparedSpeech } from './support/golden.js';

const CASES = new URL('../../tests/reader/prepare/cases.tsv', import.meta.url);

// Rows where ICU, which the native table was made with, and normalisation
// part: other scripts are not transliterated (their letters are left out,
// their punctuation stays). Symbols, emoji and flags are named by the
// preparation's own table in every build. The Windows build reads them the
// same way. Input, and the text given here.
const NORMALISATION_ONLY = new Map([
  ['Привет, как дела? Всё хорошо.', ',  ?  .'],
  ['Ελληνικά γράμματα', ' '],
  ['北京欢迎你', ''],
  ['Москва — столица России.', ' .'],
  ['Καλημέρα', ''],
  ['Tokyo 東京', 'Tokyo '],
  ['東京は大きい', ''],
]);

// The table's cases: [input, prepared text].
function cases() {
  return readFileSync(CASES, 'utf8')
    .split('\n')
    .filter((line) => line.includes('\t') && !line.startsWith('#'))
    .map((line) => [line.slice(0, line.indexOf('\t')), line.slice(line.indexOf('\t') + 1)]);
}

test('this build prepares text', async () => {
  assert.equal((await features()).prepare, true);
});

test('every case of the preparation table gives the native text, but for other scripts', async () => {
  const table = cases();
  const inputs = new Set(table.map(([input]) => input));
  for (const input of NORMALISATION_ONLY.keys()) assert.ok(inputs.has(input), `not in the table: ${input}`);
  const wrong = [];
  for (const [input, native] of table) {
    const expected = NORMALISATION_ONLY.get(input) ?? native;
    const got = await prepareText(input);
    if (got !== expected) wrong.push(`${input}\n  expected ${JSON.stringify(expected)}\n  got      ${JSON.stringify(got)}`);
  }
  assert.deepEqual(wrong, []);
});

test('a long text is prepared as its lines are, one by one', async () => {
  // Prepared in several calls, which must cut only at line ends: a number
  // cut in two would be read as two.
  const numbers = ['123456', '1234567'];
  const one = await Promise.all(numbers.map((n) => prepareText(n)));
  const lines = Array.from({ length: 10000 }, (_, i) => i % 2);
  const whole = await prepareText(`${lines.map((k) => numbers[k]).join('\n')}\n`);
  assert.deepEqual(whole.split('\n'), [...lines.map((k) => one[k]), '']);
  // Text that grows more than the room first given for it.
  assert.equal(await prepareText('$5 '.repeat(1000)), 'five dollars '.repeat(1000));
});

test('speech with preparation is the native reader\'s, sample for sample', async () => {
  const table = preparedSpeech();
  assert.ok(table.length > 0);
  for (const [input, native] of table) {
    const samples = await speak(input, { prepare: true, smoothJoins: false });
    assert.equal(`${samples.length}\t${fnv1a64(samples)}`, native, input);
    // It is the prepared text, read as it is.
    assert.deepEqual(samples, await speak(await prepareText(input), { prepare: false, smoothJoins: false }));
  }
});

test('with preparation, word events still point into the text as given', async () => {
  const text = 'Café au lait costs $5.\nThe “best” in town!\n';
  const words = [];
  for await (const chunk of speakStream(text, { prepare: true })) {
    for (const e of chunk.events.filter((event) => event.type === 'word')) {
      const bytes = (s) => new TextEncoder().encode(s).length;
      assert.deepEqual([e.offset, e.length], [bytes(text.slice(0, e.start)), bytes(e.text)], e.text);
      words.push(e.text);
    }
  }
  // As the native reader's own test has them: "$5" is two words, "five
  // dollars", that both point at all of it; quotes and marks are not words'.
  assert.deepEqual(words, ['Café', 'au', 'lait', 'costs', '$5', '$5', 'The', 'best', 'in', 'town']);
});

test('signs before digits are text unless keepCodes keeps them as codes', async () => {
  const pitches = async (options) => {
    const found = [];
    for await (const chunk of speakStream('Call !911 now', { prepare: true, ...options })) found.push(chunk.pitch);
    return found;
  };
  assert.deepEqual(await pitches({}), [77]);
  assert.equal((await pitches({ keepCodes: true })).at(-1), 200);
  assert.equal(await prepareText('Call !911 now'), 'Call 911 now');
  assert.equal(await prepareText('Call !911 now', { keepCodes: true }), 'Call !911 now');
});

test('phonemes with preparation are those of the prepared text; on is the default', async () => {
  const text = 'Café at 9:30 — 5 €.';
  const prepared = await prepareText(text);
  assert.equal(await textToPhonemes(text, { prepare: true }), await textToPhonemes(prepared, { prepare: false }));
  assert.notEqual(await textToPhonemes(text, { prepare: true }), await textToPhonemes(text, { prepare: false }));
  assert.deepEqual(await textToPhonemes(text), await textToPhonemes(text, { prepare: true }));
  assert.deepEqual(await speak(text), await speak(text, { prepare: true }));
});

test('prepareText refuses what is not a text, and stops on its signal', async () => {
  await assert.rejects(prepareText(42), TypeError);
  await assert.rejects(prepareText('Hi.', { keepCodes: 'yes' }), TypeError);
  await assert.rejects(prepareText('Hi.', { signal: AbortSignal.abort() }), { name: 'AbortError' });
  assert.equal(await prepareText(''), '');
});

test('a module without preparation refuses prepare: true and prepareText', async () => {
  const bare = { features: { prepare: false } };
  assert.throws(() => readOptions({ prepare: true }, bare), /no text preparation/);
  for (const options of [{ prepare: false }, {}]) {
    const { settings, flags } = readOptions(options, bare);
    assert.deepEqual([settings.filter(([name]) => name === 'prepare'), flags.prepare], [[], false]);
  }
  await assert.rejects(collectPreparedText(bare, 'Hi.'), /no text preparation/);
});
