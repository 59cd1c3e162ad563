"""Speaking lines into files: one WAV per line and, when asked, its timings.

The same function makes every file's bytes, whether a local worker writes
them straight into the output folder or a cluster worker sends them back
to be written, so both give the same files. Every file is written under a
new temporary name beside its target and renamed when complete, through
the folder's descriptor, never through a link (see folder.py).
"""
import io
import itertools
import os
import threading

from .._engine import version
from .._reader import SAMPLE_RATE, chunk_samples, nothing_said, read_whole, reader_settings
from .._timings import chunk_lines
from .._wav import add_samples, open_wav
from .folder import Folder, split

WAV_SUFFIX = ".wav"
TIMINGS_SUFFIX = ".timings.jsonl"
TEMPORARY_SUFFIX = ".parlanox-tmp"

_temporary_names = itertools.count()


def speak_line(line, wav_file, timings_file=None):
    """Speaks a Line into a seekable binary file object as WAV, and its
    events into timings_file as JSON lines; returns the sample count."""
    settings = reader_settings(rate=line.rate, pitch=line.pitch, monotone=line.monotone,
                               syllable_pitch=line.syllable_pitch, phonemes=line.phonemes,
                               smooth_joins=line.smooth_joins, prepare=line.prepare)
    data = line.text.encode("latin-1" if line.phonemes else "utf-8")
    with open_wav(wav_file) as wav:
        def on_chunk(chunk):
            add_samples(wav, chunk_samples(chunk))
            if timings_file is not None:
                timings_file.write(chunk_lines(chunk))
            return False

        report = read_whole(settings, data, on_chunk)
    if report.pieces_spoken < 1:
        raise nothing_said(report, line.text, line.phonemes)
    return report.samples


def file_names(line):
    """The line's files below the output folder: the WAV, then the timings or None."""
    return line.name + WAV_SUFFIX, (line.name + TIMINGS_SUFFIX) if line.timings else None


def result(line, samples=0, error=""):
    """The line's record in the result manifest."""
    wav, timings = file_names(line)
    done = not error
    return {"line": line.line, "id": line.id, "file": wav if done else "",
            "timings": (timings or "") if done else "", "samples": samples if done else 0,
            "seconds": round(samples / SAMPLE_RATE, 6) if done else 0.0,
            "status": "done" if done else "failed", "error": error, "digest": line.digest}


def _check_engine(expected):
    if version() != expected:
        raise RuntimeError(f"this worker's engine is {version()!r}, the batch's {expected!r}")


class _Temporary:
    """A new file beside its target in folder, renamed onto it when complete."""

    def __init__(self, folder, name):
        unique = f"{os.getpid()}-{threading.get_ident()}-{next(_temporary_names)}"
        self.folder, self.name = folder, name
        self.temporary = f".{name}.{unique}{TEMPORARY_SUFFIX}"
        self.file = folder.create(self.temporary)

    def keep(self):
        self.file.close()
        self.folder.replace(self.temporary, self.name)

    def discard(self):
        self.file.close()
        self.folder.unlink(self.temporary)


def write_files(root, names, make):
    """Writes the files of names (None: no file) below the Folder root
    atomically: make(file, ...) is given one open binary file per name and
    fills them. A link where a file or folder goes is refused first."""
    folders, files = [], []
    try:
        for name in names:
            if not name:
                files.append(None)
                continue
            parts, base = split(name)
            folders.append(root.sub(parts))
            folders[-1].refuse_link(base)
            files.append(_Temporary(folders[-1], base))
        value = make(*[f.file if f else None for f in files])
        # The WAV last: a line counts as done when its WAV is there.
        for f in reversed(files):
            if f:
                f.keep()
        return value
    except BaseException:
        for f in files:
            if f:
                f.discard()
        raise
    finally:
        for folder in folders:
            folder.close()


def _drop_old_timings(root, line):
    # Timings left from a run that asked for them would not match the new WAV.
    if not line.timings:
        parts, base = split(line.name + TIMINGS_SUFFIX)
        folder = root.sub(parts, create=False)
        if folder is not None:
            with folder:
                folder.unlink(base)


def render_into(folder, engine, lines):
    """A local worker's task: speaks lines into their files below folder;
    returns their results."""
    _check_engine(engine)
    results = []
    with Folder.open(folder) as root:
        for line in lines:
            try:
                samples = write_files(root, file_names(line), lambda wav, timings, line=line:
                                      speak_line(line, wav, timings))
                _drop_old_timings(root, line)
                results.append(result(line, samples))
            except Exception as error:  # one failed line is reported, the rest go on
                results.append(result(line, error=_message(error)))
    return results


def render_to_bytes(engine, lines):
    """A cluster worker's task: speaks lines; returns (result, WAV bytes,
    timings bytes or None) for each, for the client to write."""
    _check_engine(engine)
    made = []
    for line in lines:
        wav, timings = io.BytesIO(), io.BytesIO() if line.timings else None
        try:
            samples = speak_line(line, wav, timings)
            made.append((result(line, samples), wav.getvalue(),
                         timings.getvalue() if timings else None))
        except Exception as error:  # one failed line is reported, the rest go on
            made.append((result(line, error=_message(error)), None, None))
    return made


def write_made(folder, lines, made):
    """Writes what render_to_bytes() made for lines below folder; returns the results."""
    results = []
    with Folder.open(folder) as root:
        for line, (record, wav, timings) in zip(lines, made):
            if record["status"] == "done":
                try:
                    def copy(wav_file, timings_file, wav=wav, timings=timings):
                        wav_file.write(wav)
                        if timings_file is not None:
                            timings_file.write(timings)

                    write_files(root, file_names(line), copy)
                    _drop_old_timings(root, line)
                except Exception as error:
                    record = result(line, error=_message(error))
            results.append(record)
    return results


def _message(error):
    text = str(error)
    return text if text else type(error).__name__
