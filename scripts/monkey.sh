#!/usr/bin/env bash
# Drives the game with random keys, clicks and drags under Xvfb, as a careless player would,
# to shake out crashes and sanitizer reports. The program runs from a copy of its folder, so
# the robots, preferences and results it changes are the copy's.
#   scripts/monkey.sh BIN_FOLDER SECONDS [SEED]
# e.g. scripts/monkey.sh build-sanitize/bin 300. Exit 1 when the program died or a sanitizer
# spoke; the program's output is in the copy's monkey.log, its last screen in monkey-end.png.
set -euo pipefail
bin=$(realpath "$1")
seconds=$2
RANDOM=${3:-1}
here=$(dirname "$(realpath "$0")")
# shellcheck source=xvfb_session.sh
source "$here/xvfb_session.sh"
trap stop_session EXIT

copy=$(mktemp -d /tmp/brakmor-monkey.XXXXXX)
cp -r "$bin"/. "$copy/"
mkdir "$copy/robots"
cp "$bin"/../robots/*.BKR "$copy/robots/" 2>/dev/null || true
robots=("$copy"/robots/*.BKR)
log="$copy/monkey.log"
start_xvfb
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
start_program "$log" "$copy/brakmor" "${robots[@]:0:4}"

keys=(Return space Escape Escape Escape Tab Delete Prior Next Up Down Left Right
      1 2 3 4 5 6 7 p F1 F2 F3 F4 F5 ctrl+t ctrl+h ctrl+b ctrl+i ctrl+o ctrl+n ctrl+e ctrl+s
      KP_1 KP_2 KP_0 KP_Add KP_Subtract alt+f alt+a alt+v a b x y)
end=$((SECONDS + seconds))
actions=0
while [ "$SECONDS" -lt "$end" ] && kill -0 "$program_pid" 2>/dev/null; do
  case $((RANDOM % 4)) in
    0 | 1) xdotool key --clearmodifiers "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null || true ;;
    2) xdotool mousemove $((RANDOM % 1024)) $((RANDOM % 768)) click 1 2>/dev/null || true ;;
    3) xdotool mousemove $((RANDOM % 1024)) $((RANDOM % 768)) mousedown 1 \
         mousemove $((RANDOM % 1024)) $((RANDOM % 768)) mouseup 1 2>/dev/null || true ;;
  esac
  actions=$((actions + 1))
  sleep 0.05
done

# What the monkey left on the screen, for a look afterwards.
command -v import >/dev/null && import -window root "$copy/monkey-end.png" 2>/dev/null || true
alive=yes
kill -0 "$program_pid" 2>/dev/null || alive=no
echo "$actions actions in $seconds s; program still running: $alive; log: $log"
if [ "$alive" = no ] || grep -q 'Sanitizer\|runtime error' "$log"; then
  grep -m 20 -A 20 'Sanitizer\|runtime error' "$log" || true
  exit 1
fi
