/* A host linked with the installed static reader: it prepares a text (the
 * first argument, or one in plain ASCII), then reads it aloud with
 * preparation on, and prints the prepared text, the samples the reader
 * gave, and what setting a reader to 16000 Hz returned. */
#include <parlanox_reader.h>
#include <stdio.h>
#include <string.h>

static int count_samples(void *user, const parlanox_reader_chunk *chunk) {
  *(long long *)user += chunk->sample_count;
  return 0;
}

int main(int argc, char **argv) {
  const char *text = argc > 1 ? argv[1] : "It costs $5 on 3 May.";
  char prepared[256];
  long long samples = 0;
  int rate;
  parlanox_reader *r;
  if (parlanox_reader_prepare_text(text, (long long)strlen(text), 0, prepared,
                                   (long long)sizeof prepared) <= 0)
    return 1;
  r = parlanox_reader_create(count_samples, &samples);
  if (r == NULL || parlanox_reader_set(r, PARLANOX_READER_PREPARE, 1) != 0 ||
      parlanox_reader_push(r, text, (long long)strlen(text)) != 0 || parlanox_reader_finish(r) != 0)
    return 1;
  parlanox_reader_destroy(r);
  r = parlanox_reader_create(count_samples, &samples);
  if (r == NULL) return 1;
  rate = parlanox_reader_set(r, PARLANOX_READER_SAMPLE_RATE, 16000);
  parlanox_reader_destroy(r);
  printf("%s\n%lld\n%d\n", prepared, samples, rate);
  return 0;
}
