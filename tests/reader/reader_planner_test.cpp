// Choosing pieces: the cut found from guesses is the one halving the cuts
// finds, on every piece of a book and of texts that strain each limit a
// piece can reach (frames, slots, the phoneme buffer, a word too long).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "book_text.h"
#include "piece_planner.h"

namespace {

using namespace parlanox::reader;

constexpr std::size_t WINDOW = 2 * static_cast<std::size_t>(parlanox::SEGMENT_TEXT_MAX) + 2;

// The reference search: halving the cuts, one run a step.
std::size_t halve_last_fit(const cut_trial &trial) {
  std::size_t lo = 1, hi = trial.cuts.size(), good = 0;
  while (lo <= hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (trial.fits(mid)) {
      good = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return good;
}

std::string repeated(std::string_view unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

// Walks text piece by piece as the reader does, choosing each piece both
// ways; returns the pieces chosen.
int pieces_compared(const std::string &text, input_kind kind) {
  const frame_settings settings{kind, 0, 0};
  auto guessed = std::make_unique<piece_run>();
  auto halved = std::make_unique<piece_run>();
  int pieces = 0;
  for (std::size_t at = 0; at < text.size(); ++pieces) {
    const std::string_view stretch = std::string_view(text).substr(at, WINDOW);
    const bool whole = text.size() - at <= WINDOW;
    const piece_choice g = choose_piece(stretch, whole, settings, *guessed);
    const piece_choice h = choose_piece(stretch, whole, settings, *halved, halve_last_fit);
    EXPECT_EQ(g.length, h.length) << "piece " << pieces << " at byte " << at;
    EXPECT_EQ(g.inside_word, h.inside_word) << "piece " << pieces;
    EXPECT_EQ(g.bad_name, h.bad_name) << "piece " << pieces;
    EXPECT_EQ(guessed->frame_count, halved->frame_count) << "piece " << pieces;
    EXPECT_STREQ(guessed->trace.phonemes, halved->trace.phonemes) << "piece " << pieces;
    if (g.length != h.length || h.length == 0) return -1;
    at += h.length;
  }
  return pieces;
}

// Walks one long word piece by piece; returns the engine runs it took, and
// checks each piece against a planner that remembers nothing.
std::uint64_t word_runs(const std::string &word) {
  const frame_settings settings{input_kind::text, 0, 0};
  auto run = std::make_unique<piece_run>();
  for (std::size_t at = 0; at < word.size();) {
    const std::string_view stretch = std::string_view(word).substr(at, WINDOW);
    const bool whole = word.size() - at <= WINDOW;
    const piece_choice c = choose_piece(stretch, whole, settings, *run);
    auto fresh = std::make_unique<piece_run>();
    const piece_choice f = choose_piece(stretch, whole, settings, *fresh);
    EXPECT_EQ(c.length, f.length) << "at byte " << at;
    EXPECT_STREQ(run->trace.phonemes, fresh->trace.phonemes) << "at byte " << at;
    EXPECT_EQ(run->frame_count, fresh->frame_count) << "at byte " << at;
    if (c.length == 0 || c.length != f.length) return UINT64_MAX;
    at += c.length;
  }
  return run->engine_runs;
}

// The pieces cut from one long word are alike: once the first is found,
// the others take no more runs, so planning such a word costs the same
// per byte at any length.
TEST(PiecePlanner, ALongWordTakesNoMoreRunsThanItsFirstPieces) {
  for (const char c : {'a', '7', ',', 'x'}) {
    SCOPED_TRACE(std::string(1, c));
    const std::uint64_t runs = word_runs(std::string(5000, c));
    const std::uint64_t longer = word_runs(std::string(20000, c));
    ASSERT_NE(runs, UINT64_MAX);
    EXPECT_LE(longer, runs + 4) << runs;
  }
}

TEST(PiecePlanner, GuessedCutsAreTheHalvingSearchsOnABook) {
  EXPECT_GT(pieces_compared(make_book(20000), input_kind::text), 100);
}

TEST(PiecePlanner, GuessedCutsAreTheHalvingSearchsAtEveryLimit) {
  const struct {
    const char *what;
    std::string text;
    input_kind kind;
  } cases[] = {
      // Many short words: the slots fill before the frames.
      {"short words", repeated("a i o ", 300), input_kind::text},
      // Letters spelled out fill the phoneme buffer.
      {"spelled letters", repeated("XQZ JKV WWF ", 120), input_kind::text},
      // Long words between short ones, and one too long to read whole.
      {"long words",
       repeated("antidisestablishmentarianism is ", 40) + std::string(300, 'b') + " end. " +
           repeated("extraordinarily ", 60),
       input_kind::text},
      // Pieces of very different lengths one after another, so that the
      // last piece's length is a poor first guess.
      {"changing density",
       repeated("Go. ", 80) + repeated("incomprehensibilities ", 50) + repeated("a, ", 200) +
           repeated("Notwithstanding everything; ", 30),
       input_kind::text},
      {"phonemes", repeated("HEH1LOW WER1LD ", 150), input_kind::phonemes},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(pieces_compared(c.text, c.kind), 1);
  }
}

}  // namespace
