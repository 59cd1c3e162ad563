// The speech rewriter on its own: text taken as it arrives, in whole words,
// gives the same text as taken at once, and a word without end is taken in
// parts, so that what waits for a word's end stays bounded.
#include "speech_rewrite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace parlanox::reader::control;

TEST(SpeechRewrite, TextTakenAsItArrivesIsRewrittenAsWhole) {
  rewrite_options options;
  options.punctuation = punctuation_level::all;
  // A word of 30,000 bytes, then ordinary words.
  std::string input;
  for (int i = 0; i < 10000; ++i) input += "a+b";
  input += " and more, words.";

  control_text whole_in, whole_out;
  whole_in.append(input, 0);
  speech_rewriter(options).rewrite(whole_in, whole_out, true);

  control_text in, out;
  speech_rewriter sliced(options);
  std::size_t most_held = 0;
  for (std::size_t at = 0; at < input.size(); at += 1000) {
    in.append(std::string_view(input).substr(at, 1000), at);
    sliced.rewrite(in, out, false);
    most_held = std::max(most_held, in.text().size());
  }
  sliced.rewrite(in, out, true);
  EXPECT_EQ(out.text(), whole_out.text());
  EXPECT_EQ(out.origins(), whole_out.origins());
  EXPECT_LT(most_held, 16u * 1024);
  EXPECT_EQ(whole_out.text().substr(0, 16), "a plus ba plus b");
}

TEST(SpeechRewrite, ControlsKeepTheirPlaceAndPhonemeSpansPassUnchanged) {
  rewrite_options options;
  options.spell = true;
  control_text in, out;
  in.append("ab ", 0);
  control begin;
  begin.kind = control_kind::phonemes_begin;
  in.add(begin);
  in.append("AA1", 3);
  control end;
  end.kind = control_kind::phonemes_end;
  in.add(end);
  in.append(" c", 6);
  speech_rewriter(options).rewrite(in, out, true);
  // A pause between the spelled letters, the span as it was.
  EXPECT_EQ(out.text(), "Ay B  AA1 C ");
  ASSERT_EQ(out.controls().size(), 3u);
  EXPECT_EQ(out.controls()[0].kind, control_kind::pause);
  EXPECT_EQ(out.controls()[0].at, 3u);
  EXPECT_EQ(out.controls()[1].kind, control_kind::phonemes_begin);
  EXPECT_EQ(out.controls()[1].at, 6u);
  EXPECT_EQ(out.controls()[2].kind, control_kind::phonemes_end);
  EXPECT_EQ(out.controls()[2].at, 9u);
}

}  // namespace
