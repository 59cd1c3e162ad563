"""Where the slices of a batch are spoken: local worker processes, or the
workers of a Dask distributed cluster.

Both keep a bounded number of slices in flight (twice the workers), so
memory stays bounded however long the manifest is, and settle each slice
as soon as it is done, on the thread that learns of it.
"""
import os
import threading
import uuid
from concurrent.futures import ThreadPoolExecutor

from .manifest import BatchError
from .render import render_into, render_to_bytes, result, write_made
from .workers import WorkerPool


def default_jobs():
    """The cores this process may run on."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:  # not on every platform
        return os.cpu_count() or 1


class _Window:
    """Slices in flight: submit() waits while `size` are; each is settled by
    settle(future, lines) when done, on the thread that learns of it or on
    one of settlers (an executor). A failure while settling (the journal
    could not be written) is raised again in the submitting thread."""

    def __init__(self, size, settle, settlers=None):
        self.size, self.settle, self.settlers = size, settle, settlers
        self.free = threading.Semaphore(size)
        self.failure = None

    def _check(self):
        if self.failure is not None:
            raise self.failure

    def submit(self, start, lines):
        self.free.acquire()
        self._check()
        try:
            future = start(lines)
        except BaseException:
            self.free.release()
            raise
        if self.settlers is None:
            future.add_done_callback(lambda done: self._done(done, lines))
        else:
            future.add_done_callback(lambda done: self.settlers.submit(self._done, done, lines))

    def _done(self, future, lines):
        try:
            self.settle(future, lines)
        except BaseException as error:  # noqa: B902 - raised in the submitting thread
            self.failure = error
        finally:
            self.free.release()

    def wait(self):
        for _ in range(self.size):
            self.free.acquire()
        self._check()


def _outcome(future, lines, failed):
    try:
        return future.result()
    except Exception as error:  # the slice's lines fail, the rest go on
        return failed(lines, f"{error or type(error).__name__}")


def _failed_here(lines, message):
    return [result(line, error=f"task failed: {message}") for line in lines]


def _failed_there(lines, message):
    return [(result(line, error=f"task failed: {message}"), None, None) for line in lines]


def _lines_named(lines):
    first, last = lines[0].line, lines[-1].line
    return f"line {first}" if first == last else f"lines {first}-{last}"


def run_local(slices, folder, engine, jobs, take, warn):
    """Speaks the slices on `jobs` processes (in this one for 1); each
    worker writes its lines' files itself. take(record) is called once a
    line; warn(text) is told of a worker that died (its lines are retried)."""
    if jobs <= 1:
        for lines in slices:
            for record in render_into(folder, engine, lines):
                take(record)
        return

    def settle(future, lines):
        for record in _outcome(future, lines, _failed_here):
            take(record)

    with WorkerPool(jobs, warn) as pool:
        window = _Window(2 * jobs, settle)
        for lines in slices:
            window.submit(lambda lines: pool.submit(render_into, folder, engine, lines,
                                                    what=_lines_named(lines)), lines)
        window.wait()


def _check_shared(client, folder):
    """Every worker must see the output folder at the same path: the one
    file written here must be there for each of them."""
    probe = os.path.join(folder, f".parlanox-batch-probe-{uuid.uuid4().hex}")
    os.close(os.open(probe, os.O_WRONLY | os.O_CREAT | os.O_EXCL | getattr(os, "O_NOFOLLOW", 0)))
    try:
        seen = client.run(os.path.exists, probe)
    finally:
        os.unlink(probe)
    blind = sorted(worker for worker, there in seen.items() if not there)
    if blind:
        raise BatchError(f"--shared-folder: {', '.join(blind)} cannot see {folder}")


# What each worker is asked at the start, as an expression: it reaches the
# worker as text, so a worker without this package can still answer.
_PROBE = "(lambda p: (p.version(), p.reader_library_path()))(__import__('parlanox'))"


def check_workers(answers, engine):
    """Raises BatchError naming every worker whose answer to _PROBE (by
    address) shows it cannot speak for this batch."""
    unready = []
    for worker, answer in sorted(answers.items()):
        if isinstance(answer, BaseException):
            what = "cannot import parlanox" if isinstance(answer, ImportError) else \
                "cannot load parlanox's libraries"
            unready.append(f"{worker} {what} ({type(answer).__name__}: {answer})")
        elif answer[0] != engine:
            unready.append(f"{worker} has the engine {answer[0]!r}, this batch {engine!r}")
    if unready:
        raise BatchError("; ".join(unready) + ". Every worker needs this package and its "
                         "libraries importable: installed, or PYTHONPATH, PARLANOX_LIBRARY and "
                         "PARLANOX_READER_LIBRARY set where the worker starts")


def run_cluster(address, slices, folder, engine, take, shared=False, connect_timeout=60):
    """Speaks the slices on the Dask cluster whose scheduler is at address.

    By default the workers send each line's files back and they are written
    here, so the workers need no access to the output folder. With shared,
    every worker sees the folder at the same path (one machine, or a shared
    file system) and writes the files itself, as local workers do; only the
    results come back."""
    try:
        from distributed import Client
    except ImportError:
        raise BatchError("--scheduler needs Dask's distributed package "
                         "(Debian: python3-distributed)") from None

    def settle_made(future, lines):
        for record in write_made(folder, lines, _outcome(future, lines, _failed_there)):
            take(record)

    def settle_written(future, lines):
        for record in _outcome(future, lines, _failed_here):
            take(record)

    try:
        client = Client(address, timeout=connect_timeout)
    except (OSError, TimeoutError) as error:
        raise BatchError(f"cannot reach the scheduler at {address}: {error}") from None
    with client:
        try:
            client.wait_for_workers(1, timeout=connect_timeout)
        except (OSError, TimeoutError):
            raise BatchError(f"the cluster at {address} has no workers") from None
        check_workers(client.run(eval, _PROBE, on_error="return"), engine)
        if shared:
            _check_shared(client, folder)
        threads = sum(client.nthreads().values())
        # Dask calls back on one thread; fetching the files of several slices
        # at once and writing them keeps the workers busy.
        with ThreadPoolExecutor(4, thread_name_prefix="parlanox-batch") as settlers:
            window = _Window(2 * max(threads, 1), settle_written if shared else settle_made,
                             settlers)
            for lines in slices:
                if shared:
                    window.submit(lambda lines: client.submit(render_into, folder, engine, lines,
                                                              pure=False), lines)
                else:
                    window.submit(lambda lines: client.submit(render_to_bytes, engine, lines,
                                                              pure=False), lines)
            window.wait()
