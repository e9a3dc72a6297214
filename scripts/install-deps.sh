#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need; safe to rerun.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libgeographiclib-dev
  libsqlite3-dev libcli11-dev libncurses-dev tmux valgrind
  clang libclang-rt-14-dev
  # The performance figures: the peers measured beside the import, and a timer of processes.
  libproj-dev geographiclib-tools proj-bin time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
