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
from .folder import Folder, LinkRefused
from .manifest import BatchError, Defaults, Problem, RowReader, open_manifest, read_rows
from .render import file_names
from .results import JOURNAL, RESULTS, Journal, earlier_results, remove_leftovers, still_good, \
    write_manifest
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


def _lock(root):
    """Keeps a second batch out of the folder while this one runs; returns
    the lock file's descriptor."""
    fd = root.descriptor(LOCK, os.O_RDWR | os.O_CREAT)
    try:
        import fcntl
    except ImportError:  # not on Windows: there a second batch is not kept out
        return fd
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        os.close(fd)
        raise BatchError(f"another batch is writing to {root.path}") from None
    return fd


def _results_place(root, given):
    """(Folder, name) of the result manifest."""
    if not given:
        return root, RESULTS
    path = os.path.abspath(given)
    folder = os.path.dirname(path)
    return Folder.open(folder, folder), os.path.basename(path)


def run(options, warn=lambda message: print(message, file=sys.stderr)):
    """Runs a batch; returns its Summary."""
    folder = os.path.abspath(options.folder)
    root = Folder.open(folder)
    results = None
    try:
        results = _results_place(root, options.results)
        try:
            lock = _lock(root)
        except LinkRefused as error:
            raise BatchError(str(error)) from None
        try:
            for place, name in ((root, JOURNAL), results):
                try:
                    place.refuse_link(name)
                except LinkRefused as error:
                    raise BatchError(str(error)) from None
            return _run(options, root, results, warn)
        finally:
            root.unlink(LOCK)
            os.close(lock)
    finally:
        if results is not None and results[0] is not root:
            results[0].close()
        root.close()


def _run(options, root, results, warn):
    folder = root.path
    results_path = os.path.join(results[0].path, results[1])
    remove_leftovers(folder)
    engine = version()
    rows = RowReader(options.defaults, options.timings, engine, reader_supports("prepare"))
    earlier = earlier_results(root, results)
    bar = _progress(_count_rows(options), options.progress)
    try:
        journal = Journal(root)
    except LinkRefused as error:
        raise BatchError(str(error)) from None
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
            if still_good(root, row, prior, file_names(row)):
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
                run_local(slices(file), folder, engine, options.jobs or default_jobs(), take, warn)
        remove_leftovers(folder)  # of workers that died while writing
        try:
            write_manifest(*results, [records[n] for n in sorted(records)])
        except LinkRefused as error:
            raise BatchError(str(error)) from None
        finished = True
    finally:
        journal.close(remove=finished)
        if bar is not None:
            bar.close()
    return Summary(counts["written"], counts["unchanged"], counts["failed"], results_path)
