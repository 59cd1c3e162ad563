#!/usr/bin/env bash
# Checks parlanox_sapi.dll as a Windows loader and COM see it: a PE32+ DLL
# that exports exactly the four entry points of a self-registering
# in-process server and imports only system DLLs (the reader it loads at run
# time, from its own folder).
# usage: check_sapi_dll.sh OBJDUMP DLL
set -euo pipefail
objdump=$1 dll=$2
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
headers=$("$objdump" -p "$dll")
grep -q '(PE32+)' <<<"$headers" || fail "not a PE32+ (x64) image"
characteristics=$(awk '$1 == "Characteristics" {print $2; exit}' <<<"$headers")
(( (${characteristics:-0} & 0x2000) != 0 )) || fail "not marked as a DLL"

exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' | sort)
want=$(printf '%s\n' DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer)
if [ "$exports" != "$want" ]; then
  fail "exports differ from the four COM entry points"
  diff <(echo "$want") <(echo "$exports") | sed 's/^/  /' || true
fi

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
[ -n "$imports" ] || fail "no import table found"
while read -r name; do
  [ -n "$name" ] || continue
  case "${name,,}" in
    kernel32.dll | msvcrt.dll | ole32.dll | advapi32.dll | api-ms-win-crt-*.dll) ;;
    *) fail "imports $name, which a Windows system need not have" ;;
  esac
done <<<"$imports"

if [ "$failures" -ne 0 ]; then
  echo "$dll: $failures checks failed"
  exit 1
fi
echo "$dll: the four COM exports, system imports only ($(echo $imports))"
