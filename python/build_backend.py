"""The build backend pip runs for `pip install --no-build-isolation ./python`:
setuptools' own, after checking that what it needs is there.

Without build isolation pip takes setuptools and wheel from the Python it
installs into; when one is missing it would fail deep inside setuptools
("invalid command 'bdist_wheel'", "Cannot import 'setuptools.build_meta'").
This names what is missing and how to get it instead.
"""
import sys
from importlib.util import find_spec


def _missing():
    if find_spec("setuptools") is None:
        return ["setuptools"] + (["wheel"] if find_spec("wheel") is None else [])
    # setuptools 70.1 and later build wheels themselves.
    if find_spec("wheel") is None and find_spec("setuptools.command.bdist_wheel") is None:
        return ["wheel"]
    return []


_MISSING = _missing()
if _MISSING:
    raise SystemExit(
        f"parlanox: building the package needs {' and '.join(_MISSING)}, which "
        f"{sys.executable} does not have: install them for it (for Debian's own Python: apt "
        f"install {' '.join('python3-' + name for name in _MISSING)}; a virtual environment "
        "made with --system-site-packages sees those), then run pip install "
        "--no-build-isolation ./python again")

from setuptools.build_meta import *  # noqa: E402,F401,F403 - the hooks pip calls
