#!/usr/bin/env bash
# Installs the build BUILD_DIR into a temporary prefix, moves the installed
# tree elsewhere (a relocated install must still find its files), and checks
# it with tools/check_installed.sh.
#
#   tools/install_test.sh BUILD_DIR VERSION
set -euo pipefail

build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/staged" > /dev/null
mv "$work/staged" "$work/moved"
bash "$(dirname "$0")/check_installed.sh" "$work/moved" "$version"
