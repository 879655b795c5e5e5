#!/usr/bin/env bash
# bkr on arguments and outputs a script can get wrong: each row is the exit status (105 is
# the argument parser's), a part of the error output, and the command.
# Usage: bkr_refusals.sh BKR ROBOTS_DIR
set -uo pipefail
bkr=$1
robots=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
spinner="$robots/Spinner.BKR"
tank="$robots/Tank.BKR"

failures=0
check() {
  local status=$1 expected=$2
  shift 2
  local err actual
  err=$("$@" 2>&1 >/dev/null)
  actual=$?
  if [ "$actual" -ne "$status" ] || [[ "$err" != *"$expected"* ]]; then
    echo "FAILED: $* -> exit $actual (wanted $status), error output: ${err:0:300} (wanted: $expected)"
    failures=$((failures + 1))
  fi
}
# Runs a command with its standard output on a full disk.
to_full() { "$@" >/dev/full; }

check 105 "a seed is a whole number"  "$bkr" battle "$spinner" "$tank" --seed -1
check 105 "a seed is a whole number"  "$bkr" battle "$spinner" "$tank" --seed 18446744073709551616
check 105 "a seed is a whole number"  "$bkr" demo --seed 12abc
check 105 "a seed is a whole number"  "$bkr" tournament "$spinner" "$tank" --seed -5
check 105 "a seed is a whole number"  "$bkr" test "$spinner" --against "$tank" --seed 99999999999999999999
check 0 ""                          "$bkr" battle "$spinner" "$tank" --seed 18446744073709551615
check 105 "a points limit"                  "$bkr" tournament "$spinner" "$tank" --points abc
check 105 "a points limit"                  "$bkr" tournament "$spinner" "$tank" --points -5
check 105 "a points limit"          "$bkr" tournament "$spinner" "$tank" --servant-points x
check 1 "cannot write the trace file /dev/full" "$bkr" battle "$spinner" "$tank" --seed 1 --trace /dev/full
check 1 "cannot write"              to_full "$bkr" battle "$spinner" "$tank" --seed 1
check 1 "cannot write"              to_full "$bkr" battle "$spinner" "$tank" --seed 1 --json
check 1 "cannot write"              to_full "$bkr" info "$spinner"
check 1 "holds no robot file to test against" "$bkr" test "$spinner" --folder "$work/empty" --seed 1

[ "$failures" -eq 0 ] || exit 1
echo "all bkr refusals as expected"
