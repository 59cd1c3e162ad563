"""The result manifest, and what lets an interrupted batch resume.

Every result is appended to a journal in the output folder as soon as it is
known; at the end the result manifest is written whole, in manifest order,
under a temporary name and renamed, and the journal is removed. A rerun
reads both: a line whose record has the same digest, and whose files are
there and complete, is not spoken again.
"""
import json
import os

from .names import inside
from .render import TEMPORARY_SUFFIX

JOURNAL = ".parlanox-batch-journal.jsonl"
FIELDS = ("line", "id", "file", "timings", "samples", "seconds", "status", "error", "digest")
_WAV_HEADER = 44  # what the wave module writes before the samples


def _records(path):
    try:
        with open(path, "rb") as file:
            for raw in file:
                try:
                    record = json.loads(raw)
                except ValueError:
                    continue  # a last line cut short when a run was killed
                if isinstance(record, dict) and record.get("status") == "done":
                    yield record
    except FileNotFoundError:
        return


def earlier_results(folder, manifest_path):
    """Done records of earlier runs by id: the last manifest, then the journal."""
    found = {}
    for path in (manifest_path, os.path.join(folder, JOURNAL)):
        for record in _records(path):
            found[record.get("id")] = record
    return found


def still_good(folder, line, record, names):
    """True when record is the line's, with the same digest, and its files
    are there whole."""
    wav, timings = names
    if record is None or record.get("digest") != line.digest or record.get("file") != wav:
        return False
    try:
        if os.path.getsize(inside(folder, wav)) != _WAV_HEADER + 2 * int(record["samples"]):
            return False
        return timings is None or (record.get("timings") == timings
                                   and os.path.isfile(inside(folder, timings)))
    except (OSError, ValueError, KeyError, TypeError):
        return False


def remove_leftovers(folder):
    """Removes temporary files a killed run left behind below folder."""
    for place, _, files in os.walk(folder):
        for name in files:
            if name.endswith(TEMPORARY_SUFFIX):
                os.unlink(os.path.join(place, name))


class Journal:
    """Appends results to the output folder's journal as they come."""

    def __init__(self, folder):
        self.path = os.path.join(folder, JOURNAL)
        self.file = open(self.path, "a", encoding="utf-8")

    def add(self, record):
        self.file.write(json.dumps(record, ensure_ascii=False) + "\n")
        self.file.flush()

    def close(self, remove):
        self.file.close()
        if remove:
            os.unlink(self.path)


def write_manifest(path, records):
    """Writes records (in manifest order) as JSON lines, atomically."""
    temporary = f"{path}.{os.getpid()}{TEMPORARY_SUFFIX}"
    with open(temporary, "w", encoding="utf-8") as file:
        for record in records:
            file.write(json.dumps({k: record[k] for k in FIELDS}, ensure_ascii=False) + "\n")
    os.replace(temporary, path)
