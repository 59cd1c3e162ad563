#include "to_working_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "api/stages.h"
#include "inline_codes.h"
#include "markup.h"
#include "script_to_ascii.h"
#include "sign_names.h"
#include "utf8_reader.h"

namespace parlanox::reader::preparation {
namespace {

// Longest stretch handed to the transliterator in one call: context rules
// (Greek, Indic scripts, kana) need neighbours, but not whole paragraphs.
constexpr size_t RUN_CLUSTERS = 64;

struct located {
  char32_t c;
  uint32_t offset;
};

struct builder {
  working_text w;
  bool space_before_alnum =
      false;  // a word was written: the next letter or digit needs a blank first

  bool pause_before_alnum = false;  // a block of markup ended: a pause before more words

  void put(char c, uint32_t offset) {
    if (pause_before_alnum && !is_space_byte(c)) {
      if (is_alnum_byte(c) && !w.text.empty() && is_alnum_byte(last_not_blank())) push(',', offset);
      if (is_alnum_byte(c) && !w.text.empty() && !is_space_byte(w.text.back())) push(' ', offset);
      pause_before_alnum = false;
    }
    if (space_before_alnum && is_alnum_byte(c)) push(' ', offset);
    space_before_alnum = false;
    push(c, offset);
  }
  char last_not_blank() const {
    for (size_t k = w.text.size(); k-- > 0;) {
      if (!is_space_byte(w.text[k])) return w.text[k];
    }
    return ' ';
  }
  void put_marker(char marker, uint32_t value, uint32_t offset) {
    w.mark_values.emplace_back(static_cast<uint32_t>(w.text.size()), value);
    space_before_alnum = false;
    push(marker, offset);
  }
  // Chemical formulas: the letters of the elements before a subscript
  // ("SO" of "SO4") apart, so that they are read as letters.
  void part_elements(uint32_t offset) {
    size_t start = w.text.size();
    while (start > 0 && is_letter_byte(w.text[start - 1])) --start;
    std::string letters = w.text.substr(start);
    if (letters.size() < 2 || !is_upper_byte(letters[0])) return;
    std::vector<uint32_t> sources(w.source.begin() + static_cast<std::ptrdiff_t>(start),
                                  w.source.end());
    w.text.resize(start), w.source.resize(start), w.named.resize(start);
    for (size_t k = 0; k < letters.size(); ++k) {
      if (k > 0 && is_upper_byte(letters[k])) push(' ', sources[k]);
      push(letters[k], sources[k]);
    }
    (void)offset;
  }
  void put_word(const std::string &word, uint32_t offset) {
    if (word.empty()) return;
    if (!w.text.empty() && is_alnum_byte(w.text.back())) push(' ', offset);
    for (const char c : word) push(c, offset, true);
    space_before_alnum = true;
  }
  char last() const { return w.text.empty() ? ' ' : w.text.back(); }

 private:
  void push(char c, uint32_t offset, bool named = false) {
    if (!w.source.empty() && offset < w.source.back())
      offset = w.source.back();  // offsets never go back
    w.text.push_back(c);
    w.source.push_back(offset);
    w.named.push_back(named);
  }
};

// Writes what the transliterator made of a character, ASCII as it is,
// symbols it left by their names, anything else not at all.
void put_transliterated(builder &b, char32_t c, uint32_t offset) {
  if (c < 0x80) {
    const char ch = static_cast<char>(c);
    b.put(ch < 0x20 || ch == 0x7F ? ' ' : ch, offset);
  } else if (is_symbol(c)) {
    b.put_word(character_name(c), offset);
  }
}

// For each character of `whole` (the run transliterated at once), the
// cluster it came from, found by matching it against the clusters
// transliterated one by one. Context may make the two differ ("ky" for a
// kana pair); then the characters are spread over the clusters in
// proportion, which still keeps them in order.
std::vector<size_t> align_to_clusters(const std::u32string &whole,
                                      const std::vector<std::u32string> &parts) {
  std::vector<size_t> owner(whole.size(), 0);
  size_t k = 0, q = 0;
  bool matched = true;
  for (size_t j = 0; j < whole.size() && matched; ++j) {
    while (k < parts.size() && q == parts[k].size()) ++k, q = 0;
    if (k < parts.size() && whole[j] == parts[k][q]) {
      owner[j] = k;
      ++q;
    } else if (whole[j] == ' ' || whole[j] == '\'' || whole[j] == '-') {
      owner[j] = k < parts.size() ? k : parts.size() - 1;  // a separator the whole run put in
    } else {
      matched = false;
    }
  }
  if (matched) return owner;
  std::vector<size_t> ends;  // cumulative length of the parts
  size_t total = 0;
  for (const auto &p : parts) ends.push_back(total += p.size());
  for (size_t j = 0, cluster = 0; j < whole.size(); ++j) {
    const size_t at = total == 0 ? 0 : j * total / whole.size();
    while (cluster + 1 < parts.size() && ends[cluster] <= at) ++cluster;
    owner[j] = cluster;
  }
  return owner;
}

// Transliterates a run of letters and their marks, cluster by cluster
// offsets kept (a cluster is a character with the marks that follow it).
void put_run(builder &b, const std::vector<located> &run) {
  std::vector<size_t> starts;  // index in run of each cluster's first character
  for (size_t i = 0; i < run.size(); ++i) {
    if (i == 0 || classify(run[i].c) != char_kind::mark) starts.push_back(i);
  }
  for (size_t first = 0; first < starts.size(); first += RUN_CLUSTERS) {
    const size_t last = std::min(starts.size(), first + RUN_CLUSTERS);
    std::u32string all;
    std::vector<std::u32string> parts;
    for (size_t k = first; k < last; ++k) {
      const size_t cluster_end = k + 1 < starts.size() ? starts[k + 1] : run.size();
      std::u32string cluster;
      for (size_t i = starts[k]; i < cluster_end; ++i) cluster.push_back(run[i].c);
      all += cluster;
      parts.push_back(std::move(cluster));
    }
    const std::u32string whole = transliterate(all);
    std::vector<size_t> owner;
    if (parts.size() == 1) {
      owner.assign(whole.size(), 0);
    } else {
      for (auto &p : parts) p = transliterate(p);
      owner = align_to_clusters(whole, parts);
    }
    for (size_t j = 0; j < whole.size(); ++j) {
      put_transliterated(b, whole[j], run[starts[first + owner[j]]].offset);
    }
  }
}

// A blank between a digit and exactly three more digits is a thousands
// separator ("1 000 000" with narrow blanks, as French and SI write it).
bool separates_thousands(const builder &b, std::string_view in, size_t after) {
  if (!is_digit_byte(b.last())) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (after + i >= in.size() || !is_digit_byte(in[after + i])) return false;
  }
  return after + 3 == in.size() || !is_digit_byte(in[after + 3]);
}

// Superscripts: their digit, sign or letter, or 0.
char superscript(char32_t c) {
  switch (c) {
    case 0x00B9:
      return '1';
    case 0x00B2:
      return '2';
    case 0x00B3:
      return '3';
    case 0x2070:
      return '0';
    case 0x207A:
      return '+';
    case 0x207B:
      return '-';
    case 0x207F:
      return 'n';
    default:
      return c >= 0x2074 && c <= 0x2079 ? static_cast<char>('4' + (c - 0x2074)) : 0;
  }
}

// Subscript digits: their digit, or 0.
char subscript(char32_t c) {
  return c >= 0x2080 && c <= 0x2089 ? static_cast<char>('0' + (c - 0x2080)) : 0;
}

// True when the text ends in a number, perhaps with a blank and a unit
// prefix after it ("10", "10 ", "10 M", "5k").
bool after_number(std::string_view t) {
  if (!t.empty() && (t.back() == 'k' || t.back() == 'M' || t.back() == 'G')) t.remove_suffix(1);
  if (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return !t.empty() && is_digit_byte(t.back());
}

// Hebrew, Arabic, Syriac and Thaana letters and marks, and their
// presentation forms.
bool is_abjad(char32_t c) {
  return (c >= 0x0590 && c <= 0x07BF) || (c >= 0x0860 && c <= 0x08FF) ||
         (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool is_han(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// True when the text holds kana, and so is Japanese: E3 81-83 are
// hiragana and katakana in UTF-8.
bool has_kana(std::string_view in) {
  for (size_t k = 0; k + 1 < in.size(); ++k) {
    if (static_cast<unsigned char>(in[k]) == 0xE3) {
      const auto next = static_cast<unsigned char>(in[k + 1]);
      if (next >= 0x81 && next <= 0x83) return true;
    }
  }
  return false;
}

// Greek letters and their marks, accented ones too.
bool is_greek(char32_t c) {
  return (c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF) ||
         (c >= 0x0300 && c <= 0x036F);
}

// The character that starts at in[pos], or 0.
char32_t peek(std::string_view in, size_t pos) {
  if (pos >= in.size()) return 0;
  const utf8_char u = read_utf8(in, pos);
  return u.length > 0 ? u.code_point : 0;
}

// Characters whose reading the rules need, on every platform.
bool is_reading_character(char32_t c) {
  switch (c) {
    case 0x00B0:
    case 0x2103:
    case 0x2109:
    case 0x00B5:
    case 0x00B2:
    case 0x00B3:
    case 0x00F7:
    case 0x00D7:
    case 0x00A7:
    case 0x2116:
    case 0x00A1:
    case 0x00BF:
      return true;
    default:
      return false;
  }
}

void put_reading_character(builder &b, char32_t c, uint32_t offset, bool next_is_digit) {
  switch (c) {
    case 0x00B0:
      b.put_marker(MARK_DEGREE, 0, offset);
      break;  // degree sign
    case 0x2103:
      b.put_marker(MARK_DEGREE, 0, offset), b.put('C', offset);
      break;
    case 0x2109:
      b.put_marker(MARK_DEGREE, 0, offset), b.put('F', offset);
      break;
    case 0x00B5:
      b.put_marker(MARK_MICRO, 0, offset);
      break;
    case 0x00B2:
      b.put_marker(MARK_SQUARED, 0, offset);
      break;
    case 0x00B3:
      b.put_marker(MARK_CUBED, 0, offset);
      break;
    case 0x00F7:
      b.put_marker(MARK_DIVIDE, 0, offset);
      break;
    case 0x00D7:
      // The multiplication sign; between large numbers written close a
      // size ("1920×1080"), read as "4x4" is: "by".
      if (b.w.text.size() >= 3 && is_digit_byte(b.w.text.back()) &&
          is_digit_byte(b.w.text[b.w.text.size() - 2]) &&
          is_digit_byte(b.w.text[b.w.text.size() - 3]) && next_is_digit) {
        b.put('x', offset);
      } else {
        b.put_word("times", offset);
      }
      break;
    case 0x00A7:
      b.put_word("section", offset);
      break;
    case 0x2116:
      b.put_word("number", offset);
      break;
    default:
      break;  // Spanish opening marks: nothing to say
  }
}

}  // namespace

working_text to_working_text(std::string_view in, bool keep_inline_codes) {
  builder b;
  b.w.text.reserve(in.size() + in.size() / 8);
  b.w.source.reserve(in.size() + in.size() / 8 + 1);
  std::vector<located> run;  // letters waiting for the transliterator
  char32_t flag_first = 0;   // a regional indicator waiting for its pair
  uint32_t flag_offset = 0;
  bool in_power = false;  // superscripts go on: one "to the power of" for all
  int japanese = -1;      // whether the text holds kana; -1 until a Han character asks
  const auto flush = [&] {
    if (!run.empty()) put_run(b, run);
    run.clear();
  };

  size_t pos = 0;
  char32_t current = 0, previous = 0;  // the character at pos, and the one before it
  while (pos < in.size()) {
    previous = current;
    current = peek(in, pos);
    const auto offset = static_cast<uint32_t>(pos);
    const auto byte = static_cast<unsigned char>(in[pos]);
    // Markup: tags are left out (blocks with a pause), character
    // references read as the characters they stand for.
    bool block = false;
    if (const size_t tag = byte == '<' ? html_tag(in, pos, block) : 0; tag > 0) {
      flush();
      flag_first = 0;
      if (block) b.pause_before_alnum = true;
      pos += tag;
      continue;
    }
    char32_t referenced = 0;
    const size_t entity = byte == '&' ? html_entity(in, pos, referenced) : 0;
    if (entity > 0 && referenced < 0x80) {
      flush();
      flag_first = 0;
      b.put(referenced < 0x20 || referenced == 0x7F ? ' ' : static_cast<char>(referenced), offset);
      pos += entity;
      continue;
    }
    if (byte < 0x80 && entity == 0) {
      flush();
      flag_first = 0;
      in_power = false;
      const char c = static_cast<char>(byte);
      if (const size_t code = keep_inline_codes ? inline_code_length(in, pos) : 0; code > 0) {
        const size_t end = pos + code;
        // One marker byte for each byte of the code, so each keeps its offset.
        b.put_marker(MARK_CODE, static_cast<uint32_t>(b.w.codes.size()), offset);
        for (size_t k = pos + 1; k < end; ++k) b.put_marker(MARK_CODE, 0, static_cast<uint32_t>(k));
        b.w.codes.emplace_back(in.substr(pos, end - pos));
        pos = end;
        continue;
      }
      const bool control = (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F;
      b.put(control ? ' ' : c, offset);
      ++pos;
      continue;
    }

    const utf8_char u = entity > 0 ? utf8_char{referenced, 0} : read_utf8(in, pos);
    const char32_t c = entity > 0 ? referenced : u.length > 0 ? u.code_point : legacy_byte(byte);
    pos += entity > 0 ? entity : u.length > 0 ? u.length : 1;
    const char_kind kind = classify(c);
    // Superscripts are powers ("10⁶", "x²ⁿ"; a lone "²" or "³" is squared
    // or cubed), subscripts the digits of a formula ("H₂SO₄").
    if (const char sup = superscript(c); sup != 0) {
      flush();
      flag_first = 0;
      const bool run_on = superscript(peek(in, pos)) != 0;
      if (!in_power && !run_on && (sup == '2' || sup == '3')) {
        b.put_marker(sup == '2' ? MARK_SQUARED : MARK_CUBED, 0, offset);
        continue;
      }
      if (!in_power) b.put_word("to the power of", offset);
      in_power = run_on;
      if (sup == '-' || sup == '+') {
        b.put_word(sup == '-' ? "minus" : "plus", offset);
      } else {
        b.put_word(std::string(1, sup), offset);
      }
      continue;
    }
    in_power = false;
    // Ohms: "10 MΩ", "5Ω", read as the units "Mohm", "ohm".
    if ((c == 0x2126 || c == 0x03A9) && !is_greek(peek(in, pos)) && after_number(b.w.text)) {
      flush();
      flag_first = 0;
      for (const char o : std::string_view("ohm")) b.put(o, offset);
      continue;
    }
    // A Greek letter on its own in Latin text is said by its name ("γ
    // rays", "Δx"); Greek words are transliterated.
    if (const std::string_view greek = greek_letter_name(c);
        !greek.empty() && !is_greek(previous) && !is_greek(peek(in, pos))) {
      flush();
      flag_first = 0;
      b.put_word(std::string(greek), offset);
      continue;
    }
    // Symbols, signs and emoji of the name table, alike on every platform.
    if (const std::string_view name = sign_name(c); !name.empty()) {
      flush();
      flag_first = 0;
      b.put_word(std::string(name), offset);
      continue;
    }
    if (const char sub = subscript(c); sub != 0) {
      flush();
      flag_first = 0;
      b.part_elements(offset);
      b.put_word(std::string(1, sub), offset);
      continue;
    }
    // A flag is two regional indicators with nothing said between them.
    if (kind != char_kind::flag_letter && kind != char_kind::ignorable) flag_first = 0;
    if (kind == char_kind::other && is_reading_character(c)) {
      flush();
      put_reading_character(b, c, offset, pos < in.size() && is_digit_byte(in[pos]));
      continue;
    }
    // Scripts whose letters transliteration cannot make readable are left
    // out: abjads, written without most vowels (Arabic, Hebrew), and the
    // kanji of Japanese, which would be read as Chinese.
    if (kind == char_kind::other || kind == char_kind::mark) {
      if (is_han(c) && japanese < 0) japanese = has_kana(in) ? 1 : 0;
      if (is_abjad(c) || (is_han(c) && japanese == 1)) {
        flush();
        continue;
      }
    }
    if (kind == char_kind::other || (kind == char_kind::mark && !run.empty())) {
      run.push_back({c, offset});
      continue;
    }
    flush();
    switch (kind) {
      case char_kind::space:
        b.put(separates_thousands(b, in, pos) ? ',' : ' ', offset);
        break;
      case char_kind::quote_single:
        b.put('\'', offset);
        break;
      case char_kind::quote_double:
        b.put('"', offset);
        break;
      case char_kind::currency:
        b.put_marker(MARK_CURRENCY, static_cast<uint32_t>(c), offset);
        break;
      case char_kind::emoji:
        b.put_word(character_name(c), offset);
        break;
      case char_kind::flag_letter:
        if (flag_first == 0) {
          flag_first = c, flag_offset = offset;
        } else {
          const char first = static_cast<char>('A' + (flag_first - 0x1F1E6));
          const char second = static_cast<char>('A' + (c - 0x1F1E6));
          const std::string_view known = flag_country(first, second);
          const std::string country =
              known.empty() ? country_name(first, second) : std::string(known);
          if (!country.empty()) b.put_word("flag of " + country, flag_offset);
          flag_first = 0;
        }
        break;
      default:
        break;  // ignorable, or a mark with no letter before it
    }
  }
  flush();
  b.w.source.push_back(static_cast<uint32_t>(in.size()));
  return std::move(b.w);
}

}  // namespace parlanox::reader::preparation
