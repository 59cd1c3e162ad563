#!/usr/bin/env bash
# Runs every fuzz target, side by side, for a bounded time (PARLANOX_FUZZ_SECONDS, 60 by
# default) from its committed corpus in fuzz/corpus/<target>/. Any finding
# fails the stage; the input is left under build/fuzz/findings/ to be
# fixed and then committed to the corpus as a regression input. New inputs
# the fuzzer finds go to a scratch folder, never into the committed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "SKIPPED: fuzzing (clang++ not found; install the Debian packages clang and libclang-rt-14-dev)"
  exit 77
fi
seconds=${PARLANOX_FUZZ_SECONDS:-60}
build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

findings=$build/findings
mkdir -p "$findings"

# One target's run; its verdict goes to $build/TARGET.status. The targets
# are independent, so they run side by side.
fuzz_one() {
  local target=$1 corpus=$2 max_len dict scratch log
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
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -max_len="$max_len" "${dict[@]}" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$scratch" "$corpus" >"$log" 2>&1; then
    echo clean >"$build/$target.status"
  else
    echo FINDING >"$build/$target.status"
  fi
}

targets=()
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  targets+=("$target")
  echo "-- fuzz_$target for ${seconds}s"
  fuzz_one "$target" "$corpus" &
done
wait

failed=0
for target in "${targets[@]}"; do
  log=$build/$target.log
  status=$(cat "$build/$target.status" 2>/dev/null || echo FINDING)
  if [ "$status" != clean ]; then
    failed=1
    tail -n 40 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
  echo "fuzz_$target: $status, ${runs:-?} runs, ${cov:-no coverage line}"
done

if [ "$failed" -ne 0 ]; then
  echo "fuzzing found faults; inputs are in $findings" >&2
  exit 1
fi
