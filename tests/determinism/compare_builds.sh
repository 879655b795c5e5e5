#!/usr/bin/env bash
# Plays the same seeded six-robot battles of random robots with the battle_trace of every
# build given and compares what they computed, byte for byte.
#   compare_builds.sh GROUPS RANDOM_ROBOTS BATTLE_TRACE BATTLE_TRACE...
# A BATTLE_TRACE may carry options ("build/tests/battle_trace --interpreter plain").
# GROUPS groups of six robots each fight two battles in a row (histories carry over),
# without teams, in two teams or in three. The robots are written by the first program.
# Fails at the first difference, showing it, and when the battles did not fly every kind
# of projectile between them.
set -euo pipefail

if [ $# -lt 4 ]; then
  echo "usage: compare_builds.sh GROUPS RANDOM_ROBOTS BATTLE_TRACE BATTLE_TRACE..." >&2
  exit 2
fi
groups=$1
generator=$2
shift 2
traces=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$SECONDS
"$generator" "$work/robots" "$groups" 20261215

team_choices=(- 1,1,1,2,2,2 1,2,3,1,2,3)
kinds_seen=""
chronons=0
for g in $(seq 1 "$groups"); do
  teams=${team_choices[$((g % 3))]}
  robots=("$work/robots/g$g-"{1..6}.BKR)
  for i in "${!traces[@]}"; do
    # shellcheck disable=SC2086 # a trace's options split from its path
    if ! ${traces[$i]} "$g" 2 "$teams" "${robots[@]}" >"$work/trace$i"; then
      echo "group $g: ${traces[$i]} failed" >&2
      exit 1
    fi
  done
  for i in "${!traces[@]}"; do
    [ "$i" -eq 0 ] && continue
    if ! cmp -s "$work/trace0" "$work/trace$i"; then
      line=$( (cmp "$work/trace0" "$work/trace$i" || true) | sed -n 's/.* line \([0-9]*\).*/\1/p')
      echo "group $g (teams $teams): ${traces[0]} and ${traces[$i]} differ from line $line:" >&2
      diff <(sed -n "${line}p" "$work/trace0") <(sed -n "${line}p" "$work/trace$i") >&2 || true
      echo "(chronon lines hold a fingerprint of the whole battle state; battle_trace prints them)" >&2
      exit 1
    fi
  done
  kinds_seen+=" $(sed -n 's/^kinds //p' "$work/trace0")"
  chronons=$((chronons + $(grep -c '^[0-9]' "$work/trace0")))
done

# Missiles, hellbores, bullets, explosive bullets, blasts, mines, nukes, stunners, drones
# and pending hits must all have flown, or the comparison proved less than it claims.
for kind in 0 1 2 3 4 5 6 7 9 150; do
  if ! grep -qw -- "$kind" <<<"$kinds_seen"; then
    echo "no battle flew a projectile of kind $kind: the random robots do not cover the engine" >&2
    exit 1
  fi
done
echo "same battles on ${#traces[@]} builds: $((2 * groups)) battles, $chronons chronons, $((SECONDS - start)) s"
