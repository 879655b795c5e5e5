#!/usr/bin/env bash
# Installs the build into a DESTDIR staging folder as a packager would (prefix /usr), makes
# the staged tree read-only and gives the player a home of their own, then checks that the
# installed programs work from there: bkr fights the installed sample robots and makes a
# robot from the installed template; the game under Xvfb starts, keeps a speed key in
# MainPrefs.cfg under XDG_CONFIG_HOME and fills the player's robots folder; and nothing at
# all was written into the staged tree.
#   installed_game_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../../scripts/xvfb_session.sh"

work=$(mktemp -d)
trap 'stop_session; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log"
chmod -R a-w "$stage"
# Root may write anyway: the listing below is what proves that nothing was.
listing() { (cd "$stage" && find . -printf '%p %s %m %T@\n' | sort); }
listing >"$work/before"

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME"
cd "$work"
bin=$stage/usr/bin
robots=$stage/usr/share/brakmor/robots

"$bin/bkr" battle "$robots/Spinner.BKR" "$robots/Tank.BKR" --seed 3 >"$work/battle.txt"
grep -q "^Battle 1: [0-9]* chronons" "$work/battle.txt" || { cat "$work/battle.txt" >&2; exit 1; }
"$bin/bkr" new "$work/Mine.BKR" >/dev/null
"$bin/bkr" info "$work/Mine.BKR" | grep -q . || { echo "bkr new did not use the installed template" >&2; exit 1; }
echo "bkr: a battle of the installed robots and a robot from the installed template"

prefs=$XDG_CONFIG_HOME/brakmor/MainPrefs.cfg
start_xvfb
start_program "$work/app.log" "$bin/brakmor" "$robots/Spinner.BKR"
press "$(window "Brakmor 5")" space
arena=$(window "Brakmor 5 - Arena")
# Key 5 chooses Fast, kept at once as the speed mode: 5, four bytes from position 11000.
speed_mode() { od -An -tu4 -j 10999 -N 4 "$prefs" 2>/dev/null | tr -d ' '; }
press "$arena" 5
for _ in $(seq 150); do [ "$(speed_mode)" = 5 ] && break; sleep 0.1; done
[ "$(speed_mode)" = 5 ] || { echo "no speed mode 5 in $prefs after key 5: '$(speed_mode)'" >&2; cat "$work/app.log" >&2; exit 1; }
echo "MainPrefs.cfg in $XDG_CONFIG_HOME/brakmor holds speed mode 5"
press "$arena" ctrl+q
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || { echo "the game quit with status $status" >&2; cat "$work/app.log" >&2; exit 1; }

for robot in "$robots"/*.BKR; do
  cmp -s "$robot" "$XDG_DATA_HOME/brakmor/robots/$(basename "$robot")" ||
    { echo "$(basename "$robot") was not copied into $XDG_DATA_HOME/brakmor/robots" >&2; exit 1; }
done
echo "robots folder seeded: $(ls "$XDG_DATA_HOME/brakmor/robots" | wc -l) files"

listing >"$work/after"
if ! diff "$work/before" "$work/after" >&2; then
  echo "the staged tree was written to" >&2
  exit 1
fi
echo "the staged tree is as installed"
