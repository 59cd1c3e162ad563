"""python -m parlanox.batch: bad rows reported one by one, files written
atomically and only inside the folder, and a batch that resumes."""
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import wave

import parlanox
import parlanox._reader

from .support import make_book

PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(parlanox.__file__)))


def batch(*arguments, stdin=None, cwd=None):
    """Runs the batch command in a fresh interpreter."""
    environ = dict(os.environ, PYTHONPATH=PYTHON_DIR)
    return subprocess.run([sys.executable, "-m", "parlanox.batch", "--no-progress", *arguments],
                          input=stdin, capture_output=True, env=environ, cwd=cwd, timeout=600)


def summary(result):
    found = re.search(rb"(\d+) written, (\d+) unchanged, (\d+) failed", result.stderr)
    assert found, result.stderr
    return tuple(int(n) for n in found.groups())


def results(folder):
    with open(os.path.join(folder, "results.jsonl"), encoding="utf-8") as file:
        return [json.loads(line) for line in file]


def files(folder):
    """Every file below folder: relative path to its bytes."""
    found = {}
    for place, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(place, name)
            with open(path, "rb") as file:
                found[os.path.relpath(path, folder)] = file.read()
    return found


def sentences(count):
    found = re.findall(r"[^.?!\n]+[.?!]", make_book(max(count * 15, 500)))
    return [s.strip() for s in found[:count]]


def jsonl(rows):
    return "".join(json.dumps(row) + "\n" for row in rows).encode("utf-8")


class BadRowsTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", self.work])
        self.out = os.path.join(self.work, "out")

    def run_manifest(self, name, data, *arguments):
        path = os.path.join(self.work, name)
        with open(path, "wb") as file:
            file.write(data)
        return batch(path, self.out, *arguments)

    # (CSV row after the header "id,text,rate,pitch,flags,preparation", what the error says)
    CSV_CASES = [
        (b"no_text,,,,,", "the text is missing"),
        (b"no_text_at_all", "the text is missing"),
        (b"../escape,Out of the folder.,,,,", "'..' part"),
        (b"deep/../../escape,Out.,,,,", "'..' part"),
        (b"/absolute,Rooted.,,,,", "empty folder name"),
        (b"back\\slash,Windows.,,,,", "backslash"),
        (b".hidden,Hidden.,,,,", "starting with '.'"),
        (b"has space,Spaced.,,,,", "' ', which cannot be in a file name"),
        (b",No id.,,,,", "the id is missing"),
        (b"slow,Rate.,fast,,,", "rate 'fast' is not a whole number"),
        (b"half,Rate.,90.5,,,", "rate '90.5' is not a whole number"),
        (b"low,Pitch.,,deep,,", "pitch 'deep' is not a whole number"),
        (b"bytes,Bad \xff\xfe bytes.,,,,", "text is not valid UTF-8 (byte 0xff"),
        (b"id\xc3,Bad id.,,,,", "id is not valid UTF-8"),
        (b"flagged,Flags.,,,loud,", "unknown flag 'loud'"),
        (b"prepared,Prepared.,,,,maybe", "preparation 'maybe' is neither on nor off"),
        (b"wide,Too,many,fields,here,,,", "the row has 8 fields, the header 6"),
        (b"nothing,   ,,,,", "nothing to say"),
        (b"badnames,HEH1LOW,,,phonemes,", "begins no phoneme name"),
        (b"good_twin,Twice.,,,,", "names the same file as 'GOOD_TWIN'"),
    ]
    GOOD_CSV = [b"good,Hello there.,,,,", b"GOOD_TWIN,A twin.,,,,",
                b"npc/guard/01,Halt! Who goes there?,120,60,monotone,",
                b"prepared_off,Plain.,,,,off", b"sounds,/HAXLOW1 WER1LD.,,,phonemes exact_joins,"]

    def test_each_bad_csv_row_gets_its_error_and_the_rest_finish(self):
        rows = self.GOOD_CSV[:2] + [row for row, _ in self.CSV_CASES] + self.GOOD_CSV[2:]
        data = b"id,text,rate,pitch,flags,preparation\n" + b"\n".join(rows) + b"\n"
        result = self.run_manifest("lines.csv", data)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(summary(result), (len(self.GOOD_CSV), 0, len(self.CSV_CASES)))
        by_line = {r["line"]: r for r in results(self.out)}
        self.assertEqual(sorted(by_line), list(range(2, len(rows) + 2)))
        for offset, (row, error) in enumerate(self.CSV_CASES):
            record = by_line[offset + 4]
            with self.subTest(row=row):
                self.assertEqual((record["status"], record["file"]), ("failed", ""))
                self.assertIn(error, record["error"])
        made = sorted(p for p in files(self.out) if p != "results.jsonl")
        self.assertEqual(made, ["GOOD_TWIN.wav", "good.wav", "npc/guard/01.wav",
                                "prepared_off.wav", "sounds.wav"])
        # Nothing was written beside the folder.
        self.assertEqual(sorted(os.listdir(self.work)), ["lines.csv", "out"])

    def test_each_bad_json_line_gets_its_error_and_the_rest_finish(self):
        cases = [
            (b'{"id": "a", "text": "Missing nothing."}', None),
            (b'{"id": "b"}', "the text is missing"),
            (b'{"id": "../c", "text": "Out."}', "'..' part"),
            (b'{"id": "d", "text": "Rate.", "rate": "quick"}', "rate 'quick' is not a whole"),
            (b'{"id": "e", "text": "Rate.", "rate": true}', "rate True is not a whole"),
            (b'{"id": "f", "text": "Bad \xff bytes."}', "not valid UTF-8 (byte 0xff"),
            (b'{"id": "g", "text": "Lone \\ud800 surrogate."}', "lone surrogate U+D800"),
            (b'{"id": "h", "text": "Not JSON."', "the line is not JSON"),
            (b'["i", "A list."]', "the line is not a JSON object"),
            (b'{"id": 7, "text": "A number for an id.", "rate": 300, "flags": ["monotone"]}',
             None),
            (b'{"id": "j", "text": ["a", "list"]}', "the text ['a', 'list'] is not a string"),
            (b'{"id": ["k"], "text": "A list for an id."}', "the id ['k'] is not a string"),
        ]
        result = self.run_manifest("lines.jsonl", b"\n".join(c for c, _ in cases) + b"\n")
        self.assertEqual(result.returncode, 1, result.stderr)
        by_line = {r["line"]: r for r in results(self.out)}
        for number, (row, error) in enumerate(cases, 1):
            with self.subTest(row=row):
                if error is None:
                    self.assertEqual(by_line[number]["status"], "done", by_line[number])
                else:
                    self.assertIn(error, by_line[number]["error"])
        self.assertEqual(by_line[10]["file"], "7.wav")
        self.assertEqual(sorted(os.listdir(self.work)), ["lines.jsonl", "out"])

    def test_preparation_is_passed_on_or_refused_row_by_row(self):
        rows = [{"id": "on", "text": "On the 3rd of May.", "preparation": "on"},
                {"id": "off", "text": "On the 3rd of May.", "preparation": "off"},
                {"id": "default", "text": "On the 3rd of May."}]
        self.run_manifest("lines.jsonl", jsonl(rows))
        status = {r["id"]: (r["status"], r["error"]) for r in results(self.out)}
        self.assertEqual(status["off"], ("done", ""))
        self.assertEqual(status["default"], ("done", ""))
        if parlanox._reader.reader_supports("prepare"):
            self.assertEqual(status["on"], ("done", ""))
        else:
            self.assertEqual(status["on"][0], "failed")
            self.assertIn("preparation is not supported by this reader library", status["on"][1])

    def test_a_link_out_of_the_folder_is_not_followed(self):
        outside = os.path.join(self.work, "elsewhere")
        os.makedirs(outside)
        os.makedirs(self.out)
        os.symlink(outside, os.path.join(self.out, "link"))
        result = self.run_manifest("lines.jsonl", jsonl([{"id": "link/x", "text": "Hello."}]))
        self.assertEqual(result.returncode, 1)
        self.assertIn("outside the output folder", results(self.out)[0]["error"])
        self.assertEqual(os.listdir(outside), [])

    def test_a_manifest_without_a_text_column_is_refused_whole(self):
        result = self.run_manifest("lines.csv", b"id,words\na,Hello.\n")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"no 'text' column", result.stderr)


class OutputTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", self.work])
        self.lines = sentences(120)
        self.rows = [{"id": f"part{n // 50}/line{n:03d}", "text": text}
                     for n, text in enumerate(self.lines)]
        self.manifest = os.path.join(self.work, "lines.jsonl")
        with open(self.manifest, "wb") as file:
            file.write(jsonl(self.rows))

    def fresh(self, name, *arguments, manifest=None):
        folder = os.path.join(self.work, name)
        result = batch(manifest or self.manifest, folder, *arguments)
        self.assertEqual(result.returncode, 0, result.stderr)
        return folder, result

    def test_every_file_is_the_voices_speech_and_events(self):
        folder, _ = self.fresh("out", "--timings", "--rate", "100")
        with parlanox.Voice(rate=100) as voice:
            for row in self.rows[:5]:
                chunks = list(voice.stream(row["text"], smooth_joins=True))
                with wave.open(os.path.join(folder, row["id"] + ".wav"), "rb") as wav:
                    self.assertEqual((wav.getnchannels(), wav.getsampwidth(), wav.getframerate()),
                                     (1, 2, parlanox.SAMPLE_RATE))
                    self.assertEqual(wav.readframes(wav.getnframes()),
                                     b"".join(c.samples.tobytes() for c in chunks))
                with open(os.path.join(folder, row["id"] + ".timings.jsonl"), "rb") as timings:
                    written = [json.loads(line) for line in timings]
                events = [e for c in chunks for e in c.events]
                self.assertEqual([(t["type"], t["sample"], t.get("text", ""), t.get("phoneme", ""))
                                  for t in written],
                                 [(e.type, e.sample, e.text, e.phoneme) for e in events])

    def test_the_files_are_the_same_on_one_process_or_many(self):
        one, _ = self.fresh("one", "--jobs", "1", "--timings")
        many, _ = self.fresh("many", "--jobs", "4", "--slice", "3", "--timings")
        self.assertEqual(files(one), files(many))

    def test_a_rerun_speaks_only_what_changed_or_is_missing(self):
        folder, first = self.fresh("out")
        self.assertEqual(summary(first), (len(self.rows), 0, 0))
        changed = [dict(row) for row in self.rows]
        changed[3]["text"] = "A new text for this line."
        changed[7]["rate"] = 140
        os.unlink(os.path.join(folder, self.rows[11]["id"] + ".wav"))
        with open(os.path.join(folder, self.rows[12]["id"] + ".wav"), "r+b") as cut:
            cut.truncate(1000)
        manifest = os.path.join(self.work, "changed.jsonl")
        with open(manifest, "wb") as file:
            file.write(jsonl(changed))
        _, again = self.fresh("out", manifest=manifest)
        self.assertEqual(summary(again), (4, len(self.rows) - 4, 0))
        whole, _ = self.fresh("whole", manifest=manifest)
        self.assertEqual(files(folder), files(whole))

    def test_a_batch_killed_halfway_resumes_to_the_same_files(self):
        whole, _ = self.fresh("whole", "--timings", "--jobs", "2")
        folder = os.path.join(self.work, "killed")
        environ = dict(os.environ, PYTHONPATH=PYTHON_DIR)
        # Half the manifest comes through a pipe that then stays open, so the
        # run is certainly unfinished when it is killed.
        run = subprocess.Popen([sys.executable, "-m", "parlanox.batch", "--no-progress",
                                "--timings", "--jobs", "2", "--slice", "4", "-", folder],
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, env=environ, start_new_session=True)
        try:
            run.stdin.write(jsonl(self.rows[:len(self.rows) // 2]))
            run.stdin.flush()
            journal = os.path.join(folder, ".parlanox-batch-journal.jsonl")
            deadline = time.monotonic() + 300  # a guard against hanging, not a measurement
            while not (os.path.exists(journal) and os.path.getsize(journal) > 0):
                self.assertLess(time.monotonic(), deadline, "no line was ever done")
                time.sleep(0.01)
        finally:
            os.killpg(run.pid, signal.SIGKILL)
            run.wait()
            run.stdin.close()
        # Whatever has its final name is whole.
        done = files(folder)
        wavs = [p for p in done if p.endswith(".wav")]
        self.assertGreater(len(wavs), 0)
        self.assertLess(len(wavs), len(self.rows))
        expected = files(whole)
        for path in wavs:
            self.assertEqual(done[path], expected[path], path)

        _, resumed = self.fresh("killed", "--timings", "--jobs", "2")
        written, unchanged, failed = summary(resumed)
        self.assertGreater(unchanged, 0)
        self.assertEqual((written + unchanged, failed), (len(self.rows), 0))
        self.assertEqual(files(folder), expected)


if __name__ == "__main__":
    unittest.main()
