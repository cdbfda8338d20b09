#!/usr/bin/env bash
# Fails unless every man page named formats without a single warning (as man
# and groff see it) and has a NAME section that whatis can index.
set -uo pipefail

status=0
for page in "$@"; do
  said=""
  if command -v man > /dev/null; then
    said+=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$page" 2>&1 > /dev/null)
  fi
  if ! command -v groff > /dev/null; then
    echo "$page: groff is not installed (tools/setup.sh installs groff-base)"
    status=1
    continue
  fi
  said+=$(groff -ww -b -z -man -Tutf8 "$page" 2>&1)
  if command -v lexgrog > /dev/null && ! lexgrog "$page" > /dev/null 2>&1; then
    said+=$'\n'"lexgrog cannot read the NAME section"
  fi
  if [ -n "$said" ]; then
    echo "$page:"
    echo "$said"
    status=1
  fi
done
exit $status
