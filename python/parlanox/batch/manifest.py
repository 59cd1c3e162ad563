"""Reading a batch manifest: CSV with a header row, or JSON lines.

Each row gives an id and a text, and may give rate, pitch, flags and
preparation. A row that cannot be spoken as given becomes a Problem with
the reason; the rest of the manifest goes on. Rows are read as they come,
so a manifest of any length, or one arriving through a pipe, is read in
bounded memory.
"""
import csv
import hashlib
import json
import sys
from typing import NamedTuple, Optional

from .names import output_name

COLUMNS = ("id", "text", "rate", "pitch", "flags", "preparation")

# Flag names and the reader option each sets; smooth joins are the default.
FLAGS = ("monotone", "syllable_pitch", "phonemes", "exact_joins")

_ON = {"on", "true", "yes", "1"}
_OFF = {"off", "false", "no", "0"}


class Defaults(NamedTuple):
    """What a row that leaves a column empty is given."""
    rate: Optional[int] = None
    pitch: Optional[int] = None
    flags: tuple = ()
    preparation: Optional[bool] = None


class Line(NamedTuple):
    """One line to speak: where it came from, its file, what and how."""
    line: int            # the manifest line its row starts on
    id: str
    name: str            # the output name below the folder, without suffix
    text: str
    rate: int
    pitch: int
    monotone: bool
    syllable_pitch: bool
    phonemes: bool
    smooth_joins: bool
    prepare: Optional[bool]
    timings: bool
    digest: str          # of the engine, the settings and the text


class Problem(NamedTuple):
    """A row that cannot be spoken: where it is and why."""
    line: int
    id: str
    error: str


class BatchError(Exception):
    """The batch cannot run at all: a manifest without an id or text column,
    an output folder another batch is using, a cluster that cannot be had."""


def _clamped(value, name):
    # As the engine does: numbers outside 20..200 are taken as the nearer end.
    if isinstance(value, bool) or not isinstance(value, (int, str)):
        raise ValueError(f"{name} {value!r} is not a whole number")
    text = str(value).strip()
    try:
        number = int(text, 10)
    except ValueError:
        raise ValueError(f"{name} {value!r} is not a whole number") from None
    return min(max(number, 20), 200)


def _flags(value):
    if value is None or value == "":
        return None
    if isinstance(value, list) and all(isinstance(v, str) for v in value):
        names = value
    elif isinstance(value, str):
        names = value.replace(",", " ").replace("|", " ").split()
    else:
        raise ValueError(f"flags {value!r} are not names")
    flags = []
    for name in names:
        flag = name.strip().lower().replace("-", "_")
        if flag not in FLAGS:
            raise ValueError(f"unknown flag {name!r} (known: {', '.join(FLAGS)})")
        flags.append(flag)
    return tuple(flags)


def _switch(value, name):
    if value is None or value == "":
        return None
    if isinstance(value, bool):
        return value
    text = str(value).strip().lower()
    if text in _ON:
        return True
    if text in _OFF:
        return False
    raise ValueError(f"{name} {value!r} is neither on nor off")


def shown(value):
    """A printable form of an id as given, even one with bytes that are no UTF-8."""
    if not isinstance(value, str):
        return ""
    try:
        raw = value.encode("utf-8", "surrogateescape")  # bytes read from a CSV file
    except UnicodeEncodeError:
        raw = value.encode("utf-8", "surrogatepass")  # a lone surrogate from JSON
    return raw.decode("utf-8", "replace")


def _valid_unicode(value, column):
    if isinstance(value, str):
        try:
            value.encode("utf-8")
        except UnicodeEncodeError as error:
            bad = value[error.start]
            what = (f"byte 0x{ord(bad) - 0xDC00:02x}" if 0xDC80 <= ord(bad) <= 0xDCFF
                    else f"a lone surrogate U+{ord(bad):04X}")
            raise ValueError(f"{column} is not valid UTF-8 ({what} at character "
                             f"{error.start + 1})") from None
    return value


def digest_of(engine, settings, text):
    """The content digest of what makes a line's files: rerunning with the
    same digest would write the same bytes."""
    given = json.dumps({"engine": engine, "settings": settings, "text": text},
                       sort_keys=True, ensure_ascii=False)
    return hashlib.sha256(given.encode("utf-8")).hexdigest()


class RowReader:
    """Turns the fields of rows into Lines and Problems."""

    def __init__(self, defaults, timings, engine, can_prepare):
        self.defaults, self.timings = defaults, timings
        self.engine, self.can_prepare = engine, can_prepare
        self._names = {}  # casefolded output name: (line, id), to refuse duplicates

    def line(self, number, fields):
        identifier = fields.get("id")
        shown_id = shown(identifier)
        try:
            for column, value in fields.items():
                _valid_unicode(value, column)
            if isinstance(identifier, int) and not isinstance(identifier, bool):
                identifier = shown_id = str(identifier)
            name = output_name(identifier)
            text = fields.get("text")
            if text is None or text == "":
                raise ValueError("the text is missing")
            if not isinstance(text, str):
                raise ValueError(f"the text {text!r} is not a string")
            if "\0" in text:
                raise ValueError("the text holds a NUL character")
            line = self._settle(number, identifier, name, text, fields)
            folded = name.casefold()
            if folded in self._names:
                first_line, first_id = self._names[folded]
                raise ValueError(f"id {identifier!r} names the same file as {first_id!r} "
                                 f"on line {first_line}")
            self._names[folded] = (number, identifier)
            return line
        except ValueError as error:
            return Problem(number, shown_id, str(error))

    def _settle(self, number, identifier, name, text, fields):
        d = self.defaults
        rate = d.rate if fields.get("rate") in (None, "") else _clamped(fields["rate"], "rate")
        pitch = d.pitch if fields.get("pitch") in (None, "") else _clamped(fields["pitch"], "pitch")
        flags = _flags(fields.get("flags"))
        flags = d.flags if flags is None else flags
        prepare = _switch(fields.get("preparation"), "preparation")
        prepare = d.preparation if prepare is None else prepare
        if prepare and not self.can_prepare:
            raise ValueError("preparation is not supported by this reader library "
                             "(it has no PARLANOX_READER_PREPARE)")
        settings = {
            "rate": 79 if rate is None else rate,
            "pitch": 77 if pitch is None else pitch,
            "monotone": "monotone" in flags,
            "syllable_pitch": "syllable_pitch" in flags,
            "phonemes": "phonemes" in flags,
            "smooth_joins": "exact_joins" not in flags,
            "prepare": prepare if self.can_prepare else None,
        }
        if settings["phonemes"]:
            try:
                text.encode("latin-1")
            except UnicodeEncodeError:
                raise ValueError("phoneme text holds characters outside the notation") from None
        digest = digest_of(self.engine, dict(settings, timings=self.timings), text)
        return Line(number, identifier, name, text, timings=self.timings, digest=digest,
                    **settings)


def _csv_rows(file):
    rows = csv.reader(file)
    try:
        header = next(rows)
    except StopIteration:
        return
    columns = [name.strip().lower() for name in header]
    for needed in ("id", "text"):
        if needed not in columns:
            raise BatchError(f"the CSV header has no {needed!r} column "
                                f"(columns: {', '.join(COLUMNS)})")
    unknown = [c for c in columns if c not in COLUMNS]
    if unknown:
        yield None, {"__ignored__": unknown}
    start = rows.line_num + 1
    for values in rows:
        number, start = start, rows.line_num + 1
        if not values or all(v.strip() == "" for v in values):
            continue
        if len(values) > len(columns):
            yield number, {"id": values[0] if values else None,
                           "__error__": f"the row has {len(values)} fields, the header "
                                        f"{len(columns)}"}
            continue
        yield number, {c: v for c, v in zip(columns, values) if c not in unknown}


def _json_rows(file):
    for number, raw in enumerate(file, 1):
        if raw.strip() == b"":
            continue
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError as error:
            yield number, {"__error__": f"the line is not valid UTF-8 (byte "
                                        f"0x{raw[error.start]:02x} at byte {error.start + 1})"}
            continue
        try:
            fields = json.loads(text)
        except ValueError as error:
            yield number, {"__error__": f"the line is not JSON: {error}"}
            continue
        if not isinstance(fields, dict):
            yield number, {"__error__": "the line is not a JSON object"}
            continue
        unknown = [k for k in fields if k not in COLUMNS]
        yield number, {k: v for k, v in fields.items() if k in COLUMNS}
        if unknown:
            yield None, {"__ignored__": unknown}


def manifest_format(path, given=None):
    """'csv' or 'jsonl', from the option or the file's suffix."""
    if given:
        return given
    return "csv" if path.lower().endswith(".csv") else "jsonl"


def open_manifest(path, form):
    """The manifest as a file for read_rows(): text for CSV, bytes for JSON lines."""
    if form == "csv":
        # surrogateescape lets a row with bad UTF-8 be told apart from the rest.
        if path == "-":
            return open(sys.stdin.fileno(), encoding="utf-8-sig", errors="surrogateescape",
                        newline="", closefd=False)
        return open(path, encoding="utf-8-sig", errors="surrogateescape", newline="")
    return open(sys.stdin.fileno(), "rb", closefd=False) if path == "-" else open(path, "rb")


def read_rows(file, form, rows, ignored=None):
    """Yields a Line or a Problem for each row of an opened manifest.

    ignored(columns) is called with the names of columns that are no
    manifest column, once for each new set of them.
    """
    told = set()
    source = _csv_rows(file) if form == "csv" else _json_rows(file)
    for number, fields in source:
        if number is None:
            new = tuple(c for c in fields["__ignored__"] if c not in told)
            if new and ignored:
                ignored(new)
            told.update(new)
            continue
        if "__error__" in fields:
            yield Problem(number, shown(fields.get("id")), fields["__error__"])
            continue
        yield rows.line(number, fields)
