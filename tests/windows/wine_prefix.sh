# Sourced by the Wine comparisons: runs Wine headless and quiet with its
# prefix in $work (inside the build tree), which it makes absolute. Needs
# $wine (the wine64 program) and $work set first; fails when any of the
# files in the array `needed` is missing.
for file in "$wine" "${needed[@]}"; do
  [ -e "$file" ] || { echo "missing $file" >&2; exit 2; }
done
mkdir -p "$work"
work=$(cd "$work" && pwd)  # Wine takes only an absolute prefix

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

# Makes the prefix on first use; the first start takes a while.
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
