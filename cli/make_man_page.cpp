// Writes the manual page parlanox.1 to the file named on the command line,
// naming where the phoneme notation is installed.
#include <cstdio>

#include "man_page.h"
#include "parlanox.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT PHONEMES_MD\n", argv[0]);
    return 2;
  }
  std::FILE *out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string page = parlanox_cli::man_page(parlanox_version(), argv[2]);
  const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
