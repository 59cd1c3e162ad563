// The reader inside the WebAssembly module, driven from JavaScript: the
// module instantiated from its bytes, its records read through the layout
// table the module carries (wasm/reader_bridge.c), and readings that push
// their text a slice at a time. The Node entry and the browser's worker both
// stand on this file; nothing here touches the file system, the network or
// the page.

// PARLANOX_SAMPLE_RATE of parlanox.h, which the module reports; checked when it loads.
export const SAMPLE_RATE = 22050;

// Bytes of input pushed at a time. Each push speaks the pieces it completes,
// so a long text gives its first chunks early, and between slices a reading
// can be stopped and other work can run.
const PUSH_SLICE = 16 * 1024;

const toUtf8 = new TextEncoder();
const fromUtf8 = new TextDecoder(); // bad sequences become U+FFFD

// Instantiates the module from its bytes (an ArrayBuffer, a typed array or
// a compiled WebAssembly.Module) and returns the reader module around it.
export async function instantiateReader(bytes) {
  const compiled = bytes instanceof WebAssembly.Module ? bytes : await WebAssembly.compile(bytes);
  let reader = null;
  let memory = null;
  const supplied = {
    env: {
      parlanox_web_on_chunk: (reading, chunk) => reader.deliver(reading, chunk),
      // Text preparation's normalisation, a character at a time
      // (reader/prepare/normalisation_javascript.cpp).
      parlanox_web_decompose_kd: (c, out, capacity) => decomposeKd(memory, c, out, capacity),
      parlanox_web_is_nonspacing_mark: (c) => (isCodePoint(c) && NONSPACING_MARK.test(String.fromCodePoint(c)) ? 1 : 0),
      // Views of the memory are made afresh on every use, so growth needs no
      // notice.
      emscripten_notify_memory_growth: () => {},
    },
    wasi_snapshot_preview1: {
      // Only abort() exits: the C++ runtime could not go on (memory).
      proc_exit: (code) => {
        reader.broken = true;
        throw new Error(`parlanox: the WebAssembly module stopped (exit ${code}); load it again`);
      },
    },
  };
  // Anything else the module might import is answered with an error that
  // names it, rather than a link failure.
  const imports = {};
  for (const { module, name } of WebAssembly.Module.imports(compiled)) {
    imports[module] ??= {};
    imports[module][name] = supplied[module]?.[name] ?? (() => {
      throw new Error(`parlanox: the module called ${module}.${name}, which this package does not supply`);
    });
  }
  const instance = await WebAssembly.instantiate(compiled, imports);
  memory = instance.exports.memory;
  reader = new ReaderModule(instance);
  return reader;
}

const NONSPACING_MARK = /^\p{Mn}$/u;

function isCodePoint(c) {
  return c >= 0 && c <= 0x10ffff;
}

// Writes the code points of c's compatibility decomposition to the
// module's memory at `out`, at most `capacity` of them, and returns how
// many there are. Nothing here may throw: the module's frames are below.
function decomposeKd(memory, c, out, capacity) {
  if (!isCodePoint(c)) return 0;
  const view = new DataView(memory.buffer);
  let n = 0;
  for (const part of String.fromCodePoint(c).normalize('NFKD')) {
    if (n < capacity) view.setUint32((out >>> 0) + 4 * n, part.codePointAt(0), true);
    n++;
  }
  return n;
}

// Byte offsets in a text's UTF-8 form turned into string (UTF-16) indices.
// The reader's offsets move forward through the text with short steps back
// (a sentence's end is known before its words), so a cursor that walks
// either way costs little however long the text is.
export class Utf8Positions {
  constructor(text) {
    this.text = text;
    this.byte = 0;
    this.index = 0;
  }

  // The index of the character that holds byte `offset` (with roundUp: of
  // the first character that starts at or after it). Offsets past the end
  // give the text's length.
  indexOf(offset, roundUp = false) {
    const text = this.text;
    while (this.byte > offset) {
      const [bytes, units] = charBefore(text, this.index);
      this.byte -= bytes;
      this.index -= units;
    }
    while (this.index < text.length) {
      const [bytes, units] = charAt(text, this.index);
      if (this.byte + bytes > offset) {
        return roundUp && this.byte < offset ? this.index + units : this.index;
      }
      this.byte += bytes;
      this.index += units;
    }
    return this.index;
  }
}

// UTF-8 bytes and UTF-16 units of the character at or before an index. A
// lone surrogate is encoded as U+FFFD, three bytes.
function charAt(text, i) {
  const c = text.charCodeAt(i);
  if (c < 0x80) return [1, 1];
  if (c < 0x800) return [2, 1];
  if (c >= 0xd800 && c <= 0xdbff && isLowSurrogate(text.charCodeAt(i + 1))) return [4, 2];
  return [3, 1];
}

function charBefore(text, i) {
  const c = text.charCodeAt(i - 1);
  if (isLowSurrogate(c) && i >= 2) {
    const high = text.charCodeAt(i - 2);
    if (high >= 0xd800 && high <= 0xdbff) return [4, 2];
  }
  return charAt(text, i - 1);
}

function isLowSurrogate(c) {
  return c >= 0xdc00 && c <= 0xdfff;
}

class ReaderModule {
  constructor(instance) {
    this.exports = instance.exports;
    this.broken = false;
    this.exports._initialize?.();
    this.layout = this.readLayout();
    if (this.constant('sample_rate') !== SAMPLE_RATE) {
      throw new Error(`parlanox: the module speaks at ${this.constant('sample_rate')} Hz, not ${SAMPLE_RATE}`);
    }
    const types = ['sentence', 'word', 'phoneme', ...(this.layout.has('event_type.mark') ? ['mark'] : [])];
    this.eventTypes = new Map(types.map((t) => [this.constant(`event_type.${t}`), t]));
    this.readings = new Map();
    this.nextReading = 1;
    this.reportBuffer = this.exports.malloc(this.constant('report.size'));
    if (this.reportBuffer === 0) throw new Error('parlanox: out of memory');
  }

  // What this build of the reader can do beyond speaking.
  get features() {
    // A build without preparation answers -1 when asked for the prepared
    // length of a one-byte text.
    if (this.canPrepare === undefined) {
      const fn = this.exports.parlanox_reader_prepare_text;
      const text = this.exports.malloc(2);
      new Uint8Array(this.exports.memory.buffer, text, 2).set([0x61, 0]);
      this.canPrepare = typeof fn === 'function' && fn(text, BigInt(1), 0, 0, BigInt(0)) >= 0;
      this.exports.free(text);
    }
    // A build without expat refuses SSML when it is asked for.
    if (this.canReadSsml === undefined) {
      const x = this.exports;
      const reader = this.layout.has('setting.ssml') ? x.parlanox_web_create(0) : 0;
      this.canReadSsml = reader !== 0 && x.parlanox_reader_set(reader, this.constant('setting.ssml'), 1) === 0;
      if (reader !== 0) x.parlanox_reader_destroy(reader);
    }
    return { prepare: this.canPrepare, ssml: this.canReadSsml };
  }

  // The text that preparation makes of `text`, as the reader prepares it
  // (parlanox_reader_prepare_text).
  prepare(text, keepCodes) {
    this.checkUsable();
    const x = this.exports;
    const bytes = toUtf8.encode(text);
    const input = x.malloc(Math.max(1, bytes.length));
    if (input === 0) throw new Error('parlanox: out of memory');
    // Room for the usual growth ("$5" is "five dollars"); a text that needs
    // more is prepared again into a buffer of its size.
    let size = 2 * bytes.length + 256;
    let out = 0;
    try {
      new Uint8Array(x.memory.buffer, input, bytes.length).set(bytes);
      for (;;) {
        out = x.malloc(size);
        if (out === 0) throw new Error('parlanox: out of memory');
        const length = Number(x.parlanox_reader_prepare_text(input, BigInt(bytes.length), keepCodes ? 1 : 0, out, BigInt(size)));
        if (length < 0) throw new Error('parlanox: the text could not be prepared (out of memory)');
        if (length < size) return fromUtf8.decode(new Uint8Array(x.memory.buffer, out, length));
        x.free(out);
        out = 0;
        size = length + 1;
      }
    } finally {
      x.free(input);
      if (out !== 0) x.free(out);
    }
  }

  checkUsable() {
    if (this.broken) throw new Error('parlanox: the WebAssembly module stopped earlier; load it again');
  }

  view() {
    return new DataView(this.exports.memory.buffer);
  }

  // The bridge's table: entries of a name, a value and a size (three 32-bit
  // words), ended by a NULL name.
  readLayout() {
    const view = this.view();
    const layout = new Map();
    for (let at = this.exports.parlanox_web_layout(); ; at += 12) {
      const name = view.getUint32(at, true);
      if (name === 0) return layout;
      const key = this.string(name);
      if (layout.has(key)) throw new Error(`parlanox: the module's layout names ${key} twice`);
      layout.set(key, { value: view.getInt32(at + 4, true), size: view.getInt32(at + 8, true) });
    }
  }

  constant(name) {
    const entry = this.layout.get(name);
    if (entry === undefined) throw new Error(`parlanox: the module has no ${name}`);
    return entry.value;
  }

  // A field of a record at `base`: an integer of 4 or 8 bytes, or a char
  // array (negative size) as a string.
  field(view, base, name) {
    const entry = this.layout.get(name);
    const at = base + (entry?.value ?? 0);
    switch (entry?.size) {
      case 8:
        return Number(view.getBigInt64(at, true));
      case 4:
        return view.getInt32(at, true);
      default:
        if (entry?.size < 0) return this.string(at, -entry.size);
        throw new Error(`parlanox: the module has no field ${name} that this package can read`);
    }
  }

  pointer(view, base, name) {
    return this.field(view, base, name) >>> 0;
  }

  // A NUL-terminated string, or at most `limit` bytes.
  string(at, limit = Infinity) {
    const bytes = new Uint8Array(this.exports.memory.buffer);
    let end = at;
    while (end - at < limit && bytes[end] !== 0) end++;
    return fromUtf8.decode(bytes.subarray(at, end));
  }

  // Starts a reading of `text` with reader settings given as pairs of a
  // setting name of the layout ("rate", "audio", ...) and a value.
  open(text, settings) {
    this.checkUsable();
    return new Reading(this, text, settings);
  }

  // The reader's callback: one chunk of the reading numbered `id`.
  deliver(id, chunk) {
    const reading = this.readings.get(id);
    if (reading === undefined) return 1;
    try {
      reading.chunks.push(this.readChunk(reading, chunk));
      return 0;
    } catch (error) {
      // Never thrown through the module's frames: the reading stops and the
      // error comes out of the push that delivered it.
      reading.failure = error;
      return 1;
    }
  }

  readChunk(reading, at) {
    const view = this.view();
    const f = (name) => this.field(view, at, `chunk.${name}`);
    const p = (name) => this.pointer(view, at, `chunk.${name}`);
    const samples = p('samples');
    const count = f('sample_count');
    const events = [];
    const eventSize = this.constant('event.size');
    for (let i = 0, base = p('events'); i < f('event_count'); i++, base += eventSize) {
      events.push(this.readEvent(reading, view, base));
    }
    const offset = f('offset');
    return {
      samples: samples === 0 ? new Int16Array(0) : new Int16Array(this.exports.memory.buffer, samples, count).slice(),
      firstSample: f('first_sample'),
      lengthSamples: f('length_samples'),
      events,
      phonemes: this.string(p('phonemes')),
      text: fromUtf8.decode(new Uint8Array(this.exports.memory.buffer, p('text'), f('text_length'))),
      offset,
      start: reading.positions.indexOf(offset),
      line: f('line'),
      rate: f('rate'),
      pitch: f('pitch'),
    };
  }

  readEvent(reading, view, at) {
    const f = (name) => this.field(view, at, `event.${name}`);
    const type = this.eventTypes.get(f('type')) ?? 'unknown';
    const offset = f('offset');
    const length = f('length');
    let start = -1;
    let end = -1;
    let text = '';
    if (type === 'mark') {
      // Its name, which is not a span of the input; start and end are
      // where its element stands.
      start = end = reading.positions.indexOf(offset);
      text = fromUtf8.decode(new Uint8Array(this.exports.memory.buffer, f('text'), length));
    } else if (offset >= 0) {
      start = reading.positions.indexOf(offset);
      end = reading.positions.indexOf(offset + length, true);
      text = reading.text.slice(start, end);
    }
    return {
      type,
      sample: f('sample'),
      offset,
      length,
      start,
      end,
      text,
      phoneme: f('phoneme'),
      stress: f('stress'),
      viseme: f('viseme'),
    };
  }

  readReport(reader) {
    if (this.exports.parlanox_reader_get_report(reader, this.reportBuffer) !== 0) return null;
    const view = this.view();
    const f = (name) => this.field(view, this.reportBuffer, `report.${name}`);
    return {
      piecesSpoken: f('pieces_spoken'),
      piecesSkipped: f('pieces_skipped'),
      samples: f('samples'),
      firstSkipOffset: f('first_skip_offset'),
      firstSkipLine: f('first_skip_line'),
      firstSkipColumn: f('first_skip_column'),
      firstSkipText: f('first_skip_text'),
      firstSkipBadName: f('first_skip_bad_name') !== 0,
      wordsCut: f('words_cut'),
    };
  }
}

// One reading: a reader of the module, fed a slice of the text's UTF-8 form
// at each next().
class Reading {
  constructor(module, text, settings) {
    const x = module.exports;
    this.module = module;
    this.text = text;
    this.bytes = toUtf8.encode(text);
    this.positions = new Utf8Positions(text);
    this.pushed = 0;
    this.chunks = [];
    this.failure = null;
    this.report = null;
    this.closed = false;
    this.id = module.nextReading++;
    this.reader = x.parlanox_web_create(this.id);
    this.buffer = this.reader === 0 ? 0 : x.malloc(Math.max(1, Math.min(PUSH_SLICE, this.bytes.length)));
    module.readings.set(this.id, this);
    if (this.buffer === 0) {
      this.close();
      throw new Error('parlanox: out of memory');
    }
    for (const [name, value] of settings) {
      if (name === 'lexicon') {
        this.addLexicon(value);
        continue;
      }
      if (x.parlanox_reader_set(this.reader, module.constant(`setting.${name}`), value) !== 0) {
        this.close();
        throw new Error(`parlanox: the reader refused ${name} = ${value}`);
      }
    }
    // As the reader holds them, after clamping.
    this.rate = x.parlanox_reader_get(this.reader, module.constant('setting.rate'));
    this.pitch = x.parlanox_reader_get(this.reader, module.constant('setting.pitch'));
  }

  // Adds the lexicon's lines; those the reader cannot load are warned of,
  // with their line and column, and the others load.
  addLexicon(lines) {
    const x = this.module.exports;
    const bytes = toUtf8.encode(lines);
    const text = x.malloc(Math.max(1, bytes.length));
    const problem = text === 0 ? 0 : x.malloc(this.module.constant('lexicon_problem.size'));
    try {
      if (problem === 0) throw new Error('parlanox: out of memory');
      new Uint8Array(x.memory.buffer, text, bytes.length).set(bytes);
      if (Number(x.parlanox_reader_add_lexicon(this.reader, text, BigInt(bytes.length))) < 0) {
        throw new Error('parlanox: the lexicon could not be added (out of memory)');
      }
      for (let i = 0; x.parlanox_reader_get_lexicon_problem(this.reader, BigInt(i), problem) === 0; ++i) {
        const view = this.module.view();
        const [line, column, reason] = ['line', 'column', 'reason'].map((f) =>
          this.module.field(view, problem, `lexicon_problem.${f}`));
        console.warn(`parlanox: lexicon line ${line}, column ${column}: ${reason}`);
      }
    } catch (error) {
      this.close();
      throw error;
    } finally {
      if (text !== 0) x.free(text);
      if (problem !== 0) x.free(problem);
    }
  }

  // Pushes the next slice, or ends the input after the last, and returns
  // the chunks that gave; null once the reading is over.
  next() {
    if (this.closed) return null;
    const x = this.module.exports;
    let result;
    let last = false;
    if (this.pushed < this.bytes.length) {
      const n = Math.min(PUSH_SLICE, this.bytes.length - this.pushed);
      new Uint8Array(x.memory.buffer, this.buffer, n).set(this.bytes.subarray(this.pushed, this.pushed + n));
      this.pushed += n;
      result = x.parlanox_reader_push(this.reader, this.buffer, BigInt(n));
    } else {
      result = x.parlanox_reader_finish(this.reader);
      last = true;
    }
    const chunks = this.chunks;
    this.chunks = [];
    if (this.failure !== null) {
      this.close();
      throw this.failure;
    }
    if (result === -1) {
      this.close();
      throw new Error('parlanox: the reader failed (out of memory)');
    }
    if (last || result === this.module.constant('stopped')) {
      this.report = this.module.readReport(this.reader);
      this.close();
    }
    return chunks;
  }

  close() {
    if (this.closed) return;
    this.closed = true;
    const x = this.module.exports;
    if (this.reader !== 0) x.parlanox_reader_destroy(this.reader);
    if (this.buffer !== 0) x.free(this.buffer);
    this.module.readings.delete(this.id);
  }
}
