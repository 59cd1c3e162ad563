"""Text of any length through the binding: the C reader's samples, nothing cut."""
import ctypes
import unittest
from array import array

import parlanox
import parlanox._reader
from parlanox._library import library

from .support import first_difference, make_book

# Sentences far longer than one engine call takes (32 stretches, 511
# characters, about ten seconds): the old binding returned 25.7 s of a text
# the tool spoke for 2,567 s.
BOOK_WORDS = 50000
PART_WORDS = 2000


def engine_speech(text, rate, pitch, monotone=False, syllable_pitch=False):
    """One parlanox_speak call, as the reader makes one for each piece."""
    lib = library()
    voice = lib.parlanox_create()
    try:
        for name, value in (("rate", rate), ("pitch", pitch), ("monotone", monotone),
                            ("syllable_pitch", syllable_pitch)):
            getattr(lib, f"parlanox_set_{name}")(voice, int(value))
        block = ctypes.POINTER(ctypes.c_short)()
        count = ctypes.c_int(0)
        if lib.parlanox_speak(voice, text.encode("utf-8"), ctypes.byref(block),
                              ctypes.byref(count)) != 0:
            return array("h")
        out = array("h")
        out.frombytes(ctypes.string_at(block, count.value * 2))
        lib.parlanox_free_samples(block)
        return out
    finally:
        lib.parlanox_destroy(voice)


class BookTest(unittest.TestCase):
    def test_a_book_is_spoken_whole_as_the_c_reader_reads_it(self):
        book = make_book(BOOK_WORDS)
        self.assertGreaterEqual(len(book.split()), BOOK_WORDS)
        with parlanox.Voice() as voice:
            samples = voice.speak(book, prepare=False, smooth_joins=False)
        # Hours of speech, where one engine call stops at about five minutes.
        self.assertGreater(len(samples), 3 * 3600 * parlanox.SAMPLE_RATE)
        self.assertIsNone(first_difference(book.encode("utf-8"), samples))


class SettingsTest(unittest.TestCase):
    def test_settings_and_options_give_the_c_readers_samples(self):
        text = make_book(PART_WORDS)
        phonemes = "\n".join(parlanox.text_to_phonemes(line) for line in text.splitlines())
        # (voice settings, speak options, the C reader's settings); the C
        # reader neither prepares nor smooths unless told, the binding does.
        exact = {"prepare": False, "smooth_joins": False}
        cases = [
            ({}, exact, {}),
            ({"rate": 150, "pitch": 60}, exact, {"rate": 150, "pitch": 60}),
            ({"monotone": True, "syllable_pitch": True}, exact,
             {"monotone": 1, "syllable_pitch": 1}),
            ({"rate": 40}, {"prepare": False}, {"rate": 40, "smooth_joins": 1}),
            ({}, {"phonemes": True, "smooth_joins": False}, {"phonemes": 1}),
            # Worker threads render side by side and change nothing.
            ({}, dict(exact, threads=4), {}),
            ({"pitch": 120}, {"threads": 0, "prepare": False},
             {"pitch": 120, "smooth_joins": 1}),
        ]
        if parlanox._reader.reader_supports("prepare"):
            cases.append(({}, {}, {"prepare": 1, "smooth_joins": 1}))
        for voice_settings, options, c_settings in cases:
            with self.subTest(voice=voice_settings, options=options):
                given = phonemes if options.get("phonemes") else text
                data = given.encode("latin-1" if options.get("phonemes") else "utf-8")
                with parlanox.Voice(**voice_settings) as voice:
                    spoken = voice.speak(given, **options)
                    self.assertGreater(len(spoken), 400 * parlanox.SAMPLE_RATE)
                    self.assertIsNone(first_difference(data, spoken, **c_settings))
                    streamed = (c.samples for c in voice.stream(given, **options))
                    self.assertIsNone(first_difference(data, streamed, **c_settings))

    def test_each_chunk_is_one_engine_call_for_its_text(self):
        text = make_book(PART_WORDS)
        data = text.encode("utf-8")
        at = 0
        with parlanox.Voice(pitch=90) as voice:
            chunks = list(voice.stream(text, prepare=False, smooth_joins=False))
        self.assertGreater(len(chunks), 20)
        # The book has inline codes, so the pieces do not all share one rate.
        self.assertGreater(len({c.rate for c in chunks}), 1)
        for chunk in chunks:
            self.assertEqual(chunk.first_sample, at)
            self.assertEqual(len(chunk.samples), chunk.length_samples)
            at += chunk.length_samples
            piece = chunk.text.encode("utf-8")
            self.assertEqual(data[chunk.offset:chunk.offset + len(piece)], piece)
            self.assertEqual(chunk.samples, engine_speech(chunk.text, chunk.rate, chunk.pitch))


if __name__ == "__main__":
    unittest.main()
