// What the package offers, over a reader module: speech as one block of
// samples, phonemes, chunks one by one, and prepared text. Options are
// checked here, once, for the Node entry and the browser's worker alike.

import { nextTurn, TURN_MS } from './wasm_reader.js';

// Boolean options, the reader settings they turn on, and their defaults.
// Text is prepared and joins are smoothed unless a call says otherwise, so
// that text is read as people write it and pieces join without clicks; the
// reader's own defaults (both off, the native library's) are one option
// away. Phoneme input is never prepared.
const FLAGS = [
  ['monotone', 'monotone', false],
  ['syllablePitch', 'syllable_pitch', false],
  ['phonemes', 'phonemes', false],
  ['smoothJoins', 'smooth_joins', true],
  ['prepare', 'prepare', true],
  ['keepCodes', 'keep_codes', false],
  ['ssml', 'ssml', false],
  ['ssmlStrict', 'ssml_strict', false],
];
const NUMBERS = ['rate', 'pitch', 'volume'];

// Checks the options of a call and returns them as reader settings (pairs
// of a setting name and a value), the flags as they hold for the call, and
// the caller's AbortSignal, if any. A module without text preparation reads
// text as it is and refuses prepare: true.
export function readOptions(options, module) {
  if (options === undefined || options === null) options = {};
  if (typeof options !== 'object') throw new TypeError('parlanox: options must be an object');
  const settings = [];
  for (const name of NUMBERS) {
    const value = options[name];
    if (value === undefined) continue;
    if (typeof value !== 'number' || !Number.isFinite(value)) {
      throw new TypeError(`parlanox: ${name} must be a finite number, not ${String(value)}`);
    }
    // The reader clamps to its range; this only keeps the value an int.
    settings.push([name, Math.max(-0x80000000, Math.min(0x7fffffff, Math.trunc(value)))]);
  }
  const flags = {};
  for (const [name, , fallback] of FLAGS) {
    const value = options[name];
    if (value !== undefined && typeof value !== 'boolean') throw new TypeError(`parlanox: ${name} must be true or false`);
    flags[name] = value ?? fallback;
  }
  if (flags.phonemes) {
    if (options.prepare === true) throw new TypeError('parlanox: prepare is for text, not for phoneme input (phonemes: true)');
    flags.prepare = false;
  }
  if (!module.features.prepare) {
    // Asked for, it is an error: the text would not be read as promised.
    if (options.prepare === true) throw new Error('parlanox: this build has no text preparation (prepare: true)');
    flags.prepare = false;
  }
  if (!module.features.ssml && (flags.ssml || flags.ssmlStrict)) {
    throw new Error('parlanox: this build reads no SSML (it has no expat)');
  }
  for (const [name, setting] of FLAGS) {
    // A reader without preparation has neither of its settings; one
    // without expat has no SSML settings.
    if ((setting === 'prepare' || setting === 'keep_codes') && !module.features.prepare) continue;
    if ((setting === 'ssml' || setting === 'ssml_strict') && !module.features.ssml) continue;
    settings.push([setting, flags[name] ? 1 : 0]);
  }
  const signal = options.signal ?? null;
  if (signal !== null && (typeof signal !== 'object' || typeof signal.aborted !== 'boolean')) {
    throw new TypeError('parlanox: signal must be an AbortSignal');
  }
  return { settings, flags, signal };
}

function checkText(text) {
  if (typeof text !== 'string') throw new TypeError('parlanox: text must be a string');
}

// Yields the chunks of a reading as they are made; the reading steps aside
// for other work during long pushes and between them, and honours the
// signal. The reading is closed however the loop ends. Returns the reader's
// report.
async function* readingChunks(reading, signal) {
  try {
    for (;;) {
      signal?.throwIfAborted();
      const chunks = await reading.next();
      if (chunks === null) return reading.report;
      for (const chunk of chunks) {
        signal?.throwIfAborted();
        yield chunk;
      }
      await nextTurn();
    }
  } finally {
    reading.close();
  }
}

// A phoneme input none of which could be spoken is an error that says
// where; text that gives no speech (blanks, punctuation) is not.
function checkSpoken(report) {
  if (report === null || report.piecesSpoken > 0 || !report.firstSkipBadName) return;
  const error = new Error(
    `parlanox: no phoneme name begins with "${report.firstSkipText}" ` +
      `(line ${report.firstSkipLine}, column ${report.firstSkipColumn})`,
  );
  error.line = report.firstSkipLine;
  error.column = report.firstSkipColumn;
  throw error;
}

// The chunks of `text`, one by one.
export async function* streamSpeech(module, text, options) {
  checkText(text);
  const { settings, signal } = readOptions(options, module);
  const report = yield* readingChunks(module.open(text, settings, signal), signal);
  checkSpoken(report);
}

// All of the speech of `text` as one Int16Array.
export async function collectSpeech(module, text, options) {
  const parts = [];
  let total = 0;
  for await (const chunk of streamSpeech(module, text, options)) {
    parts.push(chunk.samples);
    total += chunk.samples.length;
  }
  const samples = new Int16Array(total);
  let at = 0;
  for (const part of parts) {
    samples.set(part, at);
    at += part.length;
  }
  return samples;
}

// The phoneme string of `text` (prepared first unless prepare: false):
// each piece's on a line of its own, led by the inline codes of a rate or
// pitch that differs from the line before, so that speaking the result as
// phonemes gives the pieces as they were.
export async function collectPhonemes(module, text, options) {
  checkText(text);
  const { settings, signal } = readOptions(options, module);
  const preparation = settings.filter(([name]) => name === 'prepare' || name === 'keep_codes');
  const reading = module.open(text, [...preparation, ['audio', 0]], signal);
  let rate = reading.rate;
  let pitch = reading.pitch;
  const lines = [];
  for await (const chunk of readingChunks(reading, signal)) {
    const codes = (chunk.rate !== rate ? `%${chunk.rate}` : '') + (chunk.pitch !== pitch ? `!${chunk.pitch}` : '');
    rate = chunk.rate;
    pitch = chunk.pitch;
    lines.push(codes + chunk.phonemes);
  }
  return lines.join('\n');
}

// The text that `prepare: true` has the engine read, made a part at a
// time, with turns for other work between parts.
export async function collectPreparedText(module, text, options) {
  checkText(text);
  const { flags, signal } = readOptions(options, module);
  if (!module.features.prepare) throw new Error('parlanox: this build has no text preparation');
  signal?.throwIfAborted();
  const parts = [];
  let turnEnds = performance.now() + TURN_MS;
  for (const part of module.prepareParts(text, flags.keepCodes)) {
    parts.push(part);
    if (performance.now() >= turnEnds) {
      await nextTurn();
      signal?.throwIfAborted();
      turnEnds = performance.now() + TURN_MS;
    }
  }
  return parts.join('');
}
