#!/usr/bin/env bash
# The SAPI voice under Wine: regsvr32 registers it (the COM class and the
# voice token with its attributes appear in the registry), the COM host
# speaks every case of cases.h through it, and its samples and events must
# equal, byte for byte, what the voice's logic gives over the Linux reader;
# then regsvr32 /u removes both keys.
#
# usage: wine_sapi.sh LINUX_EXPECTED_HOST WINE64 COM_HOST SAPI_DLL READER_DLL WORK_DIR
set -euo pipefail

if [ $# -ne 6 ]; then
  echo "usage: $0 LINUX_EXPECTED_HOST WINE64 COM_HOST SAPI_DLL READER_DLL WORK_DIR" >&2
  exit 2
fi
linux_host=$1 wine=$2 com_host=$3 sapi_dll=$4 reader_dll=$5 work=$6
if [ ! -x "$linux_host" ]; then
  echo "missing $linux_host: build the Linux side first (cmake --preset default && cmake --build --preset default)" >&2
  exit 2
fi
mkdir -p "$work" && work=$(cd "$work" && pwd)
. "$(dirname "$0")/../windows/wine_env.sh"
prepare_prefix

bin="$work/bin"
rm -rf "$bin" "$work/linux" "$work/windows"
mkdir -p "$bin" "$work/linux" "$work/windows"
cp "$com_host" "$sapi_dll" "$reader_dll" "$bin/"
winpath() { echo "Z:${1//\//\\}"; }
dll=$(winpath "$bin/$(basename "$sapi_dll")")

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
class_key='HKLM\Software\Classes\CLSID\{B6AA7810-9F32-42B5-A810-DEDA3FDF933A}\InprocServer32'
token_key='HKLM\SOFTWARE\Microsoft\Speech\Voices\Tokens\Parlanox'
query() { timeout 120 "$wine" reg query "$@" 2>/dev/null | tr -d '\r'; }

timeout 300 "$wine" regsvr32 /s "$dll" || fail "regsvr32 could not register $dll"
query "$class_key" | grep -qF "$(basename "$sapi_dll")" || fail "no InprocServer32 naming the DLL"
query "$token_key" /v CLSID | grep -q '{B6AA7810-9F32-42B5-A810-DEDA3FDF933A}' ||
  fail "the voice token has no CLSID"
attributes=$(query "$token_key\\Attributes")
for pair in "Name Parlanox" "Gender Male" "Age Adult" "Language 409" "Vendor Parlanox"; do
  set -- $pair
  grep -Eq "^ +$1 +REG_SZ +$2\$" <<<"$attributes" || fail "the token's attribute $1 is not $2"
done

"$linux_host" "$work/linux"
timeout 600 "$wine" "$bin/$(basename "$com_host")" "$(winpath "$work/windows")" ||
  fail "the COM host failed"
count=0
for expected in "$work/linux"/*; do
  name=$(basename "$expected")
  count=$((count + 1))
  if ! cmp -s "$expected" "$work/windows/$name"; then
    fail "$name differs between the DLL under Wine and the Linux reader"
    [[ "$name" != *.txt ]] || diff "$expected" "$work/windows/$name" | head -n 10 | sed 's/^/  /' || true
  fi
done
[ "$count" -gt 0 ] || fail "the Linux host wrote nothing"

timeout 300 "$wine" regsvr32 /u /s "$dll" || fail "regsvr32 /u could not unregister $dll"
query "$class_key" >/dev/null && fail "the class key is still there after regsvr32 /u"
query "$token_key" >/dev/null && fail "the voice token is still there after regsvr32 /u"
wait_for_wineserver

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "registered and removed; $count files of the DLL under Wine equal the Linux reader's"
