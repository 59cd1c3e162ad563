"""Output file names from line ids, made so that no id can write outside
the output folder.

An id names a file below the folder: "greeting" gives greeting.wav, and
"/" separates folders ("npc/guard/03" gives npc/guard/03.wav). An id that
could reach elsewhere is refused with the reason rather than renamed, so
two ids never quietly become one file: no "..", no leading "/" or ".", no
backslash, nothing but letters, digits and - _ . + @ in a part. Links
already in the folder are refused where the files are written (folder.py).
"""
import reprlib

ALLOWED = "-_.+@"
_MOST_BYTES = 200  # per part; leaves room for suffixes and temporary names
_MOST_PARTS = 32


_BRIEF = reprlib.Repr()
_BRIEF.maxstring = _BRIEF.maxother = 60


def brief(value):
    """repr() of a value from a manifest, cut short: a message stays short
    whatever a row holds."""
    return _BRIEF.repr(value)


def _refuse_part(part):
    if part == "":
        return "has an empty folder name (a leading, trailing or doubled /)"
    if part in (".", ".."):
        return f"has a {part!r} part, which would leave its folder"
    if part.startswith("."):
        return f"has a part starting with '.' ({part!r})"
    if part.endswith("."):
        return f"has a part ending with '.' ({part!r})"
    for character in part:
        if not (character.isalnum() or character in ALLOWED):
            return (f"holds {character!r}, which cannot be in a file name "
                    f"(allowed: letters, digits, {' '.join(ALLOWED)}, and / between folders)")
    if len(part.encode("utf-8")) > _MOST_BYTES:
        return f"has a part longer than {_MOST_BYTES} bytes"
    return None


def output_name(identifier):
    """The id's file name below the output folder without its suffix, '/'
    separated; raises ValueError saying why an id is refused."""
    if identifier is None or identifier == "":
        raise ValueError("the id is missing")
    if not isinstance(identifier, str):
        raise ValueError(f"the id {brief(identifier)} is not a string")
    if "\\" in identifier:
        raise ValueError(f"id {brief(identifier)} holds a backslash (use / between folders)")
    parts = identifier.split("/")
    if len(parts) > _MOST_PARTS:
        raise ValueError(f"id {brief(identifier)} has more than {_MOST_PARTS} folders")
    for part in parts:
        reason = _refuse_part(part)
        if reason:
            raise ValueError(f"id {brief(identifier)} {reason}")
    return identifier

