#!/usr/bin/env bash
# Proves the README on a fresh Debian 12: a new root made with debootstrap
# (nothing added), /proc, /sys, /dev and /dev/pts bound into it, a clean clone
# of this repository and a copy of ../shared beside it, then, in the root, the
# README's package command (after its release build) with lintian over the
# package, and last the README's test command, whose summary closes the output.
#
# Run as root. The mirror is the machine's own Debian source, read from its apt
# sources (KESTRUM_CI_MIRROR overrides it). The base system is kept as a
# tarball in KESTRUM_CI_CACHE (default /var/cache/kestrum-ci) for a week, so
# later runs unpack it instead of fetching it; the root itself is new each run
# and removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

suite=bookworm
variant=minbase
cache=${KESTRUM_CI_CACHE:-/var/cache/kestrum-ci}
fail() {
  echo "fresh_root: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot, mount)"
command -v debootstrap > /dev/null || fail "debootstrap is not installed (tools/setup.sh --ci)"

# The first URI of a source that serves the suite itself (not -updates or
# -security): deb822 stanzas of .sources files, lines of .list files.
apt_mirror() {
  local sources=() lists=()
  shopt -s nullglob
  sources=(/etc/apt/sources.list.d/*.sources)
  [ ! -f /etc/apt/sources.list ] || lists+=(/etc/apt/sources.list)
  lists+=(/etc/apt/sources.list.d/*.list)
  shopt -u nullglob
  local found
  found=$(
    [ ${#sources[@]} -eq 0 ] || awk -v suite="$suite" 'BEGIN { RS = "" }
      {
        delete value
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          if (lines[i] ~ /^#/ || lines[i] !~ /:/) continue
          key = tolower(lines[i]); sub(/:.*/, "", key)
          rest = lines[i]; sub(/^[^:]*:[ \t]*/, "", rest)
          value[key] = rest
        }
        if (tolower(value["enabled"]) ~ /^no/) next
        if (!(" " value["types"] " " ~ / deb /)) next
        if (!(" " value["suites"] " " ~ " " suite " ")) next
        split(value["uris"], uris, " ")
        print uris[1]
      }' "${sources[@]}"
    [ ${#lists[@]} -eq 0 ] || awk -v suite="$suite" '$1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
        if ($(i + 1) == suite) print $i
      }' "${lists[@]}"
  )
  echo "${found%%$'\n'*}"
}
mirror=${KESTRUM_CI_MIRROR:-$(apt_mirror)}
[ -n "$mirror" ] || fail "no apt source for Debian $suite on this machine; set KESTRUM_CI_MIRROR"

mkdir -p "$cache"
tarball=$cache/$suite-$variant-$(dpkg --print-architecture).tgz
[ -n "$(find "$tarball" -mtime -7 2> /dev/null)" ] || rm -f "$tarball"
if [ ! -f "$tarball" ]; then
  echo "fresh_root: fetching the base system of $suite from $mirror"
  scratch=$(mktemp -d /var/tmp/kestrum-base.XXXXXX)
  debootstrap --variant="$variant" --make-tarball="$tarball.part" "$suite" "$scratch" "$mirror" > "$scratch.log" 2>&1 ||
    { cat "$scratch.log" >&2; rm -rf "$scratch" "$scratch.log" "$tarball.part"; fail "debootstrap could not fetch the base system"; }
  rm -rf "$scratch" "$scratch.log"
  mv "$tarball.part" "$tarball"
fi

root=$(mktemp -d /var/tmp/kestrum-root.XXXXXX)
log=$root.log
mounted=()
# Unmounts what was mounted, last first, and removes the root only when
# nothing is mounted under it any more (else rm would reach the machine's
# /dev or /sys).
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2> /dev/null || umount -R -l "${mounted[i]}" || true
  done
  if grep -q " $root/" /proc/self/mounts; then
    echo "fresh_root: $root still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  rm -f "$log"
}
inside=""
trap cleanup EXIT
# A run ended from outside (a time limit, say) ends what runs in the root,
# then unmounts.
stop() {
  [ -z "$inside" ] || kill -TERM -- "-$inside" 2> /dev/null || true
  exit "$1"
}
trap 'stop 143' TERM
trap 'stop 130' INT
trap 'stop 129' HUP

echo "fresh_root: a new $suite root in $root"
debootstrap --variant="$variant" --unpack-tarball="$tarball" "$suite" "$root" "$mirror" > "$log" 2>&1 ||
  { cat "$log" >&2; fail "debootstrap could not make the root"; }
# The machine's name service, so that apt in the root reaches the mirror.
cp /etc/resolv.conf /etc/hosts "$root/etc/"
# Packages installed in the root start no services (the spooler of
# cups-daemon, say): nothing may outlive the run or hold its mounts.
printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
chmod 0755 "$root/usr/sbin/policy-rc.d"
# Each mount is noted once made, for the clean-up; a failed one ends the run.
mount_in() {
  mount "$@"
  mounted+=("${*: -1}")
}
mount_in -t proc proc "$root/proc"
mount_in --rbind /sys "$root/sys"
mount_in --bind /dev "$root/dev"
mount_in --bind /dev/pts "$root/dev/pts"

# A clean clone (committed files only) and shared/ beside it, read-only as
# CI has it.
work=$root/root/ci
mkdir -p "$work"
git clone --quiet --no-hardlinks "$PWD" "$work/kestrum"
if [ -d ../shared ]; then
  cp -a ../shared "$work/shared"
  chmod -R a-w "$work/shared"
elif [ "${CI:-}" = true ]; then
  fail "../shared is missing"
fi

# A command in the root, in a process group of its own that a stop can end
# whole; the script waits for it where a signal can reach the script.
in_root() {
  setsid chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 CI="${CI:-}" JOBS="${JOBS:-}" ${TERM:+TERM="$TERM"} bash -c "cd /root/ci/kestrum && $1" &
  inside=$!
  local status=0
  wait "$inside" || status=$?
  inside=""
  return $status
}
# The README's package command, quiet unless it fails, so that the tests'
# summary stays the last thing shown.
package='bash tools/setup.sh && cmake --preset release && cmake --build --preset release -j "${JOBS:-$(nproc)}" &&
  (cd build/release && cpack -G DEB) && lintian --fail-on error,warning build/release/kestrum_*.deb'
if ! in_root "$package" > "$log" 2>&1; then
  tail -n 40 "$log" >&2
  fail "the package could not be made, or lintian refused it"
fi
echo "fresh_root: $(cd "$work/kestrum/build/release" && echo kestrum_*.deb) made; lintian reports nothing"
in_root "bash tools/test.sh"
