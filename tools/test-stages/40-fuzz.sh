#!/usr/bin/env bash
# Runs every fuzz target for a bounded time (PARLANOX_FUZZ_SECONDS, 60 by
# default) from its committed corpus in fuzz/corpus/<target>/. Any finding
# fails the stage; the input is left under engine/build/fuzz/findings/ to be
# fixed and then committed to the corpus as a regression input. New inputs
# the fuzzer finds go to a scratch folder, never into the committed corpus.
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "SKIPPED: fuzzing (clang++ not found; install the Debian packages clang and libclang-rt-14-dev)"
  exit 0
fi
seconds=${PARLANOX_FUZZ_SECONDS:-60}
build=engine/build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

findings=$build/findings
mkdir -p "$findings"
summary=()
failed=0
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  case "$target" in
    # Long enough to reach the 511-character cut of a stretch.
    speak|speak_phonemes|settings) max_len=768 ;;
    *) max_len=4096 ;;
  esac
  # A target may have a dictionary of tokens worth inserting whole.
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  scratch=$build/scratch/$target
  rm -rf "$scratch"
  mkdir -p "$scratch"
  log=$build/$target.log
  echo "-- fuzz_$target for ${seconds}s"
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -max_len="$max_len" "${dict[@]}" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$scratch" "$corpus" >"$log" 2>&1; then
    status=clean
  else
    status=FINDING
    failed=1
    tail -n 40 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
  summary+=("fuzz_$target: $status, ${runs:-?} runs, ${cov:-no coverage line}")
done

printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
  echo "fuzzing found faults; inputs are in $findings" >&2
  exit 1
fi
