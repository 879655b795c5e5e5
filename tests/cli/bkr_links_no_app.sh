#!/usr/bin/env bash
# bkr is built without the arena window's model: no symbol of brakmor::app may be in the
# program. The tournament code it does link must be there, or the check would pass on a
# program without symbols.
#   bkr_links_no_app.sh BKR
set -uo pipefail
symbols=$(nm -C "$1") || { echo "nm cannot read $1" >&2; exit 1; }
if ! grep -q 'brakmor::tournament::' <<<"$symbols"; then
  echo "$1 has no brakmor::tournament symbols: stripped?" >&2
  exit 1
fi
app=$(grep 'brakmor::app::' <<<"$symbols")
if [ -n "$app" ]; then
  echo "$1 links the arena window's model:" >&2
  head -20 <<<"$app" >&2
  exit 1
fi
echo "no brakmor::app symbol in $1"
