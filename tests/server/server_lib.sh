# What the server's stage scripts share: starting a parlanox-server on free
# loopback ports and stopping it by its process id. Sourced; needs $work.

# start_server NAME ARGS...: sets NAME_pid, NAME_http and NAME_wyoming.
start_server() {
  local name=$1 line=
  shift
  "$server" --http-port 0 --wyoming-port 0 "$@" >"$work/$name.out" 2>"$work/$name.err" &
  printf -v "${name}_pid" %s "$!"
  for _ in $(seq 100); do
    line=$(head -n 1 "$work/$name.out")
    [ -n "$line" ] && break
    sleep 0.05
  done
  if [ -z "$line" ]; then
    echo "$name did not start:"; cat "$work/$name.err"; return 1
  fi
  printf -v "${name}_http" %s "$(sed -n 's/.*HTTP on .* port \([0-9]*\),.*/\1/p' <<<"$line")"
  printf -v "${name}_wyoming" %s "$(sed -n 's/.*Wyoming on .* port \([0-9]*\)$/\1/p' <<<"$line")"
  started_pids+=("$!")
}

# stop_server NAME: SIGTERM, then its exit status must be 0.
stop_server() {
  local pid_var=${1}_pid status=0
  kill -TERM "${!pid_var}" 2>/dev/null || true
  wait "${!pid_var}" || status=$?
  [ "$status" -eq 0 ] || { echo "$1 exited with status $status"; return 1; }
}

# A free loopback port, for programs that cannot take port 0.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

started_pids=()
stop_all() {
  for pid in "${started_pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
