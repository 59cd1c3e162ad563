"""Writes samples to a WAV file with the standard wave module."""
import sys
import wave
from array import array

from ._engine import SAMPLE_RATE


def write_wav(file, samples, sample_rate=SAMPLE_RATE):
    """Writes 16-bit mono samples as a WAV file.

    file is a path or a binary file object opened for writing; samples is an
    array('h') such as speak() returns, or any sequence of ints in -32768..32767.
    """
    data = samples if isinstance(samples, array) and samples.typecode == "h" else array("h", samples)
    if sys.byteorder == "big":
        # WAV stores samples little-endian.
        data = array("h", data)
        data.byteswap()
    with wave.open(file, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(sample_rate)
        out.writeframes(data.tobytes())
