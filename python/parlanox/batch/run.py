"""One batch from start to end: the manifest read row by row, lines done
before skipped, the rest spoken in slices, every result journalled as it
comes and the result manifest written at the end."""
import os
import stat
import sys
import threading
from typing import NamedTuple, Optional

from .._engine import version
from .._reader import reader_supports
from .manifest import BatchError, Defaults, Problem, RowReader, open_manifest, read_rows
from .render import file_names
from .results import Journal, earlier_results, remove_leftovers, still_good, write_manifest
from .runners import default_jobs, run_cluster, run_local

LOCK = ".parlanox-batch.lock"


class Options(NamedTuple):
    manifest: str                  # a path, or "-" for standard input
    form: str                      # "csv" or "jsonl"
    folder: str
    results: Optional[str] = None  # default: results.jsonl in the folder
    timings: bool = False
    jobs: Optional[int] = None     # default: every core
    scheduler: Optional[str] = None
    shared_folder: bool = False    # cluster workers write into the folder themselves
    slice_lines: int = 16
    defaults: Defaults = Defaults()
    progress: bool = True


class Summary(NamedTuple):
    written: int
    unchanged: int
    failed: int
    results: str


def _problem_record(problem):
    return {"line": problem.line, "id": problem.id, "file": "", "timings": "", "samples": 0,
            "seconds": 0.0, "status": "failed", "error": problem.error, "digest": ""}


def _count_rows(options):
    """Rows in a manifest file, for the progress bar; None for a pipe."""
    if options.manifest == "-" or not stat.S_ISREG(os.stat(options.manifest).st_mode):
        return None
    with open_manifest(options.manifest, options.form) as file:
        return sum(1 for _ in read_rows(file, options.form, _Counter()))


class _Counter:
    """Stands in for a RowReader when rows are only counted."""

    def line(self, number, fields):
        return number


def _progress(total, wanted):
    if not wanted or not sys.stderr.isatty():
        return None
    try:
        from tqdm import tqdm
    except ImportError:  # the bar is optional (Debian: python3-tqdm)
        return None
    return tqdm(total=total, unit="line", file=sys.stderr)


def _lock(folder):
    """Keeps a second batch out of the folder while this one runs."""
    handle = open(os.path.join(folder, LOCK), "w")
    try:
        import fcntl
    except ImportError:  # not on Windows: there a second batch is not kept out
        return handle
    try:
        fcntl.flock(handle, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        handle.close()
        raise BatchError(f"another batch is writing to {folder}") from None
    return handle


def run(options, warn=lambda message: print(message, file=sys.stderr)):
    """Runs a batch; returns its Summary."""
    folder = os.path.abspath(options.folder)
    os.makedirs(folder, exist_ok=True)
    results_path = options.results or os.path.join(folder, "results.jsonl")
    lock = _lock(folder)
    try:
        remove_leftovers(folder)
        engine = version()
        rows = RowReader(options.defaults, options.timings, engine, reader_supports("prepare"))
        earlier = earlier_results(folder, results_path)
        bar = _progress(_count_rows(options), options.progress)
        journal = Journal(folder)
        records, counts, guard = {}, {"written": 0, "unchanged": 0, "failed": 0}, threading.Lock()

        def take(record, unchanged=False):
            with guard:
                records[record["line"]] = record
                journal.add(record)
                counts["unchanged" if unchanged else
                       "written" if record["status"] == "done" else "failed"] += 1
                if bar is not None:
                    bar.update(1)

        def slices(file):
            lines = []
            for row in read_rows(file, options.form, rows,
                                 lambda columns: warn(f"ignoring column(s): {', '.join(columns)}")):
                if isinstance(row, Problem):
                    take(_problem_record(row))
                    continue
                prior = earlier.get(row.id)
                if still_good(folder, row, prior, file_names(row)):
                    take(dict(prior, line=row.line), unchanged=True)
                    continue
                lines.append(row)
                if len(lines) >= options.slice_lines:
                    yield lines
                    lines = []
            if lines:
                yield lines

        finished = False
        try:
            with open_manifest(options.manifest, options.form) as file:
                if options.scheduler:
                    run_cluster(options.scheduler, slices(file), folder, engine, take,
                                options.shared_folder)
                else:
                    run_local(slices(file), folder, engine, options.jobs or default_jobs(), take)
            write_manifest(results_path, [records[n] for n in sorted(records)])
            finished = True
        finally:
            journal.close(remove=finished)
            if bar is not None:
                bar.close()
        return Summary(counts["written"], counts["unchanged"], counts["failed"], results_path)
    finally:
        os.unlink(lock.name)
        lock.close()
