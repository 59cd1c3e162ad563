"""Where the binding looks for its two shared libraries."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import parlanox
from parlanox import _library

PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(parlanox.__file__)))

# (variable, file name inside the package, the call that loads it, what it is called)
LIBRARIES = [
    ("PARLANOX_LIBRARY", _library._FILE_NAMES[0], "parlanox.Voice().close()",
     "library_path", "library"),
    ("PARLANOX_READER_LIBRARY", _library._READER_FILE_NAMES[0],
     "parlanox.Voice().speak('Hi.')", "reader_library_path", "reader library"),
]


def run_python(code, environ, cwd):
    """Runs code in a fresh interpreter, so the libraries are looked for anew."""
    return subprocess.run([sys.executable, "-c", code], env=environ, cwd=cwd,
                          capture_output=True, text=True, timeout=60)


class LibraryLookupTest(unittest.TestCase):
    def test_a_bad_environment_path_is_reported(self):
        for variable, _, use, _, title in LIBRARIES:
            with self.subTest(variable=variable):
                environ = dict(os.environ, PYTHONPATH=PYTHON_DIR)
                environ[variable] = "/no/such/library.so"
                code = ("import parlanox\n"
                        f"try:\n    {use}\n"
                        "except parlanox.ParlanoxError as e:\n    print('error:', e)\n")
                result = run_python(code, environ, PYTHON_DIR)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(f"error: cannot load the Parlanox {title} (/no/such/library.so",
                              result.stdout)
                self.assertIn(f"set {variable} to the path", result.stdout)

    def test_copies_inside_the_package_are_found_without_the_variables(self):
        with tempfile.TemporaryDirectory() as folder:
            package = os.path.join(folder, "parlanox")
            shutil.copytree(os.path.join(PYTHON_DIR, "parlanox"), package,
                            ignore=shutil.ignore_patterns("__pycache__"))
            copies = []
            for _, name, _, path_call, _ in LIBRARIES:
                copies.append(os.path.join(package, name))
                shutil.copy(getattr(parlanox, path_call)(), copies[-1])
            environ = {k: v for k, v in os.environ.items() if not k.startswith("PARLANOX_")}
            environ["PYTHONPATH"] = folder
            code = ("import parlanox\nparlanox.Voice().speak('Hi.')\n"
                    "print(parlanox.library_path())\nprint(parlanox.reader_library_path())\n")
            result = run_python(code, environ, folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual([os.path.realpath(p) for p in result.stdout.split()],
                             [os.path.realpath(p) for p in copies])
