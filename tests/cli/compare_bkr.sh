#!/usr/bin/env bash
# Runs the same bkr commands with two builds and compares, byte for byte, what each command
# printed on standard output and standard error, its exit status, and every file it wrote
# (in its work folder and in its program folder). Run it before and after a change that
# must not change behaviour, or with one program on both sides to catch non-determinism.
#   compare_bkr.sh OLD_BKR NEW_BKR ROBOTS_DIR
# ROBOTS_DIR holds the sample robots (build/robots). Exit status 0 when every command
# behaved the same, 1 otherwise (the differences are printed), 2 on a wrong call.
#
# Each command runs in a fresh folder at the same path for both programs, with a fresh copy
# of the program folder (the program and its miscdata/) and of the robots, so file names in
# messages and results need no masking. Seeds are fixed, and SOURCE_DATE_EPOCH holds the
# clock still for the results files' date lines and minutes.
# Masked, because it differs from one run to the next: the elapsed time and the battles per
# second of the progress line ("255 of 255 battles in 0:00 (709 battles/s)").
# Left out: a merge's default check replays a sample of units drawn from the system's
# random device (a shard cannot know which of its units will be checked), so its battle
# count varies; the merges here replay none (--verify 0) or all (--verify 1).
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: compare_bkr.sh OLD_BKR NEW_BKR ROBOTS_DIR" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
robots=$(realpath "$3")
for program in "$old" "$new"; do [ -x "$program" ] || { echo "not a program: $program" >&2; exit 2; }; done
[ -f "$robots/Spinner.BKR" ] || { echo "no sample robots in $robots" >&2; exit 2; }

base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
export SOURCE_DATE_EPOCH=1765800000 TZ=UTC LC_ALL=C

names=()
commands=()
# case NAME COMMAND: COMMAND is a line of shell run in the work folder, with $BKR the program.
# `step NAME bkr-arguments...` runs one command of several, keeping its outputs and status as
# files NAME.out, NAME.err and NAME.status (compared like the rest).
case_() {
  names+=("$1")
  commands+=("$2")
}

R=robots
seven="$R/Spinner.BKR $R/Tank.BKR $R/Dodger.BKR $R/WallHugger.BKR $R/Bombardier.BKR $R/Sentinel.BKR $R/Laserbot.BKR"
league="$seven --allow-drones --admit-anyway --duels 2 --groups 1"

# The program itself.
case_ no-arguments '$BKR'
case_ help '$BKR --help'
case_ subcommand-helps 'for c in demo battle new compile info disasm tournament merge test; do $BKR $c --help; done'
case_ unknown-subcommand '$BKR fight robots/Spinner.BKR'
case_ unknown-option '$BKR --version'
# demo
case_ demo '$BKR demo --seed 3'
case_ demo-bad-seed '$BKR demo --seed 12abc'
# battle
case_ battle '$BKR battle robots/Spinner.BKR robots/Tank.BKR --seed 5'
case_ battle-teams "\$BKR battle $R/Captain.BKR $R/Trooper.BKR $R/Trooper.BKR $R/Spinner.BKR $R/Tank.BKR $R/Dodger.BKR --teams 1,1,1,2,2,2 --seed 5"
case_ battle-json "\$BKR battle $R/WallHugger.BKR $R/Bombardier.BKR $R/Laserbot.BKR $R/Sentinel.BKR --seed 9 --json"
case_ battle-repeat '$BKR battle robots/Spinner.BKR robots/Dodger.BKR robots/Tank.BKR --seed 7 --repeat 4'
case_ battle-repeat-json '$BKR battle robots/Spinner.BKR robots/Dodger.BKR --seed 7 --repeat 3 --json'
case_ battle-trace '$BKR battle robots/Spinner.BKR robots/Tank.BKR --seed 5 --trace trace.jsonl'
case_ battle-rules '$BKR battle robots/Spinner.BKR robots/Tank.BKR --seed 2 --positions 50,50,250,250 --legacy-scoring --disallow-move-and-shoot --allow-overload'
case_ battle-seven-robots "\$BKR battle $seven --seed 1"
case_ battle-missing-file '$BKR battle robots/Nobody.BKR --seed 1'
case_ battle-bad-teams '$BKR battle robots/Spinner.BKR robots/Tank.BKR --teams 1,2,3 --seed 1'
case_ battle-bad-positions '$BKR battle robots/Spinner.BKR robots/Tank.BKR --positions 10,20,30 --seed 1'
case_ battle-broken-robot 'head -c 40 robots/Tank.BKR >Broken.BKR; $BKR battle robots/Spinner.BKR Broken.BKR --seed 1'
case_ battle-unwritable-trace '$BKR battle robots/Spinner.BKR robots/Tank.BKR --seed 1 --trace /dev/full'
case_ battle-full-output '$BKR battle robots/Spinner.BKR robots/Tank.BKR --seed 1 >/dev/full'
# new, compile, info, disasm
case_ new 'step new $BKR new Fresh.BKR; step again $BKR new Fresh.BKR; step force $BKR new Fresh.BKR --force'
case_ new-blank '$BKR new Blank.BKR --blank --hardware energy=150,shield=50,lasers=1; $BKR info Blank.BKR'
case_ new-bad-hardware 'step wings $BKR new Bad.BKR --hardware wings=2; step energy $BKR new Bad.BKR --hardware energy=3'
case_ new-source 'printf "start: 10 AIM'"'"' STORE SYNC start JUMP\r\n" >aim.txt; $BKR new Aimer.BKR --source aim.txt'
case_ new-source-error 'printf "start: 10 NOSUCHWORD SYNC start JUMP\r\n" >bad.txt; $BKR new Wrong.BKR --source bad.txt'
case_ compile '$BKR compile robots/Spinner.BKR'
case_ compile-source 'printf "loop: SYNC loop JUMP\r\n" >idle.txt; $BKR compile robots/Tank.BKR --source idle.txt'
case_ compile-error 'printf "loop: SYNC nowhere JUMP\r\n" >bad.txt; $BKR compile robots/Tank.BKR --source bad.txt'
case_ info 'for r in Spinner Captain Laserbot; do $BKR info robots/$r.BKR; done'
case_ info-broken 'head -c 40 robots/Tank.BKR >Broken.BKR; $BKR info Broken.BKR'
case_ info-full-output '$BKR info robots/Spinner.BKR >/dev/full'
case_ disasm '$BKR disasm robots/Tank.BKR'
case_ disasm-broken 'head -c 40 robots/Tank.BKR >Broken.BKR; $BKR disasm Broken.BKR'
# tournament and test (their results files go to the program folder unless named)
case_ tournament "\$BKR tournament $league --log --seed 11 --jobs 1"
case_ tournament-options "\$BKR tournament $seven --class titan --no-winners-circle --legacy-scoring --allow-move-and-shoot --duels 1 --groups 2 --results named.txt --seed 4 --jobs 2"
case_ tournament-rules-refuse "\$BKR tournament $seven --duels 1 --groups 1 --seed 4 --results r.txt"
case_ tournament-teams 'mkdir teams && cp robots/Captain.BKR robots/Trooper.BKR teams/ && cp robots/Captain.BKR teams/Major.BKR && $BKR tournament --folder teams --class team --duels 2 --log --seed 5 --results teams.txt'
case_ tournament-files-and-folder '$BKR tournament robots/Spinner.BKR --folder robots --seed 1'
case_ tournament-bad-points '$BKR tournament robots/Spinner.BKR robots/Tank.BKR --points abc --seed 1'
case_ test-run "\$BKR test $R/Tank.BKR --against $R/Spinner.BKR $R/Dodger.BKR $R/Sentinel.BKR $R/WallHugger.BKR $R/Bombardier.BKR --duels 2 --groups 2 --log --seed 1 --jobs 1"
case_ test-teams 'mkdir teams && cp robots/Captain.BKR robots/Trooper.BKR teams/ && cp robots/Captain.BKR teams/Major.BKR && $BKR test robots/Captain.BKR --teams --folder teams --duels 2 --groups 1 --seed 1 --results t.txt'
case_ test-empty-folder 'mkdir empty; $BKR test robots/Spinner.BKR --folder empty --seed 1'
# shards and merges
case_ shard-without-seed "\$BKR tournament $league --shard 1/2 --out p1.json"
case_ shards-merge "step part1 \$BKR tournament $league --log --seed 11 --jobs 1 --shard 1/2 --out p1.json; step part2 \$BKR tournament $league --log --seed 11 --jobs 1 --shard 2/2 --out p2.json; step merge \$BKR merge p2.json p1.json --verify 0 --results merged.txt --jobs 1"
case_ merge-verify "step part1 \$BKR tournament $league --seed 12 --jobs 1 --shard 1/2 --out p1.json; step part2 \$BKR tournament $league --seed 12 --jobs 1 --shard 2/2 --out p2.json; step merge \$BKR merge p1.json p2.json --verify 1 --results merged.txt --jobs 2"
case_ merge-refusals "step part1 \$BKR tournament $league --seed 12 --jobs 1 --shard 1/3 --out p1.json; step missing \$BKR merge p1.json --results r.txt; step twice \$BKR merge p1.json p1.json --results r.txt; head -c 100 p1.json >cut.json; step cut \$BKR merge cut.json --results r.txt"
case_ merge-signed "printf 'a secret of this league' >key; chmod 600 key; step part1 \$BKR tournament $league --seed 13 --jobs 1 --shard 1/2 --out p1.json --key key; step part2 \$BKR tournament $league --seed 13 --jobs 1 --shard 2/2 --out p2.json; step unsigned \$BKR merge p1.json p2.json --key key --results r.txt; step signed1 \$BKR merge p1.json --key key --results r.txt"

# The progress line's time and rate: the only text that may differ between two runs.
mask() {
  sed -E -i 's/ battles in [0-9]+:[0-9]{2}( \([0-9.]+ battles\/s\))?/ battles in M:SS (N battles\/s)/g' "$@"
}

# run_case SIDE PROGRAM INDEX: the case's command in a fresh folder, its traces kept in
# $base/SIDE/INDEX.
run_case() {
  local side=$1 program=$2 i=$3
  local run=$base/run
  rm -rf "$run"
  mkdir -p "$run/prog" "$run/work/robots"
  cp "$program" "$run/prog/bkr"
  [ -d "$(dirname "$program")/miscdata" ] && cp -r "$(dirname "$program")/miscdata" "$run/prog/"
  cp "$robots"/*.BKR "$run/work/robots/"
  (
    cd "$run/work" || exit 1
    # shellcheck disable=SC2034  # used by the case commands through eval
    BKR=$run/prog/bkr
    step() {
      local name=$1
      shift
      "$@" >"$name.out" 2>"$name.err"
      echo $? >"$name.status"
    }
    eval "${commands[$i]}"
  ) >"$run/stdout" 2>"$run/stderr" </dev/null
  echo $? >"$run/status"
  # What the command found there is not its doing: the program and the data beside it.
  rm -rf "$run/prog/bkr" "$run/prog/miscdata"
  mask "$run/stdout" "$run/stderr"
  find "$run/work" -name '*.out' -o -name '*.err' | while read -r f; do mask "$f"; done
  mkdir -p "$base/$side"
  mv "$run" "$base/$side/$i"
}

differ=0
for i in "${!names[@]}"; do
  run_case old "$old" "$i"
  run_case new "$new" "$i"
  if report=$(diff -r "$base/old/$i" "$base/new/$i" 2>&1); then
    echo "same      ${names[$i]} (status $(cat "$base/new/$i/status"))"
  else
    echo "DIFFERENT ${names[$i]}: ${commands[$i]}"
    printf '%s\n' "$report" | head -40 | sed "s|$base/||g"
    differ=$((differ + 1))
  fi
done
echo "${#names[@]} cases, $differ different"
[ "$differ" -eq 0 ]
