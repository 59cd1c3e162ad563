"""The NVDA driver over the Linux reader, with stand-in NVDA modules: the
audio it feeds and the notifications it gives, in order, for sequences with
indexes, character mode, breaks and prosody commands; cancel stops them.

usage: test_driver.py LIBPARLANOX_READER_SO DRIVER_DIR"""
import ctypes
import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY, DRIVER_DIR = sys.argv[1], sys.argv[2]
del sys.argv[1:]
os.environ["PARLANOX_READER_LIBRARY"] = LIBRARY
sys.path[:0] = [os.path.join(HERE, "stubs"), DRIVER_DIR]

import nvwave  # noqa: E402
import parlanox  # noqa: E402
import synthDriverHandler  # noqa: E402
from speech.commands import (BreakCommand, CharacterModeCommand, IndexCommand,  # noqa: E402
                             PitchCommand, RateCommand, VolumeCommand)

LOG = synthDriverHandler.LOG


def reader_audio(text, rate=79, pitch=77):
    """What the reader alone says, as the driver sets it up."""
    lib = ctypes.CDLL(LIBRARY)
    lib.parlanox_reader_create.restype = ctypes.c_void_p
    lib.parlanox_reader_create.argtypes = [parlanox._CALLBACK, ctypes.c_void_p]
    for name in ("destroy", "finish"):
        getattr(lib, "parlanox_reader_" + name).argtypes = [ctypes.c_void_p]
    lib.parlanox_reader_set.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.parlanox_reader_push.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_longlong]
    out = []

    def on_chunk(user, chunk):
        out.append(ctypes.string_at(chunk.contents.samples, chunk.contents.sample_count * 2))
        return 0

    callback = parlanox._CALLBACK(on_chunk)
    reader = lib.parlanox_reader_create(callback, None)
    for setting, value in ((1, rate), (2, pitch), (6, 1), (10, 1), (11, 0)):
        assert lib.parlanox_reader_set(reader, setting, value) == 0
    data = text.encode()
    assert lib.parlanox_reader_push(reader, data, len(data)) == 0
    assert lib.parlanox_reader_finish(reader) == 0
    lib.parlanox_reader_destroy(reader)
    return b"".join(out)


class DriverTest(unittest.TestCase):
    def setUp(self):
        del LOG[:]
        nvwave.ON_FEED = None
        self.synth = parlanox.SynthDriver()

    def tearDown(self):
        nvwave.ON_FEED = None
        self.synth.terminate()

    def wait_done(self, count=1):
        deadline = time.time() + 60
        while sum(1 for kind, _ in LOG if kind == "done") < count:
            self.assertLess(time.time(), deadline, "synthDoneSpeaking never came")
            time.sleep(0.01)

    def played(self):
        """The log with consecutive audio joined: ("audio", bytes) between
        notifications."""
        out = []
        for kind, value in LOG:
            if kind == "audio" and out and out[-1][0] == "audio":
                out[-1] = ("audio", out[-1][1] + value)
            else:
                out.append((kind, value))
        return out

    def test_indexes_come_as_the_audio_before_them_ends(self):
        self.synth.speak([IndexCommand(1), "Hello", "world.", IndexCommand(2), "Again.",
                          IndexCommand(3)])
        self.wait_done()
        self.assertEqual(self.played(), [
            ("audio", b"\0\0"), ("index", 1),
            ("audio", reader_audio("Hello world.")), ("index", 2),
            ("audio", reader_audio("Again.")), ("index", 3), ("done", None)])

    def test_character_mode_breaks_and_prosody(self):
        self.synth.rate = 70
        self.synth.speak([CharacterModeCommand(True), "ab", CharacterModeCommand(False),
                          BreakCommand(200), RateCommand(multiplier=0.5), "Slow.",
                          RateCommand(), PitchCommand(offset=25), "High.", PitchCommand(),
                          VolumeCommand(multiplier=0.5), "Quiet.", IndexCommand(7)])
        self.wait_done()
        quiet = memoryview(bytearray(reader_audio("Quiet.", parlanox.reader_rate(70)))).cast("h")
        for i, s in enumerate(quiet):
            quiet[i] = int(s / 2)
        want = (reader_audio("ay, bee", parlanox.reader_rate(70)) + b"\0\0" * 4410 +
                reader_audio("Slow.", parlanox.reader_rate(35)) +
                reader_audio("High.", parlanox.reader_rate(70), parlanox.reader_pitch(75)) +
                quiet.tobytes())
        self.assertEqual(self.played(), [("audio", want), ("index", 7), ("done", None)])
        self.assertEqual((parlanox.reader_rate(50), parlanox.reader_pitch(50)), (79, 77))

    def test_cancel_stops_audio_and_indexes(self):
        cancelled = []

        def cancel_once():
            if not cancelled:
                cancelled.append(True)
                self.synth.cancel()

        nvwave.ON_FEED = cancel_once
        long_text = " ".join("Sentence number %d of a long reading goes on." % i
                             for i in range(40))
        self.synth.speak([long_text, IndexCommand(1), "More.", IndexCommand(2)])
        # The next sequence after the cancel is spoken whole.
        while not cancelled:
            time.sleep(0.01)
        nvwave.ON_FEED = None
        self.synth.speak(["After.", IndexCommand(9)])
        self.wait_done()
        # One piece of the long text was fed before the cancel; nothing of
        # it or of its indexes after.
        first = LOG[0][1]
        whole = reader_audio(long_text)
        self.assertLess(len(first), len(whole))
        self.assertEqual(first, whole[:len(first)])
        self.assertEqual(self.played(), [("audio", first + reader_audio("After.")),
                                         ("index", 9), ("done", None)])
        self.assertEqual(self.synth._player.stops, 1)

    def test_pause_reaches_the_player(self):
        self.synth.pause(True)
        self.assertIs(self.synth._player.paused, True)
        self.synth.pause(False)
        self.assertIs(self.synth._player.paused, False)


if __name__ == "__main__":
    unittest.main()
