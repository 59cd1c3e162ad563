"""Text of any length through the reader library: whole, or streamed with events.

The reader cuts its input into pieces the engine speaks without loss and
calls back once a piece, inside push, flush and finish. speak() collects
the samples on the caller's thread. stream() runs the reader's calls on a
thread of its own so that each chunk reaches the consumer as soon as it is
made, while the reader waits in its callback; when the consumer stops, the
waiting callback returns non-zero, the reader ends its call at once and is
destroyed.
"""
import ctypes
import queue
import threading
from array import array
from typing import NamedTuple, Tuple

from ._errors import ParlanoxError
from ._library import READER_CALLBACK, ReaderReport, reader_library

SAMPLE_RATE = 22050  # PARLANOX_SAMPLE_RATE of parlanox.h; a test holds it to the header
"""Samples per second of every result: signed 16-bit mono."""

# The reader's settings by the names the binding uses (parlanox_reader.h).
# A setting the loaded library does not know is refused when it is set.
READER_SETTINGS = {
    "rate": 1,
    "pitch": 2,
    "monotone": 3,
    "syllable_pitch": 4,
    "phonemes": 5,
    "smooth_joins": 6,
    "audio": 7,
    "lines": 8,
    "threads": 9,
    "prepare": 10,
    "keep_codes": 11,
    "ssml": 13,
    "ssml_strict": 14,
    "volume": 15,
}
_SETTING_NAMES = {number: name for name, number in READER_SETTINGS.items()}

_STOPPED = 1
_EVENT_TYPES = {1: "sentence", 2: "word", 3: "phoneme", 4: "mark"}


class Event(NamedTuple):
    """The start of a sentence, a word or a phoneme, or an SSML mark, in the output.

    sample counts from the start of the whole output and seconds is the
    same place in seconds. Sentences and words carry the byte offset and
    length of their text in the input as pushed (UTF-8 for str input) and
    that text decoded; phonemes carry offset -1, length 0 and text "". Only
    phonemes carry a phoneme name (the engine's notation; the blank pause is
    " "), its stress digit (0 when none) and a viseme, one of the 22 mouth
    shapes of the Windows speech interface (0 silence .. 21 P, B, M).
    A mark ("mark") carries its name as text, the offset of its element,
    and the sample where the next word starts.
    """
    type: str
    sample: int
    seconds: float
    offset: int
    length: int
    text: str
    phoneme: str
    stress: int
    viseme: int


class Chunk(NamedTuple):
    """The audio of one piece of the input and the events inside it.

    samples is array('h') (empty when audio is off); first_sample is where
    samples[0] stands in the whole output and length_samples the piece's
    length. phonemes is the piece's phoneme string, text the piece's text,
    offset its byte offset in the input and line the input line (from 1) it
    starts on; rate and pitch are the settings it was spoken with.
    """
    samples: array
    first_sample: int
    length_samples: int
    events: Tuple[Event, ...]
    phonemes: str
    text: str
    offset: int
    line: int
    rate: int
    pitch: int


_probe_lock = threading.Lock()
_known_settings = {}


def reader_supports(name):
    """True when the loaded reader library has the setting of this name."""
    number = READER_SETTINGS.get(name)
    if number is None:
        return False
    with _probe_lock:
        if name not in _known_settings:
            reading = _Reading([], lambda chunk: False)
            try:
                _known_settings[name] = reading.get(number) != -1
            finally:
                reading.close()
        return _known_settings[name]


def reader_settings(**values):
    """(number, value) pairs for the named settings whose value is not None."""
    pairs = []
    for name, value in values.items():
        if value is None:
            continue
        if name not in READER_SETTINGS:
            raise ParlanoxError(f"the reader has no setting {name!r}")
        pairs.append((READER_SETTINGS[name], int(value)))
    return pairs


def _text(address, length):
    return ctypes.string_at(address, length).decode("utf-8", "replace") if length > 0 else ""


def chunk_samples(chunk):
    """The chunk's samples, copied out of the reader's buffer."""
    samples = array("h")
    if chunk.sample_count > 0:
        samples.frombytes(ctypes.string_at(chunk.samples, chunk.sample_count * 2))
    return samples


def chunk_events(chunk):
    """The chunk's events as Event tuples."""
    events = []
    for i in range(chunk.event_count):
        e = chunk.events[i]
        sample = e.sample
        kind = _EVENT_TYPES.get(e.type, str(e.type))
        text = _text(e.text, e.length) if e.text else ""
        events.append(Event(kind, sample, sample / SAMPLE_RATE, e.offset, e.length, text,
                            e.phoneme.decode("latin-1"), e.stress, e.viseme))
    return tuple(events)


def make_chunk(chunk):
    """A Chunk holding copies of everything the callback was handed."""
    return Chunk(chunk_samples(chunk), chunk.first_sample, chunk.length_samples,
                 chunk_events(chunk), (chunk.phonemes or b"").decode("latin-1"),
                 _text(chunk.text, chunk.text_length), chunk.offset, chunk.line,
                 chunk.rate, chunk.pitch)


class _Reading:
    """One native reader delivering each chunk to on_chunk(chunk record).

    on_chunk returns True to stop the reading. An exception raised inside
    it stops the reading too and is raised again by the call that was
    delivering. Used by one thread at a time.
    """

    def __init__(self, settings, on_chunk):
        self._lib = reader_library()
        self._on_chunk = on_chunk
        self._failure = None
        # Kept here: the library holds the pointer for the reader's lifetime.
        self._callback = READER_CALLBACK(self._deliver)
        self._handle = self._lib.parlanox_reader_create(self._callback, None)
        if not self._handle:
            raise ParlanoxError("parlanox_reader_create failed: out of memory")
        for number, value in settings:
            if self._lib.parlanox_reader_set(self._handle, number, value) != 0:
                name = _SETTING_NAMES.get(number, number)
                known = self.get(number) != -1
                self.close()
                if not known:
                    raise ParlanoxError(f"the reader library has no setting {name}")
                raise ParlanoxError(f"the reader library refused {name} = {value}")

    def _deliver(self, _user, chunk):
        try:
            return 1 if self._on_chunk(chunk.contents) else 0
        except BaseException as error:  # noqa: B902 - raised again after the call
            self._failure = error
            return 1

    def _checked(self, name, result):
        if self._failure is not None:
            failure, self._failure = self._failure, None
            raise failure
        if result < 0:
            raise ParlanoxError(f"parlanox_reader_{name} failed")
        return result

    def push(self, data):
        """Returns 0, or 1 when the reading was stopped."""
        return self._checked("push", self._lib.parlanox_reader_push(self._handle, data, len(data)))

    def flush(self):
        return self._checked("flush", self._lib.parlanox_reader_flush(self._handle))

    def finish(self):
        return self._checked("finish", self._lib.parlanox_reader_finish(self._handle))

    def get(self, number):
        return self._lib.parlanox_reader_get(self._handle, number)

    def report(self):
        report = ReaderReport()
        self._lib.parlanox_reader_get_report(self._handle, ctypes.byref(report))
        return report

    def close(self):
        handle, self._handle = self._handle, None
        if handle:
            self._lib.parlanox_reader_destroy(handle)


def nothing_said(report, original, phonemes):
    """The error for an input that gave no speech, naming a bad phoneme name."""
    shown = original if len(original) <= 60 else original[:57] + "..."
    message = f"nothing to say in {shown!r}"
    if phonemes and report.first_skip_bad_name:
        bad = report.first_skip_text.decode("latin-1")
        message += (f": line {report.first_skip_line}, column {report.first_skip_column}"
                    f" ({bad!r}) begins no phoneme name")
    return ParlanoxError(message)


def read_whole(settings, data, on_chunk):
    """Reads data (bytes) through to its end; returns the reader's report."""
    reading = _Reading(settings, on_chunk)
    try:
        reading.push(data)
        reading.finish()
        return reading.report()
    finally:
        reading.close()


def speak_whole(settings, data):
    """All the samples of data (bytes) as one array('h'), and the report."""
    samples = array("h")

    def keep(chunk):
        if chunk.sample_count > 0:
            samples.frombytes(ctypes.string_at(chunk.samples, chunk.sample_count * 2))
        return False

    return samples, read_whole(settings, data, keep)


_CHUNK, _DONE, _FAILED = range(3)


class _Producer:
    """A reader whose calls run on a thread of its own.

    The consumer asks for one call at a time (call()), and receives the
    chunks that call makes one by one as they are made: the callback waits
    until the chunk before has been taken, so at most one chunk waits and
    one is being made. stop() makes the waiting callback return non-zero.
    """

    def __init__(self, settings):
        self._chunks = queue.Queue(maxsize=1)
        self._calls = queue.Queue()
        self._stopping = False
        self._busy = False
        self._reading = _Reading(settings, self._hand_on)
        self._thread = threading.Thread(target=self._run, name="parlanox-reader", daemon=True)
        self._thread.start()

    def _hand_on(self, chunk):
        if self._stopping:
            return True
        self._chunks.put((_CHUNK, make_chunk(chunk)))
        return self._stopping

    def _run(self):
        while True:
            call = self._calls.get()
            if call is None:
                return
            name, arguments = call
            try:
                self._chunks.put((_DONE, getattr(self._reading, name)(*arguments)))
            except BaseException as error:  # noqa: B902 - handed to the consumer
                self._chunks.put((_FAILED, error))

    def call(self, name, *arguments):
        """Yields the chunks of one reader call; returns its result."""
        self._busy = True
        self._calls.put((name, arguments))
        while True:
            kind, value = self._chunks.get()
            if kind == _CHUNK:
                yield value
                continue
            self._busy = False
            if kind == _FAILED:
                raise value
            return value

    def stop(self):
        """Stops a call in progress, ends the thread and destroys the reader."""
        self._stopping = True
        while self._busy:
            kind, _ = self._chunks.get()
            self._busy = kind == _CHUNK
        self._calls.put(None)
        self._thread.join()
        self._reading.close()


def stream_chunks(settings, items, flush):
    """Yields the Chunks of the byte strings in items, pushed one by one.

    After each push come the chunks it completed; with flush, everything up
    to the item's line end is spoken before the next item is asked for.
    """
    producer = _Producer(settings)
    try:
        for data in items:
            if (yield from producer.call("push", data)) == _STOPPED:
                return
            if flush and (yield from producer.call("flush")) == _STOPPED:
                return
        yield from producer.call("finish")
    finally:
        producer.stop()


def prepare_text(text, keep_codes=False):
    """The text the reader's preparation makes of text (str or bytes):
    plain ASCII the engine reads well, line by line, as speak(prepare=True)
    reads it. keep_codes keeps "%N" and "!N" as rate and pitch codes."""
    data = text.encode("utf-8") if isinstance(text, str) else bytes(text)
    lib = reader_library()
    needed = lib.parlanox_reader_prepare_text(data, len(data), int(keep_codes), None, 0)
    if needed < 0:
        raise ParlanoxError("this reader library cannot prepare text")
    out = ctypes.create_string_buffer(needed + 1)
    lib.parlanox_reader_prepare_text(data, len(data), int(keep_codes), out, needed + 1)
    return out.raw[:needed].decode("ascii")
