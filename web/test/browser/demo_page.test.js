// The demo page in Debian's Chromium, headless, served by a plain static
// server from web/: typed text and keyboard-set sliders go in, Speak is
// pressed, and the page must mark each word in order as it is heard, show
// a waveform, and give a WAV whose samples are the native library's (the
// golden list's digest for the same text and settings) once smooth joins
// are turned off; with its defaults (text prepared, joins smoothed), the
// package's defaults in Node. Its worker steps aside during long work, so
// a stopped reading lets the next call in at once.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { prepareText, speak, textToPhonemes } from '../../src/node.js';
import { launchChromium, startStaticServer, watchProblems } from '../support/browser.js';
import { fnv1a64, goldenSpeech, goldenTranscriptions, HOST_TEXTS, preparedSpeech } from '../support/golden.js';
import { decodePng, shareNotBackground } from '../support/png.js';

const WEB = fileURLToPath(new URL('../..', import.meta.url));
const SENTENCE = HOST_TEXTS.sentence;
const SETTING = goldenSpeech().get('text sentence mixed'); // rate 140, pitch 50

let server;
let browser;
let page;
let problems;
let downloads;

before(async () => {
  server = await startStaticServer(WEB);
  browser = await launchChromium();
  page = await browser.newPage();
  problems = watchProblems(page);
  downloads = mkdtempSync(join(tmpdir(), 'parlanox-downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.setViewport({ width: 1000, height: 1000 });
  await page.goto(`${server.url}/demo/`, { waitUntil: 'load' });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (downloads) rmSync(downloads, { recursive: true, force: true });
});

const statusText = () => page.$eval('#status', (e) => e.textContent);

test('every control has a label, and Tab goes through them in order', async () => {
  const unlabelled = await page.$$eval('input, textarea', (all) => all.filter((e) => e.labels.length === 0).map((e) => e.id));
  assert.deepEqual(unlabelled, []);
  await page.focus('#text');
  const order = ['text'];
  for (let i = 0; i < 8; i++) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  // Stop and Download WAV are disabled until there is something to stop or save.
  assert.deepEqual(order, ['text', 'prepare', 'smooth-joins', 'rate', 'pitch', 'monotone', 'syllable-pitch', 'speak', 'phonemes']);
});

test('typed text is spoken with the sliders set by keyboard, word by word, as the native library speaks it', async () => {
  await page.click('#text', { clickCount: 3 });
  await page.keyboard.press('Delete');
  await page.type('#text', SENTENCE);
  // The library's own samples: no easing at the joins.
  await page.focus('#smooth-joins');
  await page.keyboard.press('Space');
  assert.equal(await page.$eval('#smooth-joins', (e) => e.checked), false);
  // From the defaults 79 and 77 to the golden list's "mixed" setting.
  await page.focus('#rate');
  for (let i = 79; i < SETTING.rate; i++) await page.keyboard.press('ArrowRight');
  await page.focus('#pitch');
  for (let i = 77; i > SETTING.pitch; i--) await page.keyboard.press('ArrowLeft');
  assert.deepEqual(
    await page.evaluate(() => ['rate-value', 'pitch-value'].map((id) => document.getElementById(id).value)),
    [String(SETTING.rate), String(SETTING.pitch)],
  );

  // Every change of the marked word, as the page makes it.
  await page.evaluate(() => {
    window.marks = [];
    const spoken = document.getElementById('spoken');
    new MutationObserver(() => {
      const mark = spoken.querySelector('mark');
      const last = window.marks.at(-1);
      if (mark !== null && mark.dataset.start !== last?.start) {
        window.marks.push({ start: mark.dataset.start, text: mark.textContent });
      }
    }).observe(spoken, { childList: true, subtree: true, characterData: true });
  });
  await page.click('#speak');
  await page.waitForFunction(() => window.marks.length >= 3, { timeout: 20000 });
  const shot = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
  const wave = await page.$eval('#wave', (e) => {
    const r = e.getBoundingClientRect();
    return { x: Math.round(r.x) + 2, y: Math.round(r.y) + 2, width: Math.round(r.width) - 4, height: Math.round(r.height) - 4 };
  });
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Spoke'), {
    timeout: 30000,
  });

  // The marks moved forward through the sentence's own words, from the
  // first to the last.
  const marks = await page.evaluate(() => window.marks);
  const words = [...SENTENCE.matchAll(/[A-Za-z]+/g)].map((m) => ({ start: String(m.index), text: m[0] }));
  for (const mark of marks) assert.ok(words.some((w) => w.start === mark.start && w.text === mark.text), JSON.stringify(mark));
  const starts = marks.map((m) => Number(m.start));
  assert.ok(starts.every((s, i) => i === 0 || s > starts[i - 1]), `marks out of order: ${starts}`);
  assert.deepEqual([marks[0], marks.at(-1)], [words[0], words.at(-1)]);
  assert.ok(marks.length >= words.length - 1, `${marks.length} of ${words.length} words marked`);
  assert.equal(await statusText(), `Spoke ${words.length} words in ${(SETTING.n / 22050).toFixed(1)} s.`);

  // The screenshot taken while speaking shows the page, and a waveform.
  assert.ok(shareNotBackground(shot, { x: 0, y: 0, width: shot.width, height: shot.height }) > 0.02, 'blank page');
  assert.ok(shareNotBackground(shot, wave) > 0.05, 'no waveform');

  assert.equal(await page.$eval('#phonemes', (e) => e.textContent), goldenTranscriptions().get('sentence'));

  // Download WAV gives the native samples.
  const samples = await downloadedSamples();
  assert.equal(`${samples.length} ${fnv1a64(samples)}`, `${SETTING.n} ${SETTING.fnv}`);
  assert.deepEqual(await page.$eval('#error', (e) => e.textContent), '');
});

// Presses Download WAV and returns the samples of the file it saves.
async function downloadedSamples() {
  const file = join(downloads, 'parlanox.wav');
  rmSync(file, { force: true });
  await page.click('#download');
  for (let i = 0; i < 100 && !readdirSync(downloads).includes('parlanox.wav'); i++) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const wav = readFileSync(file);
  assert.equal(wav.toString('latin1', 0, 4), 'RIFF');
  assert.equal(wav.readUInt32LE(40), wav.length - 44);
  return new Int16Array(wav.buffer.slice(wav.byteOffset + 44, wav.byteOffset + wav.length));
}

// Speaks the text box as it is and waits until the speech and its phonemes are shown.
async function speakAndWait() {
  await page.click('#speak');
  await page.waitForFunction(
    () => document.getElementById('status').textContent.startsWith('Spoke') && document.getElementById('phonemes').textContent !== '',
    { timeout: 30000 },
  );
}

test('Stop ends the speech at once and gives focus back to Speak', async () => {
  await page.evaluate(() => (window.marks = []));
  await page.focus('#speak');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.marks.length >= 1, { timeout: 20000 });
  await page.focus('#stop');
  await page.keyboard.press('Enter');
  assert.equal(await statusText(), 'Stopped.');
  assert.deepEqual(
    await page.evaluate(() => [
      document.activeElement.id,
      document.getElementById('stop').disabled,
      document.querySelector('#spoken mark'),
    ]),
    ['speak', true, null],
  );
});

test('Prepare the text and Smooth joins are on, speak as the package does by default, and Space turns them off', async () => {
  // The shortest of the table's inputs, on a fresh page at the default voice.
  const [input, native] = preparedSpeech().reduce((a, b) => (Number(a[1].split('\t')[0]) <= Number(b[1].split('\t')[0]) ? a : b));
  await page.goto(`${server.url}/demo/`, { waitUntil: 'load' });
  assert.deepEqual(await page.$$eval('#prepare, #smooth-joins', (all) => all.map((e) => e.checked)), [true, true]);
  await page.$eval('#text', (e, text) => (e.value = text), input);
  await speakAndWait();
  assert.deepEqual(await downloadedSamples(), await speak(input));
  // Without smooth joins, the native reader's prepared speech.
  await page.focus('#smooth-joins');
  await page.keyboard.press('Space');
  await speakAndWait();
  const samples = await downloadedSamples();
  assert.equal(`${samples.length}\t${fnv1a64(samples)}`, native);
  assert.equal(await page.$eval('#phonemes', (e) => e.textContent), await textToPhonemes(input, { prepare: true }));
  // The package's prepareText, through the page's worker, with its option.
  const prepared = await page.evaluate(
    async (text) => {
      const { prepareText: prepare } = await import('/src/browser.js');
      return [await prepare(text), await prepare('Call !911', { keepCodes: true })];
    },
    input,
  );
  assert.deepEqual(prepared, [await prepareText(input), 'Call !911']);

  await page.focus('#prepare');
  await page.keyboard.press('Space');
  assert.equal(await page.$eval('#prepare', (e) => e.checked), false);
  await speakAndWait();
  assert.equal(await page.$eval('#phonemes', (e) => e.textContent), await textToPhonemes(input, { prepare: false }));
  assert.notEqual(await textToPhonemes(input, { prepare: false }), await textToPhonemes(input));
  assert.deepEqual(await page.$eval('#error', (e) => e.textContent), '');
});

test('the page\'s worker stops a long reading at once and answers the next call', async () => {
  const { aborted, phonemes, waited } = await page.evaluate(async (sentence) => {
    const { speak, textToPhonemes } = await import('/src/browser.js');
    // One line of 1 MB, prepared and spoken slowly: each push the worker
    // makes is long.
    const controller = new AbortController();
    const long = speak(sentence.repeat(20000), { rate: 200, signal: controller.signal }).catch((error) => error.name);
    await new Promise((resolve) => setTimeout(resolve, 100));
    controller.abort();
    const asked = performance.now();
    const answer = await textToPhonemes('Hello.');
    return { aborted: await long, phonemes: answer, waited: performance.now() - asked };
  }, 'Dr. Smith paid $5.99 on 18 December 2026 and went home. ');
  assert.deepEqual([aborted, phonemes], ['AbortError', '/HAXLOW1.']);
  // Generous: a worker that held its thread for a whole push took seconds.
  assert.ok(waited < 1000, `the next call waited ${waited.toFixed(0)} ms`);
});

test('the page made no errors', () => {
  assert.deepEqual(problems, []);
});

test('problems are told in the alert region, and focus goes where to mend them', async () => {
  // The page and the package served without their module.
  const bare = mkdtempSync(join(tmpdir(), 'parlanox-no-module-'));
  const other = await browser.newPage();
  let bareServer;
  try {
    for (const folder of ['demo', 'src']) cpSync(join(WEB, folder), join(bare, folder), { recursive: true });
    bareServer = await startStaticServer(bare);
    await other.goto(`${bareServer.url}/demo/`, { waitUntil: 'load' });
    const alert = () => other.$eval('#error', (e) => [e.getAttribute('role'), e.textContent]);

    await other.$eval('#text', (e) => (e.value = '   '));
    await other.click('#speak');
    assert.deepEqual(await alert(), ['alert', 'There is nothing to speak: type some text first.']);
    assert.equal(await other.evaluate(() => document.activeElement.id), 'text');

    await other.type('#text', 'Hello.');
    await other.click('#speak');
    await other.waitForFunction(() => document.getElementById('error').textContent.startsWith('Could not speak'), {
      timeout: 20000,
    });
    assert.match((await alert())[1], /^Could not speak: parlanox: cannot load \S+\/dist\/parlanox\.wasm \(404/);
    assert.equal(await other.$eval('#stop', (e) => e.disabled), true);
  } finally {
    await other.close();
    bareServer?.close();
    rmSync(bare, { recursive: true, force: true });
  }
});
