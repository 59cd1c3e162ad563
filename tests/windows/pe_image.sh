# What the Windows DLL checks share, sourced by check_dll.sh and
# tests/sapi/check_sapi_dll.sh: a failure counter, and the check that a DLL
# is a 64-bit Windows DLL exporting exactly the expected names.

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# check_pe_exports OBJDUMP DLL NAME... - sets $headers to the DLL's headers
# and checks PE32+, IMAGE_FILE_DLL and the export names.
check_pe_exports() {
  local objdump=$1 dll=$2 characteristics exports want
  shift 2
  headers=$("$objdump" -p "$dll")
  grep -q '(PE32+)' <<<"$headers" || fail "not a PE32+ (x64) image"
  characteristics=$(awk '$1 == "Characteristics" {print $2; exit}' <<<"$headers")
  (( (${characteristics:-0} & 0x2000) != 0 )) || fail "not marked as a DLL"
  # The name pointer table, one "[ n] name" line per export.
  exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' | sort)
  want=$(printf '%s\n' "$@" | sort)
  if [ "$exports" != "$want" ]; then
    fail "exports differ from the expected $# names"
    diff <(echo "$want") <(echo "$exports") | sed 's/^/  /' || true
  fi
}
