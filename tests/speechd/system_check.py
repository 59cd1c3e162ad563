"""sd_parlanox under a private Speech Dispatcher, driven by its clients.

Starts speech-dispatcher with a configuration folder, socket and module
folder of its own (audio to libao's null driver: no device), and checks, with
spd-say and the Python speechd client, that messages are spoken, marks
reach the client in order, cancel ends a long text, and spelling,
punctuation and volume change what the module sends. What the module sends
is read from a copy of its output (a wrapper in the module folder).

    system_check.py MODULE WORK_DIR
"""

import os
import re
import signal
import subprocess
import sys
import threading
import time

import speechd

from audio_payload import unescape

MODULE, WORK = sys.argv[1], sys.argv[2]
HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "include",
                      "parlanox_reader.h")
SOCKET = os.path.join(WORK, "speechd.sock")
LOG = os.path.join(WORK, "module-output.bin")
failures = []


def check(name, ok, detail=""):
    print(("ok: " if ok else "FAILED: ") + name + (f" ({detail})" if detail else ""), flush=True)
    if not ok:
        failures.append(name)


def module_samples(since):
    """The samples of the 705 blocks the module wrote after byte since."""
    with open(LOG, "rb") as f:
        f.seek(since)
        data = f.read()
    samples = b"".join(unescape(block.group(1)) for block in
                       re.finditer(rb"705-AUDIO\x00(.*?)\n705 AUDIO\n", data, re.S))
    return [int.from_bytes(samples[i:i + 2], "little", signed=True)
            for i in range(0, len(samples) - 1, 2)]


def log_size():
    return os.path.getsize(LOG) if os.path.exists(LOG) else 0


def spd_say(*args):
    """spd-say, waiting for the message to end; the module's samples for it."""
    start = log_size()
    subprocess.run(["spd-say", "-w", "-o", "parlanox", *args], check=True, timeout=60,
                   env=dict(os.environ, SPEECHD_ADDRESS="unix_socket:" + SOCKET))
    return module_samples(start)


def start_server():
    config, modules = os.path.join(WORK, "config"), os.path.join(WORK, "modules")
    os.makedirs(os.path.join(config, "modules"))
    os.makedirs(modules)
    with open(os.path.join(config, "speechd.conf"), "w") as f:
        f.write('AddModule "parlanox" "sd_parlanox" "parlanox.conf"\n'
                'DefaultModule parlanox\nAudioOutputMethod "libao"\n')
    open(os.path.join(config, "modules", "parlanox.conf"), "w").close()
    wrapper = os.path.join(modules, "sd_parlanox")
    with open(wrapper, "w") as f:
        f.write(f'#!/bin/sh\n"{MODULE}" "$@" | tee -a "{LOG}"\n')
    os.chmod(wrapper, 0o755)
    with open(os.path.join(WORK, ".libao"), "w") as f:
        f.write("default_driver=null\n")
    env = dict(os.environ, HOME=WORK, XDG_RUNTIME_DIR=WORK)
    server = subprocess.Popen(["speech-dispatcher", "-s", "-t", "0", "-C", config,
                               "-c", "unix_socket", "-S", SOCKET, "-m", modules,
                               "-L", WORK], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(SOCKET):
            return server
        if server.poll() is not None:
            break
        time.sleep(0.1)
    raise SystemExit("speech-dispatcher did not start")


def client():
    c = speechd.SSIPClient("parlanox-test", socket_path=SOCKET, autospawn=False)
    c.set_output_module("parlanox")
    return c


def marks_reach_the_client():
    c = client()
    c.set_data_mode(speechd.DataMode.SSML)
    got, done = [], threading.Event()

    def callback(kind, index_mark=None):
        if kind == speechd.CallbackType.INDEX_MARK:
            got.append(index_mark)
        elif kind in (speechd.CallbackType.END, speechd.CallbackType.CANCEL):
            done.set()

    doc = "<speak>" + " ".join(f'Mark {i}. <mark name="m{i}"/>' for i in range(200)) + "</speak>"
    c.speak(doc, callback=callback, event_types=(speechd.CallbackType.INDEX_MARK,
                                                 speechd.CallbackType.END,
                                                 speechd.CallbackType.CANCEL))
    done.wait(60)
    c.close()
    want = [f"m{i}" for i in range(200)]
    check("all 200 marks reach the client in order", got == want, f"{len(got)} arrived")


def cancel_ends_a_long_text():
    c = client()
    began, cancelled = threading.Event(), threading.Event()
    moments = {}

    def callback(kind, index_mark=None):
        if kind == speechd.CallbackType.BEGIN:
            began.set()
        elif kind == speechd.CallbackType.CANCEL:
            moments["cancelled"] = time.monotonic()
            cancelled.set()

    text = " ".join(f"This is sentence {i} of a long text." for i in range(20000))
    c.speak(text, callback=callback, event_types=(speechd.CallbackType.BEGIN,
                                                  speechd.CallbackType.CANCEL))
    began.wait(30)
    asked = time.monotonic()
    c.cancel()
    cancelled.wait(10)
    c.close()
    if cancelled.is_set():
        print(f"cancel reached the client {1000 * (moments['cancelled'] - asked):.1f} ms after it was asked")
    check("cancel during a long text reaches the client as a cancel", cancelled.is_set())


def main():
    server = start_server()
    try:
        plain = spd_say("Hello from Speech Dispatcher.")
        check("spd-say -o parlanox is spoken", len(plain) > 10000, f"{len(plain)} samples")
        marks_reach_the_client()
        cancel_ends_a_long_text()

        with open(HEADER) as f:
            header = f.read()
        if "PARLANOX_READER_SPELL" in header:
            word, spelled = spd_say("Parlanox"), spd_say("-s", "Parlanox")
            check("-s spells: the word takes longer letter by letter",
                  len(spelled) > 1.5 * len(word), f"{len(word)} and {len(spelled)} samples")
        else:
            print("SKIPPED: spelling (the reader has no PARLANOX_READER_SPELL)")
        if "PARLANOX_READER_PUNCTUATION" in header:
            text = "One, two; three: four (five)."
            quiet, spoken = spd_say("-m", "none", text), spd_say("-m", "all", text)
            check("-m all speaks the punctuation", len(spoken) > 1.3 * len(quiet),
                  f"{len(quiet)} and {len(spoken)} samples")
        else:
            print("SKIPPED: punctuation levels (the reader has no PARLANOX_READER_PUNCTUATION)")
        loud, soft = spd_say("-i", "0", "Volume."), spd_say("-i", "-50", "Volume.")
        check("-i sets the level: -50 is half of 0",
              len(loud) == len(soft) and max(map(abs, soft)) in range(max(map(abs, loud)) // 2 - 1,
                                                                     max(map(abs, loud)) // 2 + 2),
              f"peaks {max(map(abs, loud))} and {max(map(abs, soft))}")
    finally:
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
    if failures:
        raise SystemExit(f"{len(failures)} Speech Dispatcher checks failed")
    print("all Speech Dispatcher checks passed")


main()
