#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kestrum need,
# when they are missing. Safe to run again.
set -euo pipefail

# man-db and groff-base check the man pages; dpkg-dev finds the package's
# library dependencies.
packages=(g++ cmake ninja-build libncurses-dev libgtest-dev libgmock-dev
          libbenchmark-dev tmux less man-db groff-base dpkg-dev)
# --fuzz: clang and its runtime for the fuzz targets; --ci: those and
# clang-format 14, whose output the format check compares with.
case "${1:-}" in
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;
  --ci) packages+=(clang libclang-rt-14-dev clang-format) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
