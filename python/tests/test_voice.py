"""Voice settings: defaults, clamping, flags and the handle's lifetime."""
import unittest

import parlanox


class VoiceSettingsTest(unittest.TestCase):
    def setUp(self):
        self.voice = parlanox.Voice()
        self.addCleanup(self.voice.close)

    def test_new_voice_has_the_engine_defaults(self):
        v = self.voice
        self.assertEqual((v.rate, v.pitch, v.monotone, v.syllable_pitch), (79, 77, False, False))

    def test_rate_and_pitch_are_clamped_to_20_through_200(self):
        # Values past 32 bits must clamp too, not wrap around in ctypes.
        cases = [(5, 20), (-100, 20), (19, 20), (20, 20), (123, 123), (200, 200),
                 (201, 200), (100000, 200), (2**32 + 50, 200), (-(2**40), 20)]
        for name in ("rate", "pitch"):
            for given, stored in cases:
                with self.subTest(setting=name, given=given):
                    setattr(self.voice, name, given)
                    self.assertEqual(getattr(self.voice, name), stored)

    def test_flags_store_any_true_value_as_true(self):
        cases = [(7, True), (-1, True), (2**32, True), (True, True), (0, False), (False, False)]
        for name in ("monotone", "syllable_pitch"):
            for given, stored in cases:
                with self.subTest(setting=name, given=given):
                    setattr(self.voice, name, given)
                    self.assertIs(getattr(self.voice, name), stored)

    def test_settings_given_at_creation_are_applied(self):
        with parlanox.Voice(rate=300, pitch=60, monotone=1, syllable_pitch=True) as v:
            self.assertEqual((v.rate, v.pitch, v.monotone, v.syllable_pitch), (200, 60, True, True))

    def test_a_rate_that_is_not_an_integer_is_refused(self):
        with self.assertRaises(TypeError):
            self.voice.rate = 90.5


class VoiceLifetimeTest(unittest.TestCase):
    def test_a_closed_voice_refuses_every_use(self):
        voice = parlanox.Voice()
        voice.close()
        voice.close()  # twice is harmless
        uses = [lambda: voice.rate, lambda: setattr(voice, "pitch", 90),
                lambda: voice.speak("Hello."), lambda: voice.speak_phonemes("/HAXLOW1")]
        for use in uses:
            with self.subTest(use=use):
                with self.assertRaises(parlanox.ParlanoxError):
                    use()

    def test_leaving_a_with_block_closes_the_voice(self):
        with parlanox.Voice() as voice:
            pass
        with self.assertRaisesRegex(parlanox.ParlanoxError, "closed"):
            voice.rate

    def test_version_names_the_engine(self):
        self.assertTrue(parlanox.version().startswith("PARLANOX 2.0 ("))
