"""Batches: a manifest of lines in, one WAV file per line out.

    python -m parlanox.batch lines.csv out/ [--timings] [-j N] [--scheduler ADDRESS]

The manifest is CSV with a header row, or JSON lines, with the columns id
and text and, where a row wants them, rate, pitch, flags (monotone,
syllable_pitch, phonemes, exact_joins) and preparation (on or off). Each
line becomes ID.wav under the output folder (and ID.timings.jsonl with
--timings); results.jsonl there lists every line with its file, length,
status, error and the digest of its input. A rerun speaks only the lines
whose files are missing or whose input changed. Text is prepared and the
pieces of a line are joined smoothly unless a row (or --preparation off,
the flag exact_joins) says otherwise. Lines are spoken on every core, or on
a Dask cluster with --scheduler; the files are the same.
"""
from .manifest import Defaults, Line, Problem
from .run import Options, Summary, run

__all__ = ["Defaults", "Line", "Options", "Problem", "Summary", "run"]
