#!/usr/bin/env bash
# The game's command line: --help and --version answer without opening a window, and a
# mistake is refused with the parser's message and status 1 before anything starts.
#   command_line_test.sh BRAKMOR_PROGRAM
set -uo pipefail
program=$1
export QT_QPA_PLATFORM=offscreen
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
failures=0

# expect STATUS PATTERN STREAM ARGS...: the program's exit status, and a fixed string its
# standard output (out) or error (err) must contain.
expect() {
  local status=$1 pattern=$2 stream=$3
  shift 3
  local out err got
  out=$("$program" "$@" 2>"$errors")
  got=$?
  err=$(cat "$errors")
  local text=$out
  [ "$stream" = err ] && text=$err
  if [ "$got" -ne "$status" ] || [[ "$text" != *"$pattern"* ]]; then
    echo "FAIL: brakmor $*: status $got (wanted $status), $stream:" >&2
    printf '%s\n' "$text" >&2
    failures=$((failures + 1))
  fi
}

expect 0 "Brakmor 5 5." out --version
expect 0 "--replay <FILE>" out --help
expect 0 "[ROBOT...]" out --help
expect 1 "Unknown option 'no-such-option'." err --no-such-option Spinner.BKR
expect 1 "Missing value after '--replay'." err --replay

[ "$failures" -eq 0 ] && echo "all command lines answered as expected"
exit "$failures"
