#!/usr/bin/env python3
"""Times Speech Dispatcher output modules through their pipes, as the server
drives them: from the end of a SPEAK message to the module's first 705 audio
block, and from STOP during a long message to its 703 STOP (or 702 END).
Runs sd_parlanox and Debian's sd_espeak-ng in turn, on the same messages.

    bench/speechd_latency.py [--module PATH] [--rounds N]
"""

import argparse
import os
import statistics
import subprocess
import time

SENTENCE = "<speak>The quick brown fox jumps over the lazy dog.</speak>"
LONG = "<speak>" + " ".join(f"This is sentence {i} of a long message." for i in range(2000)) + "</speak>"


class Module:
    def __init__(self, args):
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL)
        self.send("INIT")
        while not self.line().startswith(b"299 "):
            pass
        self.send("AUDIO", "audio_output_method=server", ".")
        self.line(), self.line()
        self.send("SET", "rate=0", "pitch=0", "volume=0", "punctuation_mode=none",
                  "spelling_mode=off", "cap_let_recogn=none", "language=en", ".")
        self.line(), self.line()

    def send(self, *lines):
        self.p.stdin.write(("\n".join(lines) + "\n").encode())
        self.p.stdin.flush()

    def line(self):
        return self.p.stdout.readline()

    def wait_for(self, *prefixes):
        while True:
            line = self.line()
            if not line:
                raise SystemExit("the module ended")
            if line.startswith(prefixes):
                return line

    def first_audio(self, message):
        self.send("SPEAK", message)
        self.wait_for(b"202 ")
        started = time.perf_counter()
        self.send(".")
        self.wait_for(b"705-")
        took = time.perf_counter() - started
        self.wait_for(b"702 ", b"703 ")
        return took

    def stop_reply(self, message):
        self.send("SPEAK", message, ".")
        self.wait_for(b"705-")
        started = time.perf_counter()
        self.send("STOP")
        self.wait_for(b"703 ", b"702 ")
        return time.perf_counter() - started

    def close(self):
        self.send("QUIT")
        self.p.wait(10)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--module", default=os.path.join(here, "..", "build", "default",
                                                         "speechd", "sd_parlanox"))
    parser.add_argument("--rounds", type=int, default=50)
    args = parser.parse_args()
    modules = [("sd_parlanox", [args.module]),
               ("sd_espeak-ng", ["/usr/lib/speech-dispatcher-modules/sd_espeak-ng",
                                 "/etc/speech-dispatcher/modules/espeak-ng.conf"])]
    print("| module | SPEAK to first 705, median ms | p90 | STOP to 703, median ms | p90 |")
    print("|---|---|---|---|---|")
    for name, command in modules:
        if not os.path.exists(command[0]):
            print(f"| {name} | not installed | | | |")
            continue
        m = Module(command)
        first = [m.first_audio(SENTENCE) for _ in range(args.rounds)]
        stop = [m.stop_reply(LONG) for _ in range(args.rounds)]
        m.close()
        ms = lambda xs, q: 1000 * statistics.quantiles(xs, n=10)[q] if q else 1000 * statistics.median(xs)
        print(f"| {name} | {ms(first, 0):.2f} | {ms(first, 8):.2f} | {ms(stop, 0):.2f} | {ms(stop, 8):.2f} |")


main()
