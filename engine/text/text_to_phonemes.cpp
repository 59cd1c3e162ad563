#include "text/text_to_phonemes.h"

#include <cstring>

#include "common/bytes.h"
#include "text/dictionary.h"
#include "text/number_reader.h"
#include "text/phoneme_cut.h"
#include "text/stress.h"

namespace parlanox {
namespace {

constexpr int32_t NUMBER_TEXT_SIZE = 256;  // holds the longest spelled number, 179 characters

// The memo's entry for a word short enough to keep, or null.
pronunciation_memo::entry *memo_entry(pronunciation_memo &memo, const char *word) {
  uint32_t hash = 2166136261u;  // FNV-1a
  std::size_t length = 0;
  for (; word[length] != '\0'; ++length) {
    if (length + 1 == MEMO_WORD_SIZE) return nullptr;
    hash = (hash ^ static_cast<uint8_t>(word[length])) * 16777619u;
  }
  return &memo.entries[hash & (MEMO_ENTRIES - 1)];
}

// Appends the dictionary's pronunciation of a word or, failing it, the
// rules' with stress marking; sets cut when it did not fit whole and was
// cut after its last whole name.
int32_t pronounce_by_dictionary_or_rules(const char *word, char *out, int32_t position,
                                         int32_t out_size, bool &cut, pronunciation_memo *memo) {
  pronunciation_memo::entry *entry = memo != nullptr ? memo_entry(*memo, word) : nullptr;
  if (entry != nullptr && std::strcmp(entry->word, word) == 0) {
    const int32_t appended = append_whole_names(out, position, out_size, entry->pronunciation);
    cut = entry->pronunciation[appended] != '\0';
    return appended;
  }
  char stored[DICT_PRONUNCIATION_SIZE];
  char stressed[STRESSED_BUFFER_SIZE];
  const char *pron = stored;
  if (dict_lookup(word, stored, DICT_PRONUNCIATION_SIZE) <= 0) {
    pron = stressed_rule_pronunciation(word, STRESSED_TEXT_SIZE - 1, stressed);
  }
  if (entry != nullptr && std::strlen(pron) < MEMO_PRONUNCIATION_SIZE) {
    std::strcpy(entry->word, word);
    std::strcpy(entry->pronunciation, pron);
  }
  const int32_t appended = append_whole_names(out, position, out_size, pron);
  cut = pron[appended] != '\0';
  return appended;
}

// Appends the pronunciation of one word and returns the bytes appended; sets
// cut when it did not fit whole, which ends the output. A number is spoken
// as its words, each like any other word, back to back.
int32_t pronounce_word(const char *word, char *out, int32_t position, int32_t out_size, bool &cut,
                       pronunciation_memo *memo) {
  char numtext[NUMBER_TEXT_SIZE];
  if (!contains_digit(word) || number_to_words(word, numtext, NUMBER_TEXT_SIZE) <= 0) {
    return pronounce_by_dictionary_or_rules(word, out, position, out_size, cut, memo);
  }
  // The words are split at their blanks in place. A later, shorter word
  // could still squeeze in behind a cut one, so a cut ends them.
  int32_t appended = 0;
  char *next = numtext;
  while (!cut) {
    while (*next == ' ') ++next;
    if (*next == '\0') break;
    char *end = next;
    while (*end != '\0' && *end != ' ') ++end;
    const bool last = *end == '\0';
    *end = '\0';
    appended +=
        pronounce_by_dictionary_or_rules(next, out, position + appended, out_size, cut, memo);
    next = last ? end : end + 1;
  }
  return appended;
}

}  // namespace

char punctuation_mark(uint8_t c) {
  switch (c) {
    case '.':
      return '.';
    case '!':
      return '.';
    case '?':
      return '?';
    case ',':
      return ',';
    case ';':
      return ',';
    case ':':
      return ',';
    case '-':
      return '-';
    default:
      return 0;
  }
}

bool ends_word(uint8_t c) { return c == 0 || is_space_byte(c) || punctuation_mark(c) != 0; }

bool contains_digit(const char *s) {
  if (s == nullptr) return false;
  for (const char *p = s; *p != '\0'; ++p) {
    if (is_digit_byte(static_cast<uint8_t>(*p))) return true;
  }
  return false;
}

int32_t text_to_phoneme_string(const char *text, char *out, int32_t out_size) {
  return text_to_phoneme_string(text, out, out_size, nullptr);
}

int32_t text_to_phoneme_string(const char *text, char *out, int32_t out_size, token_trace *trace,
                               pronunciation_memo *memo) {
  if (text == nullptr || out == nullptr || out_size <= 0) return -1;
  if (trace != nullptr) {
    trace->count = 0;
    trace->complete = true;
  }
  const auto *start = reinterpret_cast<const uint8_t *>(text);
  const auto *cursor = start;
  int32_t position = 0;
  auto record = [&](const uint8_t *from, int32_t phonemes_from, bool word) {
    if (trace == nullptr) return;
    if (trace->count == TOKEN_TRACE_CAPACITY) {
      trace->complete = false;
      return;
    }
    trace->tokens[trace->count++] =
        text_token{static_cast<int32_t>(from - start), static_cast<int32_t>(cursor - start),
                   phonemes_from, position, word};
  };
  // Set when a word was cut to fit: the rest of the text is ignored, as it
  // is when the output is full to the byte.
  bool cut = false;
  while (*cursor != 0 && position < out_size - 1 && !cut) {
    const uint8_t c = *cursor;
    if (is_space_byte(c)) {
      ++cursor;
      continue;
    }
    if (const char mark = punctuation_mark(c)) {
      out[position++] = mark;
      ++cursor;
      record(cursor - 1, position - 1, false);
      continue;
    }
    // A word: its first 127 bytes are kept, the rest up to the next
    // delimiter passed over; the delimiter stays for the next pass.
    const uint8_t *word_start = cursor;
    const int32_t word_position = position;
    char word[WORD_MAX_LENGTH + 1];
    int32_t length = 0;
    for (; !ends_word(*cursor); ++cursor) {
      if (length < WORD_MAX_LENGTH) word[length++] = static_cast<char>(*cursor);
    }
    word[length] = '\0';
    position += pronounce_word(word, out, position, out_size, cut, memo);
    record(word_start, word_position, true);
  }
  out[position] = '\0';
  return position > 0 ? position : -1;
}

}  // namespace parlanox
