# Parlanox as an NVDA synthesizer. The reader's DLL (parlanox_reader.dll,
# beside this file) speaks each run of text between commands with a reader
# of its own, so an index falls exactly where the audio before it ends; a
# background thread feeds the audio to nvwave.WavePlayer and notifies
# synthIndexReached when the audio before each index has played and
# synthDoneSpeaking when a sequence is done.
import ctypes
import os
import queue
import threading

import nvwave
from speech.commands import (BreakCommand, CharacterModeCommand, IndexCommand, PitchCommand,
                             RateCommand, VolumeCommand)
from synthDriverHandler import SynthDriver as _SynthDriver
from synthDriverHandler import synthDoneSpeaking, synthIndexReached

SAMPLE_RATE = 22050
_RATE, _PITCH, _SMOOTH_JOINS, _PREPARE, _KEEP_CODES = 1, 2, 6, 10, 11

_LETTERS = ("ay bee see dee ee ef gee aitch eye jay kay el em en oh pee queue are ess tee you "
            "vee double_you ex why zee").split()
_DIGITS = "zero one two three four five six seven eight nine".split()


class _Event(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("sample", ctypes.c_longlong),
                ("offset", ctypes.c_longlong), ("length", ctypes.c_int),
                ("text", ctypes.c_char_p), ("phoneme", ctypes.c_char * 3),
                ("stress", ctypes.c_int), ("viseme", ctypes.c_int)]


class _Chunk(ctypes.Structure):
    _fields_ = [("samples", ctypes.POINTER(ctypes.c_short)), ("sample_count", ctypes.c_int),
                ("first_sample", ctypes.c_longlong), ("length_samples", ctypes.c_int),
                ("events", ctypes.POINTER(_Event)), ("event_count", ctypes.c_int),
                ("phonemes", ctypes.c_char_p), ("text", ctypes.c_char_p),
                ("text_length", ctypes.c_int), ("offset", ctypes.c_longlong),
                ("line", ctypes.c_longlong), ("rate", ctypes.c_int), ("pitch", ctypes.c_int)]


_CALLBACK = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_Chunk))


def _library_path():
    # Tests on Linux point this at libparlanox_reader.so.
    return os.environ.get("PARLANOX_READER_LIBRARY") or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "parlanox_reader.dll")


def _load_reader():
    lib = ctypes.CDLL(_library_path())
    lib.parlanox_reader_create.restype = ctypes.c_void_p
    lib.parlanox_reader_create.argtypes = [_CALLBACK, ctypes.c_void_p]
    lib.parlanox_reader_destroy.argtypes = [ctypes.c_void_p]
    lib.parlanox_reader_set.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.parlanox_reader_push.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_longlong]
    lib.parlanox_reader_finish.argtypes = [ctypes.c_void_p]
    return lib


def reader_rate(rate):
    """The reader's rate for NVDA's 0..100: 50 is the voice's own 79, 100
    three times as fast, 0 a third as fast (the reader's slowest is 200)."""
    return max(20, min(200, int(round(79 * 3 ** ((50 - rate) / 50.0)))))


def reader_pitch(pitch):
    """The reader's pitch for NVDA's 0..100: 50 is 77, each end an octave."""
    return max(20, min(200, int(round(77 * 2 ** ((50 - pitch) / 50.0)))))


def spelled(text):
    """Text as letters, digits and symbols named one by one."""
    words = []
    for ch in text:
        if ch.isspace():
            continue
        low = ch.lower()
        if "a" <= low <= "z":
            words.append(_LETTERS[ord(low) - ord("a")].replace("_", " "))
        elif "0" <= ch <= "9":
            words.append(_DIGITS[ord(ch) - ord("0")])
        else:
            words.append(ch)
    return ", ".join(words)


def _scaled(data, volume):
    if volume >= 100:
        return data
    samples = memoryview(bytearray(data)).cast("h")
    for i, s in enumerate(samples):
        q = abs(s) * volume // 100
        samples[i] = -q if s < 0 else q
    return samples.tobytes()


def _prosody(command, value):
    return max(0, min(100, int(round(value * command.multiplier + command.offset))))


class SynthDriver(_SynthDriver):
    name = "parlanox"
    description = "Parlanox"
    supportedSettings = (_SynthDriver.RateSetting(), _SynthDriver.PitchSetting(),
                         _SynthDriver.VolumeSetting())
    supportedCommands = {IndexCommand, CharacterModeCommand, BreakCommand, PitchCommand,
                         RateCommand, VolumeCommand}
    supportedNotifications = {synthIndexReached, synthDoneSpeaking}

    @classmethod
    def check(cls):
        return os.path.exists(_library_path())

    def __init__(self):
        super().__init__()
        self._lib = _load_reader()
        self._rate, self._pitch, self._volume = 50, 50, 100
        self._player = nvwave.WavePlayer(channels=1, samplesPerSec=SAMPLE_RATE, bitsPerSample=16)
        self._generation = 0
        self._lock = threading.Lock()
        self._jobs = queue.Queue()
        self._worker = threading.Thread(target=self._work, name="parlanox", daemon=True)
        self._worker.start()

    def _get_rate(self):
        return self._rate

    def _set_rate(self, value):
        self._rate = max(0, min(100, int(value)))

    def _get_pitch(self):
        return self._pitch

    def _set_pitch(self, value):
        self._pitch = max(0, min(100, int(value)))

    def _get_volume(self):
        return self._volume

    def _set_volume(self, value):
        self._volume = max(0, min(100, int(value)))

    def speak(self, speechSequence):
        """Turns the sequence into runs of text, breaks and indexes and
        queues them; the settings are those of the moment of the call."""
        rate, pitch, volume = self._rate, self._pitch, self._volume
        spell = False
        actions, words = [], []

        def end_run():
            if words:
                actions.append(("text", " ".join(words), rate, pitch, volume))
                del words[:]

        for item in speechSequence:
            if isinstance(item, str):
                if item.strip():
                    words.append(spelled(item) if spell else item)
                continue
            end_run()
            if isinstance(item, IndexCommand):
                actions.append(("index", item.index))
            elif isinstance(item, BreakCommand):
                actions.append(("break", item.time or 0))
            elif isinstance(item, CharacterModeCommand):
                spell = bool(item.state)
            elif isinstance(item, RateCommand):
                rate = _prosody(item, self._rate)
            elif isinstance(item, PitchCommand):
                pitch = _prosody(item, self._pitch)
            elif isinstance(item, VolumeCommand):
                volume = _prosody(item, self._volume)
        end_run()
        with self._lock:
            generation = self._generation
        self._jobs.put((generation, actions))

    def cancel(self):
        with self._lock:
            self._generation += 1
        self._player.stop()

    def pause(self, switch):
        self._player.pause(switch)

    def terminate(self):
        self.cancel()
        self._jobs.put(None)
        self._worker.join()
        self._player.close()

    def _current(self, generation):
        with self._lock:
            return generation == self._generation

    def _work(self):
        while True:
            job = self._jobs.get()
            if job is None:
                return
            generation, actions = job
            if self._current(generation) and self._speak_job(generation, actions):
                self._player.idle()
                if self._current(generation):
                    synthDoneSpeaking.notify(synth=self)

    def _speak_job(self, generation, actions):
        # The last audio is held back until it is known whether an index
        # follows it, so the index is notified as that audio ends.
        held = [None]

        def feed(data):
            if not self._current(generation):
                return False
            if held[0] is not None:
                self._player.feed(held[0])
            held[0] = data
            return True

        def index_done(index):
            def notify():
                if self._current(generation):
                    synthIndexReached.notify(synth=self, index=index)
            return notify

        for action in actions:
            kind = action[0]
            if kind == "text":
                if not self._speak_run(action[1:], feed, generation):
                    return False
            elif kind == "break":
                feed(b"\0\0" * (action[1] * SAMPLE_RATE // 1000))
            elif kind == "index":
                if not self._current(generation):
                    return False
                # One zero sample carries an index that no audio precedes.
                data = held[0] if held[0] is not None else b"\0\0"
                held[0] = None
                self._player.feed(data, onDone=index_done(action[1]))
        if not self._current(generation):
            return False
        if held[0] is not None:
            self._player.feed(held[0])
        return True

    def _speak_run(self, run, feed, generation):
        text, rate, pitch, volume = run
        lib = self._lib

        def on_chunk(user, chunk):
            c = chunk.contents
            if not self._current(generation):
                return 1
            data = ctypes.string_at(c.samples, c.sample_count * 2)
            return 0 if feed(_scaled(data, volume)) else 1

        callback = _CALLBACK(on_chunk)
        reader = lib.parlanox_reader_create(callback, None)
        if not reader:
            return False
        try:
            for setting, value in ((_RATE, reader_rate(rate)), (_PITCH, reader_pitch(pitch)),
                                   (_SMOOTH_JOINS, 1), (_PREPARE, 1), (_KEEP_CODES, 0)):
                lib.parlanox_reader_set(reader, setting, value)
            data = text.encode("utf-8")
            rc = lib.parlanox_reader_push(reader, data, len(data))
            if rc == 0:
                rc = lib.parlanox_reader_finish(reader)
        finally:
            lib.parlanox_reader_destroy(reader)
        return rc == 0 and self._current(generation)
