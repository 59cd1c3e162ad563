/* A minimal C99 host of the reader: it includes the header (and the
 * engine's, for its sample rate), links the shared library, reads two
 * sentences and counts what it is told. */
#include <stdio.h>
#include <string.h>

#include "parlanox.h"
#include "parlanox_reader.h"

struct tally {
  long long samples;
  int words;
  int sentences;
};

static int on_chunk(void *user, const parlanox_reader_chunk *chunk) {
  struct tally *t = (struct tally *)user;
  int i;
  t->samples += chunk->sample_count;
  for (i = 0; i < chunk->event_count; ++i) {
    if (chunk->events[i].type == PARLANOX_EVENT_WORD) t->words++;
    if (chunk->events[i].type == PARLANOX_EVENT_SENTENCE) t->sentences++;
  }
  return 0;
}

int main(void) {
  struct tally t = {0, 0, 0};
  parlanox_reader *r = parlanox_reader_create(on_chunk, &t);
  int failures = 0;
  if (r == NULL) return 1;
  if (parlanox_reader_set(r, PARLANOX_READER_SMOOTH_JOINS, 1) != 0) failures++;
  if (parlanox_reader_push(r, "Hello from C. ", -1) != 0) failures++;
  if (parlanox_reader_push(r, "Two sentences, seven words.", -1) != 0) failures++;
  if (parlanox_reader_finish(r) != 0) failures++;
  parlanox_reader_destroy(r);
  if (t.words != 7 || t.sentences != 2 || t.samples < PARLANOX_SAMPLE_RATE) failures++;
  if (failures != 0) {
    fprintf(stderr, "%d checks failed (%d words, %d sentences)\n", failures, t.words, t.sentences);
    return 1;
  }
  printf("%lld samples, %d words, %d sentences\n", t.samples, t.words, t.sentences);
  return 0;
}
