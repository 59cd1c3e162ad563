/*
 * parlanox.h - the public interface of the Parlanox text-to-speech engine.
 *
 * This is the one header a host includes. It is plain C (C89 and later, and
 * C++) and uses only int, short, char and pointers, so bindings in any
 * language can call it.
 *
 * Overview
 *   A host creates a voice, may change its four settings, asks for speech
 *   from English text or from a phoneme string, receives a block of PCM
 *   samples and hands every block back with parlanox_free_samples().
 *
 * Output
 *   Signed 16-bit samples (short) in native byte order, one channel,
 *   PARLANOX_SAMPLE_RATE (22050) samples per second, in one contiguous
 *   block with no header.
 *
 * Inline codes
 *   Both speak functions accept, anywhere in their input, "%" followed by one
 *   to three digits (sets the rate of the text that follows) and "!"
 *   followed by one to three digits (sets the pitch). Values are clamped to
 *   20..200. A "%" or "!" not followed by a digit is ordinary input.
 *
 * Limits
 *   One call speaks at most PARLANOX_MAX_STRETCHES (32) stretches between
 *   codes, each from its first PARLANOX_MAX_STRETCH_CHARS (511) characters
 *   and as PARLANOX_MAX_STRETCH_FRAMES (1024) speech frames at most, about
 *   10 seconds at the default rate; longer input is cut silently (the
 *   command-line tool and the reader library split long texts for you).
 *   A text stretch is transcribed into PARLANOX_PHONEME_BUFFER_SIZE bytes,
 *   so parlanox_text_to_phonemes() with a buffer of that size gives the
 *   string a stretch is spoken from.
 *
 * Results
 *   Functions that can fail return an int: 0 or a count on success, -1 on
 *   failure. There is no error text and nothing is logged. Every pointer
 *   argument is checked for NULL first; a NULL gives the documented default
 *   or -1, never a crash.
 *
 * Threads
 *   The library creates no threads and takes no locks. Every function may be
 *   called from any thread, at the same time as any other, as long as each
 *   voice is used by one call at a time or only read: several threads may
 *   speak with one voice at once, but a voice must not be changed by a
 *   setter, or destroyed, while another thread uses it. The text front end
 *   keeps its working buffers per thread, so text calls on different
 *   threads never share writable data and give the same results as the
 *   same calls made one after another.
 *
 * Memory
 *   The library allocates only the voice and the sample blocks it hands out;
 *   it reads no files or environment and keeps no state between calls.
 *
 * Stack
 *   The deepest call, a speak call while it renders, uses about 24 KB of the
 *   calling thread's stack (measured on x86-64 with GCC 12, optimised and
 *   unoptimised alike; up to 26 KB under AddressSanitizer); a transcription
 *   alone uses under 2 KB. A thread that calls the library needs a stack of
 *   at least PARLANOX_MIN_STACK_SIZE bytes (64 KB), which leaves room for
 *   other compilers and for what the thread itself keeps there. The default
 *   thread stacks of common systems are larger.
 */
#pragma once

#define PARLANOX_VERSION_MAJOR 2
#define PARLANOX_VERSION_MINOR 0

/* Output format of every sample block. */
#define PARLANOX_SAMPLE_RATE 22050

/* Stretches between inline codes spoken per call. */
#define PARLANOX_MAX_STRETCHES 32
/* Characters read of a stretch; a phoneme stretch may stop one short. */
#define PARLANOX_MAX_STRETCH_CHARS 511
/* Bytes, NUL included, a text stretch is transcribed into. */
#define PARLANOX_PHONEME_BUFFER_SIZE 512
/* Speech frames made of a stretch at most, each rate x 0.125 ms long. */
#define PARLANOX_MAX_STRETCH_FRAMES 1024

/* Range of the rate and pitch settings and of the inline codes. */
#define PARLANOX_SETTING_MIN 20
#define PARLANOX_SETTING_MAX 200

/* Defaults of a new voice. */
#define PARLANOX_DEFAULT_RATE 79
#define PARLANOX_DEFAULT_PITCH 77

/* The smallest stack, in bytes, of a thread that calls the library. */
#define PARLANOX_MIN_STACK_SIZE 65536

#if defined(_WIN32)
#define PARLANOX_API
#elif defined(PARLANOX_BUILDING) && defined(__GNUC__)
#define PARLANOX_API __attribute__((visibility("default")))
#else
#define PARLANOX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An opaque voice: the four settings that shape speech. */
typedef struct parlanox_voice parlanox_voice;

/*
 * parlanox_create - makes a new voice with rate 79, pitch 77, monotone off
 * and syllable pitch off.
 * Returns: the voice, owned by the caller until parlanox_destroy(), or NULL
 *          when memory cannot be allocated.
 * Threads: may be called from any thread.
 */
PARLANOX_API parlanox_voice *parlanox_create(void);

/*
 * parlanox_destroy - releases a voice. Sample blocks made with it stay valid
 * and are still released with parlanox_free_samples().
 * NULL: accepted, does nothing.
 * Threads: the voice must not be in use by another call.
 */
PARLANOX_API void parlanox_destroy(parlanox_voice *voice);

/*
 * parlanox_set_rate / parlanox_get_rate - the speech rate, 20..200. Every
 * speech frame lasts about rate x 0.125 ms, so larger values speak more
 * slowly; the default 79 gives frames of 9.9 ms.
 * The setter clamps: values below 20 store 20, above 200 store 200.
 * NULL: the setter does nothing; the getter returns 79.
 * Threads: do not set a voice while another thread speaks with it.
 */
PARLANOX_API void parlanox_set_rate(parlanox_voice *voice, int rate);
PARLANOX_API int parlanox_get_rate(const parlanox_voice *voice);

/*
 * parlanox_set_pitch / parlanox_get_pitch - the pitch setting, 20..200.
 * Larger values give a lower voice: the synthesis clock runs at
 * 2457600 / (4 x pitch) ticks per second. The default is 77.
 * The setter clamps as parlanox_set_rate() does.
 * NULL: the setter does nothing; the getter returns 77.
 * Threads: as for parlanox_set_rate().
 */
PARLANOX_API void parlanox_set_pitch(parlanox_voice *voice, int pitch);
PARLANOX_API int parlanox_get_pitch(const parlanox_voice *voice);

/*
 * parlanox_set_monotone / parlanox_get_monotone - when on, every phoneme is
 * spoken on the neutral pitch and no intonation is applied.
 * The setter stores 1 for any non-zero flag and 0 for zero.
 * NULL: the setter does nothing; the getter returns 0.
 * Threads: as for parlanox_set_rate().
 */
PARLANOX_API void parlanox_set_monotone(parlanox_voice *voice, int monotone);
PARLANOX_API int parlanox_get_monotone(const parlanox_voice *voice);

/*
 * parlanox_set_syllable_pitch / parlanox_get_syllable_pitch - when on,
 * every third vowel is raised slightly. Intonation rewrites every pitch, so
 * the effect is heard only with monotone on.
 * The setter stores 1 for any non-zero flag and 0 for zero.
 * NULL: the setter does nothing; the getter returns 0.
 * Threads: as for parlanox_set_rate().
 */
PARLANOX_API void parlanox_set_syllable_pitch(parlanox_voice *voice, int syllable_pitch);
PARLANOX_API int parlanox_get_syllable_pitch(const parlanox_voice *voice);

/*
 * parlanox_text_to_phonemes - writes the phoneme string of an English text
 * into out, NUL-terminated, without synthesising it. The string is what
 * parlanox_speak_phonemes() accepts. Output that does not fit is cut
 * silently after the last phoneme name that fits whole, so that it can
 * still be spoken: at out_size - 1 bytes, or at out_size - 2 where the
 * last byte would be the first letter of a name. The rest of the text is
 * then ignored. A result from 1 to out_size - 3 therefore means the whole
 * text was transcribed; after a larger one, a larger buffer may hold more.
 * Returns: the number of bytes written before the NUL, or -1 when text or
 *          out is NULL, out_size is 0 or less (out is then untouched), the
 *          text gives nothing to say, or nothing fits: out_size 1 holds no
 *          character, so it always gives -1, and out_size 2 gives -1 when
 *          the first name has two letters (out is then an empty string).
 * Threads: may be called from any thread at any time.
 */
PARLANOX_API int parlanox_text_to_phonemes(const char *text, char *out, int out_size);

/*
 * parlanox_speak - speaks English text with a voice's settings.
 * On success *samples receives a new block of *num_samples samples (at
 * least 1), owned by the caller until parlanox_free_samples().
 * Returns: 0 on success; -1 when any argument is NULL (the out-values are
 *          then left as they were), when the text gives no speech, or when
 *          memory runs out (then *samples is NULL and *num_samples 0).
 * Threads: may run on several threads at once, each with its own voice (or
 *          a voice no setter is changing).
 */
PARLANOX_API int parlanox_speak(const parlanox_voice *voice, const char *text, short **samples,
                                int *num_samples);

/*
 * parlanox_speak_phonemes - speaks a phoneme string, such as one made by
 * parlanox_text_to_phonemes(). A stretch between inline codes that holds
 * something that is not a phoneme name is not spoken; the other stretches
 * still are.
 * Results, ownership and NULL behaviour: as for parlanox_speak().
 * Threads: may run on several threads at once, each with its own voice (or
 *          a voice no setter is changing).
 */
PARLANOX_API int parlanox_speak_phonemes(const parlanox_voice *voice, const char *phonemes,
                                         short **samples, int *num_samples);

/*
 * parlanox_free_samples - releases a block returned by a speak function.
 * Blocks must be released with this function only, never with free().
 * NULL: accepted, does nothing.
 * Threads: may be called from any thread.
 */
PARLANOX_API void parlanox_free_samples(short *samples);

/*
 * parlanox_version - the engine's version: "PARLANOX 2.0 (" followed by a
 * short edition note and ")".
 * Returns: a pointer to constant text owned by the library, the same pointer
 *          on every call. Never NULL.
 * Threads: may be called from any thread.
 */
PARLANOX_API const char *parlanox_version(void);

#ifdef __cplusplus
}
#endif
