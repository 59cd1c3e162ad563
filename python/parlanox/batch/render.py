"""Speaking lines into files: one WAV per line and, when asked, its timings.

The same function makes every file's bytes, whether a local worker writes
them straight into the output folder or a cluster worker sends them back
to be written, so both give the same files. Every file is written under a
temporary name beside its target and renamed when complete.
"""
import io
import itertools
import json
import os
import threading

from .._engine import version
from .._reader import SAMPLE_RATE, chunk_events, chunk_samples, nothing_said, read_whole, \
    reader_settings
from .._wav import add_samples, open_wav
from .names import inside

WAV_SUFFIX = ".wav"
TIMINGS_SUFFIX = ".timings.jsonl"
TEMPORARY_SUFFIX = ".parlanox-tmp"

_temporary_names = itertools.count()


def timing_line(event):
    """One event as a JSON line, as the command-line tool's --timings writes."""
    entry = {"type": event.type, "sample": event.sample,
             "seconds": round(event.sample / SAMPLE_RATE, 6)}
    if event.type == "phoneme":
        entry.update(phoneme=event.phoneme, stress=event.stress, viseme=event.viseme)
    else:
        entry.update(offset=event.offset, length=event.length, text=event.text)
    return json.dumps(entry, ensure_ascii=False) + "\n"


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
                timings_file.write("".join(map(timing_line, chunk_events(chunk))).encode("utf-8"))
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
    """A file written beside its target and renamed onto it when complete."""

    def __init__(self, path):
        folder, base = os.path.split(path)
        os.makedirs(folder, exist_ok=True)
        unique = f"{os.getpid()}-{threading.get_ident()}-{next(_temporary_names)}"
        self.path, self.temporary = path, os.path.join(folder, f".{base}.{unique}{TEMPORARY_SUFFIX}")
        self.file = open(self.temporary, "wb")

    def keep(self):
        self.file.close()
        os.replace(self.temporary, self.path)

    def discard(self):
        self.file.close()
        try:
            os.unlink(self.temporary)
        except FileNotFoundError:
            pass


def write_files(folder, names, make):
    """Writes the files of names (None: no file) below folder atomically:
    make(file, ...) is given one open binary file per name and fills them."""
    paths = [inside(folder, name) if name else None for name in names]
    files = []
    try:
        for path in paths:
            files.append(_Temporary(path) if path else None)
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


def _drop_old_timings(folder, line):
    # Timings left from a run that asked for them would not match the new WAV.
    if not line.timings:
        try:
            os.unlink(inside(folder, line.name + TIMINGS_SUFFIX))
        except FileNotFoundError:
            pass


def render_into(folder, engine, lines):
    """A local worker's task: speaks lines into their files below folder;
    returns their results."""
    _check_engine(engine)
    results = []
    for line in lines:
        try:
            samples = write_files(folder, file_names(line),
                                  lambda wav, timings, line=line: speak_line(line, wav, timings))
            _drop_old_timings(folder, line)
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
    for line, (record, wav, timings) in zip(lines, made):
        if record["status"] == "done":
            try:
                def copy(wav_file, timings_file, wav=wav, timings=timings):
                    wav_file.write(wav)
                    if timings_file is not None:
                        timings_file.write(timings)

                write_files(folder, file_names(line), copy)
                _drop_old_timings(folder, line)
            except Exception as error:
                record = result(line, error=_message(error))
        results.append(record)
    return results


def _message(error):
    text = str(error)
    return text if text else type(error).__name__
