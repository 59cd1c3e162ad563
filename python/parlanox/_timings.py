"""Events as JSON lines, byte for byte as the command-line tool's --timings
writes them:

    {"type":"word","sample":0,"seconds":0.000000,"offset":0,"length":5,"text":"Hello"}
    {"type":"phoneme","sample":0,"seconds":0.000000,"phoneme":"/H","stress":0,"viseme":12}

Keys in that order without blanks, seconds with six decimals, the
characters '"' and '\\' escaped, control characters and DEL as \\u00XX,
other text as its UTF-8, and each byte that is no valid UTF-8 as \\ufffd.
Written from the reader's own event records, so the bytes of an event's
text are those of the input, whatever they are.
"""
import ctypes
import re

from ._reader import SAMPLE_RATE

_TYPES = {1: "sentence", 2: "word", 3: "phoneme"}
_PHONEME = 3
_ESCAPED = re.compile(r'["\\\x00-\x1f\x7f]')


def _escape(match):
    c = match.group()
    return "\\" + c if c in '"\\' else f"\\u{ord(c):04x}"


def _utf8_length(data, at):
    """Length of the valid UTF-8 sequence starting at data[at], or 0."""
    c = data[at]
    if 0xC2 <= c <= 0xDF:
        n = 2
    elif 0xE0 <= c <= 0xEF:
        n = 3
    elif 0xF0 <= c <= 0xF4:
        n = 4
    else:
        return 0
    try:
        data[at:at + n].decode("utf-8")  # refuses cut, overlong and surrogate forms too
    except UnicodeDecodeError:
        return 0
    return n


def json_string(data):
    """A JSON string literal of bytes."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:  # rare: phoneme input with bytes above 127
        parts, at = [], 0
        while at < len(data):
            n = _utf8_length(data, at) if data[at] >= 0x80 else 1
            if n:
                parts.append(_ESCAPED.sub(_escape, data[at:at + n].decode("utf-8")))
            else:
                parts.append("\\ufffd")
            at += n or 1
        return '"' + "".join(parts) + '"'
    return '"' + _ESCAPED.sub(_escape, text) + '"'


def event_line(event, rate=SAMPLE_RATE):
    """The JSON line of one parlanox_reader_event record, with its line end."""
    kind = _TYPES.get(event.type, "event")
    head = f'{{"type":"{kind}","sample":{event.sample},"seconds":{event.sample / rate:.6f}'
    if event.type == _PHONEME:
        return (f'{head},"phoneme":{json_string(event.phoneme)},'
                f'"stress":{event.stress},"viseme":{event.viseme}}}\n')
    text = ctypes.string_at(event.text, event.length) if event.text and event.length > 0 else b""
    return f'{head},"offset":{event.offset},"length":{event.length},"text":{json_string(text)}}}\n'


def chunk_lines(chunk, rate=SAMPLE_RATE):
    """The JSON lines of every event of a parlanox_reader_chunk record, as UTF-8."""
    return "".join(event_line(chunk.events[i], rate)
                   for i in range(chunk.event_count)).encode("utf-8")
