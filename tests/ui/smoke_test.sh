#!/usr/bin/env bash
# Starts the real game under Xvfb with a robot for slot 1, gets past the title picture,
# waits for the arena window, plays a short battle, checks that a screenshot is not blank,
# halts and quits with Ctrl+Q.
#   smoke_test.sh BRAKMOR_PROGRAM ROBOT_FILE
set -euo pipefail
program=$1
robot=$2
source "$(dirname "$0")/../../scripts/xvfb_session.sh"

work=$(mktemp -d)
trap 'stop_session; rm -rf "$work"' EXIT

# A copy of the program folder, so the preferences of this run stay out of the build.
cp "$program" "$work/"
cp -r "$(dirname "$program")/miscdata" "$work/"
rm -f "$work/miscdata/MainPrefs.cfg"

start_xvfb
start_program "$work/app.log" "$work/$(basename "$program")" "$robot"
press "$(window "Brakmor 5")" space
arena=$(window "Brakmor 5 - Arena")
sleep 0.5
press "$arena" Return  # Battle

# Under load the first frames come late: look again until the arena shows, for 15 s.
colours=0
for _ in $(seq 30); do
  sleep 0.5
  xwd -root -silent >"$work/screen.xwd"
  colours=$(od -An -v -tx4 -j 4096 "$work/screen.xwd" | tr -s ' ' '\n' | sort -u | wc -l)
  [ "$colours" -ge 20 ] && break
done
echo "screenshot: $colours distinct pixel values"
[ "$colours" -ge 20 ] || { echo "the screen is blank" >&2; exit 1; }

press "$arena" Return  # Halt: the File menu with Quit is off during a battle
# Quit is refused until the halt has been taken, so ask again until the program ends.
for _ in $(seq 30); do
  press "$arena" ctrl+q 2>/dev/null || true
  for _ in $(seq 5); do kill -0 "$program_pid" 2>/dev/null || break 2; sleep 0.1; done
done
if kill -0 "$program_pid" 2>/dev/null; then echo "the program did not quit" >&2; exit 1; fi
status=0
wait "$program_pid" || status=$?
program_pid=
echo "quit with status $status"
[ "$status" -eq 0 ] || tail -40 "$work/app.log" >&2
exit "$status"
