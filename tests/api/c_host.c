/* A minimal C89 host: it includes the public header, links the shared
 * library and exercises the handle functions. */
#include <stdio.h>
#include <string.h>

#include "parlanox.h"

int main(void) {
  parlanox_voice *voice;
  const char *version;
  int failures = 0;

  voice = parlanox_create();
  if (voice == NULL) {
    fputs("parlanox_create failed\n", stderr);
    return 1;
  }
  parlanox_set_rate(voice, 500);
  parlanox_set_pitch(voice, 3);
  parlanox_set_monotone(voice, 9);
  if (parlanox_get_rate(voice) != 200) failures++;
  if (parlanox_get_pitch(voice) != 20) failures++;
  if (parlanox_get_monotone(voice) != 1) failures++;
  if (parlanox_get_syllable_pitch(voice) != 0) failures++;
  version = parlanox_version();
  if (strncmp(version, "PARLANOX 2.0 (", 14) != 0) failures++;
  parlanox_free_samples(NULL);
  parlanox_destroy(voice);
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  printf("%s\n", version);
  return 0;
}
