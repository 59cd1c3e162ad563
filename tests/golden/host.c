/*
 * A host that loads the Parlanox library at run time, as a real program
 * does, finds all fifteen exports by name, checks the handle functions, the
 * version string and null handling, then speaks a fixed set of inputs and
 * prints one digest line for each.
 *
 * The same source is built for Windows (LoadLibrary / GetProcAddress on
 * parlanox.dll) and for Linux (dlopen / dlsym on libparlanox.so). Both print
 * exactly the same lines, so comparing the two outputs line for line shows
 * whether the DLL speaks sample for sample like the Linux library.
 *
 *   usage: host LIBRARY_PATH
 *   exit:  0 all checks passed, 1 a check failed, 2 the library or an export
 *          could not be loaded
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "parlanox.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/* ---- loading ---------------------------------------------------------- */

typedef void (*any_fn)(void);

/* The library handle lives in a static local, so the first call that manages to load decides which
   library is used and later calls ignore their path. After a failed load each call tries again.
   NULL comes back both for a library that did not load and for a name it does not export. */
static any_fn find_export(const char *path, const char *name) {
  any_fn fn = NULL;
#ifdef _WIN32
  static HMODULE lib;
  if (lib == NULL) lib = LoadLibraryA(path);
  if (lib != NULL) fn = (any_fn)(void (*)(void))GetProcAddress(lib, name);
#else
  static void *lib;
  /* Starts as NULL so that a failed load reaches the copy below as a null pointer and the caller
     sees a missing export. */
  void *sym = NULL;
  if (lib == NULL) lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (lib != NULL) sym = dlsym(lib, name);
  /* POSIX guarantees that a data pointer from dlsym converts to a function. */
  memcpy(&fn, &sym, sizeof fn);
#endif
  return fn;
}

/* Filled by load_api; everything after it calls the library through these slots, so nothing here
   may be used until load_api has returned 0. The field names are part of the lookup: RESOLVE turns
   create into "parlanox_create", so renaming a field changes the symbol searched for. */
static struct {
  parlanox_voice *(*create)(void);
  void (*destroy)(parlanox_voice *);
  void (*set_rate)(parlanox_voice *, int);
  int (*get_rate)(const parlanox_voice *);
  void (*set_pitch)(parlanox_voice *, int);
  int (*get_pitch)(const parlanox_voice *);
  void (*set_monotone)(parlanox_voice *, int);
  int (*get_monotone)(const parlanox_voice *);
  void (*set_syllable_pitch)(parlanox_voice *, int);
  int (*get_syllable_pitch)(const parlanox_voice *);
  int (*text_to_phonemes)(const char *, char *, int);
  int (*speak)(const parlanox_voice *, const char *, short **, int *);
  int (*speak_phonemes)(const parlanox_voice *, const char *, short **, int *);
  void (*free_samples)(short *);
  const char *(*version)(void);
} api;

/* Resolves one export into its typed slot; a missing one is reported. */
#define RESOLVE(field)                                  \
  do {                                                  \
    any_fn fn_ = find_export(path, "parlanox_" #field); \
    if (fn_ == NULL) {                                  \
      printf("export parlanox_%s: missing\n", #field);  \
      missing++;                                        \
    } else {                                            \
      memcpy(&api.field, &fn_, sizeof api.field);       \
    }                                                   \
  } while (0)

/* Returns how many exports are missing. It goes on after a miss, so one run names all of them; if
   the library itself does not load, all fifteen are listed. RESOLVE relies on the local names path
   and missing. */
static int load_api(const char *path) {
  int missing = 0;
  RESOLVE(create);
  RESOLVE(destroy);
  RESOLVE(set_rate);
  RESOLVE(get_rate);
  RESOLVE(set_pitch);
  RESOLVE(get_pitch);
  RESOLVE(set_monotone);
  RESOLVE(get_monotone);
  RESOLVE(set_syllable_pitch);
  RESOLVE(get_syllable_pitch);
  RESOLVE(text_to_phonemes);
  RESOLVE(speak);
  RESOLVE(speak_phonemes);
  RESOLVE(free_samples);
  RESOLVE(version);
  return missing;
}

/* ---- checks ----------------------------------------------------------- */

static int failures;

/* A failed check is printed and counted but does not stop the run; main turns the count into the
   exit code. */
static void check(int ok, const char *what) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    failures++;
  }
}

static void check_version(void) {
  const char *v = api.version();
  /* A NULL version gets length 0, so the length test below fails first and v[len - 1] is not
     evaluated. */
  size_t len = v != NULL ? strlen(v) : 0;
  check(v != NULL && v == api.version(), "version: the same pointer on every call");
  /* The prefix has 14 characters and the closing parenthesis makes 15, so a length above 15
     demands an edition note of at least one character. */
  check(len > 15 && strncmp(v, "PARLANOX 2.0 (", 14) == 0 && v[len - 1] == ')',
        "version: \"PARLANOX 2.0 (\", an edition note and \")\"");
  printf("version \"%s\"\n", v != NULL ? v : "");
}

static void check_settings(void) {
  /* Rate and pitch share one range, 20 to 200, so one table serves both. It covers each limit and
     its outer neighbour: 19 must read back as 20, 20 stay 20, 200 stay 200 and 201 become 200. */
  static const struct {
    int value, stored;
  } clamps[] = {{5, 20},    {-100, 20}, {19, 20},   {20, 20},
                {123, 123}, {200, 200}, {201, 200}, {100000, 200}};
  /* Flags are stored as 0 or 1: any nonzero value, negative ones included, must read back as 1. */
  static const struct { int flag, stored; } flags[] = {{7, 1}, {-1, 1}, {1, 1}, {0, 0}};
  parlanox_voice *voice = api.create();
  size_t i;

  check(voice != NULL, "create: a voice");
  if (voice == NULL) return;
  /* The defaults have to be read before the loops below change the voice. */
  check(api.get_rate(voice) == 79 && api.get_pitch(voice) == 77 && api.get_monotone(voice) == 0 &&
            api.get_syllable_pitch(voice) == 0,
        "create: rate 79, pitch 77, monotone 0, syllable pitch 0");
  for (i = 0; i < sizeof clamps / sizeof clamps[0]; i++) {
    api.set_rate(voice, clamps[i].value);
    api.set_pitch(voice, clamps[i].value);
    if (api.get_rate(voice) != clamps[i].stored || api.get_pitch(voice) != clamps[i].stored) {
      printf("FAILED: rate/pitch %d stored as %d/%d, not %d\n", clamps[i].value,
             api.get_rate(voice), api.get_pitch(voice), clamps[i].stored);
      failures++;
    }
  }
  for (i = 0; i < sizeof flags / sizeof flags[0]; i++) {
    api.set_monotone(voice, flags[i].flag);
    api.set_syllable_pitch(voice, flags[i].flag);
    if (api.get_monotone(voice) != flags[i].stored ||
        api.get_syllable_pitch(voice) != flags[i].stored) {
      printf("FAILED: flag %d stored as %d/%d, not %d\n", flags[i].flag, api.get_monotone(voice),
             api.get_syllable_pitch(voice), flags[i].stored);
      failures++;
    }
  }
  api.destroy(voice);
}

static void check_null_handling(void) {
  parlanox_voice *voice = api.create();
  short sentinel[1];
  /* Pointing at a local array gives a start value that is neither NULL nor a buffer from the
     library, so any write to the out-pointer shows. The odd count does the same for the length. */
  short *samples = sentinel;
  int count = 12345;
  char out[8] = "xxxxxxx";

  /* The values differ from the defaults, so a setter that stored them somewhere shared would be
     caught by the getters on NULL that follow. */
  api.set_rate(NULL, 100);
  api.set_pitch(NULL, 100);
  api.set_monotone(NULL, 1);
  api.set_syllable_pitch(NULL, 1);
  check(api.get_rate(NULL) == 79 && api.get_pitch(NULL) == 77 && api.get_monotone(NULL) == 0 &&
            api.get_syllable_pitch(NULL) == 0,
        "getters on NULL return the defaults");
  api.destroy(NULL);
  api.free_samples(NULL);

  check(api.speak(NULL, "Hello.", &samples, &count) == -1 && samples == sentinel && count == 12345,
        "speak: NULL voice gives -1 and leaves the out-values alone");
  check(api.speak_phonemes(NULL, "/HAXLOW1.", &samples, &count) == -1 && samples == sentinel &&
            count == 12345,
        "speak_phonemes: NULL voice gives -1 and leaves the out-values alone");
  check(api.speak(voice, NULL, &samples, &count) == -1 &&
            api.speak_phonemes(voice, NULL, &samples, &count) == -1,
        "speak functions: NULL input gives -1");
  check(api.speak(voice, "Hello.", NULL, &count) == -1 &&
            api.speak(voice, "Hello.", &samples, NULL) == -1 &&
            api.speak_phonemes(voice, "/HAXLOW1.", NULL, &count) == -1 &&
            api.speak_phonemes(voice, "/HAXLOW1.", &samples, NULL) == -1,
        "speak functions: NULL out-pointers give -1");
  /* The two groups above test only the return values; this confirms afterwards that none of those
     calls touched the out-values. */
  check(samples == sentinel && count == 12345, "speak functions: failed checks write nothing");

  check(api.text_to_phonemes(NULL, out, (int)sizeof out) == -1, "text_to_phonemes: NULL text");
  check(api.text_to_phonemes("Hello.", NULL, 64) == -1, "text_to_phonemes: NULL out");
  check(api.text_to_phonemes("Hello.", out, 0) == -1 &&
            api.text_to_phonemes("Hello.", out, -5) == -1 && strcmp(out, "xxxxxxx") == 0,
        "text_to_phonemes: out_size 0 or less gives -1, out untouched");
  api.destroy(voice);
}

/* ---- digests ---------------------------------------------------------- */

/* FNV-1a over the samples' little-endian bytes, whatever the host order. */
static unsigned long long fnv1a64(const short *samples, int count) {
  unsigned long long h = 0xcbf29ce484222325ULL;
  int i;
  for (i = 0; i < count; i++) {
    /* Going through unsigned short stops a negative sample from being sign-extended. For example,
       -2 becomes 0xFFFE and is hashed as 0xFE, then 0xFF; without the cast, v >> 8 would carry
       extra high bits into the hash. */
    unsigned v = (unsigned)(unsigned short)samples[i];
    h = (h ^ (v & 0xFFu)) * 0x100000001b3ULL;
    h = (h ^ (v >> 8)) * 0x100000001b3ULL;
  }
  return h;
}

/* Printed digit by digit: msvcrt's printf and glibc's disagree on 64-bit
 * formats, and the two outputs must be byte-identical. */
static void print_hex64(unsigned long long v) {
  char text[17];
  int i;
  /* Digits are taken from the low end and stored from the right, so leading zeros stay: 0xAB
     prints as fourteen zeros and "ab". */
  for (i = 15; i >= 0; i--) {
    text[i] = "0123456789abcdef"[v & 0xFu];
    v >>= 4;
  }
  text[16] = '\0';
  fputs(text, stdout);
}

static void print_escaped(const char *s) {
  putchar('"');
  for (; *s != '\0'; s++) {
    /* Without the unsigned type, a byte such as 0xE9 could be negative where char is signed and
       print as more than two hex digits. */
    unsigned char c = (unsigned char)*s;
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      putchar(c);
    } else {
      printf("\\x%02x", c);
    }
  }
  putchar('"');
}

/* One row of settings as handed to the setters, not as stored. The digest line prints the getters'
   values, so the "clamped" row 5, 500, 7, -3 appears as 20, 200, 1, 1. */
struct settings {
  const char *name;
  int rate, pitch, monotone, syllable_pitch;
};

/* Speaks one input and prints: mode, input name, settings as read back,
 * result, sample count and the hash of the samples. */
static void speak_digest(int phoneme_mode, const char *name, const char *input,
                         const struct settings *s) {
  /* Each digest uses a new voice, so no setting carries over from the line before. */
  parlanox_voice *voice = api.create();
  short sentinel[1];
  short *samples = sentinel;
  /* No accepted outcome leaves -7 here: success needs at least 1, and a failed call must write 0.
     This differs from the NULL argument checks, where the out-values must stay untouched. */
  int count = -7;
  int rc;

  if (voice == NULL) {
    check(0, "create: a voice");
    return;
  }
  api.set_rate(voice, s->rate);
  api.set_pitch(voice, s->pitch);
  api.set_monotone(voice, s->monotone);
  api.set_syllable_pitch(voice, s->syllable_pitch);
  rc = phoneme_mode ? api.speak_phonemes(voice, input, &samples, &count)
                    : api.speak(voice, input, &samples, &count);
  printf("%s %s %s r=%d p=%d m=%d s=%d: rc=%d n=%d fnv=", phoneme_mode ? "phonemes" : "text", name,
         s->name, api.get_rate(voice), api.get_pitch(voice), api.get_monotone(voice),
         api.get_syllable_pitch(voice), rc, count);
  /* Samples are hashed and freed only when every sign of success agrees. A result of 0 with no
     samples or an untouched pointer goes to the other branch and is reported there. */
  if (rc == 0 && samples != NULL && samples != sentinel && count >= 1) {
    print_hex64(fnv1a64(samples, count));
    putchar('\n');
    api.free_samples(samples);
  } else {
    puts("-");
    if (rc != -1 || samples != NULL || count != 0) {
      printf("FAILED: %s %s: a failed speak call must give -1, NULL and 0\n",
             phoneme_mode ? "phonemes" : "text", name);
      failures++;
    }
  }
  api.destroy(voice);
}

/* Transcribes one input into a buffer of out_size bytes and prints the
 * result and the phoneme string. */
static void transcribe_digest(const char *name, const char *text, int out_size, char *out) {
  int rc;
  /* Clearing the buffer leaves an empty string to print, and later to speak, if the call writes
     nothing. */
  memset(out, 0, (size_t)out_size);
  rc = api.text_to_phonemes(text, out, out_size);
  printf("transcribe %s size=%d: rc=%d ", name, out_size, rc);
  print_escaped(out);
  putchar('\n');
  /* The result must leave room for the NUL, so it stays below out_size. A negative result passes
     this check and shows only in the printed line. */
  check(rc < out_size && (rc < 0 || (int)strlen(out) == rc),
        "text_to_phonemes: the result is the length of the NUL-terminated string");
}

struct input {
  const char *name;
  const char *text;
};

static char long_text[1200];    /* well beyond PARLANOX_MAX_STRETCH_CHARS */
static char many_codes[800];    /* more stretches than one call speaks */
static char long_phonemes[700]; /* a 600-character phoneme string */

static void build_long_inputs(void) {
  int i;
  /* Each sentence has 48 characters, and the margin of 60 covers it and its NUL. The loop stops
     after 24 sentences, at 1152 characters. */
  long_text[0] = '\0';
  while (strlen(long_text) + 60 < sizeof long_text) {
    strcat(long_text, "Every stretch of speech has a limit of its own. ");
  }
  many_codes[0] = '\0';
  /* Makes forty words, each behind its own code, from "%60 worda " to "%177 wordn "; the letter
     starts again at a after z. Together they take 426 characters. */
  for (i = 0; i < 40; i++) {
    char code[32];
    sprintf(code, "%%%d word%c ", 60 + i * 3, 'a' + i % 26);
    strcat(many_codes, code);
  }
  /* The zeroed buffer is an empty string for the first strlen. The nine-character piece then fits
     66 times, giving 594 characters, and six dashes bring it to exactly 600. */
  memset(long_phonemes, 0, sizeof long_phonemes);
  while (strlen(long_phonemes) + 9 <= 600) strcat(long_phonemes, "/HAXLOW1 ");
  while (strlen(long_phonemes) < 600) strcat(long_phonemes, "-");
}

int main(int argc, char **argv) {
  /* The tables hold no expected results; a change in speech shows only when two outputs are
     compared. The long rows point at buffers that build_long_inputs fills later. */
  static const struct input texts[] = {
      {"hello", "Hello."},
      {"sentence", "Hello, world. This is Parlanox speaking."},
      {"pangram", "The quick brown fox jumps over the lazy dog."},
      {"numbers", "At 3:45 we paid 12,500 dollars, 7.25 each, for 1984 of them?"},
      {"rules", "Zyxomorphic flibbertigibbets quarrelled unrepentantly."},
      {"codes", "%60Quickly said, %150slowly said, !40high and !160low."},
      {"split_word", "abc%100def"},
      {"not_codes", "50%off, wow! %x !y"},
      {"whitespace", "one\ttwo\nthree\vfour\ffive\rsix."},
      {"high_bytes", "caf\xe9 na\xefve \xa0 \xff."},
      {"long", long_text},
      {"many_codes", many_codes},
      {"empty", ""},
      {"code_only", "%120"},
      {"blanks", "     "},
  };
  static const struct input phonemes[] = {
      {"hello", "/HAXLOW1."},
      {"stress_and_length", "DHIH1S IHZ AH TEH2ST, AA>AA<?"},
      {"syllabic_pairs", "BAH1TUL BAH1TUN-"},
      {"lower_case", "/haxlow1."},
      {"codes", "%150/HAXLOW1 !40/HAXLOW1 %30!150/HAXLOW1."},
      {"bad_second", "/HAXLOW1.%100HEH1LOW;"},
      {"bad_only", "HEH1LOW;"},
      {"zero", "AA0"},
      {"long", long_phonemes},
      {"empty", ""},
      {"code_only", "!90"},
  };
  static const struct settings settings[] = {
      {"default", 79, 77, 0, 0},  {"fast", 20, 77, 0, 0},     {"slow", 200, 77, 0, 0},
      {"high", 79, 20, 0, 0},     {"low", 79, 200, 0, 0},     {"mixed", 140, 50, 0, 0},
      {"monotone", 79, 77, 1, 0}, {"syllable", 79, 77, 0, 1}, {"monotone_syllable", 79, 77, 1, 1},
      {"clamped", 5, 500, 7, -3},
  };
  /* An enum constant is needed because the static array below must have a constant size, which a
     const int does not give in C. */
  enum { NTEXTS = sizeof texts / sizeof texts[0] };
  static char transcripts[NTEXTS][PARLANOX_PHONEME_BUFFER_SIZE];
  size_t t, p, s;

  if (argc != 2) {
    fprintf(stderr, "usage: %s LIBRARY_PATH\n", argv[0]);
    return 2;
  }
#ifdef _WIN32
  /* "\n" stays one byte, as on Linux. */
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (load_api(argv[1]) != 0) {
    fprintf(stderr, "%s: cannot load the library or one of its exports\n", argv[1]);
    return 2;
  }
  build_long_inputs();

  check_version();
  check_settings();
  check_null_handling();

  /* Every text is transcribed twice, into a full-size buffer kept for the last loop below and into
     8 bytes, which hold at most 7 characters and the NUL. */
  for (t = 0; t < NTEXTS; t++) {
    char small[8];
    transcribe_digest(texts[t].name, texts[t].text, (int)sizeof transcripts[t], transcripts[t]);
    transcribe_digest(texts[t].name, texts[t].text, (int)sizeof small, small);
  }
  /* Each of the ten settings rows gives 41 lines: 15 texts, 11 phoneme strings and 15 transcripts. */
  for (s = 0; s < sizeof settings / sizeof settings[0]; s++) {
    for (t = 0; t < NTEXTS; t++) speak_digest(0, texts[t].name, texts[t].text, &settings[s]);
    for (p = 0; p < sizeof phonemes / sizeof phonemes[0]; p++) {
      speak_digest(1, phonemes[p].name, phonemes[p].text, &settings[s]);
    }
    /* The front end's own output must be speakable as a phoneme string. */
    for (t = 0; t < NTEXTS; t++) {
      char name[64];
      sprintf(name, "transcript_of_%s", texts[t].name);
      speak_digest(1, name, transcripts[t], &settings[s]);
    }
  }

  printf("%d checks failed\n", failures);
  fflush(stdout);
  /* Any number of failures gives 1, since returning the count could wrap: Linux keeps only the low
     8 bits, so 256 would look like success. */
  return failures == 0 ? 0 : 1;
}
