#!/usr/bin/env bash
# Installs the Debian packages the project builds with, but only those that are missing,
# so that repeated runs of ./run and ./test cost nothing here.
set -euo pipefail

packages=(
  cmake
  ninja-build
  g++
  clang
  libclang-rt-14-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libcli11-dev
  nlohmann-json3-dev
  libssl-dev
  libavcodec-dev
  libavformat-dev
  libswscale-dev
  qt6-base-dev
  qt6-multimedia-dev
  libgl-dev
  fonts-dejavu-core
  xvfb
  xauth
  xdotool
  x11-apps
  x11-utils
  desktop-file-utils
  appstream
  lintian
  dpkg-dev
  fakeroot
  file
  neovim
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
