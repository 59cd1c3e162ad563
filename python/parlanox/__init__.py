"""Parlanox: English text to speech, from Python, through ctypes.

    import parlanox

    with parlanox.Voice(rate=90) as voice:
        samples = voice.speak("Hello, world.")      # array('h'), 22050 Hz mono
    parlanox.write_wav("hello.wav", samples)
    print(parlanox.text_to_phonemes("Hello, world."))

The shared library is found through PARLANOX_LIBRARY, next to this package,
or on the system's library path (see parlanox._library). Every sample block
the engine hands out is copied and released at once; nothing needs freeing.
Failures raise ParlanoxError, a RuntimeError.
"""
from ._engine import SAMPLE_RATE, Voice, text_to_phonemes, version
from ._errors import ParlanoxError
from ._library import library_path
from ._wav import write_wav

__all__ = ["SAMPLE_RATE", "ParlanoxError", "Voice", "library_path", "text_to_phonemes",
           "version", "write_wav"]
