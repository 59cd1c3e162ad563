#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "book_text.h"
#include "parlanox.h"
#include "text/text_to_phonemes.h"

namespace parlanox {
namespace {

// The buffer a speak call transcribes each stretch into.
constexpr int FULL = PARLANOX_PHONEME_BUFFER_SIZE;

struct transcribe_case {
  std::string text;
  int out_size;
  int result;
  std::string phonemes;
};

// Calls the export with out_size bytes of room followed by guard bytes that
// must stay untouched.
struct transcription {
  int result;
  std::string phonemes;
  bool guard_intact;
};

transcription transcribe(const char *text, int out_size) {
  constexpr int GUARD = 64;
  std::vector<char> buffer(static_cast<size_t>(out_size + GUARD), '\x5A');
  const int r = parlanox_text_to_phonemes(text, buffer.data(), out_size);
  bool intact = true;
  for (int i = out_size; i < out_size + GUARD; ++i) intact = intact && buffer[i] == '\x5A';
  const size_t n = strnlen(buffer.data(), static_cast<size_t>(out_size));
  return {r, std::string(buffer.data(), n), intact};
}

void PrintTo(const transcribe_case &c, std::ostream *os) {
  *os << testing::PrintToString(c.text) << " in " << c.out_size << " bytes";
}

class TextToPhonemes : public testing::TestWithParam<transcribe_case> {};

TEST_P(TextToPhonemes, WritesThePhonemeString) {
  const transcribe_case &c = GetParam();
  const transcription t = transcribe(c.text.c_str(), c.out_size);
  EXPECT_EQ(t.result, c.result);
  EXPECT_EQ(t.phonemes, c.phonemes);
  EXPECT_TRUE(t.guard_intact);
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, TextToPhonemes,
    testing::Values(transcribe_case{"Hello, world.", FULL, 16, "/HAXLOW1,WER1LD."},
                    transcribe_case{"hello xyzzy", FULL, 17, "/HAXLOW1 ZIH1ZZIY"},
                    transcribe_case{"", FULL, -1, ""}, transcribe_case{"   ", FULL, -1, ""},
                    transcribe_case{"?!", FULL, 2, "?."}, transcribe_case{"...", FULL, 3, "..."},
                    transcribe_case{"Wait - what?", FULL, 12, "WEY1T-WAH1T?"},
                    transcribe_case{"3.14", FULL, 17, "THRIY1.FAO1RTIY1N"},
                    transcribe_case{"12:30", FULL, 17, "TWEH1LV,THER1DIY2"},
                    transcribe_case{"-5", FULL, 6, "-FAY1V"},
                    transcribe_case{"1st", FULL, 8, " FER12ST"},
                    transcribe_case{"don't", FULL, 8, " DOW12NT"},
                    transcribe_case{"(hello)", FULL, 9, " /HEH1LOW"},
                    transcribe_case{"a;b:c", FULL, 12, "AX,BIY1,SIY1"},
                    transcribe_case{"\t\r\n\v\fhi\t", FULL, 5, "/HAY1"}));

INSTANTIATE_TEST_SUITE_P(
    Capacity, TextToPhonemes,
    testing::Values(transcribe_case{"hello", 5, 4, "/HAX"}, transcribe_case{"hello", 1, -1, ""},
                    // The output is cut after whole names: the / of /H alone is none,
                    // nor the O of OW; a stress digit is cut like any byte.
                    transcribe_case{"hello", 2, -1, ""}, transcribe_case{"hello", 3, 2, "/H"},
                    transcribe_case{"hello", 7, 5, "/HAXL"},
                    transcribe_case{"hello", 8, 7, "/HAXLOW"}, transcribe_case{"?!", 2, 1, "?"},
                    transcribe_case{"xyzzy", 3, 2, " Z"},
                    transcribe_case{"hello world", 9, 8, "/HAXLOW1"},
                    // A cut word ends the output, even with room left for the mark.
                    transcribe_case{"hello hello.", 10, 8, "/HAXLOW1"},
                    transcribe_case{"8 8.", 6, 4, "EY1T"}));

INSTANTIATE_TEST_SUITE_P(Numbers, TextToPhonemes,
                         testing::Values(  // A number's words are dictionary words, spoken back to
                                           // back and directly after what came before.
                             transcribe_case{"45", FULL, 13,
                                             "FAO1RTIY"
                                             "FAY1V"},
                             transcribe_case{"21", FULL, 14,
                                             "TWEH1NTIY"
                                             "WAH1N"},
                             transcribe_case{"hello 45", FULL, 21,
                                             "/HAXLOW1"
                                             "FAO1RTIY"
                                             "FAY1V"},
                             // A word that does not fit is cut after a whole name (F, not the
                             // F and A of FAY1V), or left out when none fits ...
                             transcribe_case{"45", 11, 9,
                                             "FAO1RTIY"
                                             "F"},
                             transcribe_case{"45", 9, 8, "FAO1RTIY"},
                             // ... and ends the output, even where a later word of the number
                             // (W of WAH1N behind the / of /HAH1NDRAXD) or of the text (M of
                             // mm) would still begin in the room left.
                             transcribe_case{"181 mm", 7, 5, "WAH1N"},
                             transcribe_case{"1000000000000", FULL, 15, "WAH1NTRIH1LYAXN"},
                             transcribe_case{"100000000000000", FULL, 26,
                                             "WAH1N/HAH1NDRAXDTRIH1LYAXN"},
                             // 16 digits are too many to read; the rules speak each digit, after
                             // the blank that leads the word.
                             transcribe_case{"1000000000000000", FULL, 128, [] {
                                               std::string s = "  WAH12N";
                                               for (int i = 0; i < 15; ++i) s += " ZIH2ROW";
                                               return s;
                                             }()}));

TEST(TextToPhonemes, RejectsMissingArgumentsWithoutTouchingOut) {
  char out[8];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(parlanox_text_to_phonemes(nullptr, out, 8), -1);
  EXPECT_EQ(parlanox_text_to_phonemes("hello", out, 0), -1);
  EXPECT_EQ(parlanox_text_to_phonemes("hello", out, -5), -1);
  EXPECT_EQ(parlanox_text_to_phonemes("hello", nullptr, 8), -1);
  EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, 'x'));
}

TEST(TextToPhonemes, WordsAreCutAt127Bytes) {
  const std::string word127(127, 'x');
  const transcription cut = transcribe(word127.c_str(), FULL);
  ASSERT_GT(cut.result, 0);
  // Bytes beyond the 127th up to the delimiter form no word of their own.
  EXPECT_EQ(transcribe((word127 + "zzzzzzz").c_str(), FULL).phonemes, cut.phonemes);
  EXPECT_EQ(transcribe((word127 + "hello hello").c_str(), FULL).phonemes,
            cut.phonemes + "/HAXLOW1");
  EXPECT_EQ(transcribe(std::string(200, 'x').c_str(), FULL).phonemes, cut.phonemes);
}

TEST(TextToPhonemes, StopsWhenTheOutputIsFull) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "hello ";
  const transcription t = transcribe(text.c_str(), FULL);
  EXPECT_EQ(t.result, FULL - 1);
  EXPECT_EQ(t.phonemes.substr(0, 16), "/HAXLOW1/HAXLOW1");
  EXPECT_TRUE(t.guard_intact);
}

// Any byte string is accepted: the result counts what was written, the
// string is terminated, and nothing beyond out_size is touched.
TEST(TextToPhonemes, AcceptsAnyByteString) {
  const std::string alphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
      ".!?,;:-'\"()[]{}|~`@#$%&*+/<=>\\^_";
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const int sizes[] = {1, 2, 3, 5, 17, 256, FULL};
  for (int round = 0; round < 600; ++round) {
    std::string text;
    const uint32_t length = next() % (round % 10 == 0 ? 3000 : 300);
    for (uint32_t i = 0; i < length; ++i) {
      const uint32_t r = next();
      const char c = (r & 3) == 0 ? static_cast<char>(1 + (r >> 2) % 255)
                                  : alphabet[(r >> 2) % alphabet.size()];
      text += c;
    }
    for (int size : sizes) {
      const transcription t = transcribe(text.c_str(), size);
      ASSERT_TRUE(t.guard_intact) << "round " << round << " size " << size;
      ASSERT_TRUE(t.result == -1 || (t.result >= 1 && t.result <= size - 1));
      ASSERT_EQ(t.phonemes.size(), static_cast<size_t>(t.result < 0 ? 0 : t.result));
    }
  }
  const std::string digits(5000, '7');
  EXPECT_EQ(transcribe(digits.c_str(), FULL).result,
            transcribe(std::string(127, '7').c_str(), FULL).result);
}

// A memo shared by every call changes nothing: a book's words, read again
// and again as the reader reads them, and random bytes, into outputs large
// and small (a remembered pronunciation is cut where a fresh one is), with
// words on both sides of the longest kept.
TEST(TextToPhonemes, AMemoChangesNothing) {
  std::vector<std::string> texts;
  const std::string book = make_book(4000);
  for (std::size_t at = 0, step = 0; at < book.size(); at += 97 + step % 300, ++step)
    texts.push_back(book.substr(at, 120 + step * 37 % 400));
  uint32_t seed = 99;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += static_cast<char>(i % 7 == 0 ? ' ' : 1 + (seed >> 8) % 255);
    }
    texts.push_back(text);
  }
  texts.push_back(std::string(23, 'k') + " " + std::string(24, 'k') + " " + std::string(22, 'z'));
  texts.push_back("antidisestablishmentarianism pneumonoultramicroscopic 1234567 12th");

  auto memo = std::make_unique<parlanox::pronunciation_memo>();
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string &text : texts) {
      for (int size : {17, 256, FULL}) {
        std::vector<char> plain(size), memoized(size);
        auto plain_trace = std::make_unique<parlanox::token_trace>();
        auto memo_trace = std::make_unique<parlanox::token_trace>();
        const int32_t a =
            parlanox::text_to_phoneme_string(text.c_str(), plain.data(), size, plain_trace.get());
        const int32_t b = parlanox::text_to_phoneme_string(text.c_str(), memoized.data(), size,
                                                           memo_trace.get(), memo.get());
        ASSERT_EQ(a, b) << text;
        ASSERT_STREQ(plain.data(), memoized.data()) << text;
        ASSERT_EQ(plain_trace->count, memo_trace->count);
        for (int32_t i = 0; i < plain_trace->count; ++i) {
          const parlanox::text_token &x = plain_trace->tokens[i], &y = memo_trace->tokens[i];
          ASSERT_EQ(x.phonemes_start, y.phonemes_start);
          ASSERT_EQ(x.phonemes_end, y.phonemes_end);
        }
      }
    }
  }
}

TEST(TextToPhonemes, ThreadsGetTheSameResultsAsSerialCalls) {
  const char *const texts[] = {"xyzzy quixotic",    "Parlanox reads 12:30.", "anything, balch?",
                               "tea`s 1st (hello)", "zyzzyva borborygmus",   "12345 gleeks"};
  std::vector<std::string> serial;
  for (const char *t : texts) serial.push_back(transcribe(t, FULL).phonemes);

  std::vector<int> mismatches(8, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      for (size_t round = 0; round < 300; ++round) {
        const size_t i = (t + round) % std::size(texts);
        if (transcribe(texts[i], FULL).phonemes != serial[i]) ++mismatches[t];
      }
    });
  }
  for (std::thread &th : threads) th.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

TEST(ContainsDigit, FindsAnyDecimalDigit) {
  EXPECT_FALSE(contains_digit("abc"));
  EXPECT_TRUE(contains_digit("ab9"));
  EXPECT_FALSE(contains_digit("\xB9\xB2"));
  EXPECT_FALSE(contains_digit(""));
}

}  // namespace
}  // namespace parlanox
