// A whole book through the reader: the engine's own pieces back to back,
// nothing lost to a limit, the same however it is pushed, and joins that
// do not click when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string_view>

#include "api/pipeline.h"
#include "book_text.h"
#include "frames/slot_frames.h"
#include "phonemes/phonemes_to_slots.h"
#include "reading.h"

namespace {

const std::string &book() {
  static const std::string text = make_book(50000);
  return text;
}

// Pieces whose audio differs from what one engine call gives their text.
size_t pieces_unlike_the_engine = 0;

// The book read once, with exact joins; every piece is checked against the
// engine as it comes, and the samples themselves are not kept.
const reading &book_reading() {
  static const reading r = [] {
    reading out;
    out.keep_samples = false;
    out.check = [](const parlanox_reader_chunk &c) {
      const std::string text(c.text, static_cast<size_t>(c.text_length));
      const std::vector<short> engine = engine_speech(text, c.rate, c.pitch);
      if (engine.size() != static_cast<size_t>(c.sample_count) ||
          !std::equal(engine.begin(), engine.end(), c.samples)) {
        ++pieces_unlike_the_engine;
      }
    };
    parlanox_reader *reader = parlanox_reader_create(collect, &out);
    out.result = parlanox_reader_push(reader, book().data(), static_cast<long long>(book().size()));
    if (out.result == 0) out.result = parlanox_reader_finish(reader);
    parlanox_reader_get_report(reader, &out.report);
    parlanox_reader_destroy(reader);
    out.check = nullptr;
    return out;
  }();
  return r;
}

// Only inline codes and bytes that give nothing to say lie between pieces.
bool only_codes_and_blanks(const std::string &gap) {
  for (size_t i = 0; i < gap.size(); ++i) {
    const char c = gap[i];
    if (c == ' ' || c == '\n') continue;
    if ((c == '%' || c == '!') && i + 1 < gap.size() &&
        std::isdigit(static_cast<unsigned char>(gap[i + 1]))) {
      while (i + 1 < gap.size() && std::isdigit(static_cast<unsigned char>(gap[i + 1]))) ++i;
      continue;
    }
    return false;
  }
  return true;
}

TEST(ReaderBook, IsTheEnginesPiecesBackToBackWithNothingCut) {
  ASSERT_GE(std::count(book().begin(), book().end(), ' '), 50000);
  const reading &r = book_reading();
  ASSERT_EQ(r.result, 0);
  ASSERT_GT(r.chunks.size(), 500u);
  EXPECT_EQ(r.report.pieces_skipped, 0);
  EXPECT_EQ(r.report.words_cut, 0);

  long long end_of_last = 0;
  long long first_sample = 0;
  for (const read_chunk &c : r.chunks) {
    ASSERT_EQ(book().substr(static_cast<size_t>(c.offset), c.text.size()), c.text);
    EXPECT_TRUE(only_codes_and_blanks(book().substr(static_cast<size_t>(end_of_last),
                                                    static_cast<size_t>(c.offset - end_of_last))))
        << c.offset;
    end_of_last = c.offset + static_cast<long long>(c.text.size());
    EXPECT_EQ(c.first_sample, first_sample);
    first_sample += c.length_samples;

    // The call for the piece lost nothing: the text within one stretch, the
    // phoneme string within the buffer, the slots within the array and the
    // frames within the frame buffer.
    ASSERT_LE(c.text.size(), static_cast<size_t>(PARLANOX_MAX_STRETCH_CHARS));
    std::vector<char> big(8192);
    ASSERT_EQ(parlanox_text_to_phonemes(c.text.c_str(), big.data(), static_cast<int>(big.size())),
              static_cast<int>(c.phonemes.size()));
    EXPECT_EQ(std::string(big.data()), c.phonemes);
    EXPECT_LT(c.phonemes.size(), static_cast<size_t>(PARLANOX_PHONEME_BUFFER_SIZE - 1));
    parlanox::phoneme_slot slots[parlanox::MAX_SLOTS];
    const int32_t n = parlanox::phonemes_to_slots(c.phonemes.c_str(), slots);
    ASSERT_GT(n, 0);
    EXPECT_LT(n, parlanox::MAX_SLOTS - 1);
    int32_t frames = 0;
    for (int32_t i = 0; i < parlanox::slots_in_use(slots, n); ++i) {
      if (parlanox::lays_out_frames(slots[i])) frames += parlanox::slot_frame_count(slots[i]);
    }
    EXPECT_LE(frames, parlanox::MAX_FRAMES);
  }
  EXPECT_TRUE(only_codes_and_blanks(book().substr(static_cast<size_t>(end_of_last))));
  // And each piece's audio is what one engine call gives its text.
  EXPECT_EQ(pieces_unlike_the_engine, 0u);
}

TEST(ReaderBook, EveryEventPointsAtItsTextInOrder) {
  const reading &r = book_reading();
  long long last_sample = 0;
  size_t words = 0;
  for (const read_event &e : r.events) {
    EXPECT_GE(e.sample, last_sample);
    last_sample = e.sample;
    if (e.type == PARLANOX_EVENT_PHONEME) continue;
    ASSERT_EQ(book().substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.length)), e.text);
    words += e.type == PARLANOX_EVENT_WORD;
  }
  // With the inline codes taken out, the reader's words are the book's
  // words between blanks and marks that hold a letter, a digit or a sign
  // spoken aloud (the quote that closes "found.").
  std::string plain = book();
  for (size_t i = 0; i + 1 < plain.size(); ++i) {
    if ((plain[i] == '%' || plain[i] == '!') &&
        std::isdigit(static_cast<unsigned char>(plain[i + 1]))) {
      plain[i] = ' ';
      for (size_t k = i + 1;
           k < plain.size() && k <= i + 3 && std::isdigit(static_cast<unsigned char>(plain[k]));
           ++k)
        plain[k] = ' ';
    }
  }
  for (char &c : plain) {
    if (std::string_view(".!?,;:-").find(c) != std::string_view::npos) c = ' ';
  }
  std::istringstream in(plain);
  size_t book_words = 0;
  for (std::string w; in >> w;) {
    book_words += w.find_first_of(
                      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                      "0123456789\"") != std::string::npos;
  }
  EXPECT_EQ(words, book_words);
}

TEST(ReaderBook, PushedALineAtATimeOrInSmallSlicesGivesTheSameOutput) {
  const reading &whole = book_reading();
  reading lines;
  lines.keep_samples = false;
  parlanox_reader *r = parlanox_reader_create(collect, &lines);
  std::istringstream in(book());
  for (std::string line; std::getline(in, line);) {
    line += '\n';
    ASSERT_EQ(parlanox_reader_push(r, line.data(), static_cast<long long>(line.size())), 0);
  }
  ASSERT_EQ(parlanox_reader_finish(r), 0);
  parlanox_reader_destroy(r);
  EXPECT_EQ(lines.digest, whole.digest);
  EXPECT_TRUE(lines.events == whole.events);

  const std::string part = book().substr(0, 40000);
  const reading at_once = read_text(part);
  const reading sliced = read_text(part, {}, 7);
  EXPECT_TRUE(sliced.samples == at_once.samples);
  EXPECT_TRUE(sliced.events == at_once.events);
}

TEST(ReaderBook, SmoothJoinsStepNoMoreThanTheSpeechAroundThem) {
  const reading &exact = book_reading();
  const reading smooth = read_text(book(), {{PARLANOX_READER_SMOOTH_JOINS, 1}}, 0, false);
  ASSERT_EQ(smooth.chunks.size(), exact.chunks.size());

  int exact_clicks = 0;
  for (size_t i = 0; i < smooth.chunks.size(); ++i) {
    const read_chunk &s = smooth.chunks[i];
    // Only the eased start of a piece differs from the exact join.
    EXPECT_EQ(s.digest_after_ease, exact.chunks[i].digest_after_ease) << i;
    const int around = std::max(s.interior_step, i > 0 ? smooth.chunks[i - 1].interior_step : 0);
    EXPECT_LE(s.join_step, around) << "join " << i << " at sample " << s.first_sample;
    exact_clicks += exact.chunks[i].join_step > 10000;
  }
  // Without easing nearly every join is a click.
  EXPECT_GT(exact_clicks, static_cast<int>(exact.chunks.size()) / 2);
}

TEST(ReaderBook, StoppingFromTheCallbackEndsAtOnce) {
  reading out;
  out.stop_after = 3;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  EXPECT_EQ(parlanox_reader_push(r, book().data(), static_cast<long long>(book().size())),
            PARLANOX_READER_STOPPED);
  EXPECT_EQ(out.chunks.size(), 3u);
  EXPECT_EQ(parlanox_reader_push(r, "more", 4), PARLANOX_READER_STOPPED);
  EXPECT_EQ(parlanox_reader_finish(r), PARLANOX_READER_STOPPED);
  EXPECT_EQ(out.chunks.size(), 3u);
  parlanox_reader_destroy(r);
}

}  // namespace
