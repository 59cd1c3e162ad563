/*
 * parlanox_reader.h - the Parlanox reader: text of any length, spoken in
 * order with timing events.
 *
 * The engine (parlanox.h) speaks at most PARLANOX_MAX_STRETCHES stretches
 * per call, each of PARLANOX_MAX_STRETCH_CHARS characters and
 * PARLANOX_MAX_STRETCH_FRAMES frames (about ten seconds) at most, and cuts
 * longer input silently. The reader is its companion library: it takes
 * text of any length, given whole
 * or pushed a piece at a time, cuts it into pieces at sentences, clauses
 * and, where needed, words so that no piece loses anything to the engine's
 * limits, speaks each piece with the engine, and hands the audio on in order
 * through a callback, with events that mark where each sentence, word and
 * phoneme begins. Memory stays bounded whatever the length of the input.
 *
 * It is plain C (C99 and later, and C++), uses only int, long long, short,
 * char and pointers, and is a library of its own (libparlanox_reader,
 * parlanox_reader.dll) built from the engine's code. The shared library
 * carries the engine inside and exports only the reader's names: a host
 * that calls only parlanox_reader_ functions links it alone, and needs
 * parlanox.h only for the PARLANOX_ constants it names; one that also calls
 * parlanox_ functions links the engine's library too. The static library
 * (libparlanox_reader.a) needs the static engine (libparlanox.a) and the
 * C++ runtime beside it, as pkg-config --static lists them.
 *
 * Use
 *   parlanox_reader *r = parlanox_reader_create(on_audio, my_data);
 *   parlanox_reader_set(r, PARLANOX_READER_RATE, 90);      optional
 *   parlanox_reader_push(r, text, length);                 any number of times
 *   parlanox_reader_finish(r);                             the input ends
 *   parlanox_reader_destroy(r);
 *
 * Audio
 *   Signed 16-bit samples, native byte order, mono, PARLANOX_SAMPLE_RATE
 *   (22050 Hz, or the rate of PARLANOX_READER_SAMPLE_RATE), delivered in
 *   chunks, one chunk a piece (a piece is at most about ten seconds). By
 *   default the output is exactly the pieces' parlanox_speak() blocks back
 *   to back. Every piece starts from rest, about -13,100, and the one before
 *   ends near 0, so the joins click; PARLANOX_READER_SMOOTH_JOINS removes
 *   the clicks by easing each piece in from the level where the one before
 *   ended (over its first 128 samples, about 6 ms), leaving the rest of the
 *   sound and every length and position unchanged.
 *
 * Inline codes
 *   "%N" and "!N" (one to three digits, clamped to 20..200) set the rate and
 *   the pitch of what follows, exactly as in parlanox_speak(), and keep
 *   their effect across pieces to the end of the input.
 *
 * Results
 *   Functions that can fail return an int: 0 on success,
 *   PARLANOX_READER_STOPPED (1) when a callback asked to stop, and -1 on
 *   failure (a NULL argument, memory that cannot be had, a call in the
 *   wrong state, a call from the callback that is refused). A failed
 *   reader gives -1 from then on; destroy it.
 *
 * Threads
 *   A reader is used by one thread at a time. Its callback runs on the
 *   thread that called push, flush or finish, inside that call.
 *   Different readers may be used on different threads at once; they share
 *   nothing writable.
 *
 * Calls from the callback
 *   The callback may call parlanox_reader_get(),
 *   parlanox_reader_get_report() and parlanox_reader_get_markup() on its
 *   own reader, any function on another reader, and
 *   parlanox_reader_prepare_text(). Every other call on
 *   its own reader is refused without changing the reader: set, push,
 *   flush and finish return -1, and destroy does nothing (destroy the
 *   reader once the call that delivered has returned). The reading then
 *   goes on as if the call had not been made.
 */
#pragma once

#if defined(_WIN32)
#define PARLANOX_READER_API
#elif defined(PARLANOX_READER_BUILDING) && defined(__GNUC__)
#define PARLANOX_READER_API __attribute__((visibility("default")))
#else
#define PARLANOX_READER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct parlanox_reader parlanox_reader;

/* Result of a call after the callback asked to stop. */
#define PARLANOX_READER_STOPPED 1

/* Event types. */
#define PARLANOX_EVENT_SENTENCE 1
#define PARLANOX_EVENT_WORD 2
#define PARLANOX_EVENT_PHONEME 3
/* An SSML <mark/> reached (PARLANOX_READER_SSML). */
#define PARLANOX_EVENT_MARK 4

/*
 * Mouth shapes of phoneme events: the 22 visemes of the Windows speech
 * interface (SAPI's SP_VISEME_0 .. SP_VISEME_21), with the sounds of each.
 */
#define PARLANOX_VISEME_SILENCE 0 /* pauses, glottal stop */
#define PARLANOX_VISEME_AE_AX_AH 1
#define PARLANOX_VISEME_AA 2
#define PARLANOX_VISEME_AO 3
#define PARLANOX_VISEME_EY_EH_UH 4
#define PARLANOX_VISEME_ER 5
#define PARLANOX_VISEME_Y_IY_IH_IX 6
#define PARLANOX_VISEME_W_UW 7
#define PARLANOX_VISEME_OW 8
#define PARLANOX_VISEME_AW 9
#define PARLANOX_VISEME_OY 10
#define PARLANOX_VISEME_AY 11
#define PARLANOX_VISEME_H 12
#define PARLANOX_VISEME_R 13
#define PARLANOX_VISEME_L 14
#define PARLANOX_VISEME_S_Z 15
#define PARLANOX_VISEME_SH_CH_J_ZH 16
#define PARLANOX_VISEME_TH_DH 17
#define PARLANOX_VISEME_F_V 18
#define PARLANOX_VISEME_D_T_N 19
#define PARLANOX_VISEME_K_G_NG 20
#define PARLANOX_VISEME_P_B_M 21
#define PARLANOX_VISEME_COUNT 22

/*
 * One event. Events come in the chunk whose audio they mark, ordered by
 * sample; at one sample a mark comes before the sentence and word it stands
 * before, a sentence before its first word and a word before its first
 * phoneme. Input in the phoneme notation (PARLANOX_READER_PHONEMES) has
 * phoneme events only. In text, a word is a token the engine reads (the
 * bytes between blanks and the marks . ! ? , ; : -) that holds a letter, a
 * digit, a byte of a character outside ASCII or one of the signs the
 * engine says aloud, " # $ % & * + / < = > @ and the backtick (so "x # y"
 * is three words); a token of apostrophes or brackets alone is none.
 *
 * sample   the first sample of what the event marks, counted from the start
 *          of the whole output (not of the chunk). A phoneme starts where
 *          its first speech frame starts in the rendered audio; a word
 *          where its first phoneme does, and its phonemes lie between its
 *          start and the next word's; a sentence where its first word does.
 *          A mark stands where the next word after it starts (so its sample
 *          is that word event's), or, when no word follows before the input
 *          ends or is flushed, where the audio ends (after any break
 *          before it).
 * offset   sentences and words: the byte offset, in the whole input as
 *          pushed, of the text they came from (with preparation and SSML
 *          too: a word inside the document; a word of a <sub>, <say-as> or
 *          <phoneme> points at the element's content); marks: the offset
 *          of the <mark/> element; phonemes: -1.
 * length   sentences and words: that text's length in bytes; marks: the
 *          length of the mark's name. A sentence runs from its first word
 *          to its closing mark (".", "!" or "?" with the marks, quotes and
 *          brackets right after it) or, with none, to the end of the input
 *          less the blanks it ends in. A mark closes a sentence only when a
 *          new one begins after it: blanks follow it, and neither a comma,
 *          semicolon, colon or dash follows it nor, after a full stop, a
 *          word in lower case ("Made by Acme, Inc., of Boston today." is
 *          one sentence, "e.g. apples" goes on with its sentence). One
 *          longer than the reader looks ahead (2,048 bytes of the text
 *          read, from the start of the piece that holds its first word) is
 *          given as far as it was seen. Phonemes: 0.
 * text     sentences and words: those bytes (length of them, not
 *          NUL-terminated), valid only during the callback; marks: the
 *          mark's name (length bytes, as written in the document, entities
 *          read); phonemes: NULL.
 * phoneme  phonemes: the name in the engine's notation ("AX", "/H", "."; the
 *          blank pause is " "), NUL-terminated; otherwise empty. The long
 *          pause that the byte pair 0xFF 0xFF makes in phoneme input is
 *          "~", a name the notation has for nothing else (stress 0, viseme
 *          PARLANOX_VISEME_SILENCE).
 * stress   phonemes: the stress digit 1..9, or 0: the stress the engine
 *          speaks with after spreading it, not only the digits written (a
 *          consonant before a stressed vowel and the glide after a stressed
 *          diphthong carry the vowel's stress: /HAXLOW1 gives L 1, OW 1,
 *          WX 1).
 * viseme   phonemes: a PARLANOX_VISEME_ value; otherwise 0.
 */
typedef struct parlanox_reader_event {
  int type;
  long long sample;
  long long offset;
  int length;
  const char *text;
  char phoneme[3];
  int stress;
  int viseme;
} parlanox_reader_event;

/*
 * One chunk: the audio of one piece of the input and its events. All
 * pointers are valid only during the callback.
 *
 * samples, sample_count  the piece's audio; with PARLANOX_READER_AUDIO off,
 *                        NULL and 0 (the events still carry positions).
 * first_sample           where samples[0] stands in the whole output.
 * length_samples         the piece's length in samples, audio on or off.
 * events, event_count    the events of the piece, possibly none.
 * phonemes               the piece's phoneme string, NUL-terminated.
 * text, text_length      the piece's text as the engine read it.
 * offset                 the byte offset of the piece in the input.
 * line                   the input line (from 1) where the piece starts.
 * rate, pitch            the settings it was spoken with.
 *
 * With SSML a chunk may hold no speech: at the end of the input (or a
 * flush) the marks and breaks that no word followed come in a chunk of
 * their own, with text_length 0 and empty phonemes; its samples are the
 * breaks' silence (none, sample_count 0 and samples NULL, for marks only).
 */
typedef struct parlanox_reader_chunk {
  const short *samples;
  int sample_count;
  long long first_sample;
  int length_samples;
  const parlanox_reader_event *events;
  int event_count;
  const char *phonemes;
  const char *text;
  int text_length;
  long long offset;
  long long line;
  int rate;
  int pitch;
} parlanox_reader_chunk;

/*
 * The callback: called once for every piece that gave speech, in input
 * order. Return 0 to go on, anything else to stop: the call that is
 * delivering returns PARLANOX_READER_STOPPED at once, nothing more is
 * delivered, and every later call returns PARLANOX_READER_STOPPED too.
 */
typedef int (*parlanox_reader_callback)(void *user, const parlanox_reader_chunk *chunk);

/*
 * Settings, for parlanox_reader_set() / parlanox_reader_get(). They may be
 * set only before the first push; later, set returns -1. The exception is
 * PARLANOX_READER_VOLUME, which may be set at any time but inside the
 * callback.
 *
 * PARLANOX_READER_RATE, _PITCH   20..200, clamped (default 79 and 77).
 * PARLANOX_READER_MONOTONE       0 or 1 (any non-zero is 1), as the voice's.
 * PARLANOX_READER_SYLLABLE_PITCH 0 or 1, as the voice's.
 * PARLANOX_READER_PHONEMES       1: the input is in the phoneme notation
 *                                (as for parlanox_speak_phonemes), and each
 *                                line is spoken on its own. Default 0.
 * PARLANOX_READER_SMOOTH_JOINS   1: ease each piece in from where the one
 *                                before ended (see Audio). Default 0.
 * PARLANOX_READER_AUDIO          0: make no audio, only the chunks' phonemes
 *                                and events, with their positions. Default 1.
 * PARLANOX_READER_LINES          1: every line end ends a piece, so no piece
 *                                spans two lines. Default 0.
 * PARLANOX_READER_THREADS        threads that render: 1 (the default) plans
 *                                and renders in the calling thread; N > 1
 *                                starts N worker threads that render pieces
 *                                side by side and one more that plans them
 *                                ahead of the caller, still delivered in
 *                                order, on the calling thread (fewer, down
 *                                to none, when the system refuses more
 *                                threads or the memory to start them);
 *                                0 takes one per processor, at most 64
 *                                (get then tells how many). The
 *                                output is the same, sample for sample and
 *                                event for event, for any number. With
 *                                workers, push may return before the pieces
 *                                it completed are delivered; they come with
 *                                a later push, and flush and finish deliver
 *                                everything. 0..PARLANOX_READER_MAX_THREADS
 *                                (256), else -1.
 * PARLANOX_READER_PREPARE        1: prepare the text first: any UTF-8 (invalid
 *                                bytes are read as Windows-1252) becomes the
 *                                plain ASCII the engine reads well: other
 *                                scripts transliterated, numbers, money,
 *                                dates, times, units, abbreviations,
 *                                acronyms, symbols, URLs, e-mail addresses
 *                                and emoji written out as a listener expects
 *                                (on Windows and in WebAssembly, without
 *                                ICU, other scripts and emoji are left out;
 *                                on Linux, where ICU is loaded the first
 *                                time a text needs it, they are left out
 *                                too if it is not installed or the program
 *                                is fully static (linked with -static, so
 *                                without the dynamic loader: it loads no
 *                                shared library), and so are the accented
 *                                letters beyond Latin-1 and Latin
 *                                Extended-A). ICU is loaded and set up by
 *                                the first push (or prepare_text) whose
 *                                text is not all ASCII, before any of it is
 *                                read: when that fails for want of memory,
 *                                that call returns -1 without taking the
 *                                text or changing the reader, and the next
 *                                call tries again; only ICU not installed,
 *                                or a fully static program, leaves those
 *                                characters out.
 *                                Plain sentences that need none of this are
 *                                left as they are. Events still point into
 *                                the input as pushed; chunks show the text
 *                                the engine read. Each line is prepared on
 *                                its own. Default 0; -1 in a build without
 *                                preparation.
 * PARLANOX_READER_KEEP_CODES     with preparation, 1 keeps "%N" and "!N" as
 *                                rate and pitch codes; 0 (the default) reads
 *                                them as text ("50%" is fifty percent, "!911"
 *                                keeps its number). Without preparation the
 *                                codes are always codes.
 * PARLANOX_READER_SAMPLE_RATE    samples per second of the audio:
 *                                PARLANOX_SAMPLE_RATE (22050), the
 *                                engine's own rate and the default, which is
 *                                never resampled; or 8000..96000, to which
 *                                each piece is resampled (with libsoxr, at
 *                                its high quality) on its own, from rest to
 *                                rest, so the output still does not depend
 *                                on how the input was pushed. Every count and
 *                                position is then at that rate: first_sample,
 *                                sample_count, length_samples, the events'
 *                                sample and the report's samples. A position
 *                                s at PARLANOX_SAMPLE_RATE becomes
 *                                (s * rate + PARLANOX_SAMPLE_RATE / 2) /
 *                                PARLANOX_SAMPLE_RATE, rounded down, so
 *                                a piece still starts where the one before
 *                                ended and an event keeps its place within
 *                                a sample. -1 for any other rate, and for
 *                                any rate but PARLANOX_SAMPLE_RATE in a
 *                                build without libsoxr (the Windows DLL
 *                                has none) or where libsoxr.so.0 cannot
 *                                be loaded (not installed, or a fully
 *                                static program, which loads no shared
 *                                library): it is loaded by the first
 *                                reader set to another rate, not before.
 * PARLANOX_READER_SSML           1: the input is SSML (the W3C's Speech
 *                                Synthesis Markup Language): one or more
 *                                documents, one after another, each ending
 *                                with its root element, read as they are
 *                                pushed. Default 0; -1 in a build without
 *                                expat (the Linux library has it from the
 *                                system's libexpat; the Windows DLL and the
 *                                WebAssembly module have it when built with
 *                                tools/build-expat.sh). With SSML,
 *                                "%N" and "!N" are text; prosody does their
 *                                work, and PARLANOX_READER_PHONEMES is
 *                                not read (<phoneme> is). A document ends
 *                                as a line does, so a flush speaks every
 *                                document that has ended.
 *                                <speak>, <p>, <s> (a sentence ends at each
 *                                end), <voice>, <lang> and xml:lang (any
 *                                language is spoken as English; another than
 *                                English is reported once), <audio> (its
 *                                content is spoken), unknown elements (their
 *                                content is spoken); <emphasis> (moderate:
 *                                speed x0.9 and pitch x1.1; strong: x0.8 and
 *                                x1.2; reduced: x1.1 and x0.95; none);
 *                                <prosody> rate, pitch and volume (see
 *                                docs/ssml.md: rate and pitch become the
 *                                engine's settings, the reader's divided by
 *                                the factor, so rate="50%" doubles the rate
 *                                setting, rounded, within 20..200); <break>
 *                                time ("250ms", "1.5s", at most 60 s) or
 *                                strength (none 0, x-weak 50 ms, weak 100,
 *                                medium 200 (the default), strong 400,
 *                                x-strong 700): exactly that many samples of
 *                                silence where the next word starts;
 *                                <say-as interpret-as=...> characters,
 *                                spell-out, verbatim, digits, cardinal,
 *                                number, ordinal, telephone, date (format
 *                                mdy, dmy, ymd, md, dm, ym, my, d, m, y),
 *                                time; <sub alias>; <phoneme ph> with
 *                                alphabet "x-parlanox" (the engine's
 *                                notation, the default) or "ipa"; <mark
 *                                name> (PARLANOX_EVENT_MARK). Entities, CDATA
 *                                and comments are read as XML defines them.
 *                                What was read but not done as asked is
 *                                reported as a warning, and a document that
 *                                is not well-formed as an error, by
 *                                parlanox_reader_get_markup(). The rest of
 *                                such a document is then spoken with its
 *                                markup removed, up to the next </speak>.
 *                                With PARLANOX_READER_PREPARE too, the text
 *                                of the markup is prepared.
 * PARLANOX_READER_SSML_STRICT    1: a document that is not well-formed is
 *                                refused instead: the call that finds the
 *                                error returns -1 and the reader has failed
 *                                (what came before it was spoken). Default 0.
 * PARLANOX_READER_VOLUME         0..200 percent (clamped), default 100: each
 *                                sample s becomes s x volume / 100, rounded
 *                                to the nearest, halves away from zero, and
 *                                saturated to -32768..32767; 100 leaves the
 *                                samples exactly as rendered. Applied as
 *                                each chunk is delivered, before smooth
 *                                joins and resampling, and times the volume
 *                                of SSML prosody. May be set at any time
 *                                (not inside the callback): it applies from
 *                                the next chunk delivered, so with worker
 *                                threads pieces already rendered get it too.
 *
 * The speech controls below and the lexicon (parlanox_reader_add_lexicon)
 * work on plain text and on SSML alike (not on phoneme input, nor inside a
 * <phoneme>). With none of them on and no lexicon entry, plain text is
 * read exactly as without them.
 * PARLANOX_READER_PUNCTUATION    which ASCII punctuation marks and symbols
 *                                are spoken by name ("comma", "full stop",
 *                                "open paren", "at"...):
 *                                PARLANOX_READER_PUNCTUATION_NONE (0, the
 *                                default): none, the text reads as without
 *                                the setting; _SOME (1): the symbols
 *                                # $ % & * + / < = > @ \ ^ _ ` | ~; _ALL (2):
 *                                all 32, but for an apostrophe between two
 *                                letters (don't) and a point or comma
 *                                between two digits (3.5). A . , ; : ! or ?
 *                                that ends a word is said and then kept, so
 *                                the pause it makes stays. -1 for another
 *                                value.
 * PARLANOX_READER_SPELL          1: every word is spelled, character by
 *                                character, with 100 ms (2205 samples) of
 *                                silence between characters: letters as
 *                                letters, digits by name, punctuation by
 *                                name whatever PARLANOX_READER_PUNCTUATION
 *                                says. Default 0.
 * PARLANOX_READER_CAPITALS       how capital letters (A-Z and Latin-1's)
 *                                are signalled: _CAPITALS_NONE (0, the
 *                                default): not; _CAPITALS_WORD (1): the word
 *                                "capital" is said before a capital letter
 *                                when spelling, and before a word that
 *                                begins with one otherwise; _CAPITALS_PITCH
 *                                (2): that letter, or that word, is spoken
 *                                about four semitones higher (pitch x1.26,
 *                                as SSML prosody applies it). -1 for
 *                                another value.
 */
/* The output rates a reader may be set to besides PARLANOX_SAMPLE_RATE
 * (PARLANOX_READER_SAMPLE_RATE), and the most threads it takes
 * (PARLANOX_READER_THREADS). */
#define PARLANOX_READER_MIN_SAMPLE_RATE 8000
#define PARLANOX_READER_MAX_SAMPLE_RATE 96000
#define PARLANOX_READER_MAX_THREADS 256

#define PARLANOX_READER_RATE 1
#define PARLANOX_READER_PITCH 2
#define PARLANOX_READER_MONOTONE 3
#define PARLANOX_READER_SYLLABLE_PITCH 4
#define PARLANOX_READER_PHONEMES 5
#define PARLANOX_READER_SMOOTH_JOINS 6
#define PARLANOX_READER_AUDIO 7
#define PARLANOX_READER_LINES 8
#define PARLANOX_READER_THREADS 9
#define PARLANOX_READER_PREPARE 10
#define PARLANOX_READER_KEEP_CODES 11
#define PARLANOX_READER_SAMPLE_RATE 12
#define PARLANOX_READER_SSML 13
#define PARLANOX_READER_SSML_STRICT 14
#define PARLANOX_READER_VOLUME 15
#define PARLANOX_READER_PUNCTUATION 16
#define PARLANOX_READER_SPELL 17
#define PARLANOX_READER_CAPITALS 18

/* Values of PARLANOX_READER_PUNCTUATION and PARLANOX_READER_CAPITALS. */
#define PARLANOX_READER_PUNCTUATION_NONE 0
#define PARLANOX_READER_PUNCTUATION_SOME 1
#define PARLANOX_READER_PUNCTUATION_ALL 2
#define PARLANOX_READER_CAPITALS_NONE 0
#define PARLANOX_READER_CAPITALS_WORD 1
#define PARLANOX_READER_CAPITALS_PITCH 2

/*
 * parlanox_reader_create - a new reader that delivers to callback, passing
 * user back unchanged.
 * Returns: the reader, owned by the caller until parlanox_reader_destroy(),
 *          or NULL when callback is NULL or memory cannot be had.
 */
PARLANOX_READER_API parlanox_reader *parlanox_reader_create(parlanox_reader_callback callback,
                                                            void *user);

/*
 * parlanox_reader_destroy - releases the reader and everything it holds,
 * whether or not the input was finished. Nothing is delivered.
 * NULL: accepted, does nothing. From the reader's own callback: refused,
 * does nothing.
 */
PARLANOX_READER_API void parlanox_reader_destroy(parlanox_reader *reader);

/*
 * parlanox_reader_set / parlanox_reader_get - a setting (see above).
 * set returns 0, or -1 for a NULL reader, an unknown setting, or a push
 * already made. get returns the value, or -1 for a NULL reader or an
 * unknown setting.
 */
PARLANOX_READER_API int parlanox_reader_set(parlanox_reader *reader, int setting, int value);
PARLANOX_READER_API int parlanox_reader_get(const parlanox_reader *reader, int setting);

/*
 * parlanox_reader_push - adds length bytes of text (length -1: text is
 * NUL-terminated) to the input. Every piece that the text so far completes
 * is spoken and delivered before the call returns (with worker threads, it
 * may come with a later call; see PARLANOX_READER_THREADS); the rest waits for more
 * input, parlanox_reader_flush() or parlanox_reader_finish(). The bytes are
 * copied as needed; text may be reused when the call returns. How the input
 * is divided among pushes never changes the output. A NUL byte inside
 * length bytes reads as a blank.
 * Returns: 0, PARLANOX_READER_STOPPED, or -1 (NULL reader or text, length
 *          below -1, after finish, memory).
 */
PARLANOX_READER_API int parlanox_reader_push(parlanox_reader *reader, const char *text,
                                             long long length);

/*
 * parlanox_reader_flush - speaks and delivers everything pushed so far up
 * to its last line end, as if the input ended there, without ending it. For
 * input that arrives line by line (a log, a chat) that must be heard as it
 * comes; a host calls it when no more input is at hand. Output then depends
 * on where the flushes fell.
 * Returns: as parlanox_reader_push().
 */
PARLANOX_READER_API int parlanox_reader_flush(parlanox_reader *reader);

/*
 * parlanox_reader_finish - ends the input: speaks and delivers all that is
 * left. Later pushes return -1.
 * Returns: as parlanox_reader_push(); finishing twice returns -1.
 */
PARLANOX_READER_API int parlanox_reader_finish(parlanox_reader *reader);

/*
 * What the reading did so far, for messages.
 *
 * pieces_spoken, pieces_skipped  pieces that gave speech, and those that
 *                   gave none although they held something to say (in the
 *                   phoneme notation, a piece with a character that begins
 *                   no name is skipped whole, as parlanox_speak_phonemes
 *                   skips such a stretch).
 * samples           samples of output so far.
 * first_skip_offset, first_skip_line, first_skip_column
 *                   where the first skipped piece stands, or -1, -1, -1;
 *                   for a bad name, where the characters that begin no name
 *                   stand. Line and column count from 1, in bytes.
 * first_skip_text   the first bytes there (up to 3), NUL-terminated.
 * first_skip_bad_name  1 when the first skip was a character that begins no
 *                   phoneme name.
 * words_cut         pieces that had to be cut inside a word, because one
 *                   word alone was too long for the engine.
 */
typedef struct parlanox_reader_report {
  long long pieces_spoken;
  long long pieces_skipped;
  long long samples;
  long long first_skip_offset;
  long long first_skip_line;
  long long first_skip_column;
  char first_skip_text[4];
  int first_skip_bad_name;
  long long words_cut;
} parlanox_reader_report;

/*
 * parlanox_reader_get_report - fills *report.
 * Returns: 0, or -1 for a NULL argument.
 */
PARLANOX_READER_API int parlanox_reader_get_report(const parlanox_reader *reader,
                                                   parlanox_reader_report *report);

/*
 * What SSML reading found, for messages: documents that were not
 * well-formed, and markup read but not done as asked (a language other
 * than English, a value that means nothing, an IPA symbol with no
 * counterpart, an alphabet not read).
 *
 * errors             documents not well-formed so far.
 * error_offset       the byte offset in the input where the first one's
 *                    error stands, or -1.
 * error_line, error_column  the same as a line and column (from 1, in
 *                    bytes) within its document, or -1.
 * error              the error, NUL-terminated ("mismatched tag").
 * warnings           warnings so far.
 * warning_offset     the first one's offset (of its element), or -1.
 * warning            the first one, NUL-terminated (cut to fit).
 */
typedef struct parlanox_reader_markup {
  long long errors;
  long long error_offset;
  long long error_line;
  long long error_column;
  char error[64];
  long long warnings;
  long long warning_offset;
  char warning[128];
} parlanox_reader_markup;

/*
 * parlanox_reader_get_markup - fills *markup with what SSML reading found
 * in what has been delivered so far (and, once a call failed, up to the
 * failure).
 * Returns: 0, or -1 for a NULL argument.
 */
PARLANOX_READER_API int parlanox_reader_get_markup(const parlanox_reader *reader,
                                                   parlanox_reader_markup *markup);

/*
 * parlanox_reader_add_lexicon - teaches the reader how words are said.
 * text holds size bytes (size -1: text is NUL-terminated) of UTF-8 lines
 * "word<TAB>pronunciation": the pronunciation in the phoneme notation
 * (docs/phonemes.md), or after "=" a respelling in ordinary words that the
 * engine reads as text ("Nguyen\t=win"). Blank lines and lines beginning
 * with '#' are passed over; a line may end in CR LF. A word is found as a
 * whole word, ignoring the case of ASCII and Latin-1 letters, in the text
 * (and in SSML text) before the dictionary and the rules: the word as
 * written, else the word without the punctuation around it ("Nguyen," is
 * found as "Nguyen"). It is read with its phonemes as <phoneme> reads them
 * (a piece of its own, one word event pointing at the word), or as its
 * respelling, each word of it pointing at the word. A word given again
 * takes its latest pronunciation. May be called any number of times before
 * the first push or finish; with no entry the output is unchanged.
 * Lines that cannot be read are left out, the others still load; each is
 * then reported by parlanox_reader_get_lexicon_problem().
 * Returns: the number of entries added (0 for none), or -1 for a NULL
 *          reader, a NULL text with a size other than 0, a size below -1,
 *          memory, a call after the first push or finish, or a failed
 *          reader.
 * Threads: as parlanox_reader_set(); the text is copied and may be reused
 *          when the call returns.
 */
PARLANOX_READER_API long long parlanox_reader_add_lexicon(parlanox_reader *reader, const char *text,
                                                          long long size);

/*
 * A lexicon line that the last parlanox_reader_add_lexicon() call could
 * not load: where, and why ("no tab between the word and its
 * pronunciation", "'Q' begins no phoneme name" as the phoneme notation's
 * parser finds it).
 *
 * line, column  from 1, in bytes, in the text of that call.
 * reason        NUL-terminated, cut to fit.
 */
typedef struct parlanox_reader_lexicon_problem {
  long long line;
  long long column;
  char reason[96];
} parlanox_reader_lexicon_problem;

/*
 * parlanox_reader_get_lexicon_problem - fills *problem with the index'th
 * problem (from 0, in line order) of the last parlanox_reader_add_lexicon()
 * call; a host reads them until it returns -1.
 * Returns: 0, or -1 for a NULL argument or an index past the last.
 */
PARLANOX_READER_API int parlanox_reader_get_lexicon_problem(
    const parlanox_reader *reader, long long index, parlanox_reader_lexicon_problem *problem);

/*
 * parlanox_reader_prepare_text - the text that PARLANOX_READER_PREPARE
 * makes of text (length bytes, or NUL-terminated when length is -1), with
 * keep_codes as PARLANOX_READER_KEEP_CODES. Writes at most out_size - 1
 * bytes of it and a NUL to out (out may be NULL when out_size is 0, to ask
 * for the length).
 * Returns: the prepared text's length in bytes (without the NUL), which may
 *          exceed out_size - 1; -1 for a NULL text, a bad length or size,
 *          memory, or a build without preparation.
 * Threads: may be called from any thread at any time.
 */
PARLANOX_READER_API long long parlanox_reader_prepare_text(const char *text, long long length,
                                                           int keep_codes, char *out,
                                                           long long out_size);

#ifdef __cplusplus
}
#endif
