"""Where the binding looks for the shared library."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import parlanox
from parlanox import _library

PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(parlanox.__file__)))


def run_python(code, environ, cwd):
    """Runs code in a fresh interpreter, so the library is looked for anew."""
    return subprocess.run([sys.executable, "-c", code], env=environ, cwd=cwd,
                          capture_output=True, text=True, timeout=60)


class LibraryLookupTest(unittest.TestCase):
    def test_a_bad_environment_path_is_reported(self):
        environ = dict(os.environ, PARLANOX_LIBRARY="/no/such/libparlanox.so", PYTHONPATH=PYTHON_DIR)
        code = ("import parlanox\n"
                "try:\n    parlanox.Voice()\n"
                "except parlanox.ParlanoxError as e:\n    print('error:', e)\n")
        result = run_python(code, environ, PYTHON_DIR)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("error: cannot load the Parlanox library (/no/such/libparlanox.so", result.stdout)

    def test_a_copy_inside_the_package_is_found_without_the_variable(self):
        built = parlanox.library_path()
        with tempfile.TemporaryDirectory() as folder:
            package = os.path.join(folder, "parlanox")
            shutil.copytree(os.path.join(PYTHON_DIR, "parlanox"), package,
                            ignore=shutil.ignore_patterns("__pycache__"))
            copy = os.path.join(package, _library._FILE_NAMES[0])
            shutil.copy(built, copy)
            environ = {k: v for k, v in os.environ.items() if k != "PARLANOX_LIBRARY"}
            environ["PYTHONPATH"] = folder
            code = "import parlanox\nparlanox.Voice().close()\nprint(parlanox.library_path())\n"
            result = run_python(code, environ, folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(os.path.realpath(result.stdout.strip()), os.path.realpath(copy))
