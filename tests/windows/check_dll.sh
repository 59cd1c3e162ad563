#!/usr/bin/env bash
# Checks a built DLL (parlanox.dll, parlanox_reader.dll) from the outside, as
# a Windows loader sees it:
#   - it exports exactly the expected names, undecorated, and nothing else;
#   - it imports only DLLs that every Windows x64 system has;
#   - loading and unloading run nothing of the engine's own: the engine's
#     objects hold no constructors, destructors, TLS data or DllMain, and every
#     entry of the DLL's constructor, destructor, initialiser and TLS callback
#     lists belongs to the mingw runtime's start-up code.
#
# usage: check_dll.sh OBJDUMP NM DLL "EXPECTED;NAMES" "ENGINE;OBJECTS"
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 OBJDUMP NM DLL EXPECTED_NAMES ENGINE_OBJECTS" >&2
  exit 2
fi
objdump=$1 nm=$2 dll=$3
IFS=';' read -r -a expected <<<"$4"
IFS=';' read -r -a objects <<<"$5"

. "$(dirname "$0")/pe_image.sh"
check_pe_exports "$objdump" "$dll" "${expected[@]}"
want=$(printf '%s\n' "${expected[@]}" | sort)
base=$(basename "$dll" .dll)
grep -q "^Name[[:space:]].* $base\.dll\$" <<<"$headers" || fail "the export table does not name $base.dll"

# The export list the linker wrote beside the DLL, for hosts that make their
# own import library from it.
def="$(dirname "$dll")/$base.def"
if [ -e "$def" ]; then
  listed=$(sed -n 's/^[[:space:]]*\(parlanox_[A-Za-z0-9_]*\).*$/\1/p' "$def" | sort)
  [ "$listed" = "$want" ] || fail "$def does not list exactly the expected names"
else
  fail "no $base.def beside the DLL"
fi

# ---- imports: only system DLLs
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
[ -n "$imports" ] || fail "no import table found"
while read -r name; do
  [ -n "$name" ] || continue
  case "${name,,}" in
    # normaliz.dll holds the system's Unicode normalisation, in every
    # Windows since Vista; the reader prepares text with it.
    kernel32.dll | msvcrt.dll | normaliz.dll | api-ms-win-crt-*.dll) ;;
    *) fail "imports $name, which a Windows system need not have" ;;
  esac
done <<<"$imports"

# ---- the engine's own objects: nothing that a loader would run
for obj in "${objects[@]}"; do
  sections=$("$objdump" -h "$obj" | awk '$1 ~ /^[0-9]+$/ {print $2}')
  bad=$(grep -E '^\.(ctors|dtors|init_array|fini_array|tls)|^\.CRT\$X' <<<"$sections" || true)
  [ -z "$bad" ] || fail "$(basename "$obj") has load-time sections: $(echo $bad)"
  entry=$("$nm" --defined-only "$obj" | awk '{print $NF}' |
    grep -E '^(DllMain|DllEntryPoint|DllMainCRTStartup|_GLOBAL__sub_[ID]_.*)$' || true)
  [ -z "$entry" ] || fail "$(basename "$obj") defines $(echo $entry)"
done

# ---- the linked DLL: every start-up and shut-down entry is the runtime's
symbols=$("$nm" --defined-only "$dll")
[ -n "$symbols" ] || { echo "FAILED: $dll has no symbol table to check"; exit 1; }

address_of() {
  awk -v n="$1" '$3 == n {print $1; exit}' <<<"$symbols"
}
# The function symbol at an address (not a section or label symbol); a
# start-up function known only by its section is named after it.
name_at() {
  awk -v a="$1" 'tolower($1) == a && $3 !~ /^\./ && $2 ~ /^[Tt]$/ {print $3; found = 1; exit}
                 END {if (!found) exit 1}' <<<"$symbols" ||
    awk -v a="$1" 'tolower($1) == a && $3 ~ /^\.text\.startup\./ {sub(/^\.text\.startup\./, "", $3); print $3; exit}' <<<"$symbols"
}
# Prints the 64-bit little-endian words stored from address FROM to TO.
qwords() {
  "$objdump" -s --start-address="0x$1" --stop-address="0x$2" "$dll" |
    awk '/^ [0-9a-f]+ / {for (i = 2; i <= 5; i++) if ($i ~ /^[0-9a-f]+$/) bytes = bytes $i}
         END {for (q = 0; q + 16 <= length(bytes); q += 16) {
                w = ""; for (b = 14; b >= 0; b -= 2) w = w substr(bytes, q + b + 1, 2)
                print w }}'
}
add_hex() { printf '%016x' $((0x$1 + $2)); }

# Runtime start-up code that mingw links into every DLL: libgcc's frame
# registration and the C runtime's own initialisation and TLS support; and,
# in a DLL whose code can throw (the reader's), libstdc++'s own start-up:
# its emergency pool for exceptions and its error categories.
allowed=" register_frame_ctor pre_c_init pre_cpp_init __dyn_tls_init __dyn_tls_dtor "
allowed+="_GLOBAL__sub_I__ZN9__gnu_cxx9__freeresEv _GLOBAL__sub_I__ZSt20__throw_system_errori "
check_entries() {  # LIST_NAME ENTRY...
  local list=$1 entry name
  shift
  for entry in "$@"; do
    [ "$entry" != 0000000000000000 ] && [ "$entry" != ffffffffffffffff ] || continue
    name=$(name_at "$entry")
    case "$allowed" in
      *" ${name:-?} "*) ;;
      *) fail "$list runs ${name:-an unnamed function at 0x$entry}" ;;
    esac
  done
}
# A gcc constructor or destructor list: a -1 marker, entries, a 0 terminator.
marker_list() {
  local start entry
  start=$(address_of "$1")
  [ -n "$start" ] || return 0
  qwords "$(add_hex "$start" 8)" "$(add_hex "$start" 8000)" | while read -r entry; do
    [ "$entry" != 0000000000000000 ] || break
    echo "$entry"
  done
}
# A C runtime table of initialisers between two bounds.
bounded_list() {
  local from to
  from=$(address_of "$1") to=$(address_of "$2")
  [ -n "$from" ] && [ -n "$to" ] || return 0
  qwords "$from" "$to"
}
for list in __CTOR_LIST__ __DTOR_LIST__ __xi_a __xi_z __xc_a __xc_z; do
  [ -n "$(address_of "$list")" ] || fail "no $list in the DLL: cannot see what loading runs"
done
check_entries "the constructor list" $(marker_list __CTOR_LIST__)
check_entries "the destructor list" $(marker_list __DTOR_LIST__)
check_entries "the C initialiser table" $(bounded_list __xi_a __xi_z)
check_entries "the C++ initialiser table" $(bounded_list __xc_a __xc_z)
# The TLS directory's fourth field is the address of its callback list.
tls=$(address_of _tls_used)
if [ -n "$tls" ]; then
  callbacks=$(qwords "$(add_hex "$tls" 24)" "$(add_hex "$tls" 32)")
  check_entries "the TLS callback list" $(qwords "$callbacks" "$(add_hex "$callbacks" 8000)" |
    sed '/^0\{16\}$/,$d')
fi

if [ "$failures" -ne 0 ]; then
  echo "$dll: $failures checks failed"
  exit 1
fi
echo "$dll: ${#expected[@]} exports, system imports only ($(echo $imports)), no load-time code of its own"
