#!/usr/bin/env bash
# Builds everything and runs every test stage: the release build first
# (00-build), then its suites through CTest (10-suites) and the further
# stages side by side, as many at once as the machine has processors and
# memory for. Each further stage is a script NN-NAME.stage.sh beside the
# tests it runs (tests/windows/70-windows.stage.sh, web/test/90-web.stage.sh,
# ...), found anywhere in the tree; its number gives its place in the
# order. Each stage's output goes to build/test-logs/STAGE.log and is
# printed whole when the stage fails; a line per stage gives its time and
# verdict, a table at the end all of them. Exits with status 1 when any
# stage failed.
#
# A stage exits 0 when it passed, 77 when it could not run at all for lack
# of tools, anything else when it failed. What it left out for lack of tools
# it names in a line starting "SKIPPED:" (what, then the reason in
# parentheses); a stage that passed with parts left out, or with tests that
# CTest skipped, is reported as "PASS (skipped: ...)". A stage that must
# wait for another says so in a line "# Runs after: OTHER-STAGE".
#
#   PARLANOX_TEST_CPUS    processors to use (default: all of them)
#   PARLANOX_TEST_SLOTS   stages at once (default: one per 4 processors and
#                         4 GiB of available memory, at least one)
set -uo pipefail
cd "$(dirname "$0")/.."

cpus=${PARLANOX_TEST_CPUS:-$(nproc 2>/dev/null || echo 2)}
mem_gib=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo 2>/dev/null || echo 4)
slots=${PARLANOX_TEST_SLOTS:-$(( cpus / 4 < mem_gib / 4 ? cpus / 4 : mem_gib / 4 ))}
[ "$slots" -ge 1 ] || slots=1
# Each stage may use twice its even share of the processors, as the stages
# spend much of their time waiting (on Wine, the fuzzers' clocks, single long
# tests) and the one left running last should not crawl; a compile job can
# take half a gibibyte, so memory bounds this too.
share=$(( slots > 1 ? 2 * cpus / slots : cpus ))
[ "$share" -le $(( 2 * mem_gib / slots )) ] || share=$(( 2 * mem_gib / slots ))
[ "$share" -ge 2 ] || share=2

logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

declare -A verdict=() took=()
order=()
failed=0

# The tests a stage's CTest run did not run (skipped or disabled), one a
# line, from CTest's list of them.
ctest_skipped() {
  sed -n '/^The following tests did not run:/,/^[^[:space:]]/p' "$1" |
    sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Skipped\|Disabled\))$/\1/p'
}

# What a stage's log says it left out, one a line: the SKIPPED lines'
# subjects (up to their reason in parentheses) and how many tests CTest
# did not run.
skipped_parts() {
  sed -n 's/^SKIPPED: *//p' "$1" | sed 's/ (.*//'
  ctest_skipped "$1" | awk '{ n++ } END { if (n == 1) print "1 test"; else if (n > 1) print n " tests" }'
}

# Reports a finished stage from its status file: its line, what it left
# out, and its whole log when it failed.
report() {
  local name=$1 status seconds parts
  read -r status seconds <"$logs/$name.status"
  case "$status" in
    0)
      parts=$(skipped_parts "$logs/$name.log" | paste -sd ';' | sed 's/;/; /g')
      verdict[$name]="PASS${parts:+ (skipped: $parts)}" ;;
    77) verdict[$name]=SKIP ;;
    *) verdict[$name]=FAIL; failed=1 ;;
  esac
  took[$name]=$seconds
  printf '%-16s %7s  %s\n' "$name" "$(duration "$seconds")" "${verdict[$name]}"
  if [ "${verdict[$name]}" = FAIL ]; then
    echo "---- $name: $logs/$name.log (status $status)"
    cat "$logs/$name.log"
    echo "---- end of $name"
  else
    grep '^SKIPPED:' "$logs/$name.log" | sed 's/^/     /'
    ctest_skipped "$logs/$name.log" | sed 's/^/     SKIPPED by CTest: /'
  fi
}

# Runs NAME's COMMAND with its output in NAME's log; writes "STATUS
# SECONDS" to NAME's status file once it is done.
run() {
  local name=$1 started=$SECONDS status=0
  shift
  "$@" >"$logs/$name.log" 2>&1 </dev/null || status=$?
  echo "$status $((SECONDS - started))" >"$logs/$name.status"
}

echo "== $cpus processors, $mem_gib GiB available: $slots stages at once, $share processors each; logs in $logs/"
started_all=$SECONDS

# The release build: every stage needs it, so it comes first, on every
# processor.
order+=(00-build)
run 00-build bash -c "cmake --preset default && cmake --build --preset default -j $cpus"
report 00-build
if [ "${verdict[00-build]}" = FAIL ]; then
  echo "the release build failed; no stage was run"
  exit 1
fi

# The processors are shared out among the stages that run at once: each
# stage's builds and test runs take its share. The stages find the default
# build made here and leave it as it is.
export CMAKE_BUILD_PARALLEL_LEVEL=$share PARLANOX_JOBS=$share PARLANOX_DEFAULT_BUILT=1

# The stages, each started once a slot is free and the stage it runs after
# (if any) is done: the release build's suites, then the stage scripts in
# the order of their numbers. (Scripts left in tools/test-stages/, where
# stages used to live, are run too.)
declare -A command=() after=()
order+=(10-suites)
command[10-suites]="ctest --preset default -j $share"
while read -r name stage; do
  order+=("$name")
  command[$name]="bash $stage"
  after[$name]=$(sed -n 's/^# Runs after: *//p' "$stage" | head -n 1)
done < <(
  {
    find . \( -path ./build -o -path ./.git -o -name node_modules \) -prune -o \
         -name '[0-9]*-*.stage.sh' -type f -print | sed 's|^\./||' |
      while read -r stage; do echo "$(basename "$stage" .stage.sh) $stage"; done
    for stage in tools/test-stages/*.sh; do
      [ ! -e "$stage" ] || echo "$(basename "$stage" .sh) $stage"
    done
  } | sort)

# The longest first, by the last run's times (build/test-times) with the
# time of what runs after a stage added to its own, so that the last stage
# to finish starts early; stages not timed yet come first, in name order.
times=build/test-times
declare -A last=()
if [ -f "$times" ]; then
  while read -r name seconds; do last[$name]=$seconds; done <"$times"
fi
pending=()
while read -r _ name; do pending+=("$name"); done < <(
  for name in "${order[@]:1}"; do
    chain=${last[$name]:-999999}
    for other in "${order[@]:1}"; do
      [ "${after[$other]:-}" = "$name" ] && chain=$((chain + ${last[$other]:-0}))
    done
    echo "$chain $name"
  done | sort -s -k1,1nr)

# Each stage runs in a process group of its own (job control), so that
# stopping this script stops every process of the stages still running.
declare -A running=()
set -m
trap 'for pid in "${running[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done; exit 130' INT TERM
while [ "${#pending[@]}" -gt 0 ] || [ "${#running[@]}" -gt 0 ]; do
  waiting=()
  for name in "${pending[@]}"; do
    first=${after[$name]:-}
    if [ "${#running[@]}" -lt "$slots" ] &&
       { [ -z "$first" ] || [ -z "${command[$first]:-}" ] || [ -n "${verdict[$first]:-}" ]; }; then
      echo "...  $name started"
      # shellcheck disable=SC2086 # the command is split into its words
      run "$name" ${command[$name]} &
      running[$name]=$!
    else
      waiting+=("$name")
    fi
  done
  pending=("${waiting[@]}")
  [ "${#running[@]}" -gt 0 ] || break
  wait -n
  for name in "${!running[@]}"; do
    if [ -e "$logs/$name.status" ]; then
      wait "${running[$name]}"
      unset "running[$name]"
      report "$name"
    fi
  done
done

for name in "${order[@]}"; do
  [ -n "${took[$name]:-}" ] && echo "$name ${took[$name]}"
done >"$times"

echo
echo "== summary: $(duration $((SECONDS - started_all))) in all"
printf '%-16s %7s  %s\n' stage time verdict
for name in "${order[@]}"; do
  printf '%-16s %7s  %s\n' "$name" "$(duration "${took[$name]}")" "${verdict[$name]}"
done
exit "$failed"
