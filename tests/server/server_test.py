#!/usr/bin/env python3
"""parlanox-server driven as its clients drive it, on 127.0.0.1 only.

A Wyoming client written here, curl and plain sockets ask for speech and
compare it with what the tool writes for the same text; every error status
is provoked. Each server is started on free ports and stopped by its process
id. Usage: server_test.py SERVER TOOL [unittest options]
"""
import base64
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = TOOL = None
SENTENCE = "Hello, world. This is Parlanox speaking over the network."
# Long enough to keep a worker busy while a slow reader holds it back.
LONG = " ".join(f"Sentence number {i} of a long reading." for i in range(400))


class Server:
    """One parlanox-server on free loopback ports."""

    def __init__(self, *args):
        self.proc = subprocess.Popen(
            [SERVER, "--http-port", "0", "--wyoming-port", "0", *args],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        if "HTTP on" not in line:
            self.proc.kill()
            raise RuntimeError("the server did not start: " + line + self.proc.stderr.read())
        words = line.replace(",", "").split()
        self.http = int(words[words.index("HTTP") + 4])
        self.wyoming = int(words[words.index("Wyoming") + 4])

    def stop(self, timeout=30):
        if self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGTERM)
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            os.kill(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        status = self.stop()
        errors = self.proc.stderr.read()
        self.proc.stdout.close()
        self.proc.stderr.close()
        # A clean stop is status 0; a sanitizer's report would change it.
        if status != 0:
            raise AssertionError(f"the server exited with status {status}: {errors}")


def tool_output(text, name, *args):
    """The tool's file for text, written as NAME (its extension picks the format)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name)
        subprocess.run([TOOL, "-q", *args, "-w", path, text], check=True)
        with open(path, "rb") as f:
            return f.read()


def tool_pcm(text, *args):
    return tool_output(text, "out.raw", "--raw", *args)


def decoded_frames(data, suffix):
    """Samples in a compressed file, decoded again by libsndfile's converter."""
    with tempfile.TemporaryDirectory() as folder:
        src, dst = os.path.join(folder, "in" + suffix), os.path.join(folder, "out.wav")
        with open(src, "wb") as f:
            f.write(data)
        subprocess.run(["sndfile-convert", "-pcm16", src, dst], check=True,
                       stdout=subprocess.DEVNULL)
        return (os.path.getsize(dst) - 44) // 2


def curl(port, path, body=None, headers=(), method=None):
    """(status, headers text, body bytes) of one request made with curl."""
    with tempfile.TemporaryDirectory() as folder:
        out, head = os.path.join(folder, "body"), os.path.join(folder, "head")
        cmd = ["curl", "-s", "--max-time", "60", "-o", out, "-D", head, "-w", "%{http_code}"]
        for h in headers:
            cmd += ["-H", h]
        if body is not None:
            cmd += ["-H", "Content-Type: application/json", "--data-binary", "@-"]
        if method:
            cmd += ["-X", method]
        cmd.append(f"http://127.0.0.1:{port}{path}")
        r = subprocess.run(cmd, input=body if isinstance(body, bytes) else (body or "").encode(),
                           stdout=subprocess.PIPE, check=False)
        with open(out, "rb") as f:
            data = f.read()
        with open(head) as f:
            return int(r.stdout), f.read(), data


def speech(port, headers=(), **fields):
    fields.setdefault("model", "tts-1")
    fields.setdefault("voice", "alloy")
    return curl(port, "/v1/audio/speech", json.dumps(fields), headers)


def raw_request(port, head, body=b""):
    """A connected socket that has sent head and body as they are."""
    s = socket.create_connection(("127.0.0.1", port), timeout=30)
    s.sendall(head.encode() + body)
    return s


def long_reading(port, fmt, slow=False):
    """A socket that has asked for LONG in fmt; slow: it takes little at a time."""
    body = json.dumps({"input": LONG, "response_format": fmt}).encode()
    head = (f"POST /v1/audio/speech HTTP/1.1\r\nHost: x\r\nContent-Length: {len(body)}"
            "\r\nContent-Type: application/json\r\n\r\n")
    s = raw_request(port, head, body)
    if slow:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    return s


def read_status(s):
    data = b""
    while b"\r\n" not in data:
        piece = s.recv(4096)
        if not piece:
            break
        data += piece
    return int(data.split()[1]) if data else None


class Wyoming:
    """A Wyoming client: JSON header lines, extra data, payloads."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
        self.buffer = b""

    def send(self, kind, data=None, raw=None):
        if raw is not None:
            self.sock.sendall(raw)
            return
        self.sock.sendall((json.dumps({"type": kind, "data": data or {}}) + "\n").encode())

    def _take(self, n):
        while len(self.buffer) < n:
            piece = self.sock.recv(65536)
            if not piece:
                raise EOFError("the server closed the connection")
            self.buffer += piece
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def read(self):
        while b"\n" not in self.buffer:
            piece = self.sock.recv(65536)
            if not piece:
                raise EOFError("the server closed the connection")
            self.buffer += piece
        line, self.buffer = self.buffer.split(b"\n", 1)
        header = json.loads(line)
        data = header.get("data") or {}
        if header.get("data_length"):
            data.update(json.loads(self._take(header["data_length"])))
        payload = self._take(header.get("payload_length") or 0)
        return header["type"], data, payload

    def audio(self, until="audio-stop"):
        """The PCM of audio-chunk messages from audio-start to until."""
        kind, fmt, _ = self.read()
        assert kind == "audio-start", (kind, fmt)
        assert (fmt["rate"], fmt["width"], fmt["channels"]) == (22050, 2, 1), fmt
        pcm = b""
        while True:
            kind, data, payload = self.read()
            if kind == until:
                return pcm
            assert kind == "audio-chunk", (kind, data)
            pcm += payload

    def close(self):
        self.sock.close()


class WyomingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__()

    def client(self):
        c = Wyoming(self.server.wyoming)
        self.addCleanup(c.close)
        return c

    def test_describe_gives_info(self):
        c = self.client()
        c.send("describe")
        kind, info, _ = c.read()
        self.assertEqual(kind, "info")
        (program,) = info["tts"]
        self.assertTrue(program["supports_synthesize_streaming"])
        self.assertTrue(program["version"])
        (voice,) = program["voices"]
        self.assertEqual(voice["languages"], ["en"])

    def test_synthesize_gives_the_tools_audio(self):
        c = self.client()
        c.send("synthesize", {"text": SENTENCE, "voice": {"name": "parlanox"}})
        self.assertEqual(c.audio(), tool_pcm(SENTENCE))
        # The connection serves another request after the first.
        c.send("synthesize", {"text": "Again."})
        self.assertEqual(c.audio(), tool_pcm("Again."))

    def test_streaming_synthesize_gives_the_audio_of_the_whole_text(self):
        c = self.client()
        pieces = ["Hello, wor", "ld. This is Parl", "anox speaking", " over the network."]
        c.send("synthesize-start", {"voice": {"name": "parlanox"}})
        for piece in pieces:
            c.send("synthesize-chunk", {"text": piece})
        # Sent for servers that do not stream; not spoken a second time.
        c.send("synthesize", {"text": "".join(pieces)})
        c.send("synthesize-stop")
        self.assertEqual(c.audio(), tool_pcm("".join(pieces)))
        self.assertEqual(c.read()[0], "synthesize-stopped")

    def test_streaming_by_sentence_speaks_a_sentence_once_it_is_whole(self):
        with Server("--stream-sentences") as server:
            c = Wyoming(server.wyoming)
            c.send("synthesize-start")
            c.send("synthesize-chunk", {"text": "Hello, world. This is"})
            # Heard before the stream ends: the first sentence, as the tool
            # speaks it alone.
            first = b""
            kind, fmt, _ = c.read()
            self.assertEqual(kind, "audio-start")
            while len(first) < len(tool_pcm("Hello, world.")):
                kind, _, payload = c.read()
                self.assertEqual(kind, "audio-chunk")
                first += payload
            self.assertEqual(first, tool_pcm("Hello, world."))
            c.send("synthesize-chunk", {"text": " Parlanox speaking."})
            c.send("synthesize-stop")
            rest = b""
            while True:
                kind, _, payload = c.read()
                if kind == "audio-stop":
                    break
                rest += payload
            self.assertEqual(c.read()[0], "synthesize-stopped")
            self.assertGreater(len(rest), len(tool_pcm("Parlanox speaking.")) // 2)
            c.close()

    def test_header_with_extra_data_and_split_writes(self):
        c = self.client()
        extra = json.dumps({"text": "Split."}).encode()
        message = json.dumps({"type": "synthesize", "data_length": len(extra)}).encode()
        raw = message + b"\n" + extra
        for i in range(0, len(raw), 7):
            c.send(None, raw=raw[i:i + 7])
            time.sleep(0.01)
        self.assertEqual(c.audio(), tool_pcm("Split."))

    def test_broken_messages_get_an_error_and_the_connection_closes(self):
        for raw in [b"not json\n", b'{"data": {}}\n', b'{"type": "x", "payload_length": -1}\n',
                    b'{"type": "x", "payload_length": 999999999}\n']:
            with self.subTest(raw=raw):
                c = self.client()
                c.send(None, raw=raw)
                kind, data, _ = c.read()
                self.assertEqual((kind, data["code"]), ("error", "bad-message"))
                self.assertRaises(EOFError, c.read)


class HttpTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server("--max-text", "50000", "--max-body", "100000")

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__()

    def test_formats_equal_the_tools_files(self):
        for fmt, name, args in [("wav", "out.wav", ()), ("pcm", "out.raw", ("--raw",)),
                                ("flac", "out.flac", ()), ("mp3", "out.mp3", ())]:
            with self.subTest(fmt=fmt):
                status, head, body = speech(self.server.http, input=SENTENCE, response_format=fmt)
                self.assertEqual(status, 200)
                self.assertEqual(body, tool_output(SENTENCE, name, *args))

    def test_compressed_formats_decode_to_the_right_length(self):
        # Opus is made at 24000 samples a second, as the tool makes it.
        for fmt, rate in [("mp3", 22050), ("opus", 24000)]:
            with self.subTest(fmt=fmt):
                status, head, body = speech(self.server.http, input=SENTENCE, response_format=fmt)
                self.assertEqual(status, 200)
                # Opus goes out as it is encoded, MP3 once whole.
                self.assertEqual("transfer-encoding: chunked" in head.lower(), fmt == "opus")
                want = len(tool_pcm(SENTENCE, "--sample-rate", str(rate))) // 2
                self.assertEqual(decoded_frames(body, "." + fmt), want)

    def test_speed_maps_onto_the_rate(self):
        for speed, rate in [(2.0, 40), (0.5, 158), (4.0, 20)]:
            with self.subTest(speed=speed):
                _, _, body = speech(self.server.http, input=SENTENCE, response_format="pcm",
                                    speed=speed)
                self.assertEqual(body, tool_pcm(SENTENCE, "-r", str(rate)))

    def test_long_text_streams_whole(self):
        status, head, body = speech(self.server.http, input=LONG, response_format="wav")
        self.assertEqual(status, 200)
        self.assertEqual(body, tool_output(LONG, "out.wav"))

    def test_json_gives_audio_and_the_tools_events(self):
        status, head, body = speech(self.server.http, input=SENTENCE, response_format="json")
        self.assertEqual(status, 200)
        reply = json.loads(body)
        self.assertEqual(base64.b64decode(reply["audio"]), tool_output(SENTENCE, "out.wav"))
        with tempfile.TemporaryDirectory() as folder:
            timings = os.path.join(folder, "t.jsonl")
            subprocess.run([TOOL, "-q", "--timings", timings, "-w", os.path.join(folder, "a.wav"),
                            SENTENCE], check=True)
            with open(timings) as f:
                want = [json.loads(line) for line in f]
        key = lambda e: (e["type"], e["sample"], e.get("text"), e.get("phoneme"))
        self.assertEqual([key(e) for e in reply["events"]], [key(e) for e in want])
        self.assertIn("word", {e["type"] for e in reply["events"]})

    def test_ssml_through_http(self):
        _, _, health = curl(self.server.http, "/health")
        if not json.loads(health)["ssml"]:
            self.skipTest("this build's reader has no SSML setting (PARLANOX_READER_SSML)")
        text = '<speak>Hello <mark name="here"/> world.</speak>'
        status, _, body = speech(self.server.http, input=text, response_format="json")
        self.assertEqual(status, 200)
        events = json.loads(body)["events"]
        self.assertIn({"here"}, [{e.get("name")} for e in events if e["type"] == "mark"])

    def test_models_and_health(self):
        status, _, body = curl(self.server.http, "/v1/models")
        self.assertEqual(status, 200)
        self.assertEqual([m["id"] for m in json.loads(body)["data"]], ["parlanox"])
        status, _, body = curl(self.server.http, "/health")
        self.assertEqual((status, json.loads(body)["status"]), (200, "ok"))

    def test_error_statuses(self):
        big = json.dumps({"input": "x" * 200000})
        cases = [
            ("not JSON", "/v1/audio/speech", "{", 400, None),
            ("no input", "/v1/audio/speech", json.dumps({"model": "tts-1"}), 400, "input"),
            ("unknown format", "/v1/audio/speech", json.dumps({"input": "a", "response_format":
                                                               "aac"}), 400, "response_format"),
            ("speed out of range", "/v1/audio/speech", json.dumps({"input": "a", "speed": 5}), 400,
             "speed"),
            ("unknown model", "/v1/audio/speech", json.dumps({"input": "a", "model": "x"}), 400,
             "model"),
            ("text too long", "/v1/audio/speech", json.dumps({"input": "y" * 60000}), 413,
             "input"),
            ("body too large", "/v1/audio/speech", big, 413, None),
            ("no such path", "/v2/speech", None, 404, None),
            ("wrong method", "/v1/models", "{}", 405, None),
        ]
        for name, path, body, want, param in cases:
            with self.subTest(name):
                status, head, data = curl(self.server.http, path, body)
                self.assertEqual(status, want)
                self.assertIn("application/json", head)
                error = json.loads(data)["error"]
                self.assertTrue(error["message"])
                if param:
                    self.assertEqual(error["param"], param)

    def test_body_too_large_without_a_length(self):
        head = ("POST /v1/audio/speech HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                "Content-Type: application/json\r\n\r\n")
        chunk = b"x" * 60000
        piece = f"{len(chunk):x}\r\n".encode() + chunk + b"\r\n"
        s = raw_request(self.server.http, head, piece * 2 + b"0\r\n\r\n")
        self.assertEqual(read_status(s), 413)
        s.close()


class LimitsTest(unittest.TestCase):
    """Limits that need a server of their own."""

    def test_token_refused_when_missing_or_wrong(self):
        with tempfile.NamedTemporaryFile("w", suffix=".token") as f:
            f.write("s3cret-token\n")
            f.flush()
            with Server("--token-file", f.name) as server:
                for headers, want in [((), 401), (("Authorization: Bearer wrong",), 401),
                                      (("Authorization: s3cret-token",), 401),
                                      (("Authorization: Bearer s3cret-token",), 200)]:
                    with self.subTest(headers=headers):
                        for path in ["/health", "/v1/models"]:
                            self.assertEqual(curl(server.http, path, headers=headers)[0], want)
                        self.assertEqual(speech(server.http, headers, input="Hi.",
                                                response_format="pcm")[0], want)
                # Wyoming asks for it in an auth message first.
                c = Wyoming(server.wyoming)
                c.send("describe")
                kind, data, _ = c.read()
                self.assertEqual((kind, data["code"]), ("error", "unauthorized"))
                c.close()
                c = Wyoming(server.wyoming)
                c.send("auth", {"token": "s3cret-token"})
                c.send("describe")
                self.assertEqual(c.read()[0], "info")
                c.close()

    def test_busy_server_answers_429_and_a_vanished_client_frees_its_worker(self):
        with Server("--max-requests", "1", "--max-queue", "0") as server:
            # A client that takes the first bytes and reads no more.
            slow = long_reading(server.http, "pcm", slow=True)
            self.assertEqual(read_status(slow), 200)
            status, _, data = speech(server.http, input="Hi.", response_format="pcm")
            self.assertEqual(status, 429)
            self.assertEqual(json.loads(data)["error"]["type"], "rate_limit_error")
            c = Wyoming(server.wyoming)
            c.send("synthesize", {"text": "Hi."})
            kind, data, _ = c.read()
            self.assertEqual((kind, data["code"]), ("error", "busy"))
            c.close()
            # It goes away: its worker is free again soon.
            slow.close()
            for _ in range(100):
                _, _, health = curl(server.http, "/health")
                if json.loads(health)["admitted"] == 0:
                    break
                time.sleep(0.1)
            self.assertEqual(speech(server.http, input="Hi.", response_format="pcm")[0], 200)

    def test_slow_clients_get_408_at_the_time_limit(self):
        with Server("--request-timeout", "1") as server:
            started = time.monotonic()
            # Headers a byte at a time, slower than the limit allows; it
            # stops sending before the limit, so the answer is not lost to a
            # reset.
            s = socket.create_connection(("127.0.0.1", server.http), timeout=10)
            for byte in b"GET /health HTTP/1.1\r\nHost: x\r\n\r\n":
                if time.monotonic() - started > 0.8:
                    break
                s.send(bytes([byte]))
                time.sleep(0.2)
            status = read_status(s)
            self.assertEqual(status, 408)
            s.close()
            # A client that asks for a long reading and reads none of it holds
            # its worker only until the time is up.
            slow = long_reading(server.http, "pcm", slow=True)
            self.assertEqual(read_status(slow), 200)
            admitted = None
            for _ in range(50):
                time.sleep(0.1)
                admitted = json.loads(curl(server.http, "/health")[2])["admitted"]
                if admitted == 0:
                    break
            self.assertEqual(admitted, 0)
            slow.close()
            # A Wyoming message that never completes.
            c = Wyoming(server.wyoming)
            c.send(None, raw=b'{"type": "synthesize", ')
            kind, data, _ = c.read()
            self.assertEqual((kind, data["code"]), ("error", "timeout"))
            c.close()

    def test_sigterm_drains_what_is_in_flight(self):
        server = Server()
        try:
            s = long_reading(server.http, "wav")
            first = s.recv(65536)
            os.kill(server.proc.pid, signal.SIGTERM)
            time.sleep(0.2)
            # No new connection is taken...
            with self.assertRaises(ConnectionRefusedError):
                socket.create_connection(("127.0.0.1", server.http), timeout=2).close()
            # ... while the one in flight gets all of its audio.
            data = first
            while True:
                piece = s.recv(1 << 20)
                if not piece:
                    break
                data += piece
            s.close()
            self.assertTrue(data.endswith(tool_output(LONG, "out.wav")))
            self.assertEqual(server.proc.wait(30), 0)
        finally:
            server.__exit__()


if __name__ == "__main__":
    SERVER, TOOL = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
