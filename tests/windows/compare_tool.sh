#!/usr/bin/env bash
# Runs parlanox.exe under Wine and the Linux tool on the same inputs and
# requires their outputs to be identical byte for byte: WAV files of text,
# of phoneme input and of a long input with inline codes, raw samples, the
# timings file, SSML with marks and volume, from arguments, files and
# standard input. Then the Windows
# side alone: file names in any script, the phonemes printed with Windows
# line ends, and playing with no device to open, which must fail with the
# one clear line (never a crash).
#
# usage: compare_tool.sh LINUX_TOOL WINE64 WINDOWS_TOOL DLL... WORK_DIR
set -euo pipefail

if [ $# -lt 4 ]; then
  echo "usage: $0 LINUX_TOOL WINE64 WINDOWS_TOOL DLL... WORK_DIR" >&2
  exit 2
fi
linux_tool=$1 wine=$2 windows_tool=$3
shift 3
dlls=("${@:1:$#-1}")
work=${!#}
if [ ! -x "$linux_tool" ]; then
  echo "missing $linux_tool: build the Linux side first (cmake --preset default && cmake --build --preset default)" >&2
  exit 2
fi
missing=()
for file in "$wine" "$windows_tool" "${dlls[@]}"; do [ -e "$file" ] || missing+=("$file"); done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "missing: ${missing[*]}" >&2
  exit 2
fi
mkdir -p "$work" && work=$(cd "$work" && pwd)  # Wine takes only an absolute prefix
. "$(dirname "$0")/wine_env.sh"

# The program as a Windows user has it: the DLLs beside the .exe.
bin="$work/bin"
rm -rf "$bin" "$work/linux" "$work/windows"
mkdir -p "$bin" "$work/linux" "$work/windows"
cp "$windows_tool" "${dlls[@]}" "$bin/"
# No sound server and no ALSA device for Wine's drivers, whatever this
# machine has: opening the audio device must fail.
: >"$work/no-devices.conf"
export PULSE_SERVER="unix:$work/no-sound-server" ALSA_CONFIG_PATH="$work/no-devices.conf"

# The inputs, as files both tools read from the directory they run in.
inputs="$work/inputs"
rm -rf "$inputs"
mkdir -p "$inputs"
long="$inputs/long.txt"
for i in $(seq 60); do
  echo "Line $i of a long input, %$((60 + i % 90))at another rate !$((50 + i % 70))and pitch, read to its end."
done >"$long"
printf '/HAXLOW1 WER1LD.\nDHIH1S IHZ AH TEH2ST, AA>AA<?\nBAH1TUL BAH1TUN-\n' >"$inputs/phonemes.txt"
printf 'From standard input.\nA second line.\n' >"$inputs/stdin.txt"
printf '<speak>Marked <mark name="one"/>words, <break time="300ms"/><prosody rate="50%%" pitch="+2st">%s</prosody>\n<say-as interpret-as="characters">abc</say-as> <phoneme alphabet="ipa" ph="t\xc9\x99\xcb\x88me\xc9\xaato\xca\x8a">x</phoneme> &amp; bad <b></speak>\n' \
  'slowly and higher' >"$inputs/ssml.xml"

# Each case: a name, the output file it writes (or - for standard output),
# standard input (or -), and the options.
cases=(
  "text|out.wav|-|-w out.wav Hello, world. This is Parlanox speaking."
  "settings|out.wav|-|-r 120 -p 60 -m --syllable-pitch -w out.wav A voice of other settings."
  "codes|out.wav|-|--exact-joins -w out.wav slow %150 slower !110 and lower"
  "phonemes|out.wav|-|--phoneme-input -f phonemes.txt -w out.wav"
  "phoneme_args|out.wav|-|--phoneme-input -w out.wav /HAXLOW1 %130WER1LD."
  "long|out.wav|-|-f long.txt -w out.wav"
  "long_exact|out.raw|-|--exact-joins --raw -f long.txt -w out.raw"
  "stdin|-|stdin.txt|--stdout"
  "raw_stdout|-|stdin.txt|--raw --stdout"
  "timings|out.json|-|--timings out.json -w out.wav Timings of words and phonemes."
)

run_windows() {  # DIR STDIN ARGS...
  local dir=$1 input=$2 rc=0
  shift 2
  (cd "$dir" && timeout 300 "$wine" "$bin/parlanox.exe" "$@" <"$input" >stdout.bin 2>stderr.txt) || rc=$?
  wait_for_wineserver
  return "$rc"
}
run_linux() {  # DIR STDIN ARGS...
  local dir=$1 input=$2
  shift 2
  (cd "$dir" && timeout 300 "$linux_tool" "$@" <"$input" >stdout.bin 2>stderr.txt)
}

prepare_prefix
# SSML, when this build has expat (tools/build-expat.sh windows).
if (cd "$work" && timeout 300 "$wine" "$bin/parlanox.exe" --ssml -x "<speak>a</speak>" >/dev/null 2>&1); then
  cases+=("ssml|out.json|-|--ssml --timings out.json -a 70 -f ssml.xml -w out.wav")
else
  echo "SKIPPED: SSML (this Windows build has no expat; tools/build-expat.sh windows builds it)"
fi
wait_for_wineserver
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

for entry in "${cases[@]}"; do
  IFS='|' read -r name output input options <<<"$entry"
  read -r -a args <<<"$options"
  for side in linux windows; do
    dir="$work/$side/$name"
    mkdir -p "$dir"
    cp "$inputs"/* "$dir/"
    stdin=/dev/null
    [ "$input" = - ] || stdin="$dir/$input"
    rc=0
    "run_$side" "$dir" "$stdin" "${args[@]}" || rc=$?
    [ "$rc" -eq 0 ] || fail "$name: the $side tool failed (exit $rc): $(head -c 300 "$dir/stderr.txt")"
  done
  file=$output
  [ "$file" != - ] || file=stdout.bin
  a="$work/linux/$name/$file" b="$work/windows/$name/$file"
  if [ ! -s "$a" ] || [ ! -e "$b" ]; then
    fail "$name: $file is missing"
  elif ! cmp -s "$a" "$b"; then
    fail "$name: $file differs ($(stat -c %s "$a") and $(stat -c %s "$b") bytes): $(cmp "$a" "$b" 2>&1 | head -1)"
  else
    echo "identical: $name ($file, $(stat -c %s "$a") bytes)"
  fi
  [ "$file" != out.json ] || cmp -s "$work/linux/$name/out.wav" "$work/windows/$name/out.wav" ||
    fail "$name: out.wav differs"
done

# ---- the Windows side alone
solo="$work/windows/solo"
mkdir -p "$solo"
# A file name and a text outside the code page, read and written.
name_utf8=$'gr\xc3\xbc\xc3\x9fe \xce\xbb\xe2\x80\x94.wav'
printf 'Gr\xc3\xbc\xc3\x9fe.\n' >"$solo/"$'\xc3\xbcnicode.txt'
run_windows "$solo" /dev/null -f $'\xc3\xbcnicode.txt' -w "$name_utf8" || fail "a UTF-8 file name: exit $?"
run_linux "$work/linux" /dev/null -f "$solo/"$'\xc3\xbcnicode.txt' -w "$work/linux/unicode.wav"
if [ -e "$solo/$name_utf8" ] && cmp -s "$solo/$name_utf8" "$work/linux/unicode.wav"; then
  echo "identical: a file of a UTF-8 name, read and written"
else
  fail "the file named in UTF-8 was not written as the Linux tool writes it"
fi

# -x prints a line of phonemes with a Windows line end.
run_windows "$solo" /dev/null -x "Hello, world." || fail "-x: exit $?"
want="$("$linux_tool" -x "Hello, world.")"$'\r'
[ "$(cat "$solo/stdout.bin")" = "$want" ] || fail "-x printed: $(od -c "$solo/stdout.bin" | head -2)"

# Playing, with no device to open: one clear line and exit 1, never a crash.
rc=0
run_windows "$solo" /dev/null --play "Hello." || rc=$?
message=$(grep '^parlanox:' "$solo/stderr.txt" || true)
if [ "$rc" -eq 1 ] && [ "$(wc -l <<<"$message")" -eq 1 ] &&
   [[ "$message" == "parlanox: cannot play: no audio device (waveOut: "* ]]; then
  echo "playing with no device: $message"
else
  fail "playing with no device gave exit $rc and: $(cat "$solo/stderr.txt")"
fi

# What this build cannot do, it says so in one line.
for options in "-w out.flac" "--sample-rate 44100 -w out.wav"; do
  read -r -a args <<<"$options"
  rc=0
  run_windows "$solo" /dev/null "${args[@]}" "Hello." || rc=$?
  grep -q '^parlanox: cannot' "$solo/stderr.txt" && [ "$rc" -eq 1 ] ||
    fail "$options: exit $rc and: $(cat "$solo/stderr.txt")"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures checks of the Windows tool failed"
  exit 1
fi
echo "parlanox.exe under Wine writes what the Linux tool writes, byte for byte, in ${#cases[@]} cases"
