/*
 * speak_wav - speaks its arguments, joined by blanks, into a WAV file.
 *
 *   speak_wav OUTPUT.wav WORD...
 *
 * The file is a plain 44-byte RIFF header followed by the samples: 16-bit
 * mono PCM at 22050 Hz. One call speaks at most PARLANOX_MAX_STRETCHES
 * stretches of PARLANOX_MAX_STRETCH_CHARS characters each; the
 * command-line tool splits longer texts.
 * Exit status: 0 when the file was written, 1 when nothing could be said,
 * 2 on a usage or file error.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <parlanox.h>

/* WAV fields are little-endian whatever the host's byte order. */
static void put_u16(unsigned char *p, unsigned long v) {
  p[0] = (unsigned char)(v & 0xFF);
  p[1] = (unsigned char)((v >> 8) & 0xFF);
}

static void put_u32(unsigned char *p, unsigned long v) {
  put_u16(p, v & 0xFFFF);
  put_u16(p + 2, (v >> 16) & 0xFFFF);
}

static int write_wav(const char *path, const short *samples, int count) {
  unsigned char header[44];
  unsigned long data_bytes = (unsigned long)count * 2;
  unsigned char *data;
  FILE *file;
  int i, ok;

  memcpy(header, "RIFF", 4);
  put_u32(header + 4, 36 + data_bytes);
  memcpy(header + 8, "WAVEfmt ", 8);
  put_u32(header + 16, 16); /* fmt chunk size */
  put_u16(header + 20, 1);  /* PCM */
  put_u16(header + 22, 1);  /* mono */
  put_u32(header + 24, PARLANOX_SAMPLE_RATE);
  put_u32(header + 28, PARLANOX_SAMPLE_RATE * 2); /* bytes per second */
  put_u16(header + 32, 2);                        /* bytes per frame */
  put_u16(header + 34, 16);                       /* bits per sample */
  memcpy(header + 36, "data", 4);
  put_u32(header + 40, data_bytes);

  data = (unsigned char *)malloc(data_bytes);
  if (data == NULL) return -1;
  for (i = 0; i < count; i++) put_u16(data + 2 * i, (unsigned long)(unsigned short)samples[i]);

  file = fopen(path, "wb");
  ok = file != NULL && fwrite(header, 1, sizeof header, file) == sizeof header &&
       fwrite(data, 1, data_bytes, file) == data_bytes;
  if (file != NULL && fclose(file) != 0) ok = 0;
  free(data);
  return ok ? 0 : -1;
}

/* The arguments joined by single blanks, in a new block. */
static char *join_words(int count, char **words) {
  size_t size = 1;
  char *text;
  int i;
  for (i = 0; i < count; i++) size += strlen(words[i]) + 1;
  text = (char *)malloc(size);
  if (text == NULL) return NULL;
  text[0] = '\0';
  for (i = 0; i < count; i++) {
    if (i > 0) strcat(text, " ");
    strcat(text, words[i]);
  }
  return text;
}

int main(int argc, char **argv) {
  parlanox_voice *voice;
  short *samples = NULL;
  int count = 0;
  char *text;
  int status;

  if (argc < 3) {
    fprintf(stderr, "usage: %s OUTPUT.wav WORD...\n", argv[0]);
    return 2;
  }
  text = join_words(argc - 2, argv + 2);
  voice = parlanox_create();
  if (text == NULL || voice == NULL) {
    fprintf(stderr, "speak_wav: out of memory\n");
    free(text);
    parlanox_destroy(voice);
    return 2;
  }

  if (parlanox_speak(voice, text, &samples, &count) != 0) {
    fprintf(stderr, "speak_wav: nothing to say in \"%s\"\n", text);
    status = 1;
  } else if (write_wav(argv[1], samples, count) != 0) {
    fprintf(stderr, "speak_wav: cannot write %s\n", argv[1]);
    status = 2;
  } else {
    printf("%s: %d samples, %.2f s\n", argv[1], count, (double)count / PARLANOX_SAMPLE_RATE);
    status = 0;
  }

  parlanox_free_samples(samples);
  parlanox_destroy(voice);
  free(text);
  return status;
}
