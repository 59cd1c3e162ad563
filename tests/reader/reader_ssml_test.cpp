// SSML through the reader: what each element is heard as (the phonemes -x
// prints, the events), plain text unchanged by the markup around it, breaks
// of exact lengths, prosody and volume, marks in order, and documents that
// are not well-formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reading.h"

namespace {

const reader_settings SSML = {{PARLANOX_READER_SSML, 1}};

reader_settings with(reader_settings s, std::initializer_list<std::pair<int, int>> more) {
  s.insert(s.end(), more.begin(), more.end());
  return s;
}

#if PARLANOX_TEST_SSML

struct ssml_case {
  const char *doc;
  const char *phonemes;
  const char *events;
};

TEST(ReaderSsml, WhatEachElementIsHeardAs) {
  const ssml_case cases[] = {
      {"<speak>Hello world.</speak>", "/HAXLOW1WER1LD.|", "S Hello@7 world@13"},
      {"<speak>Hello <mark name=\"m1\"/>world.<mark name=\"end\"/></speak>", "/HAXLOW1WER1LD.||",
       "S Hello@7 #m1 world@30 #end"},
      {"<speak><p>One</p><p>Two</p></speak>", "WAH1N.TUW1.|", "S One@10 S Two@20"},
      {"<speak><s>Go</s><s>Now</s></speak>", "GOW1.NAW1.|", "S Go@10 S Now@19"},
      {"<speak>Say <sub alias=\"World Wide Web\">WWW</sub> now.</speak>",
       "SEY1WER1LDWAY1DWEH1BNAW1.|", "S Say@7 WWW@39 WWW@39 WWW@39 now@49"},
      {"<speak><say-as interpret-as=\"characters\">abc</say-as></speak>", "EY1BIY1SIY1|",
       "S a@41 b@42 c@43"},
      {"<speak><say-as interpret-as=\"spell-out\">Hi</say-as></speak>", "EY1CHAY1|", "S H@40 i@41"},
      {"<speak><say-as interpret-as=\"verbatim\">a-b</say-as></speak>", "EY1DAE1SHBIY1|",
       "S a@39 -@40 b@41"},
      {"<speak><say-as interpret-as=\"digits\">42</say-as></speak>", "FAO1RTUW1|", "S 4@37 2@38"},
      {"<speak><say-as interpret-as=\"cardinal\">42</say-as></speak>", "FAO1RTIYTUW1|",
       "S 42@39 42@39"},
      {"<speak><say-as interpret-as=\"ordinal\">42</say-as></speak>", "FAO1RTIYSEH1KAXND|",
       "S 42@38 42@38"},
      {"<speak><say-as interpret-as=\"telephone\">555-0123</say-as></speak>",
       "FAY1VFAY1VFAY1V,ZIH1ROWWAH1NTUW1THRIY1|", "S 5@40 5@41 5@42 0@44 1@45 2@46 3@47"},
      {"<speak><say-as interpret-as=\"date\" format=\"dmy\">18/12/2026</say-as></speak>",
       "DIHSEH1MBEREYTIY1NTHTWEH1NTIYTWEH1NTIYSIH1KS|", "S 12@51 18@48 2026@54 2026@54 2026@54"},
      {"<speak><say-as interpret-as=\"time\">9:30</say-as></speak>", "NAY1NTHER1DIY2|",
       "S 9@35 30@37"},
      {"<speak><say-as interpret-as=\"unknown\">12 apples</say-as></speak>", "TWEH1LVAE1PAXLZ|",
       "S 12@38 apples@41"},
      {"<speak>I say <phoneme alphabet=\"ipa\" "
       "ph=\"t&#x259;&#x2c8;me&#x26a;to&#x28a;\">tomato</phoneme> and "
       "<phoneme ph=\"TAXMAA1TOW\">tomato</phoneme>.</speak>",
       "AY1SEY1|TAXMEY1TOW|AXND|TAXMAA1TOW|.|", "S I@7 say@9 tomato@76 and@93 tomato@122"},
      {"<speak><prosody rate=\"50%\">slow</prosody> <prosody pitch=\"high\">high</prosody> "
       "<prosody volume=\"loud\">loud</prosody></speak>",
       "%158SLOW1|%79!67/HAY1|!77LAW1D|", "S slow@27 high@64 loud@102"},
      {"<speak><prosody rate=\"slow\">a<prosody rate=\"50%\">b</prosody>c</prosody></speak>",
       "%105AX|%200BIY1|%105SIY1|", "S a@28 b@49 c@60"},  // nested, restored on close
      {"<speak><emphasis>very</emphasis> good</speak>", "%88!70VEH1RIY|%79!77GUH1D|",
       "S very@17 good@33"},
      {"<speak>Wait<break time=\"500ms\"/>now</speak>", "WEY1TNAW1|", "S Wait@7 now@32"},
      {"<speak>Wait<break strength=\"strong\"/>now</speak>", "WEY1TNAW1|", "S Wait@7 now@37"},
      {"<speak>a &amp; b &#65;</speak>", "AX  AE1NDBIY1AX|", "S a@7 &@9 b@15 &@17"},
      {"<speak><![CDATA[x < y]]><!-- c --></speak>", "EH1KS  LEH12S DHAENWAY1|",
       "S x@16 <@18 y@20"},
      {"<speak><voice gender=\"female\"><lang xml:lang=\"fr\">Bonjour</lang></voice></speak>",
       "BAXNZHUH1R|", "S Bonjour@50"},
      {"<speak><audio src=\"x.wav\">Ding<desc>a bell</desc></audio></speak>", "DIH1NX|",
       "S Ding@26"},
      {"<speak><foo>Unknown</foo></speak>", "AXNNOW1N|", "S Unknown@12"},
      {"<speak>bad <b>markup</speak>", "BAE1DMAA1RKAH2P|", "S bad@7 markup@14"},
      {"plain text only", "PLEY1NTEH1KSTOW1NLIY|", "S plain@0 text@6 only@11"},
      {"<speak>one</speak> <speak>two</speak>", "WAH1NTUW1|", "S one@7 two@26"},
  };
  for (const ssml_case &c : cases) {
    const reading r = read_text(c.doc, with(SSML, {{PARLANOX_READER_AUDIO, 0}}));
    EXPECT_EQ(r.result, 0) << c.doc;
    EXPECT_EQ(phonemes_of(r), c.phonemes) << c.doc;
    EXPECT_EQ(events_of(r), c.events) << c.doc;
  }
}

TEST(ReaderSsml, PreparationLeavesMarkupAndPhonemesAlone) {
  // The text of a document is prepared; a phoneme span is not text.
  const reading r =
      read_text("<speak>Pay $5 now.\n<phoneme ph=\"TAXMEY1TOW\">tomato</phoneme> at 9:30.</speak>",
                with(SSML, {{PARLANOX_READER_AUDIO, 0}, {PARLANOX_READER_PREPARE, 1}}));
  EXPECT_EQ(r.report.pieces_skipped, 0);
  EXPECT_EQ(phonemes_of(r), "PEY1FAY1VDAA1LERZNAW1.|TAXMEY1TOW|AE1TNAY1NTHER1DIY2.|");
}

TEST(ReaderSsml, PlainTextInSpeakIsSpokenExactlyAsTheText) {
  const std::string texts[] = {
      "Hello, world.",
      "It was the best of times, it was the worst of times; it was the age of wisdom, it was "
      "the age of foolishness. It was the epoch of belief, it was the epoch of incredulity, it "
      "was the season of Light, it was the season of Darkness, it was the spring of hope, it "
      "was the winter of despair. We had everything before us, we had nothing before us, we "
      "were all going direct to Heaven, we were all going direct the other way.\nA new line.",
  };
  for (const std::string &text : texts) {
    const reading plain = read_text(text);
    const reading marked = read_text("<speak>" + text + "</speak>", SSML);
    EXPECT_EQ(marked.samples, plain.samples);
    ASSERT_EQ(marked.events.size(), plain.events.size());
    for (std::size_t i = 0; i < plain.events.size(); ++i) {
      read_event e = plain.events[i];
      if (e.offset >= 0) e.offset += 7;  // past "<speak>"
      EXPECT_EQ(marked.events[i], e) << i;
    }
  }
}

TEST(ReaderSsml, ABreakAddsExactlyItsSamples) {
  const std::string before = "<speak>The first sentence. ";
  const std::string after = "The second one.</speak>";
  const reading plain = read_text(before + after, SSML);
  for (const auto &[pause, samples] :
       std::vector<std::pair<std::string, size_t>>{{"<break time=\"500ms\"/>", 11025},
                                                   {"<break time=\"1.5s\"/>", 33075},
                                                   {"<break/>", 4410},
                                                   {"<break strength=\"none\"/>", 0}}) {
    const reading broken = read_text(before + pause + after, SSML);
    ASSERT_EQ(broken.samples.size(), plain.samples.size() + samples) << pause;
    // The silence stands where the second sentence starts, at the level
    // there, and the rest is as it was.
    const auto second = std::find_if(plain.events.begin(), plain.events.end(), [](auto &e) {
      return e.type == PARLANOX_EVENT_WORD && e.text == "The" && e.offset > 10;
    });
    ASSERT_NE(second, plain.events.end());
    const auto at = static_cast<size_t>(second->sample);
    EXPECT_TRUE(
        std::equal(plain.samples.begin(), plain.samples.begin() + at, broken.samples.begin()));
    EXPECT_TRUE(std::equal(plain.samples.begin() + at, plain.samples.end(),
                           broken.samples.begin() + at + samples));
    for (size_t k = at; k < at + samples; ++k) ASSERT_EQ(broken.samples[k], plain.samples[at - 1]);
    for (std::size_t i = 0; i < plain.events.size(); ++i) {
      const long long moved =
          plain.events[i].sample >= second->sample &&
                  i >= static_cast<std::size_t>(second - plain.events.begin()) - 1
              ? static_cast<long long>(samples)
              : 0;
      EXPECT_EQ(broken.events[i].sample, plain.events[i].sample + moved) << pause << " " << i;
    }
  }
  // At the end of the input a break is a chunk of silence of its own.
  const reading end = read_text("<speak>Done.<break time=\"250ms\"/></speak>", SSML);
  ASSERT_EQ(end.chunks.size(), 2u);
  EXPECT_EQ(end.chunks[1].length_samples, 5513);
  EXPECT_EQ(end.chunks[1].samples, std::vector<short>(5513, end.chunks[0].last));
}

TEST(ReaderSsml, ProsodyRateIsTheDocumentedFactor) {
  // rate="50%" halves the speed: the rate setting, larger slower, doubles,
  // and the speech lasts twice as long.
  const reading normal = read_text("<speak>A slow sentence.</speak>", SSML);
  const reading slow =
      read_text("<speak><prosody rate=\"50%\">A slow sentence.</prosody></speak>", SSML);
  ASSERT_EQ(slow.chunks.size(), 1u);
  EXPECT_EQ(slow.chunks[0].rate, 158);
  const double ratio = static_cast<double>(slow.samples.size()) / normal.samples.size();
  EXPECT_NEAR(ratio, 2.0, 0.01);
  // rate and pitch settings of the reader are what the factors scale.
  const reading based =
      read_text("<speak><prosody rate=\"50%\" pitch=\"x-low\">A</prosody></speak>",
                with(SSML, {{PARLANOX_READER_RATE, 60}, {PARLANOX_READER_PITCH, 90}}));
  EXPECT_EQ(based.chunks[0].rate, 120);
  EXPECT_EQ(based.chunks[0].pitch, 129);  // 90 / 0.7, rounded
}

TEST(ReaderSsml, VolumeScalesWithRoundingAndSaturation) {
  const std::string text = "Loud and soft, said twice.";
  const reading base = read_text(text);
  EXPECT_EQ(read_text(text, {{PARLANOX_READER_VOLUME, 100}}).samples, base.samples);
  const reading half = read_text(text, {{PARLANOX_READER_VOLUME, 50}});
  const reading twice = read_text(text, {{PARLANOX_READER_VOLUME, 200}});
  ASSERT_EQ(half.samples.size(), base.samples.size());
  // The loudest: 200 and a prosody volume of x-loud, four times.
  const reading loudest =
      read_text("<speak><prosody volume=\"x-loud\">" + text + "</prosody></speak>",
                with(SSML, {{PARLANOX_READER_VOLUME, 200}}));
  ASSERT_EQ(loudest.samples.size(), base.samples.size());
  bool saturated = false;
  for (size_t i = 0; i < base.samples.size(); ++i) {
    const int s = base.samples[i];
    // Halves rounded away from zero.
    ASSERT_EQ(half.samples[i], s >= 0 ? (s + 1) / 2 : -((-s + 1) / 2)) << i;
    ASSERT_EQ(twice.samples[i], std::clamp(2 * s, -32768, 32767)) << i;
    ASSERT_EQ(loudest.samples[i], std::clamp(4 * s, -32768, 32767)) << i;
    saturated = saturated || 4 * s < -32768 || 4 * s > 32767;
  }
  EXPECT_TRUE(saturated);  // the limits are reached, never wrapped past
  EXPECT_EQ(half.events, base.events);
  // prosody volume in a document scales too: x-soft is a quarter.
  const reading soft =
      read_text("<speak><prosody volume=\"x-soft\">" + text + "</prosody></speak>", SSML);
  for (size_t i = 0; i < base.samples.size(); ++i) {
    const int s = base.samples[i];
    ASSERT_EQ(soft.samples[i], s >= 0 ? (s + 2) / 4 : -((-s + 2) / 4)) << i;
  }
}

TEST(ReaderSsml, VolumeMayChangeBetweenPushes) {
  reading out;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  const std::string first(3000, ' ');
  const std::string line = "One line of words to be spoken, and then another one.\n";
  std::string text;
  for (int i = 0; i < 40; ++i) text += line;
  ASSERT_EQ(parlanox_reader_push(r, text.data(), static_cast<long long>(text.size())), 0);
  ASSERT_EQ(parlanox_reader_set(r, PARLANOX_READER_VOLUME, 0), 0);
  ASSERT_EQ(parlanox_reader_set(r, PARLANOX_READER_VOLUME, 300), 0);
  EXPECT_EQ(parlanox_reader_get(r, PARLANOX_READER_VOLUME), 200);  // clamped
  ASSERT_EQ(parlanox_reader_set(r, PARLANOX_READER_VOLUME, 0), 0);
  const std::size_t loud = out.chunks.size();
  ASSERT_EQ(parlanox_reader_finish(r), 0);
  parlanox_reader_destroy(r);
  ASSERT_GT(loud, 0u);
  ASSERT_GT(out.chunks.size(), loud);
  for (std::size_t i = loud; i < out.chunks.size(); ++i) {
    for (short s : out.chunks[i].samples) ASSERT_EQ(s, 0) << i;
  }
}

// The words and marks of a document with a mark before every word.
std::string marked_document(int words, std::string &plain) {
  std::string doc = "<speak>";
  for (int i = 0; i < words; ++i) {
    const std::string word = i % 7 == 6 ? "end. " : "word ";
    doc += "<mark name=\"m" + std::to_string(i) + "\"/>" + word;
    plain += word;
  }
  return doc + "<mark name=\"last\"/></speak>";
}

TEST(ReaderSsml, MarksStandWhereTheNextWordStartsInOrder) {
  std::string plain;
  const std::string doc = marked_document(600, plain);  // many pieces
  const reading serial = read_text(doc, SSML);
  const reading threaded = read_text(doc, with(SSML, {{PARLANOX_READER_THREADS, 4}}), 997);
  ASSERT_GT(serial.chunks.size(), 2u);
  EXPECT_EQ(threaded.events, serial.events);
  EXPECT_EQ(threaded.samples, serial.samples);
  EXPECT_EQ(read_text(plain).samples, serial.samples);  // marks change no sound
  int expected = 0;
  for (std::size_t i = 0; i < serial.events.size(); ++i) {
    const read_event &e = serial.events[i];
    if (e.type != PARLANOX_EVENT_MARK) continue;
    if (e.text == "last") {
      EXPECT_EQ(e.sample, static_cast<long long>(serial.samples.size()));
      continue;
    }
    EXPECT_EQ(e.text.substr(1), std::to_string(expected++));
    EXPECT_EQ(e.text[0], 'm');
    EXPECT_EQ(doc.compare(static_cast<size_t>(e.offset), 6, "<mark "), 0);
    // The next word's event, past a sentence event, is at the same sample.
    std::size_t k = i + 1;
    while (serial.events[k].type != PARLANOX_EVENT_WORD) ++k;
    EXPECT_EQ(serial.events[k].sample, e.sample);
  }
  EXPECT_EQ(expected, 600);
}

TEST(ReaderSsml, TenThousandMarksGiveTenThousandEvents) {
  std::string doc = "<speak>Start.";
  for (int i = 0; i < 10000; ++i) doc += "<mark name=\"" + std::to_string(i) + "\"/>";
  doc += "</speak>";
  const reading r = read_text(doc, with(SSML, {{PARLANOX_READER_THREADS, 3}}));
  int marks = 0;
  for (const read_event &e : r.events) {
    if (e.type != PARLANOX_EVENT_MARK) continue;
    EXPECT_EQ(e.text, std::to_string(marks++));
    EXPECT_EQ(e.sample, static_cast<long long>(r.samples.size()));
  }
  EXPECT_EQ(marks, 10000);
}

TEST(ReaderSsml, SlicesNeverChangeTheResult) {
  const std::string doc =
      "<speak><p>Hello <prosody rate=\"fast\" volume=\"-6dB\">quick <mark name=\"a\"/>world"
      "</prosody>.</p><break time=\"300ms\"/><say-as interpret-as=\"date\" "
      "format=\"mdy\">12/18/2026</say-as> <phoneme alphabet=\"ipa\" "
      "ph=\"h&#x259;&#x2c8;lo&#x28a;\">"
      "hi</phoneme><mark name=\"b\"/> &amp; bad <x></speak> tail";
  for (const reader_settings &settings :
       {SSML, with(SSML, {{PARLANOX_READER_PREPARE, 1}}),
        with(SSML, {{PARLANOX_READER_THREADS, 2}, {PARLANOX_READER_SAMPLE_RATE, 16000}})}) {
    if (!PARLANOX_TEST_RESAMPLER && settings.size() > 2) continue;
    const reading whole = read_text(doc, settings);
    for (size_t slice : {1, 5, 64}) {
      const reading sliced = read_text(doc, settings, slice);
      EXPECT_EQ(sliced.samples, whole.samples) << slice;
      EXPECT_EQ(sliced.events, whole.events) << slice;
    }
  }
}

TEST(ReaderSsml, MalformedDocumentsAreReportedAndSpokenOrRefused) {
  const std::string doc = "<speak>Fine words <b>then</speak> more";
  reading out;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  ASSERT_EQ(parlanox_reader_set(r, PARLANOX_READER_SSML, 1), 0);
  ASSERT_EQ(parlanox_reader_push(r, doc.data(), static_cast<long long>(doc.size())), 0);
  ASSERT_EQ(parlanox_reader_finish(r), 0);
  parlanox_reader_markup m;
  ASSERT_EQ(parlanox_reader_get_markup(r, &m), 0);
  parlanox_reader_destroy(r);
  EXPECT_EQ(m.errors, 2);         // the tag, and " more" that is no document
  EXPECT_EQ(m.error_offset, 27);  // past "</"
  EXPECT_EQ(m.error_line, 1);
  EXPECT_STREQ(m.error, "mismatched tag");
  EXPECT_EQ(events_of(out), "S Fine@7 words@12 then@21 more@34");

  const reading strict = read_text(doc, with(SSML, {{PARLANOX_READER_SSML_STRICT, 1}}));
  EXPECT_EQ(strict.result, -1);

  // Warnings: the first is kept, all are counted.
  reading warned;
  r = parlanox_reader_create(collect, &warned);
  parlanox_reader_set(r, PARLANOX_READER_SSML, 1);
  const std::string odd =
      "<speak xml:lang=\"de\"><prosody rate=\"zoom\">Ja</prosody> <phoneme alphabet=\"ipa\" "
      "ph=\"&#x281;\">r</phoneme></speak>";
  parlanox_reader_push(r, odd.data(), -1);
  parlanox_reader_finish(r);
  parlanox_reader_get_markup(r, &m);
  parlanox_reader_destroy(r);
  EXPECT_EQ(m.errors, 0);
  EXPECT_EQ(m.error_offset, -1);
  EXPECT_EQ(m.warnings, 3);
  EXPECT_EQ(m.warning_offset, 0);
  EXPECT_STREQ(m.warning, "language 'de' is spoken as English");
}

TEST(ReaderSsml, AFlushSpeaksTheDocumentsThatEnded) {
  reading out;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  parlanox_reader_set(r, PARLANOX_READER_SSML, 1);
  ASSERT_EQ(parlanox_reader_push(r, "<speak>First <mark name=\"a\"/>one.</speak>", -1), 0);
  ASSERT_EQ(parlanox_reader_flush(r), 0);
  EXPECT_EQ(events_of(out), "S First@7 #a one@29");
  ASSERT_EQ(parlanox_reader_push(r, "<speak>Second <mark name=\"b\"/>", -1), 0);
  ASSERT_EQ(parlanox_reader_flush(r), 0);
  EXPECT_EQ(events_of(out), "S First@7 #a one@29");  // the document goes on
  ASSERT_EQ(parlanox_reader_push(r, "two.</speak>", -1), 0);
  ASSERT_EQ(parlanox_reader_finish(r), 0);
  parlanox_reader_destroy(r);
  EXPECT_EQ(events_of(out), "S First@7 #a one@29 S Second@48 #b two@71");
}

TEST(ReaderSsml, SettingsAndTheirLimits) {
  reading out;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  EXPECT_EQ(parlanox_reader_get(r, PARLANOX_READER_SSML), 0);
  EXPECT_EQ(parlanox_reader_get(r, PARLANOX_READER_VOLUME), 100);
  EXPECT_EQ(parlanox_reader_set(r, PARLANOX_READER_SSML, 5), 0);
  EXPECT_EQ(parlanox_reader_get(r, PARLANOX_READER_SSML), 1);
  EXPECT_EQ(parlanox_reader_set(r, PARLANOX_READER_VOLUME, -5), 0);
  EXPECT_EQ(parlanox_reader_get(r, PARLANOX_READER_VOLUME), 0);
  parlanox_reader_push(r, "<speak/>", -1);
  EXPECT_EQ(parlanox_reader_set(r, PARLANOX_READER_SSML, 0), -1);  // after the first push
  EXPECT_EQ(parlanox_reader_set(r, PARLANOX_READER_VOLUME, 80), 0);
  EXPECT_EQ(parlanox_reader_get_markup(nullptr, nullptr), -1);
  parlanox_reader_destroy(r);
}

#else

TEST(ReaderSsml, RefusedInABuildWithoutExpat) {
  reading out;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  EXPECT_EQ(parlanox_reader_set(r, PARLANOX_READER_SSML, 1), -1);
  parlanox_reader_destroy(r);
}

#endif

}  // namespace
