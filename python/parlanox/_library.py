"""Finds and loads the Parlanox shared library and declares its functions.

The library is looked for, in this order:

1. the path in the environment variable PARLANOX_LIBRARY; when it is set,
   nothing else is tried, so a wrong path is reported rather than quietly
   replaced by another copy;
2. next to the package: inside the ``parlanox`` folder, then beside it;
3. the system's library search path (the dynamic loader's own search, then
   ``ctypes.util.find_library``).

Loading happens on first use, once per process.
"""
import ctypes
import ctypes.util
import os
import sys
import threading

from ._errors import ParlanoxError

ENV_VAR = "PARLANOX_LIBRARY"

if sys.platform == "win32":
    _FILE_NAMES = ("parlanox.dll", "libparlanox.dll")
elif sys.platform == "darwin":
    _FILE_NAMES = ("libparlanox.2.dylib", "libparlanox.dylib")
else:
    _FILE_NAMES = ("libparlanox.so.2", "libparlanox.so")

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))

_c_int, _c_char_p, _c_void_p = ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p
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

_load_lock = threading.Lock()
_loaded = None  # (CDLL, path) once loaded


def candidates(environ=None, package_dir=_PACKAGE_DIR):
    """The paths or names to try, in order (see the module's docstring)."""
    environ = os.environ if environ is None else environ
    explicit = environ.get(ENV_VAR)
    if explicit:
        return [explicit]
    places = [package_dir, os.path.dirname(package_dir)]
    found = [os.path.join(place, name) for place in places for name in _FILE_NAMES]
    found.extend(_FILE_NAMES)
    return found


def _declare(lib):
    for name, (result, arguments) in _PROTOTYPES.items():
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments


def _try(name, tried):
    try:
        lib = ctypes.CDLL(name)
        _declare(lib)
    except (OSError, AttributeError) as error:
        tried.append(f"{name}: {error}")
        return None
    return lib


def _load():
    tried = []
    names = candidates()
    searching = len(names) > 1
    for name in names:
        # Places next to the package are only places to look; a missing file
        # there is no error worth reporting.
        if searching and os.path.isabs(name) and not os.path.exists(name):
            continue
        lib = _try(name, tried)
        if lib is not None:
            return lib, name
    if searching:
        # Last, the system's own search, which may run ldconfig or a compiler.
        name = ctypes.util.find_library("parlanox")
        lib = _try(name, tried) if name else None
        if lib is not None:
            return lib, name
    raise ParlanoxError(
        f"cannot load the Parlanox library ({'; '.join(tried)}); "
        f"set {ENV_VAR} to the path of the shared library")


def library():
    """The loaded library, loading it on first use."""
    global _loaded
    with _load_lock:
        if _loaded is None:
            _loaded = _load()
        return _loaded[0]


def library_path():
    """The path or name the library was loaded from."""
    library()
    return _loaded[1]
