#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kestrum need,
# when they are missing. Safe to run again.
set -euo pipefail

# Nothing is taken for granted beyond what debootstrap lays: libutf8proc-dev
# gives the display widths of characters; man-db and
# groff-base check the man pages; python3 reads the batch command's JSON and
# sheet output in its tests and checks that the help file is the one its
# source makes; dpkg-dev finds the package's library
# dependencies, file lets CPack tell the binaries it packs, lintian checks
# the package; libcups2-dev prints to spooler queues, and the printing tests
# run a private spooler of cups-daemon and cups-client (lpadmin).
# libxlsxwriter-dev makes kestrum-bill's workbooks, which a test reads back
# with python3-openpyxl; a test runs kestrum-bill under GNU parallel, as the
# README shows it.
packages=(g++ cmake ninja-build libncurses-dev libutf8proc-dev libgtest-dev libgmock-dev
          libbenchmark-dev tmux less man-db groff-base python3 dpkg-dev file lintian
          libcups2-dev cups-daemon cups-client libxlsxwriter-dev python3-openpyxl parallel)
# --fuzz: clang and its runtime for the fuzz targets; --ci: those, clang-format
# 14, whose output the format check compares with, git for that check,
# clang-tidy for the naming check, and debootstrap for the fresh root.
case "${1:-}" in
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;
  --ci) packages+=(clang libclang-rt-14-dev clang-format git clang-tidy debootstrap) ;;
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
