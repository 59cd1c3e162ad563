#!/usr/bin/env bash
# The batch on a real Dask cluster: a scheduler and two workers, started as
# processes of their own on 127.0.0.1, speak a few hundred lines, with the
# files sent back to the client and with the workers writing them into a
# shared folder; both must be the local run's, file for file. The processes
# are stopped however the stage ends.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The Python that has Dask: another one first on the PATH may not.
python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c "import distributed" 2>/dev/null; then
    python=$(command -v "$candidate")
    break
  fi
done
scheduler=$(command -v dask-scheduler || true)
worker=$(command -v dask-worker || true)
if [ -z "$python" ] || [ -z "$scheduler" ] || [ -z "$worker" ]; then
  echo "SKIPPED: the cluster stage needs Dask (Debian: python3-distributed, dask-scheduler, dask-worker)"
  exit 77
fi

# tools/test.sh has built the default preset and may be testing it still.
if [ "${PARLANOX_DEFAULT_BUILT:-}" != 1 ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default
fi
build="$PWD/build/default"
export PARLANOX_LIBRARY="$build/engine/libparlanox.so.2"
export PARLANOX_READER_LIBRARY="$build/reader/libparlanox_reader.so.2"
export PYTHONPATH="$PWD/python" PYTHONDONTWRITEBYTECODE=1

work=$(mktemp -d)
groups=()
stop() {
  # Each process leads a group of its own (setsid): the worker's nanny and
  # its child go together.
  for group in "${groups[@]}"; do kill -TERM -- "-$group" 2>/dev/null || true; done
  for _ in $(seq 50); do
    alive=0
    for group in "${groups[@]}"; do kill -0 -- "-$group" 2>/dev/null && alive=1; done
    [ "$alive" = 0 ] && break
    sleep 0.2
  done
  for group in "${groups[@]}"; do kill -KILL -- "-$group" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop EXIT

setsid "$python" "$scheduler" --host 127.0.0.1 --port 0 --no-dashboard \
  --scheduler-file "$work/scheduler.json" >"$work/scheduler.log" 2>&1 &
groups+=($!)
for _ in $(seq 300); do [ -s "$work/scheduler.json" ] && break; sleep 0.1; done
for n in 1 2; do
  setsid "$python" "$worker" --scheduler-file "$work/scheduler.json" --host 127.0.0.1 \
    --nworkers 1 --nthreads 2 --no-dashboard >"$work/worker$n.log" 2>&1 &
  groups+=($!)
done
address=$("$python" - "$work/scheduler.json" <<'PY'
import json, sys
from distributed import Client
address = json.load(open(sys.argv[1]))["address"]
with Client(address, timeout=60) as client:
    client.wait_for_workers(2, timeout=120)
print(address)
PY
)
echo "scheduler at $address with two workers"

# A few hundred lines of the made-up book, with settings, timings and two
# rows that fail, so the result manifests are compared with failures in them.
"$build/tests/support/parlanox_make_book" 6000 >"$work/book.txt"
"$python" - "$work/book.txt" "$work/lines.jsonl" <<'PY'
import json, re, sys
sentences = re.findall(r"[^.?!\n]+[.?!]", open(sys.argv[1]).read())
with open(sys.argv[2], "w") as out:
    for n, text in enumerate(sentences[:300]):
        row = {"id": f"scene{n // 40}/line{n:03d}", "text": text.strip()}
        if n % 7 == 0:
            row.update(rate=60 + n % 100, pitch=50 + n % 90)
        if n % 11 == 0:
            row["flags"] = "monotone syllable_pitch"
        out.write(json.dumps(row) + "\n")
    out.write(json.dumps({"id": "../outside", "text": "No."}) + "\n")
    out.write(json.dumps({"id": "late", "text": "Late.", "rate": "soon"}) + "\n")
PY

status=0
"$python" -m parlanox.batch --no-progress --timings "$work/lines.jsonl" "$work/local" || status=$?
[ "$status" = 1 ] || { echo "FAILED: the local run should report its two bad rows (status $status)"; exit 1; }
# Both ways of the cluster: files sent back and written here, and written
# by the workers into the folder they share with this machine.
for way in sent shared; do
  extra=()
  [ "$way" = shared ] && extra=(--shared-folder)
  status=0
  "$python" -m parlanox.batch --no-progress --timings --scheduler "$address" --slice 8 \
    "${extra[@]}" "$work/lines.jsonl" "$work/$way" || status=$?
  [ "$status" = 1 ] || { echo "FAILED: the cluster run ($way) should report its two bad rows (status $status)"; exit 1; }
  wavs=$(find "$work/$way" -name '*.wav' | wc -l)
  [ "$wavs" = 300 ] || { echo "FAILED: the cluster run ($way) wrote $wavs WAV files, not 300"; exit 1; }
  if ! diff -r "$work/local" "$work/$way" >"$work/diff.txt"; then
    echo "FAILED: the cluster run ($way) differs from the local run:"
    head -20 "$work/diff.txt"
    exit 1
  fi
  echo "cluster run ($way) equals the local run: $wavs WAV files, their timings and the result manifest"
done

# A third worker that cannot import the package (no PYTHONPATH) is named
# before any line is spoken, instead of failing the lines sent to it.
(cd / && exec env -u PYTHONPATH setsid "$python" "$worker" --scheduler-file "$work/scheduler.json" \
  --host 127.0.0.1 --nworkers 1 --nthreads 1 --no-dashboard >"$work/worker3.log" 2>&1) &
groups+=($!)
"$python" - "$address" <<'PY'
import sys
from distributed import Client
with Client(sys.argv[1], timeout=60) as client:
    client.wait_for_workers(3, timeout=120)
PY
status=0
"$python" -m parlanox.batch --no-progress --scheduler "$address" "$work/lines.jsonl" "$work/unready" 2>"$work/unready.txt" || status=$?
if [ "$status" != 2 ] || ! grep -q "cannot import parlanox" "$work/unready.txt" || [ -e "$work/unready/results.jsonl" ]; then
  echo "FAILED: a worker without the package should stop the batch before it starts (status $status):"
  cat "$work/unready.txt"
  exit 1
fi
echo "a worker that cannot import parlanox is named: $(grep -o 'tcp://[0-9.:]* cannot import parlanox' "$work/unready.txt")"
