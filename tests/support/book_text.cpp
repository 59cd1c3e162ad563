/*
 * Builds English-looking sentences from word lists and a small pseudo-random generator until
 * enough words are counted. Ordinary sentences share one pattern with random endings, while fixed
 * sentence numbers bring paragraph breaks, inline codes and overlong sentences. The generator
 * starts from the same state in each call, so changing a list, or the number or order of draws,
 * changes the text that follows.
 */
#include "book_text.h"

#include <cstdint>
#include <vector>

namespace {

const std::vector<std::string> nouns = {
    "river",    "window",  "garden",   "teacher", "machine", "story",   "morning",
    "city",     "letter",  "mountain", "engine",  "voice",   "child",   "market",
    "question", "bridge",  "forest",   "island",  "doctor",  "kitchen", "number",
    "winter",   "captain", "library",  "signal",  "harbour"};
const std::vector<std::string> verbs = {
    "found",    "opened",  "carried", "watched", "painted",  "followed",  "remembered", "built",
    "answered", "crossed", "heard",   "visited", "measured", "described", "lifted",     "counted"};
const std::vector<std::string> adjectives = {
    "quiet",  "bright",  "old",    "narrow", "strange", "warm",  "distant", "heavy",
    "simple", "careful", "golden", "empty",  "patient", "early", "broken",  "famous"};
const std::vector<std::string> links = {"and then", "because", "although", "while",
                                        "until",    "after",   "before",   "so"};

struct generator {
  std::uint32_t state = 12345;
  std::uint32_t next(std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat in short cycles, so they are dropped. n must not be
    // 0.
    return (state >> 8) % n;
  }
  const std::string &pick(const std::vector<std::string> &list) { return list[next(list.size())]; }
};

}  // namespace

std::string make_book(int words) {
  generator g;
  std::string book;
  int count = 0;
  // A call counts as one word whatever w holds, as with "and then " or " in 1850", so the count is
  // approximate.
  auto add = [&](const std::string &w) {
    book += w;
    count += 1;
  };
  // Leaves no space at the end, so the caller can put a mark or a space there.
  auto phrase = [&] {
    add("the ");
    add(g.pick(adjectives) + " ");
    add(g.pick(nouns));
  };
  // The count is checked only between sentences, so the book ends with a whole one and may run
  // past `words`; 0 or less gives just a line feed.
  for (int sentence = 0; count < words; ++sentence) {
    if (sentence % 9 == 0 && sentence > 0) book += "\n\n";
    // Sentence 5 gets %95, 20 gets !77, 42 gets !70 and 57 gets %79.
    if (sentence % 37 == 5) book += (sentence % 2 ? "%95" : "!70");
    if (sentence % 37 == 20) book += (sentence % 2 ? "%79 " : "!77 ");
    if (sentence % 53 == 17) {
      // A sentence with no mark at all, far longer than one piece.
      for (int i = 0; i < 40; ++i) {
        phrase();
        book += ' ';
        add(g.pick(verbs) + " ");
      }
      book += "the end. ";
      continue;
    }
    if (sentence % 53 == 40) {
      // A long run of clauses.
      for (int i = 0; i < 30; ++i) {
        phrase();
        book += i % 3 == 2 ? "; " : ", ";
      }
      add("and more. ");
      continue;
    }
    std::string first = "The";
    book += first + " ";
    count += 1;
    add(g.pick(adjectives) + " ");
    add(g.pick(nouns) + " ");
    add(g.pick(verbs) + " ");
    phrase();
    if (g.next(3) == 0) {
      book += ", ";
      add(g.pick(links) + " ");
      phrase();
      book += ' ';
      add(g.pick(verbs));
    }
    if (g.next(5) == 0) add(" in " + std::to_string(1800 + g.next(200)));
    // The values 3 to 5 share the default, so about half of these sentences end in a plain full
    // stop.
    switch (g.next(6)) {
      case 0:
        book += "? ";
        break;
      case 1:
        book += "! ";
        break;
      case 2:
        book += ". She said \"" + g.pick(verbs) + ".\" ";
        count += 2;
        break;
      default:
        book += ". ";
    }
  }
  book += "\n";
  return book;
}
