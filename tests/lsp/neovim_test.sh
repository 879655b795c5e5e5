#!/usr/bin/env bash
# Runs Neovim headless with its built-in language client against bkr lsp.
# Usage: neovim_test.sh BKR NVIM
set -euo pipefail
bkr=$1
nvim=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Neovim keeps its log and state under these; the player's own stay untouched.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
printf '# a robot with a misspelt register\n  aim 7 + AIM'"'"' STORE\n  20 FRIE'"'"' STORE\n' > "$work/Faulty.bks"
BKR=$bkr ROBOT_SOURCE=$work/Faulty.bks "$nvim" --headless --clean -n -c "luafile $here/neovim_client.lua" </dev/null
