"""The result manifest, and what lets an interrupted batch resume.

Every result is appended to a journal in the output folder as soon as it is
known; at the end the result manifest is written whole, in manifest order,
under a temporary name and renamed, and the journal is removed. A rerun
reads both: a line whose record has the same digest, and whose files are
there and complete, is not spoken again. Every file here is opened through
its folder without following links (see folder.py).
"""
import json
import os
import stat
import uuid

from .folder import split
from .render import TEMPORARY_SUFFIX

JOURNAL = ".parlanox-batch-journal.jsonl"
RESULTS = "results.jsonl"
FIELDS = ("line", "id", "file", "timings", "samples", "seconds", "status", "error", "digest")
_WAV_HEADER = 44  # what the wave module writes before the samples


def _records(folder, name):
    try:
        file = os.fdopen(folder.descriptor(name, os.O_RDONLY), "rb")
    except FileNotFoundError:
        return
    with file:
        for raw in file:
            try:
                record = json.loads(raw)
            except (ValueError, RecursionError):
                continue  # a last line cut short when a run was killed
            if isinstance(record, dict) and record.get("status") == "done":
                yield record


def earlier_results(root, results):
    """Done records of earlier runs by id: the last result manifest (a
    (Folder, name) pair), then the journal in the Folder root."""
    found = {}
    for folder, name in (results, (root, JOURNAL)):
        for record in _records(folder, name):
            found[record.get("id")] = record
    return found


def _file_size(root, name):
    """The size of the regular file name below root, or None."""
    parts, base = split(name)
    folder = root.sub(parts, create=False)
    if folder is None:
        return None
    with folder:
        status = folder.lstat(base)
    return status.st_size if status is not None and stat.S_ISREG(status.st_mode) else None


def still_good(root, line, record, names):
    """True when record is the line's, with the same digest, and its files
    are there whole."""
    wav, timings = names
    if record is None or record.get("digest") != line.digest or record.get("file") != wav:
        return False
    try:
        if _file_size(root, wav) != _WAV_HEADER + 2 * int(record["samples"]):
            return False
        return timings is None or (record.get("timings") == timings
                                   and _file_size(root, timings) is not None)
    except (OSError, ValueError, KeyError, TypeError):
        return False


def remove_leftovers(folder):
    """Removes temporary files a killed run left behind below the folder's
    path (links are not followed, and a link of that name goes itself)."""
    for place, _, files in os.walk(folder):
        for name in files:
            if name.endswith(TEMPORARY_SUFFIX):
                os.unlink(os.path.join(place, name))


class Journal:
    """Appends results to the journal in the Folder root as they come."""

    def __init__(self, root):
        self.root = root
        fd = root.descriptor(JOURNAL, os.O_WRONLY | os.O_APPEND | os.O_CREAT)
        self.file = os.fdopen(fd, "a", encoding="utf-8")

    def add(self, record):
        self.file.write(json.dumps(record, ensure_ascii=False) + "\n")
        self.file.flush()

    def close(self, remove):
        self.file.close()
        if remove:
            self.root.unlink(JOURNAL)


def write_manifest(folder, name, records):
    """Writes records (in manifest order) as JSON lines to name in folder,
    atomically."""
    temporary = f".{name}.{os.getpid()}-{uuid.uuid4().hex[:12]}{TEMPORARY_SUFFIX}"
    try:
        with folder.create(temporary) as file:
            for record in records:
                line = json.dumps({k: record[k] for k in FIELDS}, ensure_ascii=False) + "\n"
                file.write(line.encode("utf-8"))
        folder.replace(temporary, name)
    except BaseException:
        folder.unlink(temporary)
        raise
