// The package in Node: the module is read from the package's own folder and
// runs on the calling thread. Every few milliseconds the work steps aside
// (speech.js, wasm_reader.js), so timers and I/O still run while it speaks.
import { readFile } from 'node:fs/promises';

import { collectPhonemes, collectSpeech, collectPreparedText, streamSpeech } from './speech.js';
import { instantiateReader, SAMPLE_RATE } from './wasm_reader.js';
import { toWav } from './wav.js';

export { SAMPLE_RATE, toWav };

const MODULE_FILE = new URL('../dist/parlanox.wasm', import.meta.url);
let loading = null;

function readerModule() {
  loading ??= readFile(MODULE_FILE).then(instantiateReader, (error) => {
    loading = null;
    throw new Error(`parlanox: cannot read ${MODULE_FILE.pathname} (${error.message})`);
  });
  return loading;
}

export async function speak(text, options) {
  return collectSpeech(await readerModule(), text, options);
}

export async function textToPhonemes(text, options) {
  return collectPhonemes(await readerModule(), text, options);
}

export async function prepareText(text, options) {
  return collectPreparedText(await readerModule(), text, options);
}

export async function* speakStream(text, options) {
  yield* streamSpeech(await readerModule(), text, options);
}

export async function features() {
  return (await readerModule()).features;
}
