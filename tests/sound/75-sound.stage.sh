#!/usr/bin/env bash
# Plays through the tool into a private PulseAudio server and checks what the
# server heard: a null sink at 22050 Hz mono (no real device), its monitor
# recorded with parec, in a runtime directory of its own; the server is
# stopped at the end whatever happens. Checks that
#   - a sentence played with --play is heard sample for sample as the tool
#     writes it to a WAV file in the same run;
#   - with no output option and a terminal for standard output the tool plays;
#   - Ctrl-C stops a long reading at once: what was heard is its beginning,
#     then silence, and no file is left behind;
#   - parlanox.exe under Wine plays through waveOut (when the Windows stage
#     has built it).
# Needs the default build (tools/test.sh makes it first); PARLANOX_TOOL names
# another tool to check. Without the server's packages it says so and skips.
# It plays parlanox.exe from the Windows stage's build and Wine prefix, so
# tools/test.sh runs it once that stage is done:
# Runs after: 70-windows
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=${PARLANOX_TOOL:-$PWD/build/default/cli/parlanox}
recording_check=$PWD/tests/sound/recording.py

for program in pulseaudio parec pactl python3 script; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "SKIPPED: the sound server checks ($program not found; install the Debian packages" \
         "pulseaudio, pulseaudio-utils, python3 and bsdutils)"
    exit 77
  fi
done
[ -x "$tool" ] || { echo "no tool at $tool: build it first" >&2; exit 1; }

work=$(mktemp -d)
chmod 700 "$work"
server_pid= recorder_pid=
stop_all() {
  for pid in $recorder_pid $server_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $recorder_pid $server_pid; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop_all EXIT

# The server and its clients see only this directory: no user session, no
# cookie, no device.
export XDG_RUNTIME_DIR=$work HOME=$work PULSE_SERVER=unix:$work/native
cat >"$work/server.pa" <<CONF
load-module module-native-protocol-unix auth-anonymous=1 socket=$work/native
load-module module-null-sink sink_name=parlanox_test rate=22050 channels=1 format=s16le
set-default-sink parlanox_test
CONF
pulseaudio -n -F "$work/server.pa" --daemonize=no --exit-idle-time=-1 --log-target=file:"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$server_pid" 2>/dev/null || { echo "the PulseAudio server did not start:"; cat "$work/server.log"; exit 1; }
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "the PulseAudio server did not answer within 10 s"; exit 1; }

bytes_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

# Records the sink's monitor into $1 until stop_recording; returns once
# the recording runs. parec is left at its own latency: with a short one the
# server's rewind when a stream starts can drop the first samples.
start_recording() {
  rm -f "$1"
  parec -d parlanox_test.monitor --format=s16le --rate=22050 --channels=1 >"$1" 2>"$work/parec.log" &
  recorder_pid=$!
  for _ in $(seq 200); do
    [ "$(bytes_of "$1")" -gt 0 ] && return 0
    sleep 0.05
  done
  echo "parec recorded nothing within 10 s:"; cat "$work/parec.log"; exit 1
}
# Waits until $1 has grown by $2 bytes past $3 (at most 30 s), then stops.
stop_recording() {
  local want=$(($3 + $2))
  for _ in $(seq 300); do
    [ "$(bytes_of "$1")" -ge "$want" ] && break
    sleep 0.1
  done
  kill -INT "$recorder_pid"
  wait "$recorder_pid" || true
  recorder_pid=
}
# A WAV's audio bytes and a second of margin, as the recording must grow.
sound_bytes() { echo $(($(bytes_of "$1") - 44 + 44100)); }

failures=0
check() {  # NAME COMMAND...
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

# ---- --play: heard exactly as written
sentence="Hello, world. This is Parlanox speaking, through a sound server."
start_recording "$work/played.raw"
started=$(bytes_of "$work/played.raw")
"$tool" -q --play -w "$work/played.wav" "$sentence"
stop_recording "$work/played.raw" "$(sound_bytes "$work/played.wav")" "$started"
check "--play is heard sample for sample as -w writes it" \
  python3 "$recording_check" holds "$work/played.wav" "$work/played.raw"

# ---- no output option, a terminal: the tool plays
short="Spoken on a terminal."
"$tool" -w "$work/terminal.wav" "$short"
start_recording "$work/terminal.raw"
started=$(bytes_of "$work/terminal.raw")
printf -v command '%q %q' "$tool" "$short"
script -qec "$command" /dev/null >"$work/terminal.out"
stop_recording "$work/terminal.raw" "$(sound_bytes "$work/terminal.wav")" "$started"
check "with a terminal for output and no output option the tool plays" \
  python3 "$recording_check" holds "$work/terminal.wav" "$work/terminal.raw"

# ---- Ctrl-C: a long reading stops at once and cleanly
for i in $(seq 40); do echo "Sentence number $i of a long reading that Control C cuts short."; done >"$work/long.txt"
"$tool" -q -f "$work/long.txt" -w "$work/long.wav"
mkdir "$work/out"
start_recording "$work/stopped.raw"
# Ctrl-C typed on the tool's terminal, as a user stops it, once speech has
# reached the recording (which lags the server by parec's latency, a
# second or two).
printf -v command '%q -q --play -f %q -w %q 2>%q' "$tool" "$work/long.txt" "$work/out/long.wav" \
  "$work/stopped.err"
status=0
{
  for _ in $(seq 300); do
    [ -n "$(tr -d '\0' <"$work/stopped.raw" | head -c 1)" ] && break
    sleep 0.1
  done
  printf '\003'
  sleep 1
} | script -qec "$command" /dev/null >"$work/stopped.out" || status=$?
stop_recording "$work/stopped.raw" 66150 "$(bytes_of "$work/stopped.raw")"
check "Ctrl-C ends the tool as the signal does (status $status, want 130)" test "$status" -eq 130
check "Ctrl-C leaves no file and no message behind" \
  test -z "$(ls -A "$work/out")" -a ! -s "$work/stopped.err"
check "Ctrl-C stops the sound at once: its beginning was heard, then silence" \
  python3 "$recording_check" stopped "$work/long.wav" "$work/stopped.raw"

# ---- the Windows tool under Wine, through waveOut and Wine's Pulse driver
# Only when the Windows stage has built it and made its Wine prefix. Wine's
# mixer does not hand on every sample as it was, so length and level are
# checked, not the samples.
windows_build=$PWD/build/windows
prefix=$windows_build/tests/windows/compare_tool/wineprefix
if [ -x /usr/lib/wine/wine64 ] && [ -e "$windows_build/cli/parlanox.exe" ] && [ -e "$prefix/system.reg" ]; then
  mkdir "$work/windows"
  cp "$windows_build/cli/parlanox.exe" "$windows_build/engine/parlanox.dll" \
     "$windows_build/reader/parlanox_reader.dll" "$work/windows/"
  start_recording "$work/wine.raw"
  started=$(bytes_of "$work/wine.raw")
  (
    cd "$work/windows"
    WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= \
      timeout 120 /usr/lib/wine/wine64 parlanox.exe -q --play -w wine.wav "$sentence"
  ) >"$work/wine.log" 2>&1 || { echo "parlanox.exe under Wine failed:"; cat "$work/wine.log"; }
  WINEPREFIX=$prefix timeout 60 /usr/lib/wine/wineserver -w 2>/dev/null || true
  stop_recording "$work/wine.raw" "$(sound_bytes "$work/played.wav")" "$started"
  check "parlanox.exe plays through waveOut under Wine" \
    python3 "$recording_check" sounds "$work/played.wav" "$work/wine.raw"
else
  echo "SKIPPED: parlanox.exe under Wine (needs wine64 and the Windows stage's build)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures sound checks failed"
  exit 1
fi
echo "all sound checks passed"
