#!/usr/bin/env bash
# A tournament played as four shards in four parallel processes and merged gives the very
# results file, log and printed results of the same run played in one piece; a solo run
# with the Winners' Circle and a team run. Then the merges that must be refused.
#   shard_merge_test.sh BKR ROBOTS_DIR
set -euo pipefail
bkr=$1
robots=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The results file's date line and minutes come from the clock: held still for both runs.
export SOURCE_DATE_EPOCH=1765800000 TZ=UTC LC_ALL=C

fail() { echo "FAILED: $*" >&2; exit 1; }

# Runs `bkr tournament "$@"` whole into $1/whole, and as four shards plus a merge into $1/merged.
whole_and_sharded() {
  local name=$1; shift
  local dir=$work/$name
  mkdir -p "$dir/whole" "$dir/merged"
  "$bkr" tournament "$@" --results "$dir/whole/results.txt" >"$dir/whole/out.txt" 2>"$dir/whole/err.txt" ||
    fail "the whole run: $(cat "$dir/whole/err.txt")"
  local pids=()
  for i in 1 2 3 4; do
    "$bkr" tournament "$@" --jobs 1 --shard "$i/4" --out "$dir/part$i.json" >/dev/null 2>"$dir/err$i.txt" &
    pids+=($!)
  done
  for i in 1 2 3 4; do wait "${pids[$((i - 1))]}" || fail "shard $i/4: $(cat "$dir/err$i.txt")"; done
  # An honest run passes its own check ($verify of each part's units replayed).
  "$bkr" merge "$dir"/part{4,2,1,3}.json --verify "${verify:-0.01}" --results "$dir/merged/results.txt" >"$dir/merged/out.txt" \
    2>"$dir/merged/err.txt" || fail "merge: $(cat "$dir/merged/err.txt")"
  for file in results.txt TournamentLog.txt out.txt; do
    cmp "$dir/whole/$file" "$dir/merged/$file" || fail "$name: $file differs between the whole and the merged run"
  done
}

solo=("$robots"/{Spinner,Tank,Dodger,WallHugger,Bombardier,Sentinel,Laserbot}.BKR)
verify=1 whole_and_sharded solo "${solo[@]}" --allow-drones --admit-anyway --duels 2 --groups 1 --log --seed 11
grep -q "WC Solo" "$work/solo/whole/out.txt" || fail "the solo run played no Winners' Circle"

teams=$work/teams
mkdir -p "$teams"
cp "$robots/Captain.BKR" "$robots/Trooper.BKR" "$teams/"
cp "$robots/Captain.BKR" "$teams/Major.BKR"
cp "$robots/Captain.BKR" "$teams/Colonel.BKR"  # three teams: three pairings, so one shard plays none
whole_and_sharded team --folder "$teams" --class team --duels 3 --log --seed 5

# Refusals: each says why, exits 1 and writes no results.
refused() {
  local expected=$1; shift
  local out status=0
  out=$("$bkr" merge "$@" --results "$work/refused.txt" 2>&1) || status=$?
  [ "$status" -eq 1 ] || fail "merge $* ended with $status, not 1: $out"
  [[ $out == *"$expected"* ]] || fail "merge $* said \"$out\", not \"$expected\""
  [ ! -e "$work/refused.txt" ] || fail "merge $* wrote results"
}
parts=$work/solo
"$bkr" tournament "${solo[@]}" --allow-drones --admit-anyway --duels 2 --groups 1 --log --seed 12 --jobs 1 \
  --shard 3/4 --out "$work/other-seed.json" 2>/dev/null
refused "part 3 of 4 is missing" "$parts"/part{1,2,4}.json
refused "part 2 of 4 is given twice" "$parts"/part{1,2,3,4}.json "$parts/part2.json"
refused "is a part of another run than $parts/part1.json (seed: 11 against 12)" \
  "$parts"/part{1,2,4}.json "$work/other-seed.json"
head -c 100 "$parts/part2.json" >"$work/cut.json"
refused "$work/cut.json is not a tournament shard file" "$parts"/part{1,3,4}.json "$work/cut.json"
# The Winners' Circle is played at the merge: from the robot files the shards played only.
cp "${solo[@]}" "$work/" && cp "$robots/Spinner.BKR" "$work/Tank.BKR"
refused "$work/Tank.BKR is not the robot file the shards played" "$parts"/part{1,2,3,4}.json --folder "$work"
# Signed parts: the merge with the key takes them, and refuses unsigned ones.
key=$work/key
printf 'a secret of this league' >"$key"
chmod 600 "$key"
for i in 1 2; do
  "$bkr" tournament "${solo[@]}" --allow-drones --admit-anyway --duels 2 --groups 1 --seed 11 --jobs 1 \
    --shard "$i/2" --out "$work/signed$i.json" --key "$key" 2>/dev/null || fail "signed shard $i"
done
"$bkr" merge "$work"/signed{1,2}.json --key "$key" --results "$work/signed.txt" >/dev/null 2>&1 ||
  fail "the merge refused parts signed with its key"
"$bkr" tournament "${solo[@]}" --allow-drones --admit-anyway --duels 2 --groups 1 --seed 11 --jobs 1 \
  --shard 2/2 --out "$work/unsigned2.json" 2>/dev/null
refused "$work/unsigned2.json is not signed" "$work/signed1.json" "$work/unsigned2.json" --key "$key"
chmod 644 "$key"
refused "the key file $key may be read or changed by others than its owner" "$work"/signed{1,2}.json --key "$key"

# --out through a symbolic link writes the file it names; onto a FIFO it is refused before
# any battle, and the FIFO stays.
ln -s signed-target.json "$work/link.json"
"$bkr" tournament "${solo[@]}" --allow-drones --admit-anyway --duels 2 --groups 1 --seed 11 --jobs 1 \
  --shard 1/2 --out "$work/link.json" 2>/dev/null || fail "--out through a link"
[ -L "$work/link.json" ] && [ -f "$work/signed-target.json" ] || fail "--out replaced the link"
mkfifo "$work/fifo.json"
status=0
out=$("$bkr" tournament "${solo[@]}" --allow-drones --admit-anyway --duels 2 --groups 1 --seed 11 --jobs 1 \
  --shard 1/2 --out "$work/fifo.json" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "--out onto a FIFO ended with $status: $out"
[[ $out == *"it is a FIFO, not a file"* ]] || fail "--out onto a FIFO said \"$out\""
[ -p "$work/fifo.json" ] || fail "--out replaced the FIFO"
echo "shards merged byte for byte; bad merges refused"
