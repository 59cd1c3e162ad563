"""Speech and transcription through the engine, and the release of every block."""
import unittest
from array import array

import parlanox
from parlanox._library import library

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
        # HEH1LOW: there is no phoneme H.
        cases = [("speak", ""), ("speak", "   "), ("speak", "%120"),
                 ("speak_phonemes", ""), ("speak_phonemes", "HEH1LOW")]
        for method, given in cases:
            with self.subTest(method=method, given=given):
                with self.assertRaises(parlanox.ParlanoxError):
                    getattr(self.voice, method)(given)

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

    def test_every_block_is_released_once(self):
        lib = library()
        original = lib.parlanox_free_samples
        released = []

        def spy(block):
            released.append(block)
            original(block)

        lib.parlanox_free_samples = spy
        try:
            self.voice.speak("Hello.")
            self.voice.speak_phonemes("/HAXLOW1")
            with self.assertRaises(parlanox.ParlanoxError):
                self.voice.speak("")
        finally:
            lib.parlanox_free_samples = original
        self.assertEqual(len(released), 2)
        self.assertTrue(all(released))


class TextToPhonemesTest(unittest.TestCase):
    def test_nothing_to_say_gives_an_empty_string(self):
        self.assertEqual(parlanox.text_to_phonemes("   "), "")

    def test_long_text_is_not_cut_at_the_first_buffer(self):
        # 1000 dictionary words give 8000 bytes, twice the first buffer.
        self.assertEqual(parlanox.text_to_phonemes("hello " * 1000), "/HAXLOW1" * 1000)

    def test_a_buffer_cut_before_a_split_name_still_grows(self):
        # 4095 bytes would end in the A of AX, so the engine stops at 4094.
        self.assertEqual(parlanox.text_to_phonemes("hello I " * 500), "/HAXLOW1AY1" * 500)
