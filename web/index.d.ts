// Types of the parlanox package. Node and browsers get the same functions;
// in a browser the work runs in a worker, in Node on the calling thread,
// stepping aside every few milliseconds so that timers and I/O go on and a
// signal takes effect at once.

/** Samples per second of all speech: 22050. */
export declare const SAMPLE_RATE: 22050;

export interface SpeakOptions {
  /** 20..200 (clamped), default 79: a larger rate speaks more slowly. */
  rate?: number;
  /** 20..200 (clamped), default 77: a larger pitch speaks lower. */
  pitch?: number;
  /** Every phoneme on one pitch, no intonation. */
  monotone?: boolean;
  /** Raise every third vowel slightly (heard with monotone). */
  syllablePitch?: boolean;
  /**
   * Prepare the text before reading it, as `prepareText` does: accents,
   * quotes and dashes to ASCII, numbers, money, dates, times, units and
   * abbreviations written out. On by default; `false` reads the text byte
   * for byte as the native library does. Events still point into the text
   * as given. Phoneme input is never prepared (`true` with `phonemes` is a
   * TypeError); a build without preparation (`features()`) reads text as it
   * is and refuses `true`.
   */
  prepare?: boolean;
  /** With `prepare`: "%N" and "!N" stay rate and pitch codes instead of being read as text. */
  keepCodes?: boolean;
  /** The text is in the engine's phoneme notation; each line is spoken on its own. */
  phonemes?: boolean;
  /**
   * Ease each piece in from where the one before ended (its first 128
   * samples), so joins do not click. On by default; `false` gives the
   * native library's samples exactly.
   */
  smoothJoins?: boolean;
  /**
   * The text is SSML (`<speak>` documents; docs/ssml.md): breaks, prosody,
   * say-as, sub, phonemes and marks, which come as events of type "mark".
   * A build without expat (`features()`) refuses `true`.
   */
  ssml?: boolean;
  /** As `ssml`, and a document that is not well-formed fails the call instead of being read without markup. */
  ssmlStrict?: boolean;
  /** 0..200 percent (clamped), default 100 (the samples as made); rounded half away from zero, held within 16 bits. */
  volume?: number;
  /** Stops the call: it rejects (or the stream throws) with the signal's reason. */
  signal?: AbortSignal;
}

export interface PhonemeOptions {
  /** As in SpeakOptions: on by default, so the phonemes are those of the prepared text. */
  prepare?: boolean;
  keepCodes?: boolean;
  signal?: AbortSignal;
}

export interface PrepareOptions {
  /** "%N" and "!N" stay rate and pitch codes; by default they are read as text ("50%" is fifty percent). */
  keepCodes?: boolean;
  signal?: AbortSignal;
}

export interface ReaderEvent {
  /** A mark: an SSML <mark/> reached, where the next word starts; its text is the mark's name. */
  type: 'sentence' | 'word' | 'phoneme' | 'mark';
  /** First sample of what the event marks, counted from the start of the whole output. */
  sample: number;
  /** Sentences and words: byte offset in the UTF-8 form of the input; phonemes: -1. */
  offset: number;
  /** Sentences and words: length in UTF-8 bytes; phonemes: 0. */
  length: number;
  /** Sentences and words: the same span as indices of the input string (text.slice(start, end)); phonemes: -1. */
  start: number;
  end: number;
  /** Sentences and words: input.slice(start, end); phonemes: "". */
  text: string;
  /** Phonemes: the name in the engine's notation ("AX", "/H", "."; the pause is " "); otherwise "". */
  phoneme: string;
  /** Phonemes: the stress digit 1..9, or 0. */
  stress: number;
  /** Phonemes: the mouth shape, 0..21 (the Windows speech interface's visemes); otherwise 0. */
  viseme: number;
}

export interface Chunk {
  /** The piece's audio: 16-bit mono at 22050 Hz. */
  samples: Int16Array;
  /** Where samples[0] stands in the whole output. */
  firstSample: number;
  lengthSamples: number;
  /** The piece's events, ordered by sample. */
  events: ReaderEvent[];
  /** The piece's phoneme string. */
  phonemes: string;
  /** The piece's text as the engine read it. */
  text: string;
  /** Byte offset of the piece in the UTF-8 form of the input, and its index in the input string. */
  offset: number;
  start: number;
  /** Input line (from 1) where the piece starts. */
  line: number;
  /** Rate and pitch the piece was spoken with (inline codes change them). */
  rate: number;
  pitch: number;
}

export interface Features {
  /** Whether this build's reader prepares text (the `prepare` option). */
  prepare: boolean;
  /** Whether this build's reader reads SSML (the `ssml` option). */
  ssml: boolean;
}

/**
 * Speaks text of any length. Resolves to all of its samples (empty when the
 * text has nothing to say); rejects when phoneme input holds nothing that
 * can be spoken, with `line` and `column` of the first bad characters.
 */
export declare function speak(text: string, options?: SpeakOptions): Promise<Int16Array>;

/**
 * The phoneme string of a text (prepared first, unless `prepare: false`):
 * each piece's on its own line, led by inline codes (%N, !N) where its rate
 * or pitch differs from the line before. Speaking it with `{phonemes: true}`
 * gives the same speech.
 */
export declare function textToPhonemes(text: string, options?: PhonemeOptions): Promise<string>;

/**
 * The speech of a text as chunks, each one piece with its events, as they
 * are made. Leaving the loop early stops the reading.
 */
export declare function speakStream(text: string, options?: SpeakOptions): AsyncGenerator<Chunk, void, undefined>;

/**
 * The text that `prepare: true` has the engine read: plain ASCII, each line
 * prepared on its own. In this build other scripts are not transliterated
 * (their letters are left out) and emoji are not named. Rejects in a build
 * without preparation.
 */
export declare function prepareText(text: string, options?: PrepareOptions): Promise<string>;

/** A WAV file (PCM, 16-bit, mono) of the samples. */
export declare function toWav(samples: Int16Array, sampleRate?: number): Uint8Array;

/** What this build can do beyond speaking. */
export declare function features(): Promise<Features>;
