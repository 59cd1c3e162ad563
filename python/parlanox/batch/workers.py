"""Local worker processes that each take one task at a time.

Each worker is told its task on a pipe of its own, so when one dies (killed,
out of memory, a crash in native code) the pool knows which task it held:
a new worker takes the dead one's place and the task is tried again, up to
RETRIES times, as a Dask cluster retries the tasks of a lost worker. Tasks
held by the other workers go on untouched.
"""
import collections
import multiprocessing
import signal
import threading
from concurrent.futures import Future
from multiprocessing.connection import wait

RETRIES = 3  # Dask's allowed-failures


class WorkerDied(RuntimeError):
    """A task's worker process died every time the task was tried."""


def _serve(connection):
    # A worker: runs each task it is sent until told to stop (None). Ctrl-C
    # is the batch's to handle: it stops the workers itself.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    while True:
        try:
            task = connection.recv()
        except EOFError:
            return
        if task is None:
            return
        function, arguments = task
        try:
            outcome = (True, function(*arguments))
        except Exception as error:  # noqa: B902 - handed back to the pool
            outcome = (False, error)
        try:
            connection.send(outcome)
        except Exception as error:  # an outcome that cannot be pickled
            connection.send((False, RuntimeError(f"{type(error).__name__}: {error}")))


class _Task:
    def __init__(self, function, arguments, what):
        self.function, self.arguments, self.what = function, arguments, what
        self.future, self.tries = Future(), 0


class _Worker:
    def __init__(self, context):
        self.connection, theirs = context.Pipe()
        self.process = context.Process(target=_serve, args=(theirs,), daemon=True)
        self.process.start()
        theirs.close()
        self.task = None


class WorkerPool:
    """jobs worker processes (started with spawn, so they start clean
    whatever threads this process runs). submit() gives a Future; warn(text)
    is told of every worker that died. Use it in a with block: leaving it
    normally waits for every task, leaving it by an exception stops the
    workers at once."""

    def __init__(self, jobs, warn):
        self._context = multiprocessing.get_context("spawn")
        self._jobs, self._warn = jobs, warn
        self._waiting = collections.deque()
        self._unfinished = set()  # every task whose future is not yet done
        self._lock = threading.Lock()
        self._wake_here, self._wake = multiprocessing.Pipe(duplex=False)
        self._closing = False
        self._stopping = False
        self._workers = [_Worker(self._context) for _ in range(jobs)]
        self._thread = threading.Thread(target=self._manage, name="parlanox-batch-pool",
                                        daemon=True)
        self._thread.start()

    def submit(self, function, *arguments, what="a task"):
        """Runs function(*arguments) in a worker; what names the task in warnings."""
        task = _Task(function, arguments, what)
        with self._lock:
            if self._closing:
                raise RuntimeError("the worker pool is closed")
            self._waiting.append(task)
            self._unfinished.add(task)
        self._wake.send(None)
        return task.future

    def __enter__(self):
        return self

    def __exit__(self, exc_type, *exc_info):
        if exc_type is None:
            self.close()
        else:
            self.stop()

    def stop(self):
        """Kills every worker now; tasks not done fail."""
        with self._lock:
            self._closing = self._stopping = True
            tasks, self._unfinished = self._unfinished, set()
            self._waiting.clear()
        self._wake.send(None)
        self._thread.join()
        for worker in self._workers:
            worker.process.kill()
        self._release_workers()
        for task in tasks:
            if not task.future.done():
                task.future.set_exception(RuntimeError("the batch was stopped"))

    def close(self):
        """Waits for the tasks submitted, then stops every worker."""
        with self._lock:
            self._closing = True
        self._wake.send(None)
        self._thread.join()
        for worker in self._workers:
            try:
                worker.connection.send(None)
            except OSError:
                pass
        self._release_workers()

    def _release_workers(self):
        for worker in self._workers:
            worker.process.join(10)
            if worker.process.is_alive():
                worker.process.kill()
                worker.process.join()
            worker.connection.close()
        self._wake.close()
        self._wake_here.close()

    def _manage(self):
        try:
            self._serve_tasks()
        except BaseException as error:  # noqa: B902 - every waiting caller is told
            with self._lock:
                tasks, self._unfinished = self._unfinished, set()
                self._waiting.clear()
            for task in tasks:
                if not task.future.done():
                    task.future.set_exception(error)
            raise

    def _serve_tasks(self):
        while True:
            self._hand_out()
            with self._lock:
                if self._stopping or (self._closing and not self._unfinished):
                    return
            watched = [self._wake_here]
            for worker in self._workers:
                watched += [worker.connection, worker.process.sentinel]
            ready = wait(watched)
            if self._wake_here in ready:
                while self._wake_here.poll():
                    self._wake_here.recv()
            for worker in list(self._workers):
                if worker.connection in ready or worker.process.sentinel in ready:
                    self._settle(worker)

    def _hand_out(self):
        for worker in self._workers:
            if worker.task is not None:
                continue
            with self._lock:
                if not self._waiting:
                    return
                task = self._waiting.popleft()
            if task.tries == 0 and not task.future.set_running_or_notify_cancel():
                self._finished(task)
                continue
            worker.task = task
            task.tries += 1
            try:
                worker.connection.send((task.function, task.arguments))
            except OSError:
                pass  # the worker has died: its sentinel says so next

    def _settle(self, worker):
        try:
            succeeded, value = worker.connection.recv()
        except (EOFError, OSError):
            self._replace(worker)
            return
        task, worker.task = worker.task, None
        if task is None:
            return
        self._finished(task)
        if succeeded:
            task.future.set_result(value)
        else:
            task.future.set_exception(value)

    def _finished(self, task):
        with self._lock:
            self._unfinished.discard(task)

    def _replace(self, worker):
        worker.process.join()
        worker.connection.close()
        code = worker.process.exitcode
        how = f"was killed by signal {-code}" if code is not None and code < 0 else \
            f"exited with status {code}"
        task = worker.task
        self._workers[self._workers.index(worker)] = _Worker(self._context)
        if task is None:
            self._warn(f"worker process {worker.process.pid} {how}; a new one takes its place")
        elif task.tries <= RETRIES:
            self._warn(f"worker process {worker.process.pid} {how} while speaking {task.what}; "
                       "a new one takes its place and speaks them again")
            with self._lock:
                self._waiting.appendleft(task)
        else:
            self._warn(f"worker process {worker.process.pid} {how} while speaking {task.what}; "
                       f"that was try {task.tries}, so they fail")
            self._finished(task)
            task.future.set_exception(WorkerDied(
                f"the worker process {how} each of the {task.tries} times it spoke {task.what}"))
