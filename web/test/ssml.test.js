// SSML and volume through the package: marks as events where their word
// starts, a document sounding as its text, volume scaling, and the options
// checked.
import assert from 'node:assert/strict';
import test from 'node:test';

import { features, speak, speakStream } from '../src/node.js';

const TEXT = 'Hello, world. This is a test of the voice.';

test('this build reads SSML', async () => {
  assert.equal((await features()).ssml, true);
});

test('a mark comes where the next word starts, with its name', async () => {
  const doc = '<speak>Hello <mark name="m1"/>world.</speak>';
  const events = [];
  for await (const chunk of speakStream(doc, { ssml: true, volume: 80 })) events.push(...chunk.events);
  const marks = events.filter((e) => e.type === 'mark');
  assert.deepEqual(marks.map((m) => [m.text, m.offset, m.start]), [['m1', 13, 13]]);
  const world = events.find((e) => e.type === 'word' && e.text === 'world');
  assert.equal(marks[0].sample, world.sample);
  assert.equal(world.start, doc.indexOf('world'));
});

test('a document sounds as its text, and volume scales the samples', async () => {
  const plain = await speak(TEXT);
  assert.deepEqual(await speak(`<speak>${TEXT}</speak>`, { ssml: true }), plain);
  // Halved as made: the joins' easing follows the level where each piece
  // starts, so it is left out here and every sample is the full one's.
  const exact = await speak(TEXT, { smoothJoins: false });
  const half = await speak(TEXT, { volume: 50, smoothJoins: false });
  assert.deepEqual(half, Int16Array.from(exact, (s) => (s >= 0 ? (s + 1) >> 1 : -((-s + 1) >> 1))));
  await assert.rejects(speak(TEXT, { ssml: 'yes' }), /ssml must be true or false/);
  await assert.rejects(speak(TEXT, { volume: 'loud' }), /volume must be a finite number/);
});
