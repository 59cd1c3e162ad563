#!/usr/bin/env bash
# Builds expat, the XML parser the reader reads SSML with, for the builds
# that have no system copy of it: the windows preset (mingw-w64) and the
# wasm preset (Emscripten). The source is Debian's own source package
# (apt-get source, with Debian's patches applied), built as a static
# library into build/<preset>/expat/ (include/, lib/), where the reader's
# CMake finds it; without it those builds read no SSML.
#
#   tools/build-expat.sh windows|wasm
#
# Debian's source packages need deb-src entries in apt's sources; when
# there are none and this runs as root, one is made beside each deb entry
# (the same places, suites and components) and apt's lists are updated.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:?usage: tools/build-expat.sh windows|wasm}
case "$preset" in
  windows)
    command -v x86_64-w64-mingw32-gcc >/dev/null 2>&1 || {
      echo "SKIPPED: expat for Windows (x86_64-w64-mingw32-gcc not found)"; exit 0; }
    toolchain=cmake/toolchains/mingw-w64-x86_64.cmake ;;
  wasm)
    command -v emcc >/dev/null 2>&1 || { echo "SKIPPED: expat for WebAssembly (emcc not found)"; exit 0; }
    toolchain=cmake/toolchains/emscripten.cmake ;;
  *) echo "usage: tools/build-expat.sh windows|wasm" >&2; exit 2 ;;
esac

dest=build/$preset/expat
if [ -f "$dest/lib/libexpat.a" ] && [ -f "$dest/include/expat.h" ]; then
  echo "expat for $preset: already built in $dest"
  exit 0
fi

# The source, once for every preset.
source_root=build/expat-source
if [ ! -f "$source_root/tree/CMakeLists.txt" ]; then
  rm -rf "$source_root"
  mkdir -p "$source_root"
  if ! apt-cache showsrc expat 2>/dev/null | grep -q '^Version:'; then
    if [ "$(id -u)" = 0 ]; then
      for list in /etc/apt/sources.list.d/*.sources; do
        [ -e "$list" ] || continue
        grep -q '^Types:.*deb-src' "$list" && continue
        src_list=${list%.sources}-src.sources
        [ -e "$src_list" ] && continue
        sed 's/^Types: deb$/Types: deb-src/' "$list" >"$src_list"
      done
      apt-get update -qq
    fi
  fi
  # The newest version that can be had: a mirror may list a version it no
  # longer holds.
  fetched=no
  for version in $(apt-cache showsrc expat | sed -n 's/^Version: //p' | sort -rV); do
    rm -f "$source_root"/expat_*
    if (cd "$source_root" && apt-get source --download-only "expat=$version" >/dev/null 2>&1); then
      fetched=yes
      break
    fi
  done
  if [ "$fetched" != yes ]; then
    echo "cannot fetch Debian's source package of expat (apt-get source expat)" >&2
    exit 1
  fi
  dsc=$(ls "$source_root"/expat_*.dsc | head -n 1)
  # Unpacked with Debian's patches, without checking the signature of a
  # file apt has already checked.
  dpkg-source --no-check -x "$dsc" "$source_root/package" >/dev/null
  # The library's own CMake project is the expat/ folder in some releases.
  if [ -f "$source_root/package/expat/CMakeLists.txt" ]; then
    mv "$source_root/package/expat" "$source_root/tree"
  else
    mv "$source_root/package" "$source_root/tree"
  fi
fi

work=build/$preset/expat-build
rm -rf "$work"
mkdir -p "$work"
c_flags=""
if [ "$preset" = wasm ]; then
  # The module runs without an environment: expat's debugging switches,
  # read with getenv, stay off, so the module needs no environment from its
  # host (the reader sets the hash salt itself, so no entropy is asked for).
  cat >"$work/no_environment.h" <<'HEADER'
#include <stdlib.h>
static inline char *parlanox_no_environment(const char *name) {
  (void)name;
  return NULL;
}
#define getenv parlanox_no_environment
HEADER
  c_flags="-include $PWD/$work/no_environment.h"
fi
cmake -S "$source_root/tree" -B "$work" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain" \
  -DCMAKE_C_FLAGS="$c_flags" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PWD/$dest" \
  -DCMAKE_INSTALL_LIBDIR=lib \
  -DEXPAT_SHARED_LIBS=OFF \
  -DEXPAT_BUILD_TOOLS=OFF \
  -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF \
  -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_FUZZERS=OFF \
  -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
# Debian's patches test "#if XML_DTD == 1", which the release's CMake
# writes as a bare "#define XML_DTD": each such switch gets its 1.
sed -i -E 's/^#define (XML_[A-Z_]+)$/#define \1 1/' "$work/expat_config.h"
cmake --build "$work" >/dev/null
cmake --install "$work" >/dev/null
# The library's name differs by platform and version; one name for CMake.
for lib in "$dest"/lib/libexpat*.a; do
  [ "$lib" = "$dest/lib/libexpat.a" ] || cp "$lib" "$dest/lib/libexpat.a"
  break
done
echo "expat for $preset: built in $dest"
