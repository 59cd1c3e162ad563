# Wine for the Windows checks: a headless, quiet prefix in $work (inside the
# build tree), created on first use, and the means to wait for its server.
# Sourced by compare.sh and batch_check.sh once they have set $wine and
# $work (an absolute path).

export WINEPREFIX="$work/wineprefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko install prompts, no window, no display.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

wineserver=
for name in wineserver64 wineserver; do
  if [ -x "$(dirname "$wine")/$name" ]; then
    wineserver="$(dirname "$wine")/$name"
    break
  fi
done
# Waits until the prefix's wineserver has exited by itself, so the run
# leaves no process behind.
wait_for_wineserver() {
  [ -z "$wineserver" ] || timeout 60 "$wineserver" -w || true
}

prepare_prefix() {
  [ ! -e "$WINEPREFIX/system.reg" ] || return 0
  echo "creating the Wine prefix (the first start takes a while)"
  rm -rf "$WINEPREFIX"
  local rc=0
  timeout 600 "$wine" wineboot --init </dev/null >"$work/wineboot.log" 2>&1 || rc=$?
  wait_for_wineserver
  if [ "$rc" -ne 0 ] || [ ! -e "$WINEPREFIX/system.reg" ]; then
    echo "Wine could not create its prefix (exit $rc); its log:" >&2
    tail -n 20 "$work/wineboot.log" >&2
    rm -rf "$WINEPREFIX"
    exit 1
  fi
}
