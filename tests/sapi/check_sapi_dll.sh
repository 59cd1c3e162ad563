#!/usr/bin/env bash
# Checks parlanox_sapi.dll as a Windows loader and COM see it: a PE32+ DLL
# that exports exactly the four entry points of a self-registering
# in-process server and imports only system DLLs (the reader it loads at run
# time, from its own folder).
# usage: check_sapi_dll.sh OBJDUMP DLL
set -euo pipefail
objdump=$1 dll=$2
. "$(dirname "$0")/../windows/pe_image.sh"
check_pe_exports "$objdump" "$dll" DllCanUnloadNow DllGetClassObject DllRegisterServer \
  DllUnregisterServer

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
