#!/usr/bin/env bash
# Starts the real game under Xvfb with a robot for slot 1, gets past the title picture,
# waits for the arena window, checks that a screenshot of it is not blank, plays a short
# battle and quits with Ctrl+Q.
#   smoke_test.sh BRAKMOR_PROGRAM ROBOT_FILE
set -euo pipefail
program=$1
robot=$2

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program folder, so the preferences of this run stay out of the build.
cp "$program" "$work/"
cp -r "$(dirname "$program")/miscdata" "$work/"
rm -f "$work/miscdata/MainPrefs.cfg"

for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$work/$(basename "$program")" "$robot" >"$work/app.log" 2>&1 &
app_pid=$!

# The id of the visible window with this exact title, waiting up to 15 s.
window() {
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$app_pid" 2>/dev/null || { echo "the program ended early" >&2; cat "$work/app.log" >&2; return 1; }
    sleep 0.1
  done
  echo "no window titled '$1'" >&2
  return 1
}
press() {  # window, keys
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  sleep 0.2
  xdotool key --delay 50 $2
}

title=$(window "Brakmor 5")
press "$title" space
arena=$(window "Brakmor 5 - Arena")
sleep 0.5
press "$arena" Return  # Battle
sleep 1.5

xwd -root -silent >"$work/screen.xwd"
colours=$(od -An -v -tx4 -j 4096 "$work/screen.xwd" | tr -s ' ' '\n' | sort -u | wc -l)
echo "screenshot: $colours distinct pixel values"
[ "$colours" -ge 20 ] || { echo "the screen is blank" >&2; exit 1; }

press "$arena" Return  # Halt: the File menu with Quit is off during a battle
sleep 0.5
press "$arena" ctrl+q
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "the program did not quit" >&2; exit 1; fi
status=0
wait "$app_pid" || status=$?
app_pid=
echo "quit with status $status"
[ "$status" -eq 0 ] || tail -40 "$work/app.log" >&2
exit "$status"
