#include "ipa_table.h"

#include <algorithm>
#include <array>

namespace parlanox::reader::control {
namespace {

// IPA symbol   engine name   vowel
// Longer rows (a symbol with its tie bar or diacritic, diphthongs) are
// found before the single symbols they start with.
constexpr std::array<ipa_row, 74> IPA_ROWS{{
    // Diphthongs and long vowels.
    {"e\u026A", "EY", true},       // day
    {"a\u026A", "AY", true},       // eye
    {"a\u028A", "AW", true},       // now
    {"\u0254\u026A", "OY", true},  // boy
    {"o\u028A", "OW", true},       // go
    {"\u0259\u028A", "OW", true},  // go, as British dictionaries write it
    {"i\u02D0", "IY", true},       // see
    {"u\u02D0", "UW", true},       // too
    {"\u0251\u02D0", "AA", true},  // father
    {"\u0254\u02D0", "AO", true},  // law
    {"\u025C\u02D0", "ER", true},  // her
    {"\u0259\u02DE", "ER", true},  // her, with the hook of r-colouring
    // Vowels.
    {"i", "IY", true},       // see
    {"\u026A", "IH", true},  // bit
    {"\u0268", "IX", true},  // roses
    {"\u1D7B", "IX", true},  // roses
    {"e", "EY", true},       // day
    {"\u025B", "EH", true},  // bet
    {"\u00E6", "AE", true},  // cat
    {"a", "AA", true},       // father
    {"\u0251", "AA", true},  // father
    {"\u0252", "AA", true},  // hot
    {"\u0254", "AO", true},  // law
    {"o", "OW", true},       // go
    {"\u028A", "UH", true},  // book
    {"u", "UW", true},       // too
    {"\u0289", "UX", true},  // loot
    {"\u028C", "AH", true},  // but
    {"\u0259", "AX", true},  // about
    {"\u0250", "AX", true},  // sofa
    {"\u025A", "ER", true},  // butter's ending
    {"\u025D", "ER", true},  // her
    {"\u025C", "ER", true},  // her
    // Affricates, written tied or not.
    {"t\u0361\u0283", "CH", false},  // church
    {"t\u035C\u0283", "CH", false},
    {"t\u0283", "CH", false},
    {"\u02A7", "CH", false},
    {"d\u0361\u0292", "J", false},  // judge
    {"d\u035C\u0292", "J", false},
    {"d\u0292", "J", false},
    {"\u02A4", "J", false},
    // Syllabic consonants.
    {"n\u0329", "UN", true},       // button
    {"l\u0329", "UL", true},       // bottle
    {"\u026B\u0329", "UL", true},  // bottle
    {"m\u0329", "UM", true},       // bottom
    // Consonants.
    {"p", "P", false},
    {"b", "B", false},
    {"t", "T", false},
    {"d", "D", false},
    {"k", "K", false},
    {"g", "G", false},
    {"\u0261", "G", false},  // the IPA's own g
    {"m", "M", false},
    {"n", "N", false},
    {"\u014B", "NX", false},  // sing
    {"f", "F", false},
    {"v", "V", false},
    {"\u03B8", "TH", false},  // thin
    {"\u00F0", "DH", false},  // the
    {"s", "S", false},
    {"z", "Z", false},
    {"\u0283", "SH", false},  // ship
    {"\u0292", "ZH", false},  // measure
    {"h", "/H", false},
    {"l", "L", false},
    {"\u026B", "LX", false},  // call
    {"r", "R", false},
    {"\u0279", "R", false},  // run
    {"\u027E", "D", false},  // the flap of butter, a quick d
    {"w", "W", false},
    {"\u028D", "W", false},  // which, said with breath
    {"j", "Y", false},       // yes
    {"\u0294", "Q", false},  // uh-oh
    // Marks of detail the engine makes by itself: read and dropped.
    {"\u02B0", "", false},  // aspiration
}};

// Boundaries between syllables and words' links: nothing to say.
constexpr std::string_view SILENT_MARKS[] = {".", "\u203F", "\u02D1"};

constexpr std::string_view PRIMARY = "\u02C8";
constexpr std::string_view SECONDARY = "\u02CC";
constexpr std::string_view LONG = "\u02D0";

constexpr bool rows_are_ordered() {
  // A row must come before every row that is its beginning, so the longest
  // match is the first.
  for (std::size_t i = 0; i < IPA_ROWS.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const std::string_view a = IPA_ROWS[j].ipa, b = IPA_ROWS[i].ipa;
      if (b.size() > a.size() && b.substr(0, a.size()) == a) return false;
    }
  }
  return true;
}
static_assert(rows_are_ordered(), "a longer IPA row follows a row it begins with");

std::size_t utf8_length(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::span<const ipa_row> ipa_rows() { return IPA_ROWS; }

ipa_result ipa_to_phonemes(std::string_view ipa) {
  ipa_result out;
  char stress = 0;  // a digit waiting for the next vowel
  std::size_t i = 0;
  while (i < ipa.size()) {
    const std::string_view rest = ipa.substr(i);
    if (rest.substr(0, PRIMARY.size()) == PRIMARY ||
        rest.substr(0, SECONDARY.size()) == SECONDARY) {
      stress = rest.substr(0, PRIMARY.size()) == PRIMARY ? '1' : '2';
      i += PRIMARY.size();
      continue;
    }
    if (rest.substr(0, LONG.size()) == LONG) {
      if (!out.phonemes.empty() && out.phonemes.back() != ' ') out.phonemes += '>';
      i += LONG.size();
      continue;
    }
    if (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n') {
      if (!out.phonemes.empty() && out.phonemes.back() != ' ') out.phonemes += ' ';
      ++i;
      continue;
    }
    bool silent = false;
    for (const std::string_view m : SILENT_MARKS) {
      if (rest.substr(0, m.size()) == m) {
        i += m.size();
        silent = true;
        break;
      }
    }
    if (silent) continue;
    const ipa_row *found = nullptr;
    for (const ipa_row &row : IPA_ROWS) {
      if (rest.substr(0, row.ipa.size()) == row.ipa) {
        found = &row;
        break;
      }
    }
    if (found == nullptr) {
      const std::size_t n =
          std::min(utf8_length(static_cast<unsigned char>(rest.front())), rest.size());
      if (out.unmapped_at == std::string_view::npos) {
        out.unmapped_at = i;
        out.unmapped = std::string(rest.substr(0, n));
      }
      i += n;
      continue;
    }
    out.phonemes += found->phoneme;
    if (found->vowel && stress != 0) {
      out.phonemes += stress;
      stress = 0;
    }
    i += found->ipa.size();
  }
  while (!out.phonemes.empty() && out.phonemes.back() == ' ') out.phonemes.pop_back();
  return out;
}

}  // namespace parlanox::reader::control
