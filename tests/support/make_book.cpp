// Prints a made-up book of about N words: make_book N > book.txt
#include <cstdio>
#include <cstdlib>

#include "book_text.h"

int main(int argc, char **argv) {
  const int words = argc > 1 ? std::atoi(argv[1]) : 50000;
  std::fputs(make_book(words).c_str(), stdout);
  return 0;
}
