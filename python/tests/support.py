"""What the suites share: the made-up book, the C reader's own output and
a spy on the readers the binding makes.

Both programs are built with the project; CTest passes their paths in
PARLANOX_MAKE_BOOK and PARLANOX_READER_SAMPLES.
"""
import functools
import hashlib
import os
import subprocess
import tempfile
import threading
import unittest
from array import array

from parlanox import _reader
from parlanox._library import reader_library


def _program(variable):
    path = os.environ.get(variable)
    if not path:
        raise unittest.SkipTest(f"{variable} is not set (CTest sets it)")
    return path


@functools.lru_cache(maxsize=None)
def make_book(words):
    """The project's made-up book of about `words` words, as str."""
    result = subprocess.run([_program("PARLANOX_MAKE_BOOK"), str(words)], check=True,
                            capture_output=True, timeout=120)
    return result.stdout.decode("utf-8")


def first_difference(data, samples, **settings):
    """Where samples first differ from what the C reader gives for data, or None.

    data is bytes; samples an array('h') or an iterable of them (chunks'
    samples), compared block by block as the C program writes, so neither
    side is held whole. settings are passed by name (rate, pitch, monotone,
    syllable_pitch, phonemes, smooth_joins, prepare, threads); the C program
    maps them to the header's numbers. Returns the sample index of the first difference (the
    shorter length when one output ends first). The C reader renders on a
    thread per processor, which gives the same samples as one thread and
    gives them sooner.
    """
    settings.setdefault("threads", 0)
    arguments = [f"{name}={int(value)}" for name, value in settings.items()]
    blocks = _blocks(samples) if isinstance(samples, array) else samples
    at = 0
    with tempfile.TemporaryFile() as given:
        given.write(data)
        given.seek(0)
        with subprocess.Popen([_program("PARLANOX_READER_SAMPLES"), *arguments], stdin=given,
                              stdout=subprocess.PIPE) as program:
            difference = None
            for block in blocks:
                expected = program.stdout.read(len(block) * 2)
                if expected != memoryview(block).cast("B"):
                    difference = at + _common_prefix(expected, block)
                    break
                at += len(block)
            if difference is None and program.stdout.read(2):
                difference = at
            program.stdout.close()
        if difference is None and program.returncode != 0:
            raise AssertionError(f"reader_samples failed with status {program.returncode}")
    return difference


def _blocks(samples, size=1 << 20):
    view = memoryview(samples)
    return (view[at:at + size] for at in range(0, len(view), size))


def _common_prefix(expected, block):
    got = memoryview(block).cast("B")
    n = 0
    while n + 1 < len(expected) and n + 1 < len(got) and expected[n:n + 2] == got[n:n + 2]:
        n += 2
    return n // 2


def samples_digest(samples):
    """(sample count, SHA-256 hex digest) of an array('h') or of chunks' samples."""
    if isinstance(samples, array):
        return len(samples), hashlib.sha256(samples).hexdigest()
    digest, count = hashlib.sha256(), 0
    for block in samples:
        digest.update(block)
        count += len(block)
    return count, digest.hexdigest()


class ReaderSpy:
    """Counts the readers made and destroyed and the chunks handed on."""

    def __init__(self, test):
        lib = reader_library()
        self.created, self.destroyed, self.chunks = [], [], 0
        create, destroy, make_chunk = (lib.parlanox_reader_create,
                                       lib.parlanox_reader_destroy, _reader.make_chunk)

        def spy_create(callback, user):
            handle = create(callback, user)
            self.created.append(handle)
            return handle

        def spy_destroy(handle):
            self.destroyed.append(handle)
            destroy(handle)

        def spy_make_chunk(chunk):
            self.chunks += 1
            return make_chunk(chunk)

        lib.parlanox_reader_create, lib.parlanox_reader_destroy = spy_create, spy_destroy
        _reader.make_chunk = spy_make_chunk

        def restore():
            lib.parlanox_reader_create, lib.parlanox_reader_destroy = create, destroy
            _reader.make_chunk = make_chunk

        test.addCleanup(restore)

    def all_freed(self):
        return bool(self.created) and sorted(self.created) == sorted(self.destroyed)


def reader_threads():
    return [t for t in threading.enumerate() if t.name == "parlanox-reader"]
