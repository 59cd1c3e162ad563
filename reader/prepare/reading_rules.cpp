// The rule loop, the questions the rules share, and the readings of symbols
// and markers.
#include "reading_rules.h"

#include <algorithm>
#include <string>

#include "reading_context.h"
#include "reading_tables.h"
#include "script_to_ascii.h"

namespace parlanox::reader::preparation {

bool is_capitalised(std::string_view word) { return !word.empty() && is_upper_byte(word.front()); }
bool is_all_upper(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word) {
    if (!is_upper_byte(c)) return false;
  }
  return true;
}
bool has_vowel(std::string_view letters) {
  return letters.find_first_of("aeiouAEIOU") != std::string_view::npos;
}

std::string spelled(std::string_view letters) {
  std::string out;
  for (const char c : letters) {
    if (!out.empty()) out.push_back(' ');
    const char upper = static_cast<char>(upper_byte(c));
    if (upper == 'A') {
      out += "Ay";
    } else {
      out.push_back(upper);
    }
  }
  return out;
}

bool word_starts_at(const reading &r, size_t i) {
  return i == 0 || !(r.is_alnum(i - 1) || r.is_symbol(i - 1, '.') || r.is_symbol(i - 1, '\''));
}

bool reading::starts_token(size_t i) const {
  // Skip the opening brackets and quotes before it (a loop: there may be
  // any number of them).
  while (i > 0 && is(i - 1, atom_kind::symbol)) {
    const char c = w.text[atoms[i - 1].begin];
    if (c != '(' && c != '[' && c != '{' && c != '"' && c != '\'') return false;
    --i;
  }
  return i == 0 || is(i - 1, atom_kind::space);
}

std::string_view reading::word_before(size_t i) const {
  while (i > 0 && is_symbol(i - 1, ',')) --i;
  if (i > 0 && is_gap(i - 1)) --i;
  while (i > 0 && is_symbol(i - 1, ',')) --i;
  return i > 0 && is(i - 1, atom_kind::letters) ? text(i - 1) : std::string_view();
}

bool reading::sentence_ends_after(size_t i, bool capital_counts) const {
  const size_t next = i + 1;
  if (next >= size()) return true;
  if (is(next, atom_kind::space)) {
    if (!is_gap(next) || next + 1 >= size()) return true;
    return capital_counts && is(next + 1, atom_kind::letters) && is_capitalised(text(next + 1));
  }
  return false;
}

bool in_equation(const reading &r, size_t i) {
  const auto line_break = [&](size_t k) { return r.is(k, atom_kind::space) && !r.is_gap(k); };
  for (size_t k = i; k < r.size() && !line_break(k); ++k) {
    if (r.is_symbol(k, '=')) return true;
  }
  for (size_t k = i; k-- > 0 && !line_break(k);) {
    if (r.is_symbol(k, '=')) return true;
  }
  return false;
}

bool reading::at_line_start(size_t i) const {
  if (i == 0) return true;
  if (!is(i - 1, atom_kind::space)) return false;
  return i == 1 || text(i - 1).find('\n') != std::string_view::npos;
}

namespace {

// The atom that ends the line atom i is on (a line end, or the end).
size_t line_end(const reading &r, size_t i) {
  while (i < r.size() && !(r.is(i, atom_kind::space) && !r.is_gap(i))) ++i;
  return i;
}

// Markdown, which marks text up with signs that are not read: a heading's
// "#", a list's "-", "*" or "+", a quotation's ">", and a rule ("----",
// "===="), all at the start of a line; a link "[text](address)", whose
// text is read. Returns the atom after what it left out, or i.
size_t read_markdown(reading &r, size_t i) {
  const char c = r.w.text[r.at(i)];
  if (c == '[') {
    // The text up to "]", then "(", an address without blanks, and ")".
    size_t close = i + 1;
    while (close < r.size() && !r.is_symbol(close, ']') && !r.is_symbol(close, '[') &&
           !(r.is(close, atom_kind::space) && !r.is_gap(close)))
      ++close;
    if (close == i + 1 || !r.is_symbol(close, ']') || !r.is_symbol(close + 1, '(')) return i;
    size_t end = close + 2;
    while (end < r.size() && !r.is_symbol(end, ')') && !r.is(end, atom_kind::space)) ++end;
    if (!r.is_symbol(end, ')')) return i;
    r.link_end = close, r.link_after = end + 1;
    return i + 1;
  }
  if (c == '!' && r.is_symbol(i + 1, '[')) {
    const size_t link = read_markdown(r, i + 1);
    return link == i + 1 ? i : link;  // an image: its description is read
  }
  if (!r.at_line_start(i)) return i;
  // A rule: three or more of one sign alone on the line, or a table's
  // rule of dashes between bars ("|----|:---:|").
  if (c == '-' || c == '=' || c == '*' || c == '_' || c == '|') {
    const size_t end = line_end(r, i);
    size_t count = 0;
    bool only = true;
    for (size_t k = i; k < end && only; ++k) {
      if (r.is_symbol(k, c) || (c == '|' && r.is_symbol(k, '-'))) {
        count += r.is_symbol(k, '|') ? 0 : 1;
      } else if (!r.is_gap(k) && !(c == '|' && (r.is_symbol(k, '|') || r.is_symbol(k, ':')))) {
        only = false;
      }
    }
    if (only && count >= 3) return end;
  }
  size_t k = i;
  if (c == '#') {
    while (r.is_symbol(k, '#')) ++k;
    if (k - i > 6) return i;
  } else if (c == '-' || c == '*' || c == '+' || c == '>') {
    ++k;
  } else {
    return i;
  }
  if (!r.is_gap(k)) return i;
  return k + 1;
}

// Marker bytes never reach the output: each is said or dropped.
size_t read_marker(reading &r, size_t i) {
  const char m = r.w.text[r.at(i)];
  const uint32_t pos = r.at(i);
  switch (m) {
    case MARK_CODE: {
      const std::string &code = r.w.codes[r.w.value_at(pos)];
      r.out.code(code, pos);
      return i + code.size();
    }
    case MARK_CURRENCY: {
      const char32_t sign = r.w.value_at(pos);
      const currency *c = find_currency(sign);
      r.out.word(c != nullptr ? std::string(c->one) : character_name(sign), pos);
      return i + 1;
    }
    case MARK_DEGREE:
      r.out.word("degrees", pos);
      if (r.is_word(i + 1, "C")) return r.out.word("Celsius", r.at(i + 1)), i + 2;
      if (r.is_word(i + 1, "F")) return r.out.word("Fahrenheit", r.at(i + 1)), i + 2;
      return i + 1;
    case MARK_MICRO:
      r.out.word("micro", pos);
      return i + 1;
    case MARK_SQUARED:
      r.out.word("squared", pos);
      return i + 1;
    case MARK_CUBED:
      r.out.word("cubed", pos);
      return i + 1;
    case MARK_DIVIDE:
      r.out.word("divided by", pos);
      return i + 1;
    default:
      return i + 1;
  }
}

bool between_numbers(const reading &r, size_t i) {
  size_t before = i, after = i + 1;
  if (before > 0 && r.is_gap(before - 1)) --before;
  if (r.is_gap(after)) ++after;
  return before > 0 && r.is(before - 1, atom_kind::digits) && r.is(after, atom_kind::digits);
}

bool between_words(const reading &r, size_t i) {
  size_t before = i, after = i + 1;
  if (before > 0 && r.is_gap(before - 1)) --before;
  if (r.is_gap(after)) ++after;
  return before > 0 && r.is_alnum(before - 1) && r.is_alnum(after);
}

// Symbols the engine would say by a name nobody reads aloud, or glue to a
// word, are said as a reader would or dropped.
size_t read_symbol(reading &r, size_t i) {
  const uint32_t pos = r.at(i);
  const char c = r.w.text[pos];
  const auto next_is = [&](char n) { return r.is_symbol(i + 1, n); };
  switch (c) {
    case '"':
      return i + 1;
    case '(':
    case '[':
    case '{':
      // "f(x)": a function of its argument.
      if (c == '(' && i > 0 && r.is(i - 1, atom_kind::letters) && r.text(i - 1).size() == 1 &&
          word_starts_at(r, i - 1) && r.is_alnum(i + 1) && r.is_symbol(i + 2, ')')) {
        r.out.word("of", pos);
        return i + 1;
      }
      // "friend(s)" reads as "friends".
      if (c == '(' && i > 0 && r.is(i - 1, atom_kind::letters) && r.is_word(i + 1, "s") &&
          r.is_symbol(i + 2, ')')) {
        r.out.mark('s', r.at(i + 1));
        return i + 3;
      }
      // A bracketed aside gets a short pause on either side.
      if (i > 0 && r.is(i - 1, atom_kind::space)) r.out.pause_after_last_word(pos);
      return i + 1;
    case ')':
    case ']':
    case '}': {
      size_t next = i + 1;
      if (r.is_gap(next)) ++next;
      if (next > i + 1 && (r.is_alnum(next) || r.is(next, atom_kind::marker))) r.out.mark(',', pos);
      return i + 1;
    }
    case '\'':
      // Kept inside a word ("don't"), dropped at its edges ("'quoted'").
      if (i > 0 && r.is_alnum(i - 1) && r.is_alnum(i + 1)) {
        r.out.copy("'", pos);
      }
      return i + 1;
    case '&':
      r.out.word("and", pos);
      return next_is('&') ? i + 2 : i + 1;  // "&&" in code
    case ':':
      // "std::vector": the scope of a name in code.
      if (next_is(':') && i > 0 && r.is_alnum(i - 1) && r.is_alnum(i + 2)) {
        r.out.word("colon colon", pos);
        return i + 2;
      }
      r.out.copy(":", pos);
      return i + 1;
    case '@':
      r.out.word("at", pos);
      return i + 1;
    case '+':
      if (next_is('/') && r.is_symbol(i + 2, '-')) return r.out.word("plus or minus", pos), i + 3;
      r.out.word("plus", pos);
      return i + 1;
    case '=': {
      size_t end = i + 1;
      while (r.is_symbol(end, '=')) ++end;
      if (r.is_symbol(end, '>')) return r.out.word("to", pos), end + 1;
      r.out.word("equals", pos);
      return end;
    }
    case '<':
      if (next_is('=')) return r.out.word("less than or equal to", pos), i + 2;
      // "vector<int>", "List<String>": a type's parameter in code.
      if (i > 0 && r.is(i - 1, atom_kind::letters) && r.is(i + 1, atom_kind::letters)) {
        size_t close = i + 2;
        while (r.is_alnum(close) || r.is_symbol(close, ',') || r.is_symbol(close, ':')) ++close;
        if (r.is_symbol(close, '>')) {
          r.out.word("of", pos);
          r.angle_close = close;
          return i + 1;
        }
      }
      if (between_words(r, i)) r.out.word("less than", pos);
      return i + 1;
    case '>':
      if (i == r.angle_close) return i + 1;
      if (next_is('=')) return r.out.word("greater than or equal to", pos), i + 2;
      if (between_words(r, i)) r.out.word("greater than", pos);
      return i + 1;
    case '-':
      if (next_is('>')) return r.out.word("to", pos), i + 2;
      if (next_is('=') && r.is_gap(i + 2)) return r.out.word("minus equals", pos), i + 2;
      if (r.is_gap(i + 1) && i > 0 && r.is_gap(i - 1) && between_numbers(r, i) &&
          in_equation(r, i)) {
        r.out.word("minus", pos);
        return i + 1;
      }
      r.out.copy("-", pos);
      return i + 1;
    case '!':
      if (next_is('=')) return r.out.word("not equal to", pos), i + 2;
      // Before digits, "!" would be read as a pitch code. Ending a word it
      // is the sentence's mark (a blank then keeps the digits apart);
      // starting one it is dropped.
      if (r.is(i + 1, atom_kind::digits) && r.starts_token(i)) return i + 1;
      r.out.copy("!", pos);
      return i + 1;
    case '%':
      r.out.word("percent", pos);
      return i + 1;
    case '#':
      // "#1", "order #A12345": a number; "#blessed": a hashtag.
      if (r.is(i + 1, atom_kind::digits) ||
          (r.is(i + 1, atom_kind::letters) && r.is(i + 2, atom_kind::digits)))
        return r.out.word("number", pos), i + 1;
      if (r.is(i + 1, atom_kind::letters)) return r.out.word("hashtag", pos), i + 1;
      if (r.is_alnum(i + 1) || between_words(r, i)) r.out.copy("#", pos);
      return i + 1;
    case '*':
      if (next_is('=') && i > 0 && r.is_gap(i + 2)) return r.out.word("times equals", pos), i + 2;
      if (between_numbers(r, i)) r.out.word("times", pos);
      return i + 1;
    case '/':
      // "10 / 2 = 5"
      if (r.is_gap(i + 1) && i > 0 && r.is_gap(i - 1) && between_numbers(r, i) &&
          in_equation(r, i)) {
        r.out.word("divided by", pos);
        return i + 1;
      }
      r.out.copy("/", pos);
      return i + 1;
    case '^':
      if (i > 0 && r.is_alnum(i - 1) && r.is(i + 1, atom_kind::digits))
        r.out.word("to the power of", pos);
      return i + 1;
    case '~':
      if (r.is(i + 1, atom_kind::digits)) r.out.word("about", pos);
      return i + 1;
    case '_':
    case '\\':
    case '|':
      if (next_is('|')) return r.out.word("or", pos), i + 2;  // "||" in code
      return i + 1;
    case '`':
      return i + 1;
    default:
      r.out.copy(r.text(i), pos);
      return i + 1;
  }
}

}  // namespace

spoken_output read_aloud(const working_text &w) {
  const std::vector<atom> atoms = split_atoms(w.text);
  spoken_output out;
  out.text.reserve(w.text.size() + w.text.size() / 4);
  out.from.reserve(w.text.size() + w.text.size() / 4);
  reading r{w, atoms, out};
  for (size_t i = 0; i < atoms.size();) {
    if (i >= r.link_end) {
      i = std::max(i, r.link_after);  // a link's address is not read
      r.link_end = SIZE_MAX;
      continue;
    }
    size_t next = i;
    switch (atoms[i].kind) {
      case atom_kind::space:
        out.copy(r.text(i), r.at(i));
        next = i + 1;
        break;
      case atom_kind::marker:
        next = read_number(r, i);
        if (next == i) next = read_marker(r, i);
        break;
      case atom_kind::digits:
        next = read_address(r, i);
        if (next == i) next = read_number(r, i);
        break;
      case atom_kind::letters:
        next = read_address(r, i);
        if (next == i) next = read_word(r, i);
        break;
      case atom_kind::symbol:
        next = read_markdown(r, i);
        if (next == i) next = read_number(r, i);  // a sign, a currency or a decimal point
        if (next == i) next = read_word(r, i);    // written forms that start with a mark ("'90s")
        if (next == i) next = read_symbol(r, i);
        break;
    }
    if (next == i) {
      out.copy(r.text(i), r.at(i));
      next = i + 1;
    }
    i = next;
  }
  return out;
}

}  // namespace parlanox::reader::preparation
