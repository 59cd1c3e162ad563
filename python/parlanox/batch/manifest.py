"""Reading a batch manifest: CSV with a header row, or JSON lines.

Each row gives an id and a text, and may give rate, pitch, flags and
preparation. A row that cannot be read or spoken as given becomes a Problem
with the reason; the rest of the manifest goes on. CSV is read strictly: a
quote left open, a closing quote with more after it, or a field longer than
MOST_TEXT characters fails its row, and reading goes on at the line after
the row's first, so no later row is swallowed. Rows are read as they come,
and no row may be longer than MOST_ROW, so a manifest of any length, or one
arriving through a pipe, is read in bounded memory.
"""
import collections
import csv
import hashlib
import json
import sys
from typing import NamedTuple, Optional

from .names import brief, output_name

MOST_TEXT = 16 * 1024 * 1024  # characters of a row's text (any field)
MOST_ROW = 4 * MOST_TEXT      # characters of a CSV row, bytes of a JSON line

COLUMNS = ("id", "text", "rate", "pitch", "flags", "preparation")

# Flag names and the reader option each sets; smooth joins are the default,
# and so is preparation (column preparation, or --preparation off).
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
        raise ValueError(f"{name} {brief(value)} is not a whole number")
    text = str(value).strip()
    try:
        number = int(text, 10)
    except ValueError:
        raise ValueError(f"{name} {brief(value)} is not a whole number") from None
    return min(max(number, 20), 200)


def _flags(value):
    if value is None or value == "":
        return None
    if isinstance(value, list) and all(isinstance(v, str) for v in value):
        names = value
    elif isinstance(value, str):
        names = value.replace(",", " ").replace("|", " ").split()
    else:
        raise ValueError(f"flags {brief(value)} are not names")
    flags = []
    for name in names:
        flag = name.strip().lower().replace("-", "_")
        if flag not in FLAGS:
            raise ValueError(f"unknown flag {brief(name)} (known: {', '.join(FLAGS)})")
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
    raise ValueError(f"{name} {brief(value)} is neither on nor off")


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
                raise ValueError(f"the text {brief(text)} is not a string")
            if len(text) > MOST_TEXT:
                raise ValueError(f"the text is longer than {MOST_TEXT:,} characters")
            if "\0" in text:
                raise ValueError("the text holds a NUL character")
            line = self._settle(number, identifier, name, text, fields)
            folded = name.casefold()
            if folded in self._names:
                first_line, first_id = self._names[folded]
                raise ValueError(f"id {brief(identifier)} names the same file as {brief(first_id)} "
                                 f"on line {first_line}")
            self._names[folded] = (number, identifier)
            return line
        except ValueError as error:
            return Problem(number, shown_id, str(error))
        except Exception as error:  # noqa: B902 - whatever a row holds, the rest go on
            return Problem(number, shown_id, f"the row cannot be read ({type(error).__name__}: "
                                             f"{error})")

    def _settle(self, number, identifier, name, text, fields):
        d = self.defaults
        rate = d.rate if fields.get("rate") in (None, "") else _clamped(fields["rate"], "rate")
        pitch = d.pitch if fields.get("pitch") in (None, "") else _clamped(fields["pitch"], "pitch")
        flags = _flags(fields.get("flags"))
        flags = d.flags if flags is None else flags
        prepare = _switch(fields.get("preparation"), "preparation")
        prepare = d.preparation if prepare is None else prepare
        phonemes = "phonemes" in flags
        if prepare and not self.can_prepare and not phonemes:
            raise ValueError("preparation is not supported by this reader library "
                             "(it has no PARLANOX_READER_PREPARE)")
        if prepare is None:
            prepare = True  # text is prepared by default where the reader can
        settings = {
            "rate": 79 if rate is None else rate,
            "pitch": 77 if pitch is None else pitch,
            "monotone": "monotone" in flags,
            "syllable_pitch": "syllable_pitch" in flags,
            "phonemes": phonemes,
            "smooth_joins": "exact_joins" not in flags,
            # Phonemes are never prepared; off needs no support.
            "prepare": prepare and not phonemes if self.can_prepare else None,
        }
        if settings["phonemes"]:
            try:
                text.encode("latin-1")
            except UnicodeEncodeError:
                raise ValueError("phoneme text holds characters outside the notation") from None
        digest = digest_of(self.engine, dict(settings, timings=self.timings), text)
        return Line(number, identifier, name, text, timings=self.timings, digest=digest,
                    **settings)


class _RowTooLong(Exception):
    pass


class _Lines:
    """A CSV file's lines for csv.reader, numbered, each at most MOST_ROW
    characters, with the lines of the row being read kept so that, when the
    row cannot be read, those after its first are read again."""

    def __init__(self, file):
        self.file, self.count = file, 0
        self.again = collections.deque()  # (number, line) to hand out again
        self.row, self.row_start, self.row_size = [], None, 0

    def __iter__(self):
        return self

    def __next__(self):
        if self.again:
            number, line = self.again.popleft()
        else:
            line = self.file.readline(MOST_ROW + 1)
            if not line:
                raise StopIteration
            self.count += 1
            number = self.count
            if len(line) > MOST_ROW and not line.endswith(("\n", "\r")):
                while line and not line.endswith(("\n", "\r")):  # the rest of the line goes
                    line = self.file.readline(MOST_ROW)
                if self.row_start is None:
                    self.row_start = number
                raise _RowTooLong()
        if self.row_start is None:
            self.row_start = number
        self.row.append((number, line))
        self.row_size += len(line)
        if self.row_size > MOST_ROW:
            raise _RowTooLong()
        return line

    def start_row(self):
        self.row, self.row_start, self.row_size = [], None, 0

    def read_again(self):
        self.again.extendleft(reversed(self.row[1:]))


def _csv_problem(error):
    if isinstance(error, _RowTooLong):
        return f"the row is longer than {MOST_ROW:,} characters"
    text = str(error)
    if "field limit" in text:
        return f"a field is longer than {MOST_TEXT:,} characters"
    if "end of data" in text:
        return "a quote opened in the row is never closed"
    if "expected after" in text:
        return "a closing quote is followed by more characters (a quote inside quotes is doubled)"
    return f"the row is not valid CSV ({text})"


def _first_field(row):
    """The first field of a row's first line, read leniently: the id of a
    row that cannot be read, where it can be told."""
    if not row:
        return None
    try:
        return next(csv.reader([row[0][1][:1000].rstrip("\r\n")]), [None])[0]
    except csv.Error:
        return None


def _csv_rows(file):
    if csv.field_size_limit() < MOST_TEXT:
        csv.field_size_limit(MOST_TEXT)  # process-wide, and only ever raised
    lines = _Lines(file)
    rows = csv.reader(lines, strict=True)
    try:
        header = next(rows)
    except StopIteration:
        return
    except (csv.Error, _RowTooLong) as error:
        raise BatchError(f"the CSV header cannot be read: {_csv_problem(error)}") from None
    columns = [name.strip().lower() for name in header]
    for needed in ("id", "text"):
        if needed not in columns:
            raise BatchError(f"the CSV header has no {needed!r} column "
                             f"(columns: {', '.join(COLUMNS)})")
    unknown = [c for c in columns if c not in COLUMNS]
    if unknown:
        yield None, {"__ignored__": unknown}
    while True:
        lines.start_row()
        try:
            values = next(rows)
        except StopIteration:
            return
        except (csv.Error, _RowTooLong) as error:
            problem = _csv_problem(error)
            last = lines.row[-1][0] if lines.row else lines.row_start
            if last != lines.row_start:
                problem += f" (found on line {last})"
            yield lines.row_start, {"id": _first_field(lines.row),
                                    "__error__": f"{problem}; reading goes on at the next line"}
            lines.read_again()
            continue
        number = lines.row_start
        if not values or all(v.strip() == "" for v in values):
            continue
        if len(values) > len(columns):
            yield number, {"id": values[0] if values else None,
                           "__error__": f"the row has {len(values)} fields, the header "
                                        f"{len(columns)}"}
            continue
        yield number, {c: v for c, v in zip(columns, values) if c not in unknown}


def _json_lines(file):
    """(number, bytes) of each line, or (number, None) for one longer than MOST_ROW."""
    number = 0
    while True:
        raw = file.readline(MOST_ROW + 1)
        if not raw:
            return
        number += 1
        if len(raw) > MOST_ROW and not raw.endswith(b"\n"):
            while raw and not raw.endswith(b"\n"):  # the rest of the line goes
                raw = file.readline(MOST_ROW)
            raw = None
        yield number, raw


def _json_rows(file):
    for number, raw in _json_lines(file):
        if raw is None:
            yield number, {"__error__": f"the line is longer than {MOST_ROW:,} bytes"}
            continue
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
        except RecursionError:
            yield number, {"__error__": "the line is not JSON the batch can read: it is "
                                        "nested too deeply"}
            continue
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
