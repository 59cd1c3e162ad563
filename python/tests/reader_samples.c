/*
 * reader_samples - reads standard input through the reader library and
 * writes its samples to standard output as raw 16-bit PCM, for the Python
 * binding's tests to compare with what the binding gives.
 *
 *   reader_samples [NAME=VALUE ...] < text > samples.raw
 *
 * NAME is rate, pitch, monotone, syllable_pitch, phonemes, smooth_joins,
 * prepare or threads, mapped here to the header's own numbers, so a wrong
 * number in the binding's table shows as a difference.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "parlanox_reader.h"

static const struct {
  const char *name;
  int setting;
} SETTINGS[] = {
    {"rate", PARLANOX_READER_RATE},         {"pitch", PARLANOX_READER_PITCH},
    {"monotone", PARLANOX_READER_MONOTONE}, {"syllable_pitch", PARLANOX_READER_SYLLABLE_PITCH},
    {"phonemes", PARLANOX_READER_PHONEMES}, {"smooth_joins", PARLANOX_READER_SMOOTH_JOINS},
    {"prepare", PARLANOX_READER_PREPARE},   {"threads", PARLANOX_READER_THREADS},
};

static int write_chunk(void *user, const parlanox_reader_chunk *chunk) {
  size_t n = (size_t)chunk->sample_count;
  (void)user;
  return fwrite(chunk->samples, sizeof(short), n, stdout) != n;
}

static int apply(parlanox_reader *reader, const char *argument) {
  const char *equals = strchr(argument, '=');
  size_t i;
  if (equals == NULL) return -1;
  for (i = 0; i < sizeof SETTINGS / sizeof SETTINGS[0]; ++i) {
    if (strlen(SETTINGS[i].name) == (size_t)(equals - argument) &&
        strncmp(SETTINGS[i].name, argument, (size_t)(equals - argument)) == 0) {
      return parlanox_reader_set(reader, SETTINGS[i].setting, atoi(equals + 1));
    }
  }
  return -1;
}

int main(int argc, char **argv) {
  char block[65536];
  size_t got;
  int i, result = 0;
  parlanox_reader *reader = parlanox_reader_create(write_chunk, NULL);
  if (reader == NULL) return 2;
  for (i = 1; i < argc; ++i) {
    if (apply(reader, argv[i]) != 0) {
      fprintf(stderr, "reader_samples: bad setting %s\n", argv[i]);
      parlanox_reader_destroy(reader);
      return 2;
    }
  }
  while (result == 0 && (got = fread(block, 1, sizeof block, stdin)) > 0) {
    result = parlanox_reader_push(reader, block, (long long)got);
  }
  if (result == 0) result = parlanox_reader_finish(reader);
  parlanox_reader_destroy(reader);
  return result == 0 && fflush(stdout) == 0 ? 0 : 1;
}
