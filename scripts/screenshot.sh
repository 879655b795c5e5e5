#!/usr/bin/env bash
# Takes the README's picture of the game: four sample robots in the middle of a battle,
# under Xvfb. Needs a build (./run or ./test) first.
#   scripts/screenshot.sh [OUTPUT.png]      (default docs/arena.png)
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/arena.png}
command -v import >/dev/null || apt-get install -y -qq imagemagick >/dev/null
source scripts/xvfb_session.sh

work=$(mktemp -d)
trap 'stop_session; rm -rf "$work"' EXIT
cp build/bin/brakmor "$work/"
cp -r build/bin/miscdata "$work/"
rm -f "$work/miscdata/MainPrefs.cfg"

start_xvfb
start_program "$work/app.log" "$work/brakmor" build/robots/{Spinner,Tank,Bombardier,Laserbot}.BKR
press "$(window "Brakmor 5")" space
arena=$(window "Brakmor 5 - Arena")
sleep 0.5
press "$arena" 3 Return  # Slow, then Battle
sleep "${SHOT_AFTER:-4}"
mkdir -p "$(dirname "$output")"
import -window "$arena" "$output"
echo "wrote $output"
