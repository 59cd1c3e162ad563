// The reader inside the WebAssembly module, driven from JavaScript: the
// module instantiated from its bytes, its records read through the layout
// table the module carries (wasm/reader_bridge.c), and readings that push
// their text a slice at a time. The Node entry and the browser's worker both
// stand on this file; nothing here touches the file system, the network or
// the page.

// PARLANOX_SAMPLE_RATE of parlanox.h, which the module reports; checked when it loads.
export const SAMPLE_RATE = 22050;

// Input pushed at a time: the UTF-8 bytes of this many UTF-16 units, at
// most PUSH_SLICE bytes. Each push speaks the pieces it completes, so a long
// text gives its first chunks early.
const PUSH_UNITS = 5 * 1024;
const PUSH_SLICE = 3 * PUSH_UNITS + 1;

// Milliseconds of work in the module before it steps aside: a push that
// runs longer is suspended after its next chunk and resumed on a later turn
// of the event loop, and prepareText takes its parts in turns as long, so
// timers, I/O and messages (a stop) are never held up for long.
export const TURN_MS = 5;

// The module's calls are suspended with Asyncify: the suspended frames'
// locals are saved in this many bytes, and the state it reports.
const SUSPENDED_FRAMES_SIZE = 64 * 1024;
const UNWINDING = 1;
const REWINDING = 2;

// The reader prepares its input a line at a time, and a line longer than
// this many bytes in parts that end at a blank where one can be found
// (never inside a UTF-8 sequence). prepareText takes the same parts one by
// one, so its text is the reader's whatever the length of a line.
const PREPARE_SLICE = 16 * 1024;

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
      parlanox_web_on_chunk: (reading, chunk) => reader.onChunk(reading, chunk),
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

// Lets other work run: timers, I/O and the messages a worker receives. A
// worker has no setImmediate, and a chain of setTimeout(0) would wait 4 ms
// a turn, so there a message to itself marks the turn.
// The channel is made on first use: the page imports this file too.
let turnChannel = null;
const waitingForTurn = [];

export function nextTurn() {
  if (typeof setImmediate === 'function') return new Promise((resolve) => setImmediate(resolve));
  if (turnChannel === null) {
    turnChannel = new MessageChannel();
    turnChannel.port1.onmessage = () => waitingForTurn.shift()?.();
  }
  return new Promise((resolve) => {
    waitingForTurn.push(resolve);
    turnChannel.port2.postMessage(null);
  });
}

// A text's UTF-8 form, made a slice at a time as it is read, so that a long
// text is never encoded in one go.
class Utf8Slices {
  constructor(text) {
    this.text = text;
    this.index = 0;
  }

  get done() {
    return this.index >= this.text.length;
  }

  // The bytes of the next `units` UTF-16 units or so (at most 3 bytes a
  // unit; a surrogate pair is never split).
  take(units) {
    const text = this.text;
    let end = Math.min(text.length, this.index + units);
    if (end < text.length && isHighSurrogate(text.charCodeAt(end - 1)) && isLowSurrogate(text.charCodeAt(end))) end++;
    const bytes = toUtf8.encode(text.slice(this.index, end));
    this.index = end;
    return bytes;
  }
}

// How many bytes from `at` the reader prepares as one part (see
// PREPARE_SLICE).
export function preparePartLength(bytes, at) {
  const window = bytes.subarray(at, at + PREPARE_SLICE);
  const lineEnd = window.indexOf(0x0a);
  if (lineEnd >= 0) return lineEnd + 1;
  if (bytes.length - at < PREPARE_SLICE) return bytes.length - at;
  let length = Math.max(window.lastIndexOf(0x20), window.lastIndexOf(0x09)) + 1 || window.length;
  while (length > 1 && (bytes[at + length] & 0xc0) === 0x80) length--;
  return length;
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
  if (isHighSurrogate(c) && isLowSurrogate(text.charCodeAt(i + 1))) return [4, 2];
  return [3, 1];
}

function charBefore(text, i) {
  const c = text.charCodeAt(i - 1);
  if (isLowSurrogate(c) && i >= 2) {
    const high = text.charCodeAt(i - 2);
    if (isHighSurrogate(high)) return [4, 2];
  }
  return charAt(text, i - 1);
}

function isHighSurrogate(c) {
  return c >= 0xd800 && c <= 0xdbff;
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
    this.suspendedFrames = this.exports.malloc(SUSPENDED_FRAMES_SIZE);
    if (this.reportBuffer === 0 || this.suspendedFrames === 0) throw new Error('parlanox: out of memory');
    if (typeof this.exports.asyncify_start_unwind !== 'function') {
      throw new Error('parlanox: the module cannot step aside during long work (built without Asyncify)');
    }
    // The call in progress, suspended or running (a promise that settles
    // when it ends), when the time of its turn ends, and what the chunk
    // callback answers when it is resumed.
    this.running = null;
    this.turnEnds = 0;
    this.resumeVerdict = 0;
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

  // The text that preparation makes of `text` (parlanox_reader_prepare_text),
  // a part at a time: yields the prepared text of each part the reader
  // prepares on its own. The memory it holds is freed however the loop ends.
  *prepareParts(text, keepCodes) {
    this.checkUsable();
    const x = this.exports;
    const source = new Utf8Slices(text);
    // A part, and a NUL after it where the reader may look when it cuts a
    // long line (as it would at the byte that follows, which is no UTF-8
    // continuation when the part is that long).
    const input = x.malloc(PREPARE_SLICE + 1);
    // Room for the usual growth ("$5" is "five dollars"); a part that needs
    // more is prepared again into a buffer of its size.
    let size = 2 * PREPARE_SLICE + 256;
    let out = input === 0 ? 0 : x.malloc(size);
    const decoder = new TextDecoder(); // bad sequences become U+FFFD
    try {
      if (out === 0) throw new Error('parlanox: out of memory');
      // The bytes not prepared yet: always more than a slice, or the rest of
      // the text, so that a part is cut as it would be in the whole.
      let pending = new Uint8Array(0);
      let at = 0;
      for (;;) {
        while (!source.done && pending.length - at <= PREPARE_SLICE) {
          const more = source.take(PREPARE_SLICE);
          const joined = new Uint8Array(pending.length - at + more.length);
          joined.set(pending.subarray(at));
          joined.set(more, pending.length - at);
          pending = joined;
          at = 0;
        }
        if (at >= pending.length) break;
        const part = preparePartLength(pending, at);
        const memory = new Uint8Array(x.memory.buffer);
        memory.set(pending.subarray(at, at + part), input);
        memory[input + part] = 0;
        for (;;) {
          const length = Number(x.parlanox_reader_prepare_text(input, BigInt(part), keepCodes ? 1 : 0, out, BigInt(size)));
          if (length < 0) throw new Error('parlanox: the text could not be prepared (out of memory)');
          if (length < size) {
            yield decoder.decode(new Uint8Array(x.memory.buffer, out, length), { stream: true });
            break;
          }
          x.free(out);
          size = length + 1;
          out = x.malloc(size);
          if (out === 0) throw new Error('parlanox: out of memory');
        }
        at += part;
      }
      yield decoder.decode();
    } finally {
      x.free(input);
      x.free(out);
    }
  }

  // Runs a call of the reading's (a push or the finish) that may deliver
  // chunks, and resolves to its result. A call that runs past its turn is
  // suspended after a chunk and resumed after the event loop has had a turn;
  // if the reading's signal fired meanwhile, the callback then asks the
  // reader to stop. Other calls into the module may run while one is
  // suspended (they end before it resumes), but only one call is suspended
  // at a time: its frames stay on the module's stack.
  async resumable(reading, call) {
    while (this.running !== null) await this.running;
    this.checkUsable();
    let ended;
    this.running = new Promise((resolve) => (ended = resolve));
    const x = this.exports;
    try {
      this.turnEnds = performance.now() + TURN_MS;
      let result = call();
      while (x.asyncify_get_state() === UNWINDING) {
        x.asyncify_stop_unwind();
        await nextTurn();
        this.resumeVerdict = reading.signal?.aborted ? 1 : 0;
        this.turnEnds = performance.now() + TURN_MS;
        x.asyncify_start_rewind(this.suspendedFrames);
        result = call();
      }
      return result;
    } catch (error) {
      // A call that failed halfway (a trap) leaves the module as it was then.
      this.broken = true;
      throw error;
    } finally {
      this.running = null;
      ended();
    }
  }

  // The import the reader's callback calls for each chunk: the chunk is
  // read, and when the turn is over the call is suspended here (unwound to
  // resumable()); resumed, it is called again and answers.
  onChunk(id, chunk) {
    const x = this.exports;
    if (x.asyncify_get_state() === REWINDING) {
      x.asyncify_stop_rewind();
      return this.resumeVerdict;
    }
    let verdict = this.deliver(id, chunk);
    // A reading stopped while it waited for its turn stops at its first chunk.
    if (verdict === 0 && this.readings.get(id)?.signal?.aborted) verdict = 1;
    if (verdict === 0 && performance.now() >= this.turnEnds) {
      // The saved frames' area: where it starts and where it ends.
      const view = this.view();
      view.setUint32(this.suspendedFrames, this.suspendedFrames + 8, true);
      view.setUint32(this.suspendedFrames + 4, this.suspendedFrames + SUSPENDED_FRAMES_SIZE, true);
      x.asyncify_start_unwind(this.suspendedFrames);
    }
    return verdict;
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
  // setting name of the layout ("rate", "audio", ...) and a value; a signal
  // that fires stops it at its next turn.
  open(text, settings, signal = null) {
    this.checkUsable();
    return new Reading(this, text, settings, signal);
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
  constructor(module, text, settings, signal) {
    const x = module.exports;
    this.module = module;
    this.text = text;
    this.signal = signal;
    this.source = new Utf8Slices(text);
    this.positions = new Utf8Positions(text);
    this.chunks = [];
    this.failure = null;
    this.report = null;
    this.closed = false;
    this.id = module.nextReading++;
    this.reader = x.parlanox_web_create(this.id);
    this.buffer = this.reader === 0 ? 0 : x.malloc(PUSH_SLICE);
    module.readings.set(this.id, this);
    if (this.buffer === 0) {
      this.close();
      throw new Error('parlanox: out of memory');
    }
    for (const [name, value] of settings) {
      if (x.parlanox_reader_set(this.reader, module.constant(`setting.${name}`), value) !== 0) {
        this.close();
        throw new Error(`parlanox: the reader refused ${name} = ${value}`);
      }
    }
    // As the reader holds them, after clamping.
    this.rate = x.parlanox_reader_get(this.reader, module.constant('setting.rate'));
    this.pitch = x.parlanox_reader_get(this.reader, module.constant('setting.pitch'));
  }

  // Pushes the next slice, or ends the input after the last, and resolves
  // to the chunks that gave; null once the reading is over.
  async next() {
    if (this.closed) return null;
    const x = this.module.exports;
    let call;
    let last = false;
    if (!this.source.done) {
      const bytes = this.source.take(PUSH_UNITS);
      new Uint8Array(x.memory.buffer).set(bytes, this.buffer);
      call = () => x.parlanox_reader_push(this.reader, this.buffer, BigInt(bytes.length));
    } else {
      call = () => x.parlanox_reader_finish(this.reader);
      last = true;
    }
    let result;
    try {
      result = await this.module.resumable(this, call);
    } catch (error) {
      this.close();
      throw error;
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
    // A module that stopped halfway through a call is not entered again.
    if (!this.module.broken) {
      if (this.reader !== 0) x.parlanox_reader_destroy(this.reader);
      if (this.buffer !== 0) x.free(this.buffer);
    }
    this.module.readings.delete(this.id);
  }
}
