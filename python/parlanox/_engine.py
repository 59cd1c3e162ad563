"""Voices, speech and transcription over the libraries' C interfaces.

A voice lives in the engine library, which keeps and clamps its settings;
speech goes through the reader library, which takes text of any length.
"""
import ctypes
import operator

from ._errors import ParlanoxError
from ._library import library
from ._reader import (SAMPLE_RATE, nothing_said, reader_settings, reader_supports,
                      speak_whole, stream_chunks)

__all__ = ["SAMPLE_RATE", "Voice", "text_to_phonemes", "version"]

_INT32_MIN, _INT32_MAX = -(2**31), 2**31 - 1

# text_to_phonemes starts with this many bytes and grows the buffer while the
# result may have been cut, so long texts are not cut; the growth stops at
# the cap. The engine cuts at size - 1 bytes, or at size - 2 rather than
# split a phoneme name, so a result of size - 2 or more may be cut.
_PHONEME_BUFFER = 4096
_PHONEME_BUFFER_CAP = 1 << 22


def _c_string(value, encoding, what):
    """Bytes for a NUL-terminated argument; str is encoded, bytes pass."""
    if isinstance(value, str):
        data = value.encode(encoding)
    elif isinstance(value, (bytes, bytearray, memoryview)):
        data = bytes(value)
    else:
        raise TypeError(f"{what} must be str or bytes, not {type(value).__name__}")
    if b"\0" in data:
        raise ValueError(f"{what} contains a NUL character")
    return data


def _encode_text(text):
    # The engine reads bytes; UTF-8 keeps ASCII text as it is.
    return _c_string(text, "utf-8", "text")


def _encode_phonemes(phonemes):
    # Phoneme strings are 8-bit; Latin-1 maps every byte to one character and
    # back, so a string from text_to_phonemes returns byte for byte.
    return _c_string(phonemes, "latin-1", "phoneme string")


def _int_setting(name, doc):
    def get(self):
        return getattr(self._lib, f"parlanox_get_{name}")(self._live())

    def set(self, value):
        # ctypes would wrap values beyond 32 bits; clamp them to the nearest
        # end first so the engine's own clamping sees what was meant.
        value = min(max(operator.index(value), _INT32_MIN), _INT32_MAX)
        getattr(self._lib, f"parlanox_set_{name}")(self._live(), value)

    return property(get, set, doc=doc)


def _flag_setting(name, doc):
    def get(self):
        return bool(getattr(self._lib, f"parlanox_get_{name}")(self._live()))

    def set(self, value):
        getattr(self._lib, f"parlanox_set_{name}")(self._live(), 1 if value else 0)

    return property(get, set, doc=doc)


class Voice:
    """A voice: the four settings that shape speech, and the speak calls.

    A new voice has rate 79, pitch 77, monotone and syllable_pitch off; any
    of them may be given here. Close it with close() or use it in a ``with``
    block; a voice that is garbage-collected is closed then. One voice must
    not be changed on one thread while another thread speaks with it.
    """

    rate = _int_setting(
        "rate", "Speech rate, 20..200 (larger is slower; 79 gives 9.9 ms frames). "
        "Values outside are clamped.")
    pitch = _int_setting(
        "pitch", "Pitch setting, 20..200 (larger is lower). Values outside are clamped.")
    monotone = _flag_setting(
        "monotone", "True: every phoneme on the neutral pitch, no intonation.")
    syllable_pitch = _flag_setting(
        "syllable_pitch", "True: every third vowel slightly raised (heard with monotone on).")

    def __init__(self, rate=None, pitch=None, monotone=None, syllable_pitch=None):
        self._lib = library()
        self._handle = self._lib.parlanox_create()
        if not self._handle:
            raise ParlanoxError("parlanox_create failed: out of memory")
        settings = {"rate": rate, "pitch": pitch, "monotone": monotone,
                    "syllable_pitch": syllable_pitch}
        for name, value in settings.items():
            if value is not None:
                setattr(self, name, value)

    def _live(self):
        if self._handle is None:
            raise ParlanoxError("the voice has been closed")
        return self._handle

    def close(self):
        """Releases the voice; closing twice is harmless."""
        handle, self._handle = getattr(self, "_handle", None), None
        if handle:
            self._lib.parlanox_destroy(handle)

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()

    def __del__(self):
        self.close()

    def __repr__(self):
        if self._handle is None:
            return "<parlanox.Voice closed>"
        return (f"<parlanox.Voice rate={self.rate} pitch={self.pitch} "
                f"monotone={self.monotone} syllable_pitch={self.syllable_pitch}>")

    def _settings(self, phonemes, smooth_joins, prepare, threads, ssml=False, volume=None):
        # The voice's four settings at the time of the call, and the call's own.
        return reader_settings(rate=self.rate, pitch=self.pitch, monotone=self.monotone,
                               syllable_pitch=self.syllable_pitch, phonemes=phonemes,
                               smooth_joins=smooth_joins,
                               prepare=_prepare_value(prepare, phonemes), threads=threads,
                               ssml=True if ssml else None, volume=volume)

    def speak(self, text, *, phonemes=False, smooth_joins=True, prepare=None, threads=None,
              ssml=False, volume=None):
        """Speaks a text of any length (str, encoded as UTF-8, or bytes).

        The reader cuts the text where the engine needs it cut, so nothing
        is lost at any length. By default the text is prepared first (the
        reader's text preparation: numbers, money, dates, symbols and other
        scripts read as a listener expects) and the pieces are joined
        smoothly; prepare=False and smooth_joins=False give exactly what
        parlanox_speak gives for each piece, back to back. phonemes=True
        reads the text in the phoneme notation, as speak_phonemes() does,
        and is never prepared. smooth_joins eases each piece in from where
        the one before ended, removing the clicks at the joins (only the
        first 128 samples of a piece change). prepare=None prepares text
        where the reader library has preparation; True asks for it and
        raises ParlanoxError where the library has none. threads
        is how many threads render pieces side by side (0: one per
        processor; None: the reader's default, the calling thread alone);
        the samples are the same for any number. ssml=True reads the text
        as SSML (<speak> documents; see docs/ssml.md). volume is 0..200
        percent (None: the reader's 100, the samples as made).

        Returns the samples as array('h'): signed 16-bit mono at 22050 Hz,
        at least one. Raises ParlanoxError when the text gives no speech.
        """
        data = _encode_phonemes(text) if phonemes else _encode_text(text)
        settings = self._settings(phonemes, smooth_joins, prepare, threads, ssml, volume)
        samples, report = speak_whole(settings, data)
        if report.pieces_spoken < 1 or not samples:
            raise nothing_said(report, data.decode("utf-8", "replace"), phonemes)
        return samples

    def speak_phonemes(self, phonemes, *, smooth_joins=True):
        """Speaks a phoneme string, such as one from text_to_phonemes().

        Returns array('h') as speak() does; raises ParlanoxError when nothing
        in the string can be spoken, naming the first characters that begin
        no phoneme name.
        """
        return self.speak(phonemes, phonemes=True, smooth_joins=smooth_joins)

    def stream(self, source, *, phonemes=False, smooth_joins=True, flush=False, prepare=None,
               threads=None, ssml=False, volume=None):
        """Yields Chunks (samples with their events) as the reader makes them.

        source is a text (str or bytes), read whole, or an iterable of lines
        (a list, a file, a generator), each pushed into the reader as it is
        taken, with a line end added to an item that has none; the chunks a
        push completes come before the next item is taken, and the rest when
        the iterable ends. flush=True speaks everything up to each item's
        line end before the next item is taken, for input that must be heard
        as it comes (a log, a chat), at the price of cutting any sentence
        that runs across lines. phonemes, smooth_joins, prepare, threads,
        ssml and volume are as for speak(), with the same defaults (text
        prepared, joins smooth); with ssml, marks come as events of type
        "mark". Nothing to say gives no chunks.

        Stopping early (break, close(), or dropping the generator) stops
        the reader at once and frees it. The voice's settings are read when
        stream() is called.
        """
        encode = _encode_phonemes if phonemes else _encode_text
        settings = self._settings(phonemes, smooth_joins, prepare, threads, ssml, volume)
        if isinstance(source, (str, bytes, bytearray, memoryview)):
            return stream_chunks(settings, [encode(source)], False)
        return stream_chunks(settings, _lines(source, encode), flush)


def _prepare_value(prepare, phonemes):
    """The reader's prepare setting: by default on for text where the
    reader library has preparation; off (the reader's own default) needs no
    support; phonemes are never prepared."""
    if phonemes:
        if prepare:
            raise ValueError("prepare=True goes with text, not with phonemes")
        return None
    if prepare is None:
        return True if reader_supports("prepare") else None
    if not prepare and not reader_supports("prepare"):
        return None
    return bool(prepare)


def _lines(items, encode):
    for item in items:
        data = encode(item)
        yield data if data.endswith(b"\n") else data + b"\n"


def text_to_phonemes(text):
    """The phoneme string of an English text, without speaking it.

    Returns a str (one character per byte of the engine's notation), or ""
    when the text holds nothing to say. The buffer starts at 4096 bytes and
    grows while the result may fill it, so texts are transcribed whole up to
    4 MiB of phonemes.
    """
    data = _encode_text(text)
    lib = library()
    size = _PHONEME_BUFFER
    while True:
        out = ctypes.create_string_buffer(size)
        written = lib.parlanox_text_to_phonemes(data, out, size)
        if written < size - 2 or size >= _PHONEME_BUFFER_CAP:
            break
        size *= 4
    return out.raw[:max(written, 0)].decode("latin-1")


def version():
    """The engine's version string, such as "PARLANOX 2.0 (...)"."""
    return library().parlanox_version().decode("ascii", "replace")
