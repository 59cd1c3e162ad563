#!/usr/bin/env bash
# The server under load on loopback, beside espeak-ng run once per request
# through a minimal shell wrapper, in the same run: CLIENTS clients (64)
# one request after another for SECONDS (30) each, a one-sentence WAV
# request. Prints requests per second and the time to the first byte and
# to the end (p50, p99) as JSON lines, and fails on any error, on a request
# slower than the server's time limit, or when the server's peak memory
# passes MAX_RSS_MB (256).
#   tests/server/load.sh [SECONDS] [CLIENTS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-30}
clients=${2:-64}
max_rss_mb=${MAX_RSS_MB:-256}
build=${PARLANOX_BUILD:-build/default}
server=$PWD/$build/server/parlanox-server
load=$PWD/$build/tests/server/server_load_client
[ -x "$server" ] && [ -x "$load" ] || { echo "build the default preset first" >&2; exit 1; }
work=$(mktemp -d)
# shellcheck source=tests/server/server_lib.sh
. tests/server/server_lib.sh
trap stop_all EXIT

sentence="The quick brown fox jumps over the lazy dog, and the dog does not mind at all."
printf '{"model":"tts-1","voice":"alloy","response_format":"wav","input":"%s"}' "$sentence" \
  >"$work/body.json"
timeout=60
start_server load --request-timeout "$timeout"

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1)), $clients clients for ${seconds}s"
failed=0
ours=$("$load" --clients "$clients" --seconds "$seconds" --http "$load_http" "$work/body.json") || failed=1
echo "parlanox-server $ours"
rss_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$load_pid/status")
echo "parlanox-server peak memory: $((rss_kb / 1024)) MB"
stop_server load || failed=1

if command -v espeak-ng >/dev/null 2>&1; then
  peer=$("$load" --clients "$clients" --seconds "$seconds" --exec tests/server/espeak_wrapper.sh \
    "$sentence") || failed=1
  echo "espeak-ng per request $peer"
else
  echo "SKIPPED: espeak-ng for comparison (install the Debian package espeak-ng)"
fi

max_ms=$(sed -n 's/.*"total_max_ms": \([0-9.]*\).*/\1/p' <<<"$ours")
errors=$(sed -n 's/.*"errors": \([0-9]*\).*/\1/p' <<<"$ours")
[ "$errors" = 0 ] || { echo "FAILED: $errors requests failed"; failed=1; }
awk -v m="$max_ms" -v t="$timeout" 'BEGIN { exit !(m < t * 1000) }' ||
  { echo "FAILED: a request took ${max_ms} ms, past the limit of ${timeout} s"; failed=1; }
[ $((rss_kb / 1024)) -le "$max_rss_mb" ] ||
  { echo "FAILED: peak memory $((rss_kb / 1024)) MB, past $max_rss_mb MB"; failed=1; }
exit "$failed"
