#!/usr/bin/env bash
# The server's stage: its test suites (units, the fuzz corpus, the loopback
# test against the tool's audio), the npm openai client against a server
# with a token, two instances behind haproxy, and the load benchmark for a
# short run (PARLANOX_SERVER_LOAD_SECONDS, 5 by default; the figures in
# server/README.md are from 30). Every server is started on free loopback
# ports and stopped by its process id. Needs the default build (tools/test.sh
# makes it first).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/default
if [ -z "${PARLANOX_DEFAULT_BUILT:-}" ]; then
  cmake --preset default >/dev/null && cmake --build --preset default -j "${PARLANOX_JOBS:-6}"
fi
server=$PWD/$build/server/parlanox-server
tool=$PWD/$build/cli/parlanox
if [ ! -x "$server" ]; then
  echo "SKIPPED: the server stage (no parlanox-server: install libmicrohttpd-dev and" \
       "nlohmann-json3-dev, see .ci/packages.d/server.txt)"
  exit 77
fi
work=$(mktemp -d)
# shellcheck source=tests/server/server_lib.sh
. tests/server/server_lib.sh
trap stop_all EXIT
failures=0
check() {  # NAME COMMAND...
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

check "the server's test suites" \
  ctest --preset default -j "${PARLANOX_JOBS:-6}" --output-on-failure \
    -R '^(server\.|WyomingMessage|SpeechRe|ServerOptions)'

# ---- the npm openai client, installed from tests/server/openai's lockfile
openai_dir=tests/server/openai
if [ -d "$openai_dir/node_modules/openai" ] && command -v node >/dev/null 2>&1; then
  echo "openai-test-token" >"$work/token"
  start_server openai --token-file "$work/token"
  check "the openai client gets the tool's audio" \
    node --test-reporter=dot "$openai_dir/openai_test.mjs" "$openai_http" "$tool" openai-test-token
  check "the openai client's server stops cleanly" stop_server openai
else
  echo "SKIPPED: the openai client test (run 'npm ci' in $openai_dir; .ci/run does)"
fi

# ---- two instances behind haproxy: the server keeps no state, so any
# instance answers any request.
if command -v haproxy >/dev/null 2>&1; then
  start_server first
  start_server second
  front=$(free_port)
  cat >"$work/haproxy.cfg" <<CONF
global
  maxconn 256
defaults
  mode http
  timeout connect 5s
  timeout client 60s
  timeout server 60s
frontend speech
  bind 127.0.0.1:$front
  default_backend parlanox
backend parlanox
  balance roundrobin
  option httpchk GET /health
  server first 127.0.0.1:$first_http check inter 1s
  server second 127.0.0.1:$second_http check inter 1s
CONF
  haproxy -f "$work/haproxy.cfg" -db >"$work/haproxy.log" 2>&1 &
  haproxy_pid=$!
  started_pids+=("$haproxy_pid")
  for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$front/health" && break
    sleep 0.05
  done
  "$tool" -q -w "$work/want.wav" "Spoken by whichever instance is free."
  balanced() {
    local i
    for i in $(seq 20); do
      curl -s --max-time 30 -o "$work/got.wav" -H 'Content-Type: application/json' \
        -d '{"model":"tts-1","voice":"alloy","response_format":"wav","input":"Spoken by whichever instance is free."}' \
        "http://127.0.0.1:$front/v1/audio/speech" || return 1
      cmp -s "$work/got.wav" "$work/want.wav" || return 1
    done
  }
  served() { curl -s "http://127.0.0.1:$1/health" | sed -n 's/.*"served":\([0-9]*\).*/\1/p'; }
  check "20 requests through haproxy all get the tool's audio" balanced
  first_served=$(served "$first_http")
  second_served=$(served "$second_http")
  check "both instances answered (first $first_served, second $second_served)" \
    test "${first_served:-0}" -ge 5 -a "${second_served:-0}" -ge 5
  kill -TERM "$haproxy_pid"
  wait "$haproxy_pid" 2>/dev/null || true
  check "both instances stop cleanly" stop_server first
  stop_server second || failures=$((failures + 1))
else
  echo "SKIPPED: two instances behind a load balancer (install the Debian package haproxy)"
fi

# ---- load: no error, no request past the time limit, memory bounded
check "64 clients for ${PARLANOX_SERVER_LOAD_SECONDS:-5}s" \
  bash tests/server/load.sh "${PARLANOX_SERVER_LOAD_SECONDS:-5}" 64

if [ "$failures" -ne 0 ]; then
  echo "$failures server checks failed"
  exit 1
fi
echo "all server checks passed"
