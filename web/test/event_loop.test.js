// Long work in the module steps aside: timers keep running while a long
// text is prepared or spoken, an abort takes effect during the work rather
// than after it, and other calls are answered meanwhile. Times are the
// process's processor time, so that a busy machine holding the process back
// does not count; the bounds are generous. What they catch is work that
// never lets the event loop in (a 3 MB line was prepared in one call of over
// half a second, and a long line with preparation spoke a second at a time).
import assert from 'node:assert/strict';
import test from 'node:test';

import { prepareText, speak, speakStream, textToPhonemes } from '../src/node.js';

const LINE = 'Dr. Smith paid $5.99 on 18 December 2026 and went home. ';
const BOUND_MS = 200;

// Milliseconds of processor time the process has used.
function busy() {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1000;
}

// Runs work(signal) with a timer that ticks every millisecond and an abort
// after `abortAfter` ms. Returns how the call ended, the most processor
// time used between two ticks, and that used from the abort to the end.
async function underTimer(work, abortAfter = 50) {
  const controller = new AbortController();
  let last = busy();
  let longest = 0;
  const ticks = setInterval(() => {
    const now = busy();
    longest = Math.max(longest, now - last);
    last = now;
  }, 1);
  let abortedAt = null;
  const abort = setTimeout(() => {
    abortedAt = busy();
    controller.abort();
  }, abortAfter);
  try {
    const outcome = await work(controller.signal).then(
      () => 'resolved',
      (error) => error.name,
    );
    const ended = busy();
    return { outcome, longest: Math.max(longest, ended - last), afterAbort: abortedAt === null ? null : ended - abortedAt };
  } finally {
    clearInterval(ticks);
    clearTimeout(abort);
  }
}

async function drain(stream) {
  for await (const chunk of stream) assert.ok(chunk.lengthSamples > 0);
}

test('long work lets timers run, and an abort during it takes effect', async () => {
  const oneLine = LINE.repeat(3e6 / LINE.length);
  const lines = `${LINE.repeat(20)}\n`.repeat(1000);
  const cases = [
    ['prepareText, a 3 MB line', (signal) => prepareText(oneLine, { signal })],
    ['speak, a long line, prepared', (signal) => speak(oneLine, { signal })],
    ['speak, lines, as written', (signal) => speak(lines, { signal, prepare: false })],
    ['speakStream, a long line', (signal) => drain(speakStream(oneLine, { signal }))],
    ['textToPhonemes, a long line', (signal) => textToPhonemes(oneLine, { signal })],
  ];
  // The module is loaded and each path run once first: the process's
  // processor time also counts the compiler's threads, which do their work
  // the first time code runs, not the reading being measured.
  await prepareText(LINE);
  await speak(LINE);
  await textToPhonemes(LINE);
  for (const [name, work] of cases) {
    const { outcome, longest, afterAbort } = await underTimer(work);
    assert.equal(outcome, 'AbortError', name);
    assert.ok(longest < BOUND_MS, `${name}: ${longest.toFixed(0)} ms of work between two ticks`);
    assert.ok(afterAbort < BOUND_MS, `${name}: ${afterAbort.toFixed(0)} ms of work after the abort`);
  }
  // The module is whole after readings stopped halfway.
  assert.equal((await speak('Hello.', { prepare: false, smoothJoins: false })).length, 13536);
});

test('other calls are answered while a long one runs', async () => {
  const controller = new AbortController();
  let longEnded = false;
  const long = speak(LINE.repeat(20000), { signal: controller.signal }).finally(() => (longEnded = true));
  await new Promise((resolve) => setTimeout(resolve, 30));
  const answers = await Promise.all([
    textToPhonemes('Hello.'),
    speak('Hello.', { prepare: false, smoothJoins: false }),
    prepareText('$5'),
  ]);
  assert.deepEqual([answers[0], answers[1].length, answers[2]], ['/HAXLOW1.', 13536, 'five dollars']);
  assert.equal(longEnded, false);
  controller.abort();
  await assert.rejects(long, { name: 'AbortError' });
});
