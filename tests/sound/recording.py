#!/usr/bin/env python3
"""Compares what a sound server recorded with what the tool wrote.

  recording.py holds REF.wav REC.raw
      The recording (signed 16-bit mono, native order) holds every sample
      of REF.wav exactly, in order, from where the sound starts in it.
  recording.py stopped REF.wav REC.raw
      The recording holds a clean beginning of REF.wav, less than half of
      it, and nothing but silence after that: playing stopped at once.
  recording.py sounds REF.wav REC.raw
      The recording holds a sound as long and as loud as REF.wav, within a
      quarter: for a player whose mixer does not keep every sample.

The recording starts before the tool plays, so the sound starts where the
first sample that is not 0 stands, less the zeros REF.wav itself begins
with. Exit status 0 when the check holds, 1 when not (with the reason).
"""
import array
import sys
import wave


def samples_of_wav(path):
    with wave.open(path, "rb") as w:
        if (w.getnchannels(), w.getsampwidth()) != (1, 2):
            sys.exit(f"{path}: not 16-bit mono")
        return array.array("h", w.readframes(w.getnframes())), w.getframerate()


def samples_of_raw(path):
    data = array.array("h")
    with open(path, "rb") as f:
        raw = f.read()
    data.frombytes(raw[: len(raw) // 2 * 2])
    return data


def first_sound(samples):
    return next((i for i, v in enumerate(samples) if v != 0), None)


def start_in(ref, rec):
    lead, heard = first_sound(ref), first_sound(rec)
    if lead is None:
        sys.exit("the reference is all silence")
    if heard is None:
        sys.exit("FAILED: the recording is all silence")
    if heard < lead:
        sys.exit("FAILED: the recording starts inside the sound")
    return heard - lead


def first_difference(a, b):
    return next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), None)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("holds", "stopped", "sounds"):
        sys.exit(__doc__)
    ref, rate = samples_of_wav(sys.argv[2])
    rec = samples_of_raw(sys.argv[3])
    start = start_in(ref, rec)
    part = rec[start : start + len(ref)]
    if sys.argv[1] == "holds":
        if len(part) < len(ref):
            sys.exit(f"FAILED: the recording ends {len(ref) - len(part)} samples before the sound does")
        diff = first_difference(part, ref)
        if diff is not None:
            sys.exit(f"FAILED: sample {diff} of the sound differs: recorded {part[diff]}, written {ref[diff]}")
        print(f"the recording holds all {len(ref)} samples ({len(ref) / rate:.2f} s) exactly, from sample {start}")
        return
    last = max((i for i, v in enumerate(rec) if v != 0), default=start)
    if sys.argv[1] == "sounds":
        heard = rec[start : last + 1]
        level = lambda s: (sum(v * v for v in s) / max(len(s), 1)) ** 0.5
        length, loudness = len(heard) / len(ref), level(heard) / level(ref)
        if not (0.75 <= length <= 1.25 and 0.75 <= loudness <= 1.25):
            sys.exit(f"FAILED: heard {length:.0%} of the length at {loudness:.0%} of the level")
        print(f"heard {length:.0%} of the length at {loudness:.0%} of the level")
        return
    heard = rec[start : last + 1]
    if len(heard) * 2 >= len(ref):
        sys.exit(f"FAILED: {len(heard) / rate:.2f} s of {len(ref) / rate:.2f} s were played after the stop")
    diff = first_difference(heard, ref)
    if diff is not None and diff < len(heard) - rate // 10:
        # The very end may be cut inside a block; all before it must match.
        sys.exit(f"FAILED: sample {diff} of what was played differs from the sound")
    trailing = len(rec) - last - 1
    print(f"played {len(heard) / rate:.2f} s of {len(ref) / rate:.2f} s, then {trailing / rate:.2f} s of silence")


main()
