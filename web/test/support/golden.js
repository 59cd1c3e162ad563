// The golden digest list of the native test host (tests/golden/), and the
// digest it prints: FNV-1a over the samples' little-endian bytes.
import { readFileSync } from 'node:fs';

export const GOLDEN_FILE = new URL('../../../tests/golden/host_digests.txt', import.meta.url);
// The native reader's speech of text it prepares, as [input, "samples\tdigest"].
export const PREPARED_SPEECH_FILE = new URL('../../../tests/reader/prepared_speech.tsv', import.meta.url);

// Speak lines by "MODE INPUT SETTINGS" (e.g. "text hello default"):
// {rate, pitch, monotone, syllablePitch, rc, n, fnv}.
export function goldenSpeech() {
  const lines = new Map();
  const pattern = /^(text|phonemes) (\S+) (\S+) r=(\d+) p=(\d+) m=(\d) s=(\d): rc=(-?\d+) n=(-?\d+) fnv=(\S+)$/;
  for (const line of readFileSync(GOLDEN_FILE, 'utf8').split('\n')) {
    const m = pattern.exec(line);
    if (m === null) continue;
    lines.set(`${m[1]} ${m[2]} ${m[3]}`, {
      rate: Number(m[4]),
      pitch: Number(m[5]),
      monotone: m[6] === '1',
      syllablePitch: m[7] === '1',
      rc: Number(m[8]),
      n: Number(m[9]),
      fnv: m[10],
    });
  }
  return lines;
}

// Transcriptions into the full buffer, PARLANOX_PHONEME_BUFFER_SIZE bytes, by input name.
export function goldenTranscriptions() {
  const found = new Map();
  for (const line of readFileSync(GOLDEN_FILE, 'utf8').split('\n')) {
    const m = /^transcribe (\S+) size=512: rc=(-?\d+) "(.*)"$/.exec(line);
    if (m !== null) found.set(m[1], m[3]);
  }
  return found;
}

export function preparedSpeech() {
  return readFileSync(PREPARED_SPEECH_FILE, 'utf8')
    .split('\n')
    .filter((line) => line.includes('\t') && !line.startsWith('#'))
    .map((line) => [line.slice(0, line.indexOf('\t')), line.slice(line.indexOf('\t') + 1)]);
}

const PRIME = 0x100000001b3n;
const MASK = (1n << 64n) - 1n;

export function fnv1a64(samples) {
  let h = 0xcbf29ce484222325n;
  for (const s of samples) {
    const v = s & 0xffff;
    h = ((h ^ BigInt(v & 0xff)) * PRIME) & MASK;
    h = ((h ^ BigInt(v >> 8)) * PRIME) & MASK;
  }
  return h.toString(16).padStart(16, '0');
}

// Some of the test host's inputs (tests/golden/host.c), by its names.
export const HOST_TEXTS = {
  hello: 'Hello.',
  sentence: 'Hello, world. This is Parlanox speaking.',
  pangram: 'The quick brown fox jumps over the lazy dog.',
  numbers: 'At 3:45 we paid 12,500 dollars, 7.25 each, for 1984 of them?',
  rules: 'Zyxomorphic flibbertigibbets quarrelled unrepentantly.',
};
export const HOST_PHONEMES = {
  hello: '/HAXLOW1.',
  stress_and_length: 'DHIH1S IHZ AH TEH2ST, AA>AA<?',
  syllabic_pairs: 'BAH1TUL BAH1TUN-',
  lower_case: '/haxlow1.',
};
