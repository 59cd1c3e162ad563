// The reader's C interface: results, settings, codes across pieces, the
// phoneme notation and what it reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "reading.h"

namespace {

int ignore(void *, const parlanox_reader_chunk *) { return 0; }

TEST(ReaderApi, ArgumentsAndStates) {
  EXPECT_EQ(parlanox_reader_create(nullptr, nullptr), nullptr);
  EXPECT_EQ(parlanox_reader_push(nullptr, "x", 1), -1);
  EXPECT_EQ(parlanox_reader_flush(nullptr), -1);
  EXPECT_EQ(parlanox_reader_finish(nullptr), -1);
  EXPECT_EQ(parlanox_reader_set(nullptr, PARLANOX_READER_RATE, 90), -1);
  EXPECT_EQ(parlanox_reader_get(nullptr, PARLANOX_READER_RATE), -1);
  parlanox_reader_report report;
  EXPECT_EQ(parlanox_reader_get_report(nullptr, &report), -1);
  parlanox_reader_destroy(nullptr);

  parlanox_reader *r = parlanox_reader_create(ignore, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(parlanox_reader_get_report(r, nullptr), -1);
  EXPECT_EQ(parlanox_reader_push(r, nullptr, 1), -1);
  EXPECT_EQ(parlanox_reader_push(r, "x", -2), -1);
  EXPECT_EQ(parlanox_reader_set(r, 999, 1), -1);
  EXPECT_EQ(parlanox_reader_get(r, 999), -1);
  // Settings are clamped and normalised like the voice's.
  const std::vector<std::tuple<int, int, int>> settings = {
      {PARLANOX_READER_RATE, 5, 20},           {PARLANOX_READER_RATE, 1000, 200},
      {PARLANOX_READER_PITCH, 120, 120},       {PARLANOX_READER_MONOTONE, 7, 1},
      {PARLANOX_READER_SYLLABLE_PITCH, -1, 1}, {PARLANOX_READER_SMOOTH_JOINS, 0, 0},
      {PARLANOX_READER_AUDIO, 0, 0},           {PARLANOX_READER_LINES, 3, 1},
      {PARLANOX_READER_PHONEMES, 0, 0}};
  for (const auto &[setting, value, stored] : settings) {
    EXPECT_EQ(parlanox_reader_set(r, setting, value), 0);
    EXPECT_EQ(parlanox_reader_get(r, setting), stored) << setting;
  }
  EXPECT_EQ(parlanox_reader_push(r, "Hello", -1), 0);
  EXPECT_EQ(parlanox_reader_set(r, PARLANOX_READER_RATE, 90), -1);  // too late
  EXPECT_EQ(parlanox_reader_finish(r), 0);
  EXPECT_EQ(parlanox_reader_finish(r), -1);
  EXPECT_EQ(parlanox_reader_push(r, "more", 4), -1);
  EXPECT_EQ(parlanox_reader_flush(r), -1);
  parlanox_reader_destroy(r);

  // Destroying a reader in the middle of its input is fine.
  r = parlanox_reader_create(ignore, nullptr);
  EXPECT_EQ(parlanox_reader_push(r, "Unfinished business", -1), 0);
  parlanox_reader_destroy(r);
}

// Input that one engine call speaks whole gives exactly that call's samples:
// the reader cuts at the same inline codes with the same settings.
TEST(ReaderApi, WhatOneCallSpeaksIsSpokenTheSame) {
  struct spoken {
    std::string input;
    bool phonemes;
    int rate, pitch, monotone, syllable_pitch;
  };
  const std::vector<spoken> cases = {
      {"Hello, world.", false, 79, 77, 0, 0},
      {"abc%100def", false, 79, 77, 0, 0},
      {"%150hello", false, 79, 77, 0, 0},
      {"hi!30%180there", false, 79, 77, 0, 0},
      {"%1234x marks the spot", false, 79, 77, 0, 0},
      {"50%off, wow!", false, 79, 77, 0, 0},
      {"hi %100   %120 there", false, 79, 77, 0, 0},
      {"Monotone and syllables, every third vowel raised.", false, 120, 60, 1, 1},
      {"Trailing sign %", false, 79, 77, 0, 0},
      {"/HAXLOW1 WER1LD.", true, 79, 77, 0, 0},
      {"/HAXLOW1 %150WER1LD!90.", true, 50, 150, 0, 0},
  };
  for (const spoken &c : cases) {
    const reading r = read_text(c.input, {{PARLANOX_READER_PHONEMES, c.phonemes},
                                          {PARLANOX_READER_RATE, c.rate},
                                          {PARLANOX_READER_PITCH, c.pitch},
                                          {PARLANOX_READER_MONOTONE, c.monotone},
                                          {PARLANOX_READER_SYLLABLE_PITCH, c.syllable_pitch}});
    EXPECT_EQ(r.result, 0) << c.input;
    EXPECT_TRUE(r.samples ==
                engine_speech(c.input, c.rate, c.pitch, c.phonemes, c.monotone, c.syllable_pitch))
        << c.input;
  }
}

TEST(ReaderApi, CodesKeepTheirEffectAcrossPieces) {
  std::string text = "!60";
  for (int i = 0; i < 40; ++i) text += "This sentence is long enough to fill a piece quickly. ";
  text += "%150Slow to the end. ";
  for (int i = 0; i < 40; ++i) text += "Another sentence that is spoken slowly. ";
  const reading r = read_text(text);
  ASSERT_EQ(r.result, 0);
  ASSERT_GT(r.chunks.size(), 3u);
  bool slow = false;
  for (const read_chunk &c : r.chunks) {
    EXPECT_EQ(c.pitch, 60);
    if (c.text.find("Slow") != std::string::npos) slow = true;
    EXPECT_EQ(c.rate, slow ? 150 : 79) << c.text;
    EXPECT_TRUE(engine_speech(c.text, c.rate, c.pitch) == c.samples);
  }
  EXPECT_TRUE(slow);
}

TEST(ReaderApi, PhonemeLinesAreSpokenOnTheirOwnAndBadOnesReported) {
  const std::string text = "AA1 B\nXX ZZ\r\n  OW1";
  const reading r = read_text(text, {{PARLANOX_READER_PHONEMES, 1}});
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.chunks.size(), 2u);
  EXPECT_TRUE(r.chunks[0].samples == engine_speech("AA1 B", 79, 77, true));
  EXPECT_TRUE(r.chunks[1].samples == engine_speech("  OW1", 79, 77, true));
  EXPECT_EQ(r.chunks[1].line, 3);
  EXPECT_EQ(r.report.pieces_spoken, 2);
  EXPECT_EQ(r.report.pieces_skipped, 1);
  EXPECT_EQ(r.report.first_skip_offset, 6);
  EXPECT_EQ(r.report.first_skip_line, 2);
  EXPECT_EQ(r.report.first_skip_column, 1);
  EXPECT_STREQ(r.report.first_skip_text, "XX ");
  EXPECT_EQ(r.report.first_skip_bad_name, 1);

  const reading bad = read_text("AA B X1", {{PARLANOX_READER_PHONEMES, 1}});
  EXPECT_EQ(bad.chunks.size(), 0u);
  EXPECT_EQ(bad.report.first_skip_offset, 5);
  EXPECT_STREQ(bad.report.first_skip_text, "X1");
}

TEST(ReaderApi, ALongWordIsSpokenInPartsTheEngineReadsWhole) {
  // The engine reads a word from its first 127 bytes, and keeps a rule-made
  // pronunciation to 255 bytes, cut after a whole name (AHAH...A, 127
  // letters, would make 257 and is cut to 254): such a word is cut into
  // parts the engine reads whole, so every letter is read.
  struct long_word {
    std::string text;
    std::string never_in_one_piece;
  };
  std::string ahs;
  while (ahs.size() < 127) ahs += "ah";
  ahs.resize(127);
  const long_word cases[] = {
      {"Before " + std::string(600, 'b') + "x after.", std::string(128, 'b')},
      {"Oh " + ahs + ".", ahs},
  };
  for (const long_word &w : cases) {
    const reading r = read_text(w.text);
    ASSERT_EQ(r.result, 0);
    EXPECT_GT(r.report.words_cut, 0);
    std::string joined;
    for (const read_chunk &c : r.chunks) {
      EXPECT_TRUE(engine_speech(c.text) == c.samples);
      EXPECT_EQ(c.text.find(w.never_in_one_piece), std::string::npos);
      joined += c.text;
    }
    EXPECT_EQ(joined, w.text);
  }
}

TEST(ReaderApi, LinesKeepPiecesWithinALine) {
  const std::string text = "One line\nanother line, still going\n\nand a last one";
  const reading r = read_text(text, {{PARLANOX_READER_LINES, 1}});
  ASSERT_EQ(r.result, 0);
  std::vector<long long> lines;
  for (const read_chunk &c : r.chunks) {
    const size_t line_end = c.text.find('\n');
    EXPECT_TRUE(line_end == std::string::npos || line_end == c.text.size() - 1) << c.text;
    lines.push_back(c.line);
  }
  EXPECT_EQ(lines, (std::vector<long long>{1, 2, 4}));
}

TEST(ReaderApi, FlushSpeaksTheCompleteLinesNow) {
  reading out;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  ASSERT_EQ(parlanox_reader_push(r, "A line that has ended.\nAnd one that", -1), 0);
  EXPECT_TRUE(out.chunks.empty());  // a short input waits for more
  ASSERT_EQ(parlanox_reader_flush(r), 0);
  ASSERT_EQ(out.chunks.size(), 1u);
  EXPECT_EQ(out.chunks[0].text, "A line that has ended.\n");
  ASSERT_EQ(parlanox_reader_push(r, " has not.", -1), 0);
  ASSERT_EQ(parlanox_reader_finish(r), 0);
  ASSERT_EQ(out.chunks.size(), 2u);
  EXPECT_EQ(out.chunks[1].text, "And one that has not.");
  EXPECT_EQ(out.chunks[1].offset, 23);
  parlanox_reader_destroy(r);
}

}  // namespace

namespace {

TEST(ReaderApi, PreparedTextIsSpokenAndEventsPointIntoTheInputAsPushed) {
  const std::string text =
      "Caf\xC3\xA9 au lait costs $5.\nThe \xE2\x80\x9C"
      "best\xE2\x80\x9D in town!\n";
  const reading r = read_text(text, {{PARLANOX_READER_PREPARE, 1}}, 9);
  ASSERT_EQ(r.result, 0);
  std::vector<std::string> words;
  for (const read_event &e : r.events) {
    if (e.type != PARLANOX_EVENT_WORD) continue;
    EXPECT_EQ(text.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.length)), e.text);
    words.push_back(e.text);
  }
  // "$5" is read as two words, "five dollars", that both point at all of
  // it; quotes and the sentence's marks are not part of a word.
  EXPECT_EQ(words, (std::vector<std::string>{"Caf\xC3\xA9", "au", "lait", "costs", "$5", "$5",
                                             "The", "best", "in", "town"}));
  std::vector<char> prepared(256);
  const long long n = parlanox_reader_prepare_text(text.data(), -1, 0, prepared.data(), 256);
  ASSERT_GT(n, 0);
  // The audio is that of the prepared text read as it is.
  EXPECT_TRUE(r.samples == read_text(std::string(prepared.data(), static_cast<size_t>(n))).samples);

  // Plain text needs no preparation and sounds the same either way.
  const std::string plain = "Plain words, in a plain sentence. And another one!";
  EXPECT_TRUE(read_text(plain, {{PARLANOX_READER_PREPARE, 1}}).samples == read_text(plain).samples);
}

TEST(ReaderApi, PreparedSignsBeforeDigitsAreTextUnlessCodesAreKept) {
  const reading text = read_text("Call !911 now", {{PARLANOX_READER_PREPARE, 1}});
  const reading codes =
      read_text("Call !911 now", {{PARLANOX_READER_PREPARE, 1}, {PARLANOX_READER_KEEP_CODES, 1}});
  ASSERT_FALSE(text.chunks.empty());
  for (const read_chunk &c : text.chunks) EXPECT_EQ(c.pitch, 77);
  EXPECT_EQ(codes.chunks.back().pitch, 200);
  EXPECT_EQ(parlanox_reader_prepare_text(nullptr, 0, 0, nullptr, 0), -1);
  EXPECT_EQ(parlanox_reader_prepare_text("x", -2, 0, nullptr, 0), -1);
  EXPECT_EQ(parlanox_reader_prepare_text("Hello", -1, 0, nullptr, 0), 5);  // the length alone
}

// Every line of the preparation table, spoken: each word event points at
// input that is not empty, holds no blank (it lies inside one written
// token), and starts no earlier than the word before it.
TEST(ReaderApi, PreparedWordEventsCoverOneWrittenTokenEach) {
  std::ifstream file("prepare/cases.tsv");
  int rows = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#' || line.find('\t') == std::string::npos) continue;
    const std::string input = line.substr(0, line.find('\t'));
    const reading r = read_text(input, {{PARLANOX_READER_PREPARE, 1}});
    ASSERT_EQ(r.result, 0) << input;
    long long previous = 0;
    for (const read_event &e : r.events) {
      if (e.type != PARLANOX_EVENT_WORD) continue;
      ASSERT_GT(e.length, 0) << input;
      ASSERT_LE(static_cast<size_t>(e.offset + e.length), input.size()) << input;
      const std::string said =
          input.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.length));
      EXPECT_EQ(said, e.text) << input;
      EXPECT_EQ(said.find_first_of(" \t\n\r"), std::string::npos) << input << ": " << said;
      EXPECT_GE(e.offset, previous) << input << ": " << said;
      previous = e.offset;
    }
    ++rows;
  }
  EXPECT_GT(rows, 200) << "prepare/cases.tsv not read";
}

// FNV-1a over the samples' little-endian bytes, as the golden list and the
// web package's tests write it.
std::string byte_digest(const std::vector<short> &samples) {
  unsigned long long h = 14695981039346656037ull;
  for (const short s : samples) {
    const auto v = static_cast<unsigned short>(s);
    h = (h ^ (v & 0xFFu)) * 1099511628211ull;
    h = (h ^ (v >> 8)) * 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", h);
  return hex;
}

// The table the WebAssembly package is held to as well: a failure shows the
// line as this reader makes it.
TEST(ReaderApi, PreparedSpeechIsThatOfItsTable) {
  std::ifstream file("prepared_speech.tsv");
  int rows = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::string input = line.substr(0, line.find('\t'));
    const reading r = read_text(input, {{PARLANOX_READER_PREPARE, 1}});
    EXPECT_EQ(input + "\t" + std::to_string(r.samples.size()) + "\t" + byte_digest(r.samples),
              line);
    ++rows;
  }
  EXPECT_GT(rows, 0) << "prepared_speech.tsv not read";
}

}  // namespace
