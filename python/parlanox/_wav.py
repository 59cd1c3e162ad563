"""Writes samples to WAV files with the standard wave module."""
import sys
import wave
from array import array

from ._reader import SAMPLE_RATE


def open_wav(file, sample_rate=SAMPLE_RATE):
    """A wave writer for 16-bit mono on a path or a binary file object.

    Samples are added with add_samples() as they come; closing the writer
    fills in the header's sizes (a file object must be seekable for that).
    """
    out = wave.open(file, "wb")
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(sample_rate)
    return out


def add_samples(out, samples):
    """Appends samples (array('h') or a sequence of ints) to an open_wav() writer."""
    data = samples if isinstance(samples, array) and samples.typecode == "h" else array("h", samples)
    if sys.byteorder == "big":
        # WAV stores samples little-endian.
        data = array("h", data)
        data.byteswap()
    out.writeframesraw(data.tobytes())


def write_wav(file, samples, sample_rate=SAMPLE_RATE):
    """Writes 16-bit mono samples as a WAV file.

    file is a path or a binary file object opened for writing; samples is an
    array('h') such as speak() returns, or any sequence of ints in -32768..32767.
    """
    with open_wav(file, sample_rate) as out:
        add_samples(out, samples)
