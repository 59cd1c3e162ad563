"""Parlanox: English text to speech, from Python, through ctypes.

    import parlanox

    with parlanox.Voice(rate=90) as voice:
        samples = voice.speak("Hello, world.")      # array('h'), 22050 Hz mono
        for chunk in voice.stream(open("book.txt")):
            print(chunk.first_sample, [e.text for e in chunk.events if e.type == "word"])
    parlanox.write_wav("hello.wav", samples)
    print(parlanox.text_to_phonemes("Hello, world."))

Two native libraries are used: the engine (voices, transcription) and the
reader (speech of any length, with events). They are found through
PARLANOX_LIBRARY and PARLANOX_READER_LIBRARY, next to this package, or on
the system's library path (see parlanox._library). Everything the libraries
hand out is copied at once; nothing needs freeing. Failures raise
ParlanoxError, a RuntimeError.
"""
from ._engine import SAMPLE_RATE, Voice, text_to_phonemes, version
from ._errors import ParlanoxError
from ._library import library_path, reader_library_path
from ._reader import Chunk, Event, prepare_text
from ._wav import write_wav

__all__ = ["SAMPLE_RATE", "Chunk", "Event", "ParlanoxError", "Voice", "library_path",
           "prepare_text", "reader_library_path", "text_to_phonemes", "version", "write_wav"]
