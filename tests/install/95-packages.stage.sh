#!/usr/bin/env bash
# The Debian packages, made as a user makes them (the release preset's
# `package` target), installed into a root of their own with dpkg --root,
# used from there (the tool writes a WAV, a C host built with pkg-config
# speaks, Python imports the binding and speaks, the manual page reads), then
# removed: nothing of theirs may be left. Without dpkg-deb and dpkg-shlibdeps
# it says so and skips.
set -euo pipefail
cd "$(dirname "$0")/../.."

for program in dpkg dpkg-deb dpkg-shlibdeps pkg-config cc python3; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "SKIPPED: the package checks ($program not found; install the Debian packages dpkg-dev," \
         "pkg-config, gcc and python3)"
    exit 77
  fi
done

cmake --preset release >/dev/null
cmake --build --preset release --target package
version=$(sed -n 's/^#define PARLANOX_VERSION_MAJOR \([0-9]*\)/\1/p' include/parlanox.h).$(
  sed -n 's/^#define PARLANOX_VERSION_MINOR \([0-9]*\)/\1/p' include/parlanox.h).0
mapfile -t packages < <(ls build/release/*parlanox*_"$version"_*.deb)
echo "packages: ${packages[*]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"

failures=0
check() {  # NAME COMMAND...
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

# The root has no libc or Python of its own: those come from this machine,
# so their dependencies are not looked for; the packages' own are.
dpkg --root="$root" --force-depends --force-script-chrootless -i "${packages[@]}" >"$work/install.log"
names=$(for p in "${packages[@]}"; do dpkg-deb -f "$p" Package; done)
check "every package is installed" \
  bash -c "[ \"\$(dpkg --root='$root' -l $(echo $names) | grep -c '^ii')\" -eq $(echo "$names" | wc -l) ]"
check "the tool depends on the libraries' package at its version" \
  bash -c "dpkg-deb -f build/release/parlanox_${version}_*.deb Depends | grep -q 'libparlanox[0-9]* (= $version)'"

usr=$root/usr
check "the installed tool writes a WAV" \
  bash -c "'$usr/bin/parlanox' -q -w '$work/hello.wav' 'Hello from a package.' && [ \$(stat -c %s '$work/hello.wav') -gt 10000 ]"
cat >"$work/host.c" <<'C'
#include <stdio.h>
#include <parlanox_reader.h>
static long long heard;
static int on_chunk(void *user, const parlanox_reader_chunk *chunk) {
  (void)user;
  heard += chunk->sample_count;
  return 0;
}
int main(void) {
  parlanox_reader *r = parlanox_reader_create(on_chunk, NULL);
  int ok = r && parlanox_reader_push(r, "Built with pkg-config.", -1) == 0 &&
           parlanox_reader_finish(r) == 0 && heard > 0;
  parlanox_reader_destroy(r);
  printf("%lld samples\n", heard);
  return ok ? 0 : 1;
}
C
export PKG_CONFIG_PATH=$usr/lib/pkgconfig
check "a C host builds against the installed files with pkg-config and speaks" \
  bash -c "cc -o '$work/host' '$work/host.c' \$(pkg-config --cflags --libs parlanox_reader) &&
           LD_LIBRARY_PATH='$usr/lib' '$work/host'"
check "Python imports the installed binding and speaks" \
  env -u PARLANOX_LIBRARY -u PARLANOX_READER_LIBRARY PYTHONPATH="$usr/lib/python3/dist-packages" \
    LD_LIBRARY_PATH="$usr/lib" python3 -c \
    'import parlanox; v = parlanox.Voice(); assert len(v.speak("From Python.", prepare=False)) > 1000'
if [ -e build/release/parlanox-speechd_"$version"_*.deb ]; then
  check "the Speech Dispatcher module is installed where the server looks, with its configuration" \
    test -x "$usr/lib/speech-dispatcher-modules/sd_parlanox" -a \
      -f "$root/etc/speech-dispatcher/modules/parlanox.conf"
  check "the installed module answers the server" \
    bash -c "printf 'INIT\nQUIT\n' | '$usr/lib/speech-dispatcher-modules/sd_parlanox' | grep -q '^299 OK'"
fi
if [ -e build/release/parlanox-server_"$version"_*.deb ]; then
  check "the installed server starts" bash -c "'$usr/bin/parlanox-server' --help >/dev/null"
fi
if command -v man >/dev/null 2>&1; then
  check "the installed manual page reads" \
    bash -c "MANWIDTH=80 man -l '$usr/share/man/man1/parlanox.1' 2>/dev/null | grep -q parlanox"
fi

dpkg --root="$root" --force-depends --force-script-chrootless -P $names >"$work/remove.log" 2>&1 ||
  { echo "dpkg could not remove the packages:"; cat "$work/remove.log"; exit 1; }
left=$( (find "$usr" "$root/etc" -type f 2>/dev/null || true) | head -5)
check "removing the packages leaves none of their files" test -z "$left"
[ -z "$left" ] || echo "left behind: $left"

if [ "$failures" -ne 0 ]; then
  echo "$failures package checks failed"
  exit 1
fi
echo "all package checks passed"
