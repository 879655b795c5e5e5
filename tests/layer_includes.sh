#!/usr/bin/env bash
# Each folder of src/ may include only its own headers and those of the layers below it.
# The linker catches calls across the layers; this catches the headers (types, inline code).
set -euo pipefail
src=${1:?usage: layer_includes.sh SRC_DIR}

declare -A allowed=(
  [lang]="lang"
  [hardware]="hardware lang"
  [robotfile]="robotfile lang hardware"
  [vm]="vm lang robotfile hardware"
  [arena]="arena vm lang robotfile hardware"
  [host]="host vm lang robotfile hardware"
  [record]="record host arena vm lang robotfile hardware"
  [tournament]="tournament host arena vm lang robotfile hardware"
  [editor]="editor host vm lang robotfile hardware"
  [app]="app record host arena vm lang robotfile hardware"
  [lsp]="lsp lang"
  [cli]="cli tournament record lsp host arena vm lang robotfile hardware"
)

# Qt's Widgets headers, to tell them from Gui's.
widgets=$(find /usr/include -path '*/QtWidgets/QWidget' -print -quit 2>/dev/null || true)
widgets=${widgets%/QWidget}

status=0
for layer in "${!allowed[@]}"; do
  [[ -d $src/$layer ]] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    folder=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$hit")
    if [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
      echo "${file#"$src"/} includes $folder/, which is not below $layer" >&2
      status=1
    fi
  done < <(grep -rHE '^#include "[^/"]+/' "$src/$layer" || true)
  # Qt stays in the window layer; battle records draw offscreen with Qt Gui alone.
  if [[ $layer == record ]]; then
    while IFS= read -r hit; do
      header=$(sed -E 's/.*#include <([^>]+)>.*/\1/' <<<"$hit")
      if [[ -n $widgets && -e $widgets/$header ]]; then
        echo "${hit%%:*} includes the Qt Widgets header <$header>" | sed "s|^$src/||" >&2
        status=1
      fi
    done < <(grep -rHE '^#include <Q' "$src/$layer" || true)
  elif grep -rlE '^#include <Q' "$src/$layer" >/dev/null; then
    grep -rlE '^#include <Q' "$src/$layer" | sed "s|^$src/|Qt included by |" >&2
    status=1
  fi
done
exit $status
