"""sd_parlanox driven through its pipes as Speech Dispatcher drives it.

Every reply and event line is checked in order, and the 705 audio blocks
are decoded and held sample for sample against the tool speaking the same
SSML with the same settings.
"""

import os
import queue
import subprocess
import threading
import unittest

from audio_payload import unescape

MODULE = os.environ["SD_PARLANOX"]
TOOL = os.environ["PARLANOX_TOOL"]

HANDSHAKE = [b"299-", b"299 OK LOADED SUCCESSFULLY", b"207 OK RECEIVING AUDIO SETTINGS",
             b"203 OK AUDIO INITIALIZED"]


class Module:
    """One sd_parlanox process. Its output is read on a thread into items:
    ("line", bytes) for a reply or event, ("audio", bytes) for a decoded
    705 block's samples."""

    def __init__(self, config=None):
        args = [MODULE] + ([config] if config else [])
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.items = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        out = self.process.stdout
        while True:
            line = out.readline()
            if not line:
                self.items.put(("eof", b""))
                return
            line = line.rstrip(b"\n")
            if not line.startswith(b"705-bits="):
                self.items.put(("line", line))
                continue
            count = None
            while not line.startswith(b"705-AUDIO"):
                if line.startswith(b"705-num_samples="):
                    count = int(line.split(b"=")[1])
                line = out.readline().rstrip(b"\n")
            payload = line[len(b"705-AUDIO") + 1:]
            end = out.readline().rstrip(b"\n")
            assert end == b"705 AUDIO", end
            decoded = unescape(payload)
            assert len(decoded) == 2 * count, (len(decoded), count)
            self.items.put(("audio", decoded))

    def send(self, *lines):
        self.process.stdin.write(b"".join(
            (line if isinstance(line, bytes) else line.encode()) + b"\n" for line in lines))
        self.process.stdin.flush()

    def next(self, timeout=30):
        return self.items.get(timeout=timeout)

    def line(self):
        kind, data = self.next()
        assert kind == "line", (kind, data[:40])
        return data

    def start(self):
        self.send("INIT", "AUDIO", "audio_output_method=server", ".")
        got = [self.line() for _ in HANDSHAKE]
        for want, line in zip(HANDSHAKE, got):
            assert line.startswith(want), (want, line)

    def speak(self, text, command="SPEAK"):
        """Sends a message and returns its audio and the lines up to its
        end event (BEGIN, marks, and the end event itself)."""
        self.send(command, *[("." + l if l.startswith(".") else l) for l in text.split("\n")],
                  ".")
        assert self.line() == b"202 OK RECEIVING MESSAGE"
        assert self.line() == b"200 OK SPEAKING"
        return self.collect()

    def collect(self):
        audio, lines = bytearray(), []
        while True:
            kind, data = self.next()
            if kind == "audio":
                audio += data
                lines.append(("audio", len(audio) // 2))
                continue
            assert kind == "line", kind
            lines.append(("line", data))
            if data in (b"702 END", b"703 STOP", b"704 PAUSE"):
                return bytes(audio), lines

    def quit(self):
        self.send("QUIT")
        assert self.line() == b"210 OK QUIT"
        assert self.process.wait(timeout=10) == 0
        self.process.stdin.close()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            if stream and not stream.closed:
                try:
                    stream.close()
                except OSError:
                    pass


def tool_audio(ssml, *options):
    """The tool's samples for an SSML document, as raw bytes."""
    return subprocess.run([TOOL, "--ssml", "--raw", "-q", *options, "-f", "-"], input=ssml.encode(),
                          stdout=subprocess.PIPE, check=True).stdout


def tool_marks(ssml, *options):
    import json
    done = subprocess.run([TOOL, "--ssml", "-q", "--timings", "-", "-w", os.devnull, *options, "-f", "-"],
                          input=ssml.encode(), stdout=subprocess.PIPE, check=True)
    return [(e["name"], e["sample"]) for e in map(json.loads, done.stdout.splitlines())
            if e["type"] == "mark"]


class ModuleTest(unittest.TestCase):
    def setUp(self):
        self.module = Module()
        self.addCleanup(self.module.close)
        self.module.start()

    def test_voices_settings_and_quit(self):
        m = self.module
        m.send("LIST VOICES")
        self.assertEqual([m.line(), m.line()], [b"200-parlanox\ten\tnone", b"200 OK VOICE LIST SENT"])
        m.send("LOGLEVEL", "log_level=3", ".")
        self.assertEqual([m.line(), m.line()],
                         [b"207 OK RECEIVING LOGLEVEL SETTINGS", b"203 OK LOG LEVEL SET"])
        for block, reply in [(["rate=500", "pitch=-500", "volume=0"], b"203 OK SETTINGS RECEIVED"),
                             (["rate=fast"], b"303 ERROR INVALID PARAMETER OR VALUE"),
                             (["punctuation_mode=loud"], b"303 ERROR INVALID PARAMETER OR VALUE"),
                             (["voice=NULL", "language=de"], b"203 OK SETTINGS RECEIVED")]:
            m.send("SET", *block, ".")
            self.assertEqual([m.line(), m.line()], [b"203 OK RECEIVING SETTINGS", reply], block)
        m.quit()

    def test_speech_is_the_tools_for_the_same_settings(self):
        m = self.module
        # The second line starts with a dot, which the protocol stuffs.
        ssml = "<speak>Hello, world.\n. A line that started with a dot.</speak>"
        for settings, options in [
            ([], []),
            (["rate=50", "pitch=-100", "volume=-50"], ["-r", "40", "-p", "154", "-a", "50"]),
        ]:
            m.send("SET", *settings, ".")
            self.assertEqual(m.line(), b"203 OK RECEIVING SETTINGS")
            self.assertEqual(m.line(), b"203 OK SETTINGS RECEIVED")
            audio, lines = m.speak(ssml)
            self.assertEqual(lines[0], ("line", b"701 BEGIN"))
            self.assertEqual(lines[-1], ("line", b"702 END"))
            self.assertEqual(audio, tool_audio(ssml, *options), settings)

    def test_marks_come_in_order_where_their_audio_is(self):
        m = self.module
        ssml = ("<speak>" + " ".join(f'Sentence {i}. <mark name="m{i}"/>' for i in range(200)) +
                "</speak>")
        audio, lines = m.speak(ssml)
        marks = []
        sent = 0
        for kind, data in lines:
            if kind == "audio":
                sent = data
            elif data.startswith(b"700-"):
                marks.append((data[4:].decode(), sent))
        self.assertEqual([name for name, _ in marks], [f"m{i}" for i in range(200)])
        index_lines = [data for kind, data in lines if kind == "line" and data.startswith(b"700 ")]
        self.assertEqual(len(index_lines), 200)
        self.assertEqual(marks, tool_marks(ssml))
        self.assertEqual(audio, tool_audio(ssml))

    def test_characters_and_keys_are_spoken(self):
        m = self.module
        for command, text in [("CHAR", "a"), ("CHAR", "<"), ("KEY", "shift_a"),
                              ("SOUND_ICON", "message")]:
            audio, lines = m.speak(text, command)
            self.assertGreater(len(audio), 0, (command, text))
            self.assertEqual(lines[-1], ("line", b"702 END"))
        m.send("CHAR", "two", "lines", ".")
        self.assertEqual(m.line(), b"202 OK RECEIVING MESSAGE")
        self.assertEqual(m.line(), b"305 DATA MORE THAN ONE LINE")

    def test_stop_ends_the_message_and_nothing_follows(self):
        m = self.module
        long_text = "<speak>" + " ".join(f"This is sentence number {i}." for i in range(3000)) + "</speak>"
        whole = len(tool_audio(long_text)) // 2
        m.send("SPEAK", long_text, ".")
        self.assertEqual(m.line(), b"202 OK RECEIVING MESSAGE")
        self.assertEqual(m.line(), b"200 OK SPEAKING")
        m.send("STOP")
        audio, lines = m.collect()
        self.assertEqual(lines[-1], ("line", b"703 STOP"))
        self.assertLess(len(audio) // 2, whole)
        # The module is ready for the next message at once.
        audio, lines = m.speak("<speak>Again.</speak>")
        self.assertEqual(lines[-1], ("line", b"702 END"))
        self.assertEqual(audio, tool_audio("<speak>Again.</speak>"))

    def test_pause_stops_after_the_next_server_mark(self):
        m = self.module
        ssml = "<speak>" + " ".join(f'Part {i} of the text. <mark name="__spd_{i}"/>' for i in range(400)) + "</speak>"
        m.send("SPEAK", ssml, ".")
        self.assertEqual(m.line(), b"202 OK RECEIVING MESSAGE")
        self.assertEqual(m.line(), b"200 OK SPEAKING")
        m.send("PAUSE")
        audio, lines = m.collect()
        self.assertEqual(lines[-1], ("line", b"704 PAUSE"))
        # The last thing before the pause is a server mark, and no audio
        # follows it.
        self.assertEqual(lines[-2], ("line", b"700 INDEX MARK"))
        self.assertTrue(lines[-3][1].startswith(b"700-__spd_"), lines[-3])

    def test_bad_input_gets_errors_and_the_module_goes_on(self):
        m = self.module
        for line in [b"BOGUS", b"\x00\xff\x7d garbage \x01", b"speak", b"SPEAK NOW", b""]:
            m.send(line)
            self.assertEqual(m.line(), b"300 ERROR UNKNOWN COMMAND", line)
        # A message of 10 MB is taken, and a STOP still ends it.
        big = ("word " * (2 * 1024 * 1024)).strip()
        m.send("SPEAK", big, ".")
        self.assertEqual(m.line(), b"202 OK RECEIVING MESSAGE")
        self.assertEqual(m.line(), b"200 OK SPEAKING")
        m.send("STOP")
        _, lines = m.collect()
        self.assertEqual(lines[-1], ("line", b"703 STOP"))
        # A message over the module's limit is read to its end and refused.
        m.send("SPEAK", *(["x" * (1024 * 1024)] * 17), ".")
        self.assertEqual(m.line(), b"202 OK RECEIVING MESSAGE")
        self.assertEqual(m.line(), b"301 ERROR MESSAGE TOO LONG")
        m.send("LIST VOICES")
        self.assertEqual(m.line(), b"200-parlanox\ten\tnone")
        self.assertEqual(m.line(), b"200 OK VOICE LIST SENT")
        m.quit()

    def test_a_server_that_goes_away_ends_the_module(self):
        m = self.module
        m.send("SPEAK", "<speak>" + "Words and more words. " * 2000 + "</speak>", ".")
        self.assertEqual(m.line(), b"202 OK RECEIVING MESSAGE")
        m.process.stdin.close()
        self.assertEqual(m.process.wait(timeout=30), 0)

    def test_a_speak_without_its_end_is_not_spoken(self):
        m = self.module
        m.send("SPEAK", "<speak>Never ended.")
        self.assertEqual(m.line(), b"202 OK RECEIVING MESSAGE")
        m.process.stdin.close()
        self.assertEqual(m.process.wait(timeout=10), 0)
        self.assertEqual(m.next(), ("eof", b""))


if __name__ == "__main__":
    unittest.main()
