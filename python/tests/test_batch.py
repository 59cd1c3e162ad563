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
import parlanox._timings
from parlanox.batch import folder as folder_module
from parlanox.batch.folder import Folder, LinkRefused
from parlanox.batch.workers import RETRIES, WorkerDied, WorkerPool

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


def wait_for(condition, what):
    deadline = time.monotonic() + 300  # a guard against hanging, not a measurement
    while not condition():
        assert time.monotonic() < deadline, what
        time.sleep(0.01)


def worker_processes(parent):
    """The pids of parent's multiprocessing workers (Linux's /proc)."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                ppid = int(stat.read().rsplit(b")", 1)[1].split()[1])
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                spawned = b"spawn_main" in cmdline.read()
        except (OSError, ValueError, IndexError):
            continue
        if ppid == parent and spawned:
            found.append(int(entry))
    return found


# Tasks for the worker pool, run in its processes: each dies by SIGKILL the
# first `deaths` times it runs (counted in a file), then returns its value.
def die_then_return(counter, deaths, value):
    with open(counter, "ab+") as file:
        file.write(b".")
        file.seek(0)
        runs = len(file.read())
    if runs <= deaths:
        os.kill(os.getpid(), signal.SIGKILL)
    return value


def raise_value_error(text):
    raise ValueError(text)


class FolderTest(unittest.TestCase):
    def test_no_call_goes_through_a_link_with_descriptors_or_without(self):
        work = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", work])
        secret = os.path.join(work, "secret")
        os.makedirs(os.path.join(work, "out", "real"))
        with open(secret, "wb") as file:
            file.write(b"keep me")
        os.symlink(secret, os.path.join(work, "out", "file-link"))
        os.symlink(work, os.path.join(work, "out", "folder-link"))
        uses = {
            "create": lambda root: root.create("file-link"),
            "open": lambda root: root.descriptor("file-link", os.O_WRONLY | os.O_APPEND),
            "replace": lambda root: root.replace("real", "file-link"),
            "sub": lambda root: root.sub(["folder-link", "inner"]),
            "sub, not made": lambda root: root.sub(["folder-link"], create=False),
        }
        # Descriptor-relative calls where the system has them, else names checked.
        for relative in (True, False) if folder_module._RELATIVE else (False,):
            for use, call in uses.items():
                with self.subTest(descriptors=relative, use=use):
                    saved, folder_module._RELATIVE = folder_module._RELATIVE, relative
                    try:
                        with Folder.open(os.path.join(work, "out")) as root:
                            self.assertEqual(root.fd is not None, relative)
                            with self.assertRaisesRegex(LinkRefused, "-link in the output folder"):
                                call(root)
                    finally:
                        folder_module._RELATIVE = saved
        with open(secret, "rb") as file:
            self.assertEqual(file.read(), b"keep me")
        self.assertEqual(sorted(os.listdir(work)), ["out", "secret"])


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
            # Nested past what the JSON reader recurses into.
            (b'{"id": "l", "text": ' + b"[" * 100000 + b"]" * 100000 + b"}", "nested too deeply"),
            (b'{"id": "m", "text": "Types.", "rate": {"fast": 1}}', "rate {'fast': 1} is not"),
            (b'{"id": "n", "text": "Types.", "flags": [1, 2]}', "flags [1, 2] are not names"),
            (b'{"id": "o", "text": "Types.", "preparation": [true]}', "[True] is neither on"),
            (b'{"id": {"p": 1}, "text": "A mapping for an id."}', "the id {'p': 1} is not"),
            (b'{"id": "q", "text": "' + b"x" * 200 + b'", "rate": "' + b"9" * 5000 + b'"}',
             "is not a whole number"),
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
        self.assertIn("link in the output folder is a symbolic link", results(self.out)[0]["error"])
        self.assertEqual(os.listdir(outside), [])

    def test_a_manifest_without_a_text_column_is_refused_whole(self):
        result = self.run_manifest("lines.csv", b"id,words\na,Hello.\n")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"no 'text' column", result.stderr)

    def test_the_help_says_what_preparation_and_joins_default_to(self):
        helped = batch("--help")
        self.assertEqual(helped.returncode, 0, helped.stderr)
        text = b" ".join(helped.stdout.split())
        for said in (b"By default text is prepared", b"joined smoothly",
                     b"--preparation off", b"exact_joins", b"(default: on)"):
            with self.subTest(said=said):
                self.assertIn(said, text)

    def test_csv_is_read_strictly_and_a_bad_row_swallows_no_other(self):
        blanks = b" " * 140000  # past the csv module's own field limit of 131,072
        # (rows after the header, the error of each row that fails by its
        # line, with None for a row that is done)
        rows = [
            (b'first,"A ""quoted"" text, with a comma."', None),
            # The next quote, two rows on, closes this one and is followed by more.
            (b'open,"This quote is closed by a later row.',
             "is doubled) (found on line 5); reading goes on at the next line"),
            (b"after_open,Still read.", None),
            (b'closed,"Closed" and more', "a closing quote is followed by more characters"),
            (b'multi,"Two\nlines."', None),
            (b"long,Long" + blanks + b"text.", None),
            (b"too_long,Far" + b" " * (16 * 1024 * 1024) + b"too long.",
             "a field is longer than 16,777,216 characters"),
            (b"last,The end.", None),
        ]
        data = b"id,text\n" + b"".join(row + b"\n" for row, _ in rows)
        # The open quote is last too: it must not take the rows before it.
        data += b'tail,"Open to the end.\n'
        result = self.run_manifest("lines.csv", data)
        self.assertEqual(result.returncode, 1, result.stderr)
        by_id = {r["id"]: r for r in results(self.out)}
        line = 2
        for row, error in rows + [(b"tail,\"", "never closed")]:
            identifier = row.split(b",")[0].decode()
            with self.subTest(id=identifier):
                record = by_id[identifier]
                self.assertEqual(record["line"], line)
                if error is None:
                    self.assertEqual((record["status"], record["error"]), ("done", ""))
                else:
                    self.assertEqual(record["status"], "failed")
                    self.assertIn(error, record["error"])
            line += row.count(b"\n") + 1
        self.assertEqual(len(by_id), len(rows) + 1)

    def test_a_link_where_the_batch_keeps_its_files_is_refused(self):
        # Every name the batch itself opens in the folder.
        os.makedirs(self.out)
        secret = os.path.join(self.work, "secret.txt")
        manifest = jsonl([{"id": "a", "text": "Hello."}])
        for name in (".parlanox-batch.lock", ".parlanox-batch-journal.jsonl", "results.jsonl"):
            with self.subTest(name=name):
                with open(secret, "wb") as file:
                    file.write(b"keep me")
                link = os.path.join(self.out, name)
                os.symlink(secret, link)
                result = self.run_manifest("lines.jsonl", manifest)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(f"{name} in the output folder is a symbolic link".encode(),
                              result.stderr)
                with open(secret, "rb") as file:
                    self.assertEqual(file.read(), b"keep me")
                self.assertTrue(os.path.islink(link))
                self.assertFalse(os.path.exists(os.path.join(self.out, "a.wav")))
                os.unlink(link)
        # A result manifest named elsewhere is held to the same rule.
        os.symlink(secret, os.path.join(self.work, "results-link.jsonl"))
        result = self.run_manifest("lines.jsonl", manifest, "--results",
                                   os.path.join(self.work, "results-link.jsonl"))
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn(b"results-link.jsonl in " + self.work.encode(), result.stderr)

    def test_a_link_where_a_line_writes_fails_that_line_alone(self):
        os.makedirs(os.path.join(self.out, "folder"))
        secret = os.path.join(self.work, "secret.txt")
        with open(secret, "wb") as file:
            file.write(b"keep me")
        # Each output file name a line uses, and a folder on the way.
        names = ["a.wav", "b.timings.jsonl", "folder/c.wav"]
        for name in names:
            os.symlink(secret, os.path.join(self.out, name))
        os.symlink(os.path.dirname(secret), os.path.join(self.out, "d"))
        rows = [{"id": i, "text": "Hello."} for i in ("a", "b", "folder/c", "d/e", "fine")]
        result = self.run_manifest("lines.jsonl", jsonl(rows), "--timings")
        self.assertEqual(result.returncode, 1, result.stderr)
        status = {r["id"]: (r["status"], r["error"]) for r in results(self.out)}
        self.assertEqual(status.pop("fine"), ("done", ""))
        shown = {"a": "a.wav", "b": "b.timings.jsonl", "folder/c": "folder/c.wav", "d/e": "d"}
        for identifier, (state, error) in status.items():
            with self.subTest(id=identifier):
                self.assertEqual(state, "failed")
                self.assertIn(f"{shown[identifier]} in the output folder is a symbolic link",
                              error)
        with open(secret, "rb") as file:
            self.assertEqual(file.read(), b"keep me")
        self.assertEqual(sorted(os.listdir(self.work)), ["lines.jsonl", "out", "secret.txt"])


class WorkerPoolTest(unittest.TestCase):
    def test_a_dead_workers_task_is_retried_and_the_others_are_untouched(self):
        work = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", work])
        warnings = []
        # (deaths before the task succeeds, what its future gives)
        cases = [(0, "fine"), (1, "died once"), (RETRIES, "died as often as retried"),
                 (RETRIES + 1, WorkerDied), (1000, WorkerDied)]
        with WorkerPool(2, warnings.append) as pool:
            futures = [pool.submit(die_then_return, os.path.join(work, str(n)), deaths, value,
                                   what=f"task {n}")
                       for n, (deaths, value) in enumerate(cases)]
            failing = pool.submit(raise_value_error, "a task's own error")
            for future, (deaths, value) in zip(futures, cases):
                with self.subTest(deaths=deaths):
                    if value is WorkerDied:
                        with self.assertRaisesRegex(WorkerDied, "killed by signal 9 each of the "
                                                    f"{RETRIES + 1} times"):
                            future.result()
                    else:
                        self.assertEqual(future.result(), value)
            with self.assertRaisesRegex(ValueError, "a task's own error"):
                failing.result()
        for n, (deaths, _) in enumerate(cases):
            told = [w for w in warnings if f"while speaking task {n};" in w]
            self.assertEqual(len(told), min(deaths, RETRIES + 1), warnings)

    @unittest.skipUnless(os.path.isdir("/proc/self"), "finds the workers through /proc")
    def test_a_killed_local_worker_is_replaced_and_its_lines_spoken(self):
        work = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", work])
        manifest = os.path.join(work, "lines.jsonl")
        rows = [{"id": f"line{n:03d}", "text": text} for n, text in enumerate(sentences(120))]
        with open(manifest, "wb") as file:
            file.write(jsonl(rows))
        whole = os.path.join(work, "whole")
        self.assertEqual(batch("--jobs", "1", "--timings", manifest, whole).returncode, 0)
        folder = os.path.join(work, "killed")
        environ = dict(os.environ, PYTHONPATH=PYTHON_DIR)
        run = subprocess.Popen([sys.executable, "-m", "parlanox.batch", "--no-progress",
                                "--timings", "--jobs", "2", "--slice", "4", manifest, folder],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environ)
        try:
            journal = os.path.join(folder, ".parlanox-batch-journal.jsonl")
            wait_for(lambda: os.path.exists(journal) and os.path.getsize(journal) > 0,
                     "no line was ever done")
            victims = worker_processes(run.pid)
            self.assertEqual(len(victims), 2)
            os.kill(victims[0], signal.SIGKILL)
            _, stderr = run.communicate(timeout=600)
        finally:
            if run.poll() is None:
                run.kill()
                run.wait()
        self.assertEqual(run.returncode, 0, stderr)
        self.assertRegex(stderr, rb"worker process \d+ was killed by signal 9 while speaking "
                                 rb"lines \d+-\d+; a new one takes its place")
        self.assertEqual(summary(subprocess.CompletedProcess([], 0, b"", stderr)),
                         (len(rows), 0, 0))
        self.assertEqual(files(folder), files(whole))

    @unittest.skipUnless(os.path.isdir("/proc/self"), "finds the workers through /proc")
    def test_ctrl_c_stops_the_batch_and_its_workers_at_once(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", folder])
        environ = dict(os.environ, PYTHONPATH=PYTHON_DIR)
        # The manifest comes through a pipe that stays open: the run is unfinished.
        run = subprocess.Popen([sys.executable, "-m", "parlanox.batch", "--no-progress",
                                "--jobs", "2", "--slice", "1", "-", folder],
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, env=environ, start_new_session=True,
                               preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        try:
            rows = [{"id": f"l{n}", "text": text} for n, text in enumerate(sentences(8))]
            run.stdin.write(jsonl(rows))
            run.stdin.flush()
            journal = os.path.join(folder, ".parlanox-batch-journal.jsonl")
            wait_for(lambda: os.path.exists(journal) and os.path.getsize(journal) > 0,
                     "no line was ever done")
            workers = worker_processes(run.pid)
            os.killpg(run.pid, signal.SIGINT)
            _, stderr = run.communicate(timeout=60)
        finally:
            if run.poll() is None:
                os.killpg(run.pid, signal.SIGKILL)
                run.wait()
        self.assertEqual(run.returncode, 130, stderr)
        self.assertIn(b"interrupted; a rerun resumes", stderr)
        self.assertEqual(len(workers), 2)
        for pid in workers:
            self.assertFalse(os.path.exists(f"/proc/{pid}"), f"worker {pid} is still there")
        self.assertFalse(os.path.exists(os.path.join(folder, ".parlanox-batch.lock")))


@unittest.skipUnless(os.environ.get("PARLANOX_TOOL"), "PARLANOX_TOOL is not set (CTest sets it)")
class SameAsTheToolTest(unittest.TestCase):
    # (row, the tool's options for the same speech)
    CASES = [
        ({"text": "Hello, world."}, []),
        ({"text": 'She said "no" \\ then\tleft.\u0007'}, []),
        ({"text": "Caf\u00e9 na\u00efve \u2014 at 12:30 it costs \u20ac5."}, []),
        ({"text": "50% of $5 & <b>", "preparation": "off"}, ["--literal"]),
        ({"text": "/HAXLOW1 WER1LD.", "flags": "phonemes"}, ["--phoneme-input"]),
        ({"text": "Slow and low.", "rate": 120, "pitch": 60, "flags": "monotone"},
         ["-r", "120", "-p", "60", "-m"]),
        ({"text": "This sentence is one of many. " * 30, "flags": "exact_joins"},
         ["--exact-joins"]),
        ({"text": "This sentence is one of many. " * 30}, []),
    ]

    def test_timings_and_samples_are_the_tools(self):
        work = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", work])
        rows = [dict(row, id=f"row{n}") for n, (row, _) in enumerate(self.CASES)]
        manifest = os.path.join(work, "lines.jsonl")
        with open(manifest, "wb") as file:
            file.write(jsonl(rows))
        folder = os.path.join(work, "out")
        result = batch("--timings", manifest, folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        for row, (_, options) in zip(rows, self.CASES):
            with self.subTest(row=row["id"]):
                given = os.path.join(work, "input.txt")
                with open(given, "wb") as file:
                    file.write(row["text"].encode("latin-1" if options[:1] == ["--phoneme-input"]
                                                  else "utf-8"))
                wav, timings = os.path.join(work, "tool.wav"), os.path.join(work, "tool.jsonl")
                tool = subprocess.run([os.environ["PARLANOX_TOOL"], "-q", *options, "-f", given,
                                       "-w", wav, "--timings", timings],
                                      capture_output=True, timeout=120)
                self.assertEqual(tool.returncode, 0, tool.stderr)
                stem = os.path.join(folder, row["id"])
                with open(timings, "rb") as theirs, open(stem + ".timings.jsonl", "rb") as ours:
                    self.assertEqual(ours.read(), theirs.read())
                with wave.open(wav, "rb") as theirs, wave.open(stem + ".wav", "rb") as ours:
                    self.assertEqual(ours.readframes(ours.getnframes()),
                                     theirs.readframes(theirs.getnframes()))

    def test_bytes_that_are_no_utf8_are_written_as_the_tool_writes_them(self):
        # Cut, overlong and surrogate sequences, and Latin-1, read literally.
        data = b"Caf\xe9 one \xe2\x82A two \xed\xa0\x80 three \xc0\x80 four \xf4\x90\x80\x80 end."
        work = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", work])
        given, timings = os.path.join(work, "input.txt"), os.path.join(work, "tool.jsonl")
        with open(given, "wb") as file:
            file.write(data)
        tool = subprocess.run([os.environ["PARLANOX_TOOL"], "-q", "--literal", "-f", given,
                               "-w", os.path.join(work, "tool.wav"), "--timings", timings],
                              capture_output=True, timeout=120)
        self.assertEqual(tool.returncode, 0, tool.stderr)
        ours = []
        parlanox._reader.read_whole(parlanox._reader.reader_settings(smooth_joins=True), data,
                                    lambda chunk: ours.append(parlanox._timings.chunk_lines(chunk)))
        with open(timings, "rb") as file:
            theirs = file.read()
        self.assertIn(b"\\ufffd", theirs)
        self.assertEqual(b"".join(ours), theirs)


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
