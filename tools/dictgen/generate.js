// Generates the engine's pronouncing dictionary from the CMU Pronouncing
// Dictionary (npm package cmu-pronouncing-dictionary, version 3.0.0).
//
//   node generate.js          writes engine/data/pron_dict_data.cpp
//   node generate.js --check  regenerates in memory and fails if the
//                             committed file differs by a single byte
//
// The output depends only on the package's content: entries are sorted by
// byte order, the code table is derived with fixed tie-breaks and the file
// is written in a fixed layout, so every run gives the same bytes. The
// layout is described in engine/data/pron_dict.h; the constants below must
// match the ones stated there (the generated file asserts them).
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { dictionary } from 'cmu-pronouncing-dictionary';

const SOURCE = 'cmu-pronouncing-dictionary 3.0.0';
const DATA_DIR = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'engine', 'data');
const OUTPUT = 'pron_dict_data.cpp';

const BLOCK_ENTRIES = 16;  // entries per block: one in full, the rest front-coded
const FIRST_CODE = 0x60;   // bytes from here to 0xFF are pronunciation codes
const CODE_COUNT = 0x100 - FIRST_CODE;
const FIRST_LETTER = 0x41;  // 'A'; a word's letters are stored as themselves
const KEYS_PER_LETTER = 27;  // a word's second letter, or its end

// ARPAbet phones whose names differ in the engine's notation. An unstressed
// AH is the reduced vowel AX, which carries no stress digit of its own.
const RENAMED = { HH: '/H', NG: 'NX', JH: 'J' };

// The pronunciation as its tokens: each phoneme name with the stress digit
// that follows it, if any.
function convertPronunciation(word, arpabet) {
  const phones = arpabet.split('#')[0].trim().split(/\s+/);
  const tokens = [];
  for (const phone of phones) {
    const m = /^([A-Z]+)([012]?)$/.exec(phone);
    if (!m) throw new Error(`unexpected phone "${phone}" in "${word}"`);
    const [, name, stress] = m;
    if (name === 'AH' && stress === '0') {
      tokens.push('AX');
      continue;
    }
    tokens.push((RENAMED[name] ?? name) + (stress === '1' || stress === '2' ? stress : ''));
  }
  return tokens;
}

const bytes = (s) => Buffer.from(s, 'latin1');

function buildEntries() {
  const entries = [];
  for (const [word, arpabet] of Object.entries(dictionary)) {
    if (!/^[a-z]+$/.test(word)) continue;  // variants, contractions, abbreviations
    entries.push({ word: word.toUpperCase(), tokens: convertPronunciation(word, arpabet) });
  }
  entries.sort((a, b) => Buffer.compare(bytes(a.word), bytes(b.word)));
  for (let i = 1; i < entries.length; i++) {
    if (entries[i - 1].word === entries[i].word) throw new Error(`duplicate word ${entries[i].word}`);
  }
  for (const e of entries) e.pron = e.tokens.join('');
  return entries;
}

// Derives the code table by pair merging: it starts with one code per token
// and, while codes are left, adds the pair of adjacent codes that occurs most
// often (ties: the lower pair of code numbers) as a new code. Returns the
// codes' texts and every entry's pronunciation as code numbers.
function deriveCodes(entries) {
  const tokenTexts = [...new Set(entries.flatMap((e) => e.tokens))].sort();
  if (tokenTexts.length > CODE_COUNT) throw new Error('more tokens than codes');
  const texts = tokenTexts.slice();
  const number = new Map(tokenTexts.map((t, i) => [t, i]));
  let seqs = entries.map((e) => e.tokens.map((t) => number.get(t)));
  while (texts.length < CODE_COUNT) {
    const counts = new Map();
    for (const s of seqs) {
      for (let i = 0; i + 1 < s.length; i++) {
        const key = s[i] * CODE_COUNT + s[i + 1];
        counts.set(key, (counts.get(key) ?? 0) + 1);
      }
    }
    let best = -1;
    let bestCount = 0;
    for (const [key, n] of counts) {
      if (n > bestCount || (n === bestCount && key < best)) {
        best = key;
        bestCount = n;
      }
    }
    if (best < 0) break;  // every pronunciation is one code already
    const a = Math.floor(best / CODE_COUNT);
    const b = best % CODE_COUNT;
    const merged = texts.length;
    texts.push(texts[a] + texts[b]);
    seqs = seqs.map((s) => {
      const out = [];
      for (let i = 0; i < s.length; i++) {
        if (i + 1 < s.length && s[i] === a && s[i + 1] === b) {
          out.push(merged);
          i++;
        } else {
          out.push(s[i]);
        }
      }
      return out;
    });
  }
  seqs.forEach((s, i) => {
    if (s.map((c) => texts[c]).join('') !== entries[i].pron) throw new Error(`codes of ${entries[i].word}`);
  });
  return { texts, seqs };
}

function sharedPrefix(a, b) {
  let n = 0;
  while (n < a.length && n < b.length && a[n] === b[n]) n++;
  return n;
}

// The blocks' bytes: the first word in full and NUL-terminated, then for
// each later entry the length of the prefix it shares with the entry before
// and the rest of its letters; every word is followed by its codes.
function encodeBlocks(entries, seqs) {
  const blocks = [];
  for (let start = 0; start < entries.length; start += BLOCK_ENTRIES) {
    const out = [];
    const words = [];
    for (let i = start; i < Math.min(start + BLOCK_ENTRIES, entries.length); i++) {
      const word = entries[i].word;
      words.push(word);
      if (i === start) {
        out.push(...bytes(word), 0);
      } else {
        const shared = sharedPrefix(entries[i - 1].word, word);
        if (shared >= FIRST_LETTER) throw new Error(`shared prefix too long at ${word}`);
        out.push(shared, ...bytes(word.slice(shared)));
      }
      out.push(...seqs[i].map((c) => FIRST_CODE + c));
    }
    blocks.push({ words, bytes: out });
  }
  return blocks;
}

// The key of a word's first two letters, as the lookup computes it.
function twoLetterKey(word) {
  const first = word.charCodeAt(0) - FIRST_LETTER;
  return first * KEYS_PER_LETTER + (word.length > 1 ? word.charCodeAt(1) - FIRST_LETTER + 1 : 0);
}

// For every key and one past the last, the number of blocks whose first
// word has a smaller key: the first block that may start with it.
function keyStarts(blocks) {
  const starts = [];
  let b = 0;
  for (let key = 0; key <= 26 * KEYS_PER_LETTER; key++) {
    while (b < blocks.length && twoLetterKey(blocks[b].words[0]) < key) b++;
    starts.push(b);
  }
  return starts;
}

// 64-bit FNV-1a over every entry's word and pronunciation, each followed by
// a NUL, in index order.
function digest(entries) {
  const prime = 0x100000001b3n;
  const mask = (1n << 64n) - 1n;
  let h = 0xcbf29ce484222325n;
  for (const e of entries) {
    for (const c of [...bytes(e.word), 0, ...bytes(e.pron), 0]) h = ((h ^ BigInt(c)) * prime) & mask;
  }
  return h;
}

// A C string literal of the bytes: letters as themselves, every other byte
// as a three-digit octal escape, which can never swallow a following
// character (letters are not octal digits, and no digit is ever stored).
function literal(data) {
  let s = '';
  for (const c of data) {
    s += c >= 0x41 && c <= 0x5a ? String.fromCharCode(c) : `\\${c.toString(8).padStart(3, '0')}`;
  }
  return `"${s}"`;
}

function source(entries, texts, blocks) {
  const dataSize = blocks.reduce((n, b) => n + b.bytes.length, 0);
  const longestWord = Math.max(...entries.map((e) => e.word.length));
  const longestPron = Math.max(...entries.map((e) => e.pron.length));
  const longestCode = Math.max(...texts.map((t) => t.length));
  const last = entries[entries.length - 1];
  const lastBlock = blocks[blocks.length - 1];

  const codeLines = [];
  for (let i = 0; i < texts.length; i += 8) {
    const row = texts.slice(i, i + 8).map((t) => `"${t}",`.padEnd(11)).join(' ').trimEnd();
    codeLines.push(`    /* 0x${(FIRST_CODE + i).toString(16).toUpperCase()} */ ${row}`);
  }
  const offsets = [];
  let offset = 0;
  for (const b of blocks) {
    offsets.push(offset);
    offset += b.bytes.length;
  }
  const offsetLines = [];
  for (let i = 0; i < offsets.length; i += 10) {
    offsetLines.push(`    /* ${String(i).padStart(4)} */ ${offsets.slice(i, i + 10).join(', ')},`);
  }
  const starts = keyStarts(blocks);
  const startLines = [];
  for (let i = 0; i < 26; i++) {
    const row = starts.slice(i * KEYS_PER_LETTER, (i + 1) * KEYS_PER_LETTER).join(', ');
    startLines.push(`    /* ${String.fromCharCode(FIRST_LETTER + i)} */ ${row},`);
  }
  startLines.push(`    /* end */ ${starts[starts.length - 1]},`);
  const dataLines = blocks.map((b, i) => `    // ${i}: ${b.words.join(' ')}\n    ${literal(b.bytes)}`);

  return `// The pronouncing dictionary's data, in the layout described in pron_dict.h.
// Generated by tools/dictgen/generate.js from ${SOURCE}; do not edit.
// Regenerate with \`npm run generate\` in tools/dictgen; \`npm run check\`
// confirms that this file is what the generator makes.
#include "data/pron_dict.h"

namespace parlanox {

extern constexpr uint32_t pron_dict_count = ${entries.length};
extern constexpr uint32_t pron_dict_block_count = ${blocks.length};
extern constexpr uint32_t pron_dict_data_size = ${dataSize};
// Of every entry's word and pronunciation, each followed by a NUL, in order.
extern constexpr uint64_t pron_dict_digest = 0x${digest(entries).toString(16).padStart(16, '0')};

// The text of each code, by code byte.
extern constexpr char pron_dict_codes[PRON_DICT_CODE_COUNT][PRON_DICT_CODE_SIZE] = {
${codeLines.join('\n')}
};

// By first letter, then by second letter with the word's end first: the
// first block whose first word starts later.
extern constexpr uint16_t pron_dict_key_blocks[PRON_DICT_KEY_COUNT + 1] = {
${startLines.join('\n')}
};

// Where each block starts in pron_dict_data.
extern constexpr uint32_t pron_dict_block_offsets[${blocks.length}] = {
${offsetLines.join('\n')}
};

// One line a block, after a comment with its words. The literal's own
// terminating NUL, one byte beyond the data, ends the last pronunciation.
extern constexpr uint8_t pron_dict_data[${dataSize + 1}] =
${dataLines.join('\n')};

static_assert(PRON_DICT_BLOCK_ENTRIES == ${BLOCK_ENTRIES});
static_assert(PRON_DICT_KEYS_PER_LETTER == ${KEYS_PER_LETTER});
static_assert(pron_dict_block_count <= UINT16_MAX && pron_dict_key_blocks[PRON_DICT_KEY_COUNT] == pron_dict_block_count);
static_assert(PRON_DICT_FIRST_CODE == 0x${FIRST_CODE.toString(16).toUpperCase()});
static_assert(PRON_DICT_CODE_SIZE == ${longestCode + 1}, "the longest code's text and a NUL");
static_assert(PRON_DICT_LONGEST_WORD == ${longestWord});
static_assert(PRON_DICT_LONGEST_PRONUNCIATION == ${longestPron});
static_assert((pron_dict_count + PRON_DICT_BLOCK_ENTRIES - 1) / PRON_DICT_BLOCK_ENTRIES == pron_dict_block_count);
static_assert(sizeof(pron_dict_data) == pron_dict_data_size + 1 && pron_dict_data[pron_dict_data_size] == 0);
// The first entry is "${entries[0].word}" (pronounced ${entries[0].pron}); the last block starts with "${lastBlock.words[0]}",
// and the last entry is "${last.word}" (${last.pron}).
static_assert(pron_dict_data[0] == '${entries[0].word}' && pron_dict_data[1] == 0);
static_assert(pron_dict_block_offsets[${blocks.length - 1}] == ${offsets[offsets.length - 1]} &&
              pron_dict_data[${offsets[offsets.length - 1]}] == '${lastBlock.words[0][0]}');

}  // namespace parlanox
`;
}

function main() {
  const check = process.argv.includes('--check');
  const entries = buildEntries();
  const { texts, seqs } = deriveCodes(entries);
  const blocks = encodeBlocks(entries, seqs);
  const text = source(entries, texts, blocks);
  const path = join(DATA_DIR, OUTPUT);
  let stale = false;
  if (check) {
    let current = null;
    try {
      current = readFileSync(path);
    } catch {
      // a missing file counts as different
    }
    if (current === null || !current.equals(Buffer.from(text, 'latin1'))) {
      console.error(`${OUTPUT}: differs from what the generator makes`);
      stale = true;
    }
  } else {
    writeFileSync(path, text, 'latin1');
  }
  const dataSize = blocks.reduce((n, b) => n + b.bytes.length, 0);
  const multi = entries.filter((e) => (e.pron.match(/1/g) ?? []).length > 1).length;
  const only2 = entries.filter((e) => !e.pron.includes('1') && e.pron.includes('2')).length;
  const none = entries.filter((e) => !/[12]/.test(e.pron)).length;
  console.log(`${entries.length} entries in ${blocks.length} blocks, ${dataSize} bytes of data, ` +
              `${texts.length} codes; ${multi} with several 1, ${only2} with only 2, ${none} without a digit`);
  if (stale) process.exit(1);
}

main();
