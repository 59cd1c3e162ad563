// Chunks and their events: pieces back to back, events that point into the
// input both by UTF-8 byte and by string index, and readings that stop
// when asked.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import test from 'node:test';

import { speak, speakStream } from '../src/node.js';
import { streamSpeech } from '../src/speech.js';
import { instantiateReader, Utf8Positions } from '../src/wasm_reader.js';

async function chunksOf(text, options) {
  const chunks = [];
  for await (const chunk of speakStream(text, options)) chunks.push(chunk);
  return chunks;
}

const words = (chunks) => chunks.flatMap((c) => c.events.filter((e) => e.type === 'word'));

test('a long text comes as pieces back to back with every word in order', async () => {
  const sentence = 'Every stretch of speech has a limit of its own. ';
  const text = sentence.repeat(400); // 19 KB: more than one slice pushed
  const chunks = await chunksOf(text);
  assert.ok(chunks.length > 10, `${chunks.length} chunks`);
  let next = 0;
  for (const c of chunks) {
    assert.equal(c.firstSample, next);
    assert.equal(c.samples.length, c.lengthSamples);
    assert.equal(text.slice(c.start, c.start + c.text.length), c.text);
    for (const e of c.events) assert.ok(e.sample >= c.firstSample && e.sample < c.firstSample + c.lengthSamples);
    next += c.lengthSamples;
  }
  const spoken = words(chunks);
  const expected = [...text.matchAll(/[A-Za-z]+/g)];
  assert.equal(spoken.length, expected.length);
  spoken.forEach((w, i) => {
    assert.deepEqual([w.start, w.text], [expected[i].index, expected[i][0]]);
    if (i > 0) assert.ok(w.sample > spoken[i - 1].sample);
  });
  const whole = await speak(text);
  assert.equal(whole.length, next);
  assert.deepEqual(whole.subarray(0, chunks[0].lengthSamples), chunks[0].samples);
});

test('word events give UTF-8 byte offsets and the same words as string indices', async () => {
  const text = '😀 Hello there, café naïve — señor. Ünïcode!';
  const spoken = words(await chunksOf(text)).map((w) => [w.text, w.offset, w.length, w.start, w.end]);
  const bytes = (s) => new TextEncoder().encode(s).length;
  const expected = ['Hello', 'there', 'café', 'naïve', 'señor', 'Ünïcode'].map((w) => {
    const start = text.indexOf(w);
    return [w, bytes(text.slice(0, start)), bytes(w), start, start + w.length];
  });
  // The engine reads bytes: it may give the emoji and the dash words of
  // their own, but the words of the text are all there, where they stand.
  assert.deepEqual(spoken.filter(([w]) => /[a-z]/i.test(w)), expected);
});

test('sentence and phoneme events of a chunk', async () => {
  const [chunk, ...rest] = await chunksOf('Hello, world. This is Parlanox speaking.');
  assert.equal(rest.length, 0);
  const sentences = chunk.events.filter((e) => e.type === 'sentence').map((e) => e.text);
  assert.deepEqual(sentences, ['Hello, world.', 'This is Parlanox speaking.']);
  const phonemes = chunk.events.filter((e) => e.type === 'phoneme');
  assert.deepEqual(phonemes.slice(0, 4).map((e) => e.phoneme), ['/H', 'AX', 'L', 'OW']);
  assert.equal(phonemes[3].stress, 1);
  for (const e of phonemes) {
    assert.deepEqual([e.offset, e.start, e.text], [-1, -1, '']);
    assert.ok(e.viseme >= 0 && e.viseme < 22);
  }
  assert.equal(chunk.phonemes, '/HAXLOW1,WER1LD.DHIH1SIH1Z PAA11RLAENAAKSSPIY1KIHNX.');
  assert.deepEqual([chunk.line, chunk.rate, chunk.pitch, chunk.offset, chunk.start], [1, 79, 77, 0, 0]);
});

test('leaving the loop early stops the reading and frees its reader', async () => {
  const module = await instantiateReader(await readFile(new URL('../dist/parlanox.wasm', import.meta.url)));
  let taken = 0;
  for await (const chunk of streamSpeech(module, 'One sentence after another. '.repeat(2000))) {
    taken++;
    assert.equal(module.readings.size, 1);
    if (chunk.firstSample > 0) break;
  }
  assert.equal(taken, 2);
  assert.equal(module.readings.size, 0);
});

test('an AbortSignal stops a call, before it starts or while it reads', async () => {
  await assert.rejects(speak('Hello.', { signal: AbortSignal.abort() }), { name: 'AbortError' });
  const controller = new AbortController();
  const seen = [];
  await assert.rejects(
    (async () => {
      for await (const chunk of speakStream('One sentence after another. '.repeat(2000), { signal: controller.signal })) {
        seen.push(chunk);
        controller.abort();
      }
    })(),
    { name: 'AbortError' },
  );
  assert.equal(seen.length, 1);
});

test('byte offsets map to string indices, forward and back', () => {
  const text = 'aé€😀b\ud800c'; // 1, 2, 3 and 4 bytes, then a lone surrogate (3 bytes as U+FFFD)
  // byte: 0 a, 1-2 é, 3-5 €, 6-9 😀, 10 b, 11-13 lone surrogate, 14 c, 15 end
  // "byte=index", "byte+=index" rounding up.
  const cases = '0=0 1=1 2=1 2+=2 3=2 7=3 7+=5 10=5 11=6 14=7 15=8 99=8 0=0'.split(' ').map((c) => {
    const [, offset, up, index] = /^(\d+)(\+?)=(\d+)$/.exec(c);
    return [Number(offset), up === '+', Number(index)];
  });
  const positions = new Utf8Positions(text);
  for (const [offset, roundUp, index] of [...cases, ...cases.slice().reverse()]) {
    assert.equal(positions.indexOf(offset, roundUp), index, `byte ${offset}${roundUp ? ' rounded up' : ''}`);
  }
});
