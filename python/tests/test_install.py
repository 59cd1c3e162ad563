"""pip install of the package, without network access: with the libraries
already built, and with them built from the source tree by setup.py."""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import parlanox

PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(parlanox.__file__)))
SOURCE_DIR = os.path.dirname(PYTHON_DIR)
TEXT = "This sentence is one of many. " * 40  # more than one engine call takes

CHECK = """
import os, sys, parlanox
inside = os.path.join(sys.argv[1], "parlanox")
for path in (parlanox.library_path(), parlanox.reader_library_path()):
    assert os.path.dirname(os.path.realpath(path)) == os.path.realpath(inside), path
with parlanox.Voice() as voice:
    sys.stdout.buffer.write(voice.speak(sys.argv[2]).tobytes())
"""


def clean_environment(**extra):
    environ = {k: v for k, v in os.environ.items()
               if not k.startswith("PARLANOX_") and k != "PYTHONPATH"}
    environ.update(extra)
    return environ


class PipInstallTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        # A copy of the package's folder, so nothing is built inside the tree.
        self.source = os.path.join(self.work, "python")
        shutil.copytree(PYTHON_DIR, self.source, ignore=shutil.ignore_patterns(
            "build", "*.egg-info", "__pycache__"))
        with parlanox.Voice() as voice:
            self.expected = voice.speak(TEXT).tobytes()

    def install(self, environ):
        target = os.path.join(self.work, "site")
        result = subprocess.run(
            [sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-index",
             "--disable-pip-version-check", "--target", target, self.source],
            env=environ, cwd=self.work, capture_output=True, text=True, timeout=1200)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return target

    def check(self, target):
        environ = clean_environment(PYTHONPATH=target)
        spoken = subprocess.run([sys.executable, "-c", CHECK, target, TEXT], env=environ,
                                cwd=self.work, capture_output=True, timeout=120)
        self.assertEqual(spoken.returncode, 0, spoken.stderr)
        self.assertEqual(spoken.stdout, self.expected)
        helped = subprocess.run([sys.executable, "-m", "parlanox.batch", "--help"], env=environ,
                                cwd=self.work, capture_output=True, text=True, timeout=120)
        self.assertEqual(helped.returncode, 0, helped.stderr)
        self.assertIn("--scheduler", helped.stdout)

    def test_what_building_needs_is_named_when_it_is_missing(self):
        names = ("PARLANOX_LIBRARY", "PARLANOX_READER_LIBRARY")
        environ = clean_environment(**{name: os.environ[name] for name in names})
        # (modules the target Python sees, what the message says is missing)
        cases = [((), "needs setuptools and wheel"), (("setuptools",), "needs wheel,")]
        for visible, said in cases:
            with self.subTest(visible=visible):
                venv = os.path.join(self.work, "venv-" + "-".join(visible))
                subprocess.run([sys.executable, "-m", "venv", "--without-pip", venv], check=True)
                python = os.path.join(venv, "bin", "python")
                if visible:
                    shown = os.path.join(self.work, "shown")
                    os.makedirs(shown, exist_ok=True)
                    for name in ("setuptools", "pkg_resources", "_distutils_hack"):
                        spec = importlib.util.find_spec(name)
                        os.symlink(spec.submodule_search_locations[0],
                                   os.path.join(shown, name))
                    site = subprocess.run(
                        [python, "-c", "import site; print(site.getsitepackages()[0])"],
                        check=True, capture_output=True, text=True).stdout.strip()
                    with open(os.path.join(site, "shown.pth"), "w") as pth:
                        pth.write(shown + "\n")
                result = subprocess.run(
                    [sys.executable, "-m", "pip", "--python", python, "install",
                     "--no-build-isolation", "--no-index", "--disable-pip-version-check",
                     "--target", os.path.join(self.work, "site"), self.source],
                    env=environ, cwd=self.work, capture_output=True, text=True, timeout=600)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(f"parlanox: building the package {said}", result.stderr)
                self.assertNotIn("invalid command", result.stdout + result.stderr)

    def test_libraries_already_built_are_copied_in(self):
        names = ("PARLANOX_LIBRARY", "PARLANOX_READER_LIBRARY")
        given = {name: os.environ[name] for name in names}
        # No source tree beside the copy: the version comes from the library.
        self.check(self.install(clean_environment(**given)))

    def test_the_libraries_are_built_from_the_source_tree(self):
        self.check(self.install(clean_environment(PARLANOX_SOURCE_DIR=SOURCE_DIR)))


if __name__ == "__main__":
    unittest.main()
