"""Speech and transcription through the engine, and every reader freed."""
import unittest
from array import array

import parlanox
import parlanox._reader

from .support import ReaderSpy

TEXT = "Hello, world. This is a test of the voice."


class SpeakTest(unittest.TestCase):
    def setUp(self):
        self.voice = parlanox.Voice()
        self.addCleanup(self.voice.close)

    def test_text_gives_audible_samples(self):
        samples = self.voice.speak(TEXT)
        self.assertIsInstance(samples, array)
        self.assertEqual(samples.typecode, "h")
        # Several words last well over half a second.
        self.assertGreater(len(samples), parlanox.SAMPLE_RATE // 2)
        self.assertGreater(max(samples) - min(samples), 1000)

    def test_phonemes_of_a_text_speak_as_the_text_does(self):
        phonemes = parlanox.text_to_phonemes("Hello, world.")
        self.assertEqual(phonemes, "/HAXLOW1,WER1LD.")
        self.assertEqual(self.voice.speak_phonemes(phonemes), self.voice.speak("Hello, world."))

    def test_bytes_are_accepted_as_they_are(self):
        self.assertEqual(self.voice.speak(b"Hello."), self.voice.speak("Hello."))

    def test_input_without_speech_raises(self):
        # HEH1LOW: there is no phoneme H. Unprepared, "%120" is only a rate code.
        cases = [("speak", "", {}), ("speak", "   ", {}), ("speak", "%120", {"prepare": False}),
                 ("speak_phonemes", "", {}), ("speak_phonemes", "HEH1LOW", {})]
        for method, given, options in cases:
            with self.subTest(method=method, given=given):
                with self.assertRaises(parlanox.ParlanoxError):
                    getattr(self.voice, method)(given, **options)

    def test_a_nul_inside_the_input_is_refused(self):
        with self.assertRaises(ValueError):
            self.voice.speak("Hello.\0world")
        with self.assertRaises(ValueError):
            parlanox.text_to_phonemes("Hello.\0world")

    def test_settings_reach_the_engine(self):
        plain = self.voice.speak(TEXT)
        with parlanox.Voice(rate=158) as slow:
            ratio = len(slow.speak(TEXT)) / len(plain)
        self.assertAlmostEqual(ratio, 2.0, delta=0.1)
        with parlanox.Voice(monotone=True) as flat:
            monotone = flat.speak(TEXT)
            self.assertNotEqual(monotone, plain)
            flat.syllable_pitch = True
            self.assertNotEqual(flat.speak(TEXT), monotone)

    def test_every_reader_is_destroyed_once(self):
        spy = ReaderSpy(self)
        self.voice.speak("Hello.")
        self.voice.speak_phonemes("/HAXLOW1")
        with self.assertRaises(parlanox.ParlanoxError):
            self.voice.speak("")
        self.assertEqual(len(spy.created), 3)
        self.assertTrue(all(spy.created))
        self.assertTrue(spy.all_freed())

    def test_a_text_past_one_engine_call_is_spoken_whole(self):
        # 40 sentences: more than the 32 stretches one parlanox_speak call
        # takes, and more than its 511 characters.
        sentence = "This sentence is one of many. "
        one = len(self.voice.speak(sentence))
        self.assertGreater(len(self.voice.speak(sentence * 40)), 35 * one)

    def test_a_setting_the_reader_refuses_is_an_error(self):
        with self.assertRaisesRegex(parlanox.ParlanoxError, "refused threads = 300"):
            self.voice.speak("Hello.", threads=300)

    def test_text_is_prepared_by_default_where_the_reader_can(self):
        text = "On the 3rd of May, 50% off."
        default = self.voice.speak(text)
        self.assertEqual(default, list(self.voice.stream(text))[0].samples)
        if parlanox._reader.reader_supports("prepare"):
            self.assertEqual(default, self.voice.speak(text, prepare=True))
            self.assertNotEqual(default, self.voice.speak(text, prepare=False))
        else:
            self.assertEqual(default, self.voice.speak(text, prepare=False))
            with self.assertRaisesRegex(parlanox.ParlanoxError, "no setting 'prepare'"):
                self.voice.speak(text, prepare=True)
        # Phonemes are never prepared.
        self.assertEqual(self.voice.speak_phonemes("/HAXLOW1"),
                         self.voice.speak("/HAXLOW1", phonemes=True, prepare=False))
        with self.assertRaises(ValueError):
            self.voice.speak("/HAXLOW1", phonemes=True, prepare=True)

    def test_joins_are_smooth_by_default(self):
        # Several pieces, so there are joins to smooth.
        text = "This sentence is one of many. " * 40
        default = self.voice.speak(text)
        self.assertEqual(default, self.voice.speak(text, smooth_joins=True))
        exact = self.voice.speak(text, smooth_joins=False)
        self.assertEqual(len(default), len(exact))
        self.assertNotEqual(default, exact)
        self.assertEqual(b"".join(c.samples.tobytes() for c in self.voice.stream(text)),
                         default.tobytes())

    def test_prepared_text_is_the_readers_and_events_point_into_the_input(self):
        self.assertEqual(parlanox.prepare_text("Caf\u00e9 costs $5.\nDr. Smith"),
                         "Cafe costs five dollars.\nDoctor Smith")
        self.assertEqual(parlanox.prepare_text("Plain words, left alone."), "Plain words, left alone.")
        text = "Na\u00efve caf\u00e9 at 12:30."
        words = [e for chunk in self.voice.stream(text, prepare=True)
                 for e in chunk.events if e.type == "word"]
        data = text.encode("utf-8")
        self.assertEqual([data[e.offset:e.offset + e.length].decode() for e in words][:2],
                         ["Na\u00efve", "caf\u00e9"])
        self.assertEqual(words[0].text, "Na\u00efve")
        # The samples are those of the prepared text, read literally.
        self.assertEqual(self.voice.speak(text, prepare=True),
                         self.voice.speak(parlanox.prepare_text(text)))

    def test_a_bad_phoneme_name_is_named_with_its_place(self):
        with self.assertRaisesRegex(parlanox.ParlanoxError,
                                    r"line 2, column 1 \('HEH'\) begins no phoneme name"):
            self.voice.speak_phonemes("\nHEH1LOW")


class SsmlTest(unittest.TestCase):
    def setUp(self):
        self.voice = parlanox.Voice()
        self.addCleanup(self.voice.close)

    def test_the_readme_snippet_gives_the_mark_where_its_word_starts(self):
        chunks = list(self.voice.stream('<speak>Hello <mark name="m1"/>world.</speak>',
                                        ssml=True, volume=80))
        events = [e for chunk in chunks for e in chunk.events]
        marks = [e for e in events if e.type == "mark"]
        self.assertEqual([m.text for m in marks], ["m1"])
        world = next(e for e in events if e.type == "word" and e.text == "world")
        self.assertEqual(marks[0].sample, world.sample)
        self.assertEqual(marks[0].offset, len("<speak>Hello "))

    def test_a_document_sounds_as_its_text_and_volume_scales(self):
        plain = self.voice.speak(TEXT)
        self.assertEqual(self.voice.speak(f"<speak>{TEXT}</speak>", ssml=True), plain)
        self.assertEqual(self.voice.speak(TEXT, volume=100), plain)
        # Halved as made: the joins' easing, which follows the level where
        # each piece starts, is left out so every sample is the full one's.
        exact = self.voice.speak(TEXT, smooth_joins=False)
        half = self.voice.speak(TEXT, volume=50, smooth_joins=False)
        self.assertEqual(list(half), [(s + 1) // 2 if s >= 0 else -((-s + 1) // 2)
                                      for s in exact])


class TextToPhonemesTest(unittest.TestCase):
    def test_nothing_to_say_gives_an_empty_string(self):
        self.assertEqual(parlanox.text_to_phonemes("   "), "")

    def test_long_text_is_not_cut_at_the_first_buffer(self):
        # 1000 dictionary words give 8000 bytes, twice the first buffer.
        self.assertEqual(parlanox.text_to_phonemes("hello " * 1000), "/HAXLOW1" * 1000)

    def test_a_buffer_cut_before_a_split_name_still_grows(self):
        # 4095 bytes would end in the A of AX, so the engine stops at 4094.
        self.assertEqual(parlanox.text_to_phonemes("hello I " * 500), "/HAXLOW1AY1" * 500)
