"""Finds and loads the two native libraries and declares their functions.

The engine (libparlanox: voices, transcription, version) and the reader
(libparlanox_reader: text of any length, with events) are separate shared
libraries. Each is looked for, in this order:

1. the path in its environment variable, PARLANOX_LIBRARY for the engine
   and PARLANOX_READER_LIBRARY for the reader; when it is set, nothing else
   is tried, so a wrong path is reported rather than quietly replaced by
   another copy;
2. next to the package: inside the ``parlanox`` folder (where
   ``pip install`` puts them), then beside it;
3. the system's library search path (the dynamic loader's own search, then
   ``ctypes.util.find_library``).

Each is loaded on first use, once per process.
"""
import ctypes
import ctypes.util
import os
import sys
import threading

from ._errors import ParlanoxError

ENV_VAR = "PARLANOX_LIBRARY"
READER_ENV_VAR = "PARLANOX_READER_LIBRARY"


def _file_names(base):
    if sys.platform == "win32":
        return (f"{base}.dll", f"lib{base}.dll")
    if sys.platform == "darwin":
        return (f"lib{base}.2.dylib", f"lib{base}.dylib")
    return (f"lib{base}.so.2", f"lib{base}.so")


_FILE_NAMES = _file_names("parlanox")
_READER_FILE_NAMES = _file_names("parlanox_reader")

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))

_c_int, _c_char_p, _c_void_p = ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p
_c_longlong = ctypes.c_longlong
_samples_out = ctypes.POINTER(ctypes.POINTER(ctypes.c_short))
_count_out = ctypes.POINTER(_c_int)

# name: (result type, argument types). The voice is an opaque pointer.
_PROTOTYPES = {
    "parlanox_create": (_c_void_p, ()),
    "parlanox_destroy": (None, (_c_void_p,)),
    "parlanox_set_rate": (None, (_c_void_p, _c_int)),
    "parlanox_get_rate": (_c_int, (_c_void_p,)),
    "parlanox_set_pitch": (None, (_c_void_p, _c_int)),
    "parlanox_get_pitch": (_c_int, (_c_void_p,)),
    "parlanox_set_monotone": (None, (_c_void_p, _c_int)),
    "parlanox_get_monotone": (_c_int, (_c_void_p,)),
    "parlanox_set_syllable_pitch": (None, (_c_void_p, _c_int)),
    "parlanox_get_syllable_pitch": (_c_int, (_c_void_p,)),
    "parlanox_text_to_phonemes": (_c_int, (_c_char_p, _c_char_p, _c_int)),
    "parlanox_speak": (_c_int, (_c_void_p, _c_char_p, _samples_out, _count_out)),
    "parlanox_speak_phonemes": (_c_int, (_c_void_p, _c_char_p, _samples_out, _count_out)),
    "parlanox_free_samples": (None, (ctypes.POINTER(ctypes.c_short),)),
    "parlanox_version": (_c_char_p, ()),
}


# The reader's records, field for field as in parlanox_reader.h. Text
# pointers are void pointers: the bytes are not NUL-terminated.
class ReaderEvent(ctypes.Structure):
    _fields_ = [("type", _c_int), ("sample", _c_longlong), ("offset", _c_longlong),
                ("length", _c_int), ("text", _c_void_p), ("phoneme", ctypes.c_char * 3),
                ("stress", _c_int), ("viseme", _c_int)]


class ReaderChunk(ctypes.Structure):
    _fields_ = [("samples", _c_void_p), ("sample_count", _c_int),
                ("first_sample", _c_longlong), ("length_samples", _c_int),
                ("events", ctypes.POINTER(ReaderEvent)), ("event_count", _c_int),
                ("phonemes", _c_char_p), ("text", _c_void_p), ("text_length", _c_int),
                ("offset", _c_longlong), ("line", _c_longlong), ("rate", _c_int),
                ("pitch", _c_int)]


class ReaderReport(ctypes.Structure):
    _fields_ = [("pieces_spoken", _c_longlong), ("pieces_skipped", _c_longlong),
                ("samples", _c_longlong), ("first_skip_offset", _c_longlong),
                ("first_skip_line", _c_longlong), ("first_skip_column", _c_longlong),
                ("first_skip_text", ctypes.c_char * 4), ("first_skip_bad_name", _c_int),
                ("words_cut", _c_longlong)]


class ReaderLexiconProblem(ctypes.Structure):
    _fields_ = [("line", _c_longlong), ("column", _c_longlong), ("reason", ctypes.c_char * 96)]


READER_CALLBACK = ctypes.CFUNCTYPE(_c_int, _c_void_p, ctypes.POINTER(ReaderChunk))

_READER_PROTOTYPES = {
    "parlanox_reader_create": (_c_void_p, (READER_CALLBACK, _c_void_p)),
    "parlanox_reader_destroy": (None, (_c_void_p,)),
    "parlanox_reader_set": (_c_int, (_c_void_p, _c_int, _c_int)),
    "parlanox_reader_get": (_c_int, (_c_void_p, _c_int)),
    "parlanox_reader_push": (_c_int, (_c_void_p, _c_char_p, _c_longlong)),
    "parlanox_reader_flush": (_c_int, (_c_void_p,)),
    "parlanox_reader_finish": (_c_int, (_c_void_p,)),
    "parlanox_reader_get_report": (_c_int, (_c_void_p, ctypes.POINTER(ReaderReport))),
    "parlanox_reader_prepare_text": (_c_longlong, (_c_char_p, _c_longlong, _c_int,
                                                   ctypes.c_char_p, _c_longlong)),
    "parlanox_reader_add_lexicon": (_c_longlong, (_c_void_p, _c_char_p, _c_longlong)),
    "parlanox_reader_get_lexicon_problem": (_c_int, (_c_void_p, _c_longlong,
                                                     ctypes.POINTER(ReaderLexiconProblem))),
}


class _NativeLibrary:
    """One shared library: where to look for it, and its functions."""

    def __init__(self, title, env_var, file_names, system_name, prototypes):
        self.title, self.env_var, self.file_names = title, env_var, file_names
        self.system_name, self.prototypes = system_name, prototypes
        self.lock = threading.Lock()
        self.loaded = None  # (CDLL, path) once loaded

    def candidates(self, environ=None, package_dir=_PACKAGE_DIR):
        """The paths or names to try, in order (see the module's docstring)."""
        environ = os.environ if environ is None else environ
        explicit = environ.get(self.env_var)
        if explicit:
            return [explicit]
        places = [package_dir, os.path.dirname(package_dir)]
        found = [os.path.join(place, name) for place in places for name in self.file_names]
        found.extend(self.file_names)
        return found

    def _try(self, name, tried):
        try:
            lib = ctypes.CDLL(name)
            for function_name, (result, arguments) in self.prototypes.items():
                function = getattr(lib, function_name)
                function.restype = result
                function.argtypes = arguments
        except (OSError, AttributeError) as error:
            tried.append(f"{name}: {error}")
            return None
        return lib

    def _load(self):
        tried = []
        names = self.candidates()
        searching = len(names) > 1
        for name in names:
            # Places next to the package are only places to look; a missing
            # file there is no error worth reporting.
            if searching and os.path.isabs(name) and not os.path.exists(name):
                continue
            lib = self._try(name, tried)
            if lib is not None:
                return lib, name
        if searching:
            # Last, the system's own search, which may run ldconfig or a compiler.
            name = ctypes.util.find_library(self.system_name)
            lib = self._try(name, tried) if name else None
            if lib is not None:
                return lib, name
        raise ParlanoxError(
            f"cannot load the Parlanox {self.title} ({'; '.join(tried)}); "
            f"set {self.env_var} to the path of the shared library")

    def get(self):
        with self.lock:
            if self.loaded is None:
                self.loaded = self._load()
            return self.loaded[0]

    def path(self):
        self.get()
        return self.loaded[1]


_ENGINE = _NativeLibrary("library", ENV_VAR, _FILE_NAMES, "parlanox", _PROTOTYPES)
_READER = _NativeLibrary("reader library", READER_ENV_VAR, _READER_FILE_NAMES,
                         "parlanox_reader", _READER_PROTOTYPES)


def candidates(environ=None, package_dir=_PACKAGE_DIR):
    """The engine library's paths or names to try, in order."""
    return _ENGINE.candidates(environ, package_dir)


def reader_candidates(environ=None, package_dir=_PACKAGE_DIR):
    """The reader library's paths or names to try, in order."""
    return _READER.candidates(environ, package_dir)


def library():
    """The loaded engine library, loading it on first use."""
    return _ENGINE.get()


def library_path():
    """The path or name the engine library was loaded from."""
    return _ENGINE.path()


def reader_library():
    """The loaded reader library, loading it on first use."""
    return _READER.get()


def reader_library_path():
    """The path or name the reader library was loaded from."""
    return _READER.path()
