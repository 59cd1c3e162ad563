// A long English text made up on the spot, for speaking whole books: plain
// sentences, questions, quotations, numbers, clauses, paragraphs, a few
// sentences far too long for one piece and a few inline rate and pitch codes.
#pragma once

#include <string>

// About `words` words; the same text for the same count.
std::string make_book(int words);
