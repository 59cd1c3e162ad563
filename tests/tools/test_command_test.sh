#!/usr/bin/env bash
# tools/test.sh's reporting, on a tree of fake stages with fake cmake and
# ctest programs: each stage's verdict in its line and in the summary table
# (a stage that left a part out, or whose CTest run skipped tests, is
# "PASS (skipped: ...)", never a plain PASS), the failed stage's log printed
# whole, the exit status, the order a stage waits for, the stages under
# build/ and node_modules/ left alone, and nothing run after a failed build.
#
# usage: test_command_test.sh TEST_SH WORK_DIR
set -euo pipefail
test_sh=$1 work=$2
rm -rf "$work"
tree=$work/tree
mkdir -p "$tree/tools" "$tree/bin" "$tree/build/old" "$tree/web/node_modules/x"
cp "$test_sh" "$tree/tools/test.sh"

cat >"$tree/bin/cmake" <<'FAKE'
#!/bin/sh
exit "${FIXTURE_BUILD_STATUS:-0}"
FAKE
cat >"$tree/bin/ctest" <<'FAKE'
#!/bin/sh
echo "100% tests passed, 0 tests failed out of 3"
echo "The following tests did not run:"
echo "	  7 - Files.OwnedByAnother (Skipped)"
echo "Total Test time (real) =   0.01 sec"
FAKE
chmod +x "$tree/bin/cmake" "$tree/bin/ctest"

stage() {  # PATH BODY
  mkdir -p "$(dirname "$tree/$1")"
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$tree/$1"
}
stage a/20-pass.stage.sh 'sleep 1; touch "$(dirname "$0")/../passed"'
stage b/30-part.stage.sh 'echo "SKIPPED: the browser tests (chromium not found)"'
stage b/35-parts.stage.sh 'echo "SKIPPED: the Wine checks (no wine64)"
echo "SKIPPED: the sound checks"'
stage c/40-whole.stage.sh 'echo "SKIPPED: the whole stage (no tools)"; exit 77'
stage d/50-fail.stage.sh 'echo "broken on purpose"; exit "${FIXTURE_FAIL_STATUS:-3}"'
stage e/60-after.stage.sh '# Runs after: 20-pass
test -e "$(dirname "$0")/../passed"'
stage build/old/95-built.stage.sh 'exit 1'
stage web/node_modules/x/96-module.stage.sh 'exit 1'

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Runs the fixture's test.sh with the environment given; its output and
# status land in $out and $status.
run_test_sh() {
  rm -f "$tree/passed"
  status=0
  out=$(cd "$tree" && env PATH="$tree/bin:$PATH" PARLANOX_TEST_CPUS=4 PARLANOX_TEST_SLOTS=2 "$@" \
          bash tools/test.sh 2>&1) || status=$?
}
# The verdict of STAGE in the stage lines (live) or the summary table.
verdict_in() {  # live|summary STAGE
  local part
  if [ "$1" = summary ]; then part=$(echo "$out" | sed -n '/^== summary/,$p')
  else part=$(echo "$out" | sed '/^== summary/,$d'); fi
  echo "$part" | sed -n "s/^$2  *[0-9]*m[0-9][0-9]s  //p"
}

# Each stage and its verdict, when 50-fail fails and when it passes.
expected=(
  "00-build|PASS|PASS"
  "10-suites|PASS (skipped: 1 test)|PASS (skipped: 1 test)"
  "20-pass|PASS|PASS"
  "30-part|PASS (skipped: the browser tests)|PASS (skipped: the browser tests)"
  "35-parts|PASS (skipped: the Wine checks; the sound checks)|PASS (skipped: the Wine checks; the sound checks)"
  "40-whole|SKIP|SKIP"
  "50-fail|FAIL|PASS"
  "60-after|PASS|PASS"
)
for run in failing passing; do
  if [ "$run" = failing ]; then run_test_sh; want_status=1; column=2
  else run_test_sh FIXTURE_FAIL_STATUS=0; want_status=0; column=3; fi
  [ "$status" = "$want_status" ] || fail "$run run: status $status, want $want_status"
  for row in "${expected[@]}"; do
    name=$(echo "$row" | cut -d'|' -f1)
    want=$(echo "$row" | cut -d'|' -f"$column")
    for where in live summary; do
      got=$(verdict_in "$where" "$name")
      [ "$got" = "$want" ] || fail "$run run, $where line of $name: '$got', want '$want'"
    done
  done
  if echo "$out" | grep -q "9[56]-"; then fail "$run run: a stage under build/ or node_modules/ ran"; fi
done

# The failing run printed the failed stage's log, and the skipped parts'
# reasons below their stages.
run_test_sh
echo "$out" | grep -q '^broken on purpose$' || fail "the failed stage's log was not printed"
echo "$out" | grep -q '^     SKIPPED: the browser tests (chromium not found)$' ||
  fail "the skipped part's reason was not printed"
echo "$out" | grep -q '^     SKIPPED by CTest: Files.OwnedByAnother$' ||
  fail "the test CTest skipped was not named"

# A failed build: exit 1 and no stage started.
run_test_sh FIXTURE_BUILD_STATUS=1
[ "$status" = 1 ] || fail "failed build: status $status, want 1"
echo "$out" | grep -q "no stage was run" || fail "failed build: no message"
if echo "$out" | grep -q "started"; then fail "failed build: a stage was started"; fi

if [ "$failures" -ne 0 ]; then
  echo "---- the last run's output:"
  echo "$out"
  exit 1
fi
echo "tools/test.sh reports every verdict as it should"
