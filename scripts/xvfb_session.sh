# Shell functions for driving the game under Xvfb, sourced by the smoke test and the
# screenshot script:
#   start_xvfb                 a virtual screen of its own; sets DISPLAY, stopped on exit
#   start_program LOG ARGS...  starts the program in the background; sets program_pid
#   window TITLE               the id of the visible window with exactly this title (15 s)
#   press WINDOW KEYS...       focuses the window and sends xdotool key names

xvfb_pid=
program_pid=

stop_session() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}

start_xvfb() {
  # Xvfb picks a free display itself and writes its number once it accepts clients, so
  # sessions started side by side cannot take the same one.
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    if [ -s "$number_file" ] && grep -q . "$number_file"; then
      DISPLAY=":$(head -1 "$number_file")"
      rm -f "$number_file"
      export DISPLAY QT_QPA_PLATFORM=xcb
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  echo "Xvfb did not start" >&2
  return 1
}

start_program() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  program_pid=$!
}

window() {
  local id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$program_pid" 2>/dev/null || { echo "the program ended early" >&2; return 1; }
    sleep 0.1
  done
  echo "no window titled '$1'" >&2
  return 1
}

press() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  sleep 0.2
  xdotool key --delay 50 "$@"
}
