/*
 * reader_bridge.c - what the JavaScript side of the package needs beside
 * the reader's own exports: a callback that hands every chunk to
 * JavaScript, and a table of the record layouts and constants of
 * parlanox_reader.h, so that JavaScript reads chunks, events and reports
 * and sets options without writing any offset or number down a second time.
 */
#include <stddef.h>
#include <stdint.h>

#include "parlanox.h"
#include "parlanox_reader.h"

#define PARLANOX_WEB_EXPORT __attribute__((used, visibility("default")))

/* Supplied by JavaScript when it instantiates the module; its result is the
 * callback's (non-zero stops the reading). */
__attribute__((import_module("env"), import_name("parlanox_web_on_chunk"))) extern int
parlanox_web_on_chunk(int reading, const parlanox_reader_chunk *chunk);

static int deliver(void *user, const parlanox_reader_chunk *chunk) {
  return parlanox_web_on_chunk((int)(intptr_t)user, chunk);
}

/* A reader whose chunks go to JavaScript, tagged with the caller's number
 * for the reading. */
PARLANOX_WEB_EXPORT parlanox_reader *parlanox_web_create(int reading) {
  return parlanox_reader_create(deliver, (void *)(intptr_t)reading);
}

/* One entry of the table: a name, and a field's offset and size in bytes
 * (for a char array, minus its length) or a constant's value (size 0). */
typedef struct parlanox_web_entry {
  const char *name;
  int value;
  int size;
} parlanox_web_entry;

#define FIELD(record, prefix, field) \
  { prefix "." #field, (int)offsetof(record, field), (int)sizeof(((record *)0)->field) }
#define CHARS(record, prefix, field) \
  { prefix "." #field, (int)offsetof(record, field), -(int)sizeof(((record *)0)->field) }
#define CHUNK(field) FIELD(parlanox_reader_chunk, "chunk", field)
#define EVENT(field) FIELD(parlanox_reader_event, "event", field)
#define REPORT(field) FIELD(parlanox_reader_report, "report", field)
#define CONSTANT(name, value) \
  { name, (int)(value), 0 }

static const parlanox_web_entry layout[] = {
    CONSTANT("sample_rate", PARLANOX_SAMPLE_RATE),
    CONSTANT("stopped", PARLANOX_READER_STOPPED),

    CONSTANT("setting.rate", PARLANOX_READER_RATE),
    CONSTANT("setting.pitch", PARLANOX_READER_PITCH),
    CONSTANT("setting.monotone", PARLANOX_READER_MONOTONE),
    CONSTANT("setting.syllable_pitch", PARLANOX_READER_SYLLABLE_PITCH),
    CONSTANT("setting.phonemes", PARLANOX_READER_PHONEMES),
    CONSTANT("setting.smooth_joins", PARLANOX_READER_SMOOTH_JOINS),
    CONSTANT("setting.audio", PARLANOX_READER_AUDIO),
#ifdef PARLANOX_READER_PREPARE
    /* Absent from readers built before text preparation existed. */
    CONSTANT("setting.prepare", PARLANOX_READER_PREPARE),
    CONSTANT("setting.keep_codes", PARLANOX_READER_KEEP_CODES),
#endif

    CONSTANT("event_type.sentence", PARLANOX_EVENT_SENTENCE),
    CONSTANT("event_type.word", PARLANOX_EVENT_WORD),
    CONSTANT("event_type.phoneme", PARLANOX_EVENT_PHONEME),
#ifdef PARLANOX_READER_SSML
    /* Absent from readers built before SSML and volume existed. */
    CONSTANT("setting.ssml", PARLANOX_READER_SSML),
    CONSTANT("setting.ssml_strict", PARLANOX_READER_SSML_STRICT),
    CONSTANT("setting.volume", PARLANOX_READER_VOLUME),
    CONSTANT("event_type.mark", PARLANOX_EVENT_MARK),
#endif

    CONSTANT("chunk.size", sizeof(parlanox_reader_chunk)),
    CHUNK(samples),
    CHUNK(sample_count),
    CHUNK(first_sample),
    CHUNK(length_samples),
    CHUNK(events),
    CHUNK(event_count),
    CHUNK(phonemes),
    CHUNK(text),
    CHUNK(text_length),
    CHUNK(offset),
    CHUNK(line),
    CHUNK(rate),
    CHUNK(pitch),

    CONSTANT("event.size", sizeof(parlanox_reader_event)),
    EVENT(type),
    EVENT(sample),
    EVENT(offset),
    EVENT(length),
    EVENT(text),
    CHARS(parlanox_reader_event, "event", phoneme),
    EVENT(stress),
    EVENT(viseme),

    CONSTANT("report.size", sizeof(parlanox_reader_report)),
    REPORT(pieces_spoken),
    REPORT(pieces_skipped),
    REPORT(samples),
    REPORT(first_skip_offset),
    REPORT(first_skip_line),
    REPORT(first_skip_column),
    CHARS(parlanox_reader_report, "report", first_skip_text),
    REPORT(first_skip_bad_name),
    REPORT(words_cut),

    {NULL, 0, 0},
};

/* The table, ended by an entry whose name is NULL. */
PARLANOX_WEB_EXPORT const parlanox_web_entry *parlanox_web_layout(void) { return layout; }
