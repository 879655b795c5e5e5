#!/usr/bin/env bash
# bkr verify on records that bkr battle wrote, the way a player runs it: the verdict on the
# standard output and the exit status.
# Usage: bkr_verify.sh BKR ROBOTS_DIR
set -uo pipefail
bkr=$1
robots=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/fought" "$work/elsewhere"
cp "$robots/Spinner.BKR" "$robots/Tank.BKR" "$robots/Sentinel.BKR" "$work/fought/"

failures=0
expect() {
  local status=$1 expected=$2
  shift 2
  local out actual
  out=$("$@" 2>&1)
  actual=$?
  if [ "$actual" -ne "$status" ] || [[ "$out" != *"$expected"* ]]; then
    echo "FAILED: $* -> exit $actual (wanted $status), output: ${out:0:300} (wanted: $expected)"
    failures=$((failures + 1))
  fi
}

# Seeded from the clock, three battles in a row, teams and fixed positions: still verifiable.
(cd "$work/fought" && "$bkr" battle Spinner.BKR Tank.BKR Sentinel.BKR --repeat 3 --teams 1,1,0 \
   --positions 20,20,150,150,280,40 --trace record.jsonl >/dev/null) || { echo "FAILED: the battle"; exit 1; }
verified=$("$bkr" verify "$work/fought/record.jsonl" | grep -c "^verified: [0-9]* chronons, identical$")
[ "$verified" -eq 3 ] || { echo "FAILED: $verified of 3 battles verified"; failures=$((failures + 1)); }

# Moved away from its robots, the record needs them named.
cp "$work/fought/record.jsonl" "$work/elsewhere/"
expect 1 "robot 1: Spinner.BKR is neither given nor beside the record" "$bkr" verify "$work/elsewhere/record.jsonl"
expect 0 "verified: " "$bkr" verify "$work/elsewhere/record.jsonl" "$work/fought/Spinner.BKR" \
  "$work/fought/Tank.BKR" "$work/fought/Sentinel.BKR"

sed -i '3s/"x":[0-9]*/"x":-1/' "$work/fought/record.jsonl"
expect 1 "chronon 0: robot 1 x -1 recorded, " "$bkr" verify "$work/fought/record.jsonl"
sed -i '2s/.*/{"chronon":0,"draw":/' "$work/fought/record.jsonl"
expect 1 "record.jsonl: line 2: not valid JSON" "$bkr" verify "$work/fought/record.jsonl"
expect 105 "" "$bkr" verify "$work/missing.jsonl"

[ "$failures" -eq 0 ] || exit 1
echo "bkr verify as expected"
