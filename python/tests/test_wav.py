"""The WAV helper writes 16-bit mono files the wave module reads back."""
import io
import os
import struct
import tempfile
import unittest
import wave
from array import array

import parlanox

SAMPLES = [0, 1, -1, 32767, -32768, 1234, -4321]


class WriteWavTest(unittest.TestCase):
    def check(self, source):
        with wave.open(source, "rb") as wav:
            self.assertEqual((wav.getnchannels(), wav.getsampwidth(), wav.getframerate()),
                             (1, 2, parlanox.SAMPLE_RATE))
            frames = wav.readframes(wav.getnframes())
        self.assertEqual(list(struct.unpack(f"<{len(SAMPLES)}h", frames)), SAMPLES)

    def test_array_to_a_path(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "out.wav")
            parlanox.write_wav(path, array("h", SAMPLES))
            self.assertEqual(os.path.getsize(path), 44 + 2 * len(SAMPLES))
            self.check(path)

    def test_list_to_a_file_object(self):
        buffer = io.BytesIO()
        parlanox.write_wav(buffer, SAMPLES)
        buffer.seek(0)
        self.check(buffer)

    def test_a_sample_out_of_range_is_refused(self):
        with self.assertRaises(OverflowError):
            parlanox.write_wav(io.BytesIO(), [0, 40000])
