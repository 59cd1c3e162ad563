// A whole book through the tool: every word spoken, no piece cut short,
// inline codes in force across pieces, and memory that does not grow with
// the length of the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_text.h"
#include "input_window.h"
#include "phoneme_scan.h"
#include "piece_planner.h"
#include "scratch_dir.h"
#include "speak_run.h"
#include "speech_files.h"
#include "tool_runner.h"

namespace {

using namespace parlanox_cli;

struct piece_record {
  std::string text;
  std::uint64_t offset;
  int rate, pitch, count;
};

// Rate and pitch in force at each offset, read from the codes before it.
struct settings_at {
  int rate = 79, pitch = 77;
};
settings_at settings_before(const std::string& text, std::size_t offset) {
  settings_at s;
  for (std::size_t i = 0; i + 1 < offset; ++i) {
    if ((text[i] != '%' && text[i] != '!') || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      continue;
    }
    int v = 0;
    std::size_t k = i + 1;
    for (; k < text.size() && k < i + 4 && std::isdigit(static_cast<unsigned char>(text[k])); ++k) {
      v = v * 10 + (text[k] - '0');
    }
    v = std::min(200, std::max(20, v));
    (text[i] == '%' ? s.rate : s.pitch) = v;
    i = k - 1;
  }
  return s;
}

// Removes inline codes; what remains of a gap between pieces must be blank.
bool only_codes_and_blanks(const std::string& gap) {
  for (std::size_t i = 0; i < gap.size(); ++i) {
    const char c = gap[i];
    if ((c == '%' || c == '!') && i + 1 < gap.size() && std::isdigit(static_cast<unsigned char>(gap[i + 1]))) {
      std::size_t k = i + 1;
      while (k < gap.size() && k < i + 4 && std::isdigit(static_cast<unsigned char>(gap[k]))) ++k;
      i = k - 1;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

TEST(LongText, ABookIsSpokenWholeInPiecesThatFit) {
  const std::string book = make_book(5200);
  ASSERT_GE(std::count(book.begin(), book.end(), ' '), 5000);
  const scratch_dir dir;
  write_bytes(dir.path() / "book.txt", book);

  const tool_run r = run_tool({"-q", "-f", "book.txt", "-w", "book.wav"}, {.cwd = dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Far less than the audio (about 80 MB): it is streamed, not held.
  EXPECT_LT(r.peak_rss_kb, 16 * 1024);
  const wav_file w = parse_wav(read_bytes(dir.path() / "book.wav"));
  ASSERT_TRUE(w.ok);

  // The same run in this process, piece by piece.
  std::vector<piece_record> pieces;
  std::vector<short> joined;
  input_window input{std::string(book)};
  parlanox_voice* voice = parlanox_create();
  const run_result result = speak_input(input, voice, input_kind::text, 79, 77, [&](const spoken_piece& p) {
    pieces.push_back({std::string(p.text), p.offset, p.rate, p.pitch, p.count});
    if (p.samples != nullptr) joined.insert(joined.end(), p.samples, p.samples + p.count);
    return true;
  });
  parlanox_destroy(voice);
  EXPECT_EQ(result.pieces_skipped, 0u);
  EXPECT_FALSE(result.cut_short);

  // The file is the pieces' audio, end to end.
  EXPECT_EQ(w.data_size, 2 * joined.size());
  EXPECT_TRUE(w.samples == joined);

  // Every piece fits one call, and together they hold the whole text.
  std::size_t end_of_last = 0, word_cuts = 0;
  for (const piece_record& p : pieces) {
    ASSERT_GE(p.offset, end_of_last);
    EXPECT_TRUE(only_codes_and_blanks(book.substr(end_of_last, p.offset - end_of_last))) << p.offset;
    EXPECT_EQ(book.substr(p.offset, p.text.size()), p.text);
    EXPECT_LE(p.text.size(), MAX_PIECE_CHARS);
    EXPECT_LT(library_phonemes(p.text).size(), 511u) << p.text;
    EXPECT_LE(count_slots(library_phonemes(p.text)), SLOT_CAPACITY) << p.text;
    EXPECT_GT(p.count, 0) << p.text;
    EXPECT_NE(p.count, samples_at_frame_limit(p.rate, p.pitch)) << p.text;
    const settings_at s = settings_before(book, p.offset);
    EXPECT_EQ(p.rate, s.rate) << p.offset;
    EXPECT_EQ(p.pitch, s.pitch) << p.offset;
    const std::size_t last = p.text.find_last_not_of(" \n");
    word_cuts += last != std::string::npos && std::string(".?!\",;").find(p.text[last]) == std::string::npos;
    end_of_last = p.offset + p.text.size();
  }
  EXPECT_TRUE(only_codes_and_blanks(book.substr(end_of_last)));
  EXPECT_GT(pieces.size(), 100u);
  EXPECT_GT(word_cuts, 0u);  // the sentences without marks had to be cut between words
}

// Long vowels give many frames per slot, more than the first estimate
// allows for: the first pieces reach the frame limit and are cut again.
TEST(LongText, PiecesThatReachTheFrameLimitAreCutAgain) {
  std::string vowels;
  for (int i = 0; i < 250; ++i) vowels += "AA>";
  std::string spoken_text;
  int pieces = 0;
  input_window input{std::string(vowels)};
  parlanox_voice* voice = parlanox_create();
  const run_result result =
      speak_input(input, voice, input_kind::phonemes, 79, 77, [&](const spoken_piece& p) {
        ++pieces;
        EXPECT_NE(p.count, samples_at_frame_limit(p.rate, p.pitch)) << p.text.size();
        EXPECT_TRUE(library_speech(std::string(p.text), {.phonemes = true}) ==
                    std::vector<short>(p.samples, p.samples + p.count));
        spoken_text += p.text;
        return true;
      });
  parlanox_destroy(voice);
  EXPECT_EQ(result.pieces_spoken, static_cast<std::uint64_t>(pieces));
  EXPECT_FALSE(result.cut_short);
  EXPECT_EQ(spoken_text, vowels);
  EXPECT_GT(pieces, 4);
}

}  // namespace
