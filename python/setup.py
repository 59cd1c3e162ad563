"""Builds the parlanox package with its two native libraries inside it.

    pip install --no-build-isolation ./python

The engine and reader libraries are put inside the package, where the
binding looks first. They come from, in this order:

1. PARLANOX_LIBRARY and PARLANOX_READER_LIBRARY, when both are set: those
   files, copied as they are (for a tree already built, or libraries from
   elsewhere);
2. the project's source tree, the folder above this one or the one named by
   PARLANOX_SOURCE_DIR: built with CMake (Release, without the tests and the
   tool) in the package's build folder.

Only the standard library and setuptools are needed, so it works without
network access (Debian's python3-setuptools and python3-wheel).
"""
import ctypes
import os
import re
import shutil
import subprocess
import sys

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from parlanox import _library  # noqa: E402 - the file names live there

# (file name inside the package, variable that names a built copy)
LIBRARIES = [(_library._FILE_NAMES[0], _library.ENV_VAR),
             (_library._READER_FILE_NAMES[0], _library.READER_ENV_VAR)]


def source_tree():
    """The project's top folder, or None when this is not inside one."""
    tree = os.environ.get("PARLANOX_SOURCE_DIR") or os.path.dirname(HERE)
    marker = os.path.join(tree, "include", "parlanox.h")
    return tree if os.path.isfile(marker) else None


def given_libraries():
    paths = [os.environ.get(variable) for _, variable in LIBRARIES]
    if all(paths):
        return paths
    if any(paths):
        raise SystemExit(f"set both {_library.ENV_VAR} and {_library.READER_ENV_VAR}, "
                         "or neither to build them from the source tree")
    return None


def build_with_cmake(tree, build):
    """Builds the two shared libraries; returns their paths."""
    if shutil.which("cmake") is None:
        raise SystemExit("building the native libraries needs cmake (or set "
                         f"{_library.ENV_VAR} and {_library.READER_ENV_VAR})")
    output = os.path.join(build, "lib")
    configure = ["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                 "-DPARLANOX_BUILD_TESTS=OFF", "-DPARLANOX_BUILD_TOOL=OFF",
                 f"-DCMAKE_LIBRARY_OUTPUT_DIRECTORY={output}",
                 f"-DCMAKE_RUNTIME_OUTPUT_DIRECTORY={output}"]
    if shutil.which("ninja") and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        configure += ["-G", "Ninja"]
    subprocess.run(configure, check=True)
    subprocess.run(["cmake", "--build", build, "--target", "parlanox", "parlanox_reader",
                    "--parallel"], check=True)
    return [os.path.join(output, name) for name, _ in LIBRARIES]


def version():
    """The engine's version, from its header or from the library given."""
    tree = source_tree()
    if tree is not None:
        with open(os.path.join(tree, "include", "parlanox.h"), encoding="utf-8") as header:
            found = dict(re.findall(r"#define PARLANOX_VERSION_(MAJOR|MINOR) (\d+)", header.read()))
        return f"{found['MAJOR']}.{found['MINOR']}"
    given = os.environ.get(_library.ENV_VAR)
    if given:
        lib = ctypes.CDLL(given)
        lib.parlanox_version.restype = ctypes.c_char_p
        return lib.parlanox_version().decode("ascii").split()[1]
    raise SystemExit("no source tree here and no library given: set PARLANOX_SOURCE_DIR, "
                     f"or {_library.ENV_VAR} and {_library.READER_ENV_VAR}")


class build_py_with_libraries(build_py):
    """Builds the Python files, then puts the native libraries beside them."""

    def run(self):
        super().run()
        paths = given_libraries()
        if paths is None:
            tree = source_tree()
            if tree is None:
                raise SystemExit("no source tree to build the native libraries from: set "
                                 f"PARLANOX_SOURCE_DIR, or {_library.ENV_VAR} and "
                                 f"{_library.READER_ENV_VAR}")
            build = os.path.join(os.path.abspath(self.get_finalized_command("build").build_temp),
                                 "native")
            paths = build_with_cmake(tree, build)
        package = os.path.join(self.build_lib, "parlanox")
        for (name, _), path in zip(LIBRARIES, paths):
            if not os.path.isfile(path):
                raise SystemExit(f"no native library at {path}")
            shutil.copyfile(path, os.path.join(package, name))


commands = {"build_py": build_py_with_libraries}
try:
    try:
        from wheel.bdist_wheel import bdist_wheel
    except ImportError:  # setuptools 70.1 and later have their own
        from setuptools.command.bdist_wheel import bdist_wheel

    class bdist_wheel_native(bdist_wheel):
        """A wheel for this platform (it holds native code) and any Python 3."""

        def finalize_options(self):
            super().finalize_options()
            self.root_is_pure = False

        def get_tag(self):
            return ("py3", "none", super().get_tag()[2])

    commands["bdist_wheel"] = bdist_wheel_native
except ImportError:  # no wheels at all; build_backend.py says what is missing
    pass

setup(version=version(), packages=["parlanox", "parlanox.batch"], cmdclass=commands)
