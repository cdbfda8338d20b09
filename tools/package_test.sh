#!/usr/bin/env bash
# Builds the Debian package (CPack), checks its dependencies, installs it
# with dpkg -i into a throw-away root and checks the installed programs there
# (tools/check_installed.sh, prefix /usr).
#
# The throw-away root is this machine's own system seen through an overlay
# in a private mount namespace: dpkg -i runs against the machine's real
# package database and libraries, so the dependencies are checked for real,
# while every change lands in a temporary layer that goes with the namespace.
# Nothing of the machine is changed. It needs root (CI runs as root).
#
# With --or-host, where no such overlay can be made, the package is installed
# on the machine itself and purged afterwards: only for a machine that is
# thrown away after the run, as CI's is.
set -euo pipefail
cd "$(dirname "$0")/.."

or_host=0
[ "${1:-}" = "--or-host" ] && or_host=1
fail() {
  echo "package_test: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (dpkg -i)"

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUM_BUILD_TESTS=OFF -DKESTRUM_BUILD_BENCH=OFF \
  > /dev/null
cmake --build "$build" -j "$(nproc)" > /dev/null
rm -f "$build"/kestrum_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(echo "$build"/kestrum_*.deb)
[ -f "$deb" ] || fail "no package was made"
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libncursesw6' <<< "$depends" || fail "Depends lacks libncursesw6: $depends"
grep -q 'libtinfo6' <<< "$depends" || fail "Depends lacks libtinfo6: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = less ] || fail "less is not recommended"
# No lintian error and no warning; its informational notes are not held
# against the package.
if ! lintian --fail-on error,warning "$deb" > "$build/lintian.log" 2>&1; then
  cat "$build/lintian.log" >&2
  fail "lintian refuses the package"
fi
echo "package_test: $deb"
echo "  Depends: $depends"
echo "  Recommends: less"
echo "  lintian: no error, no warning"

# Minimal images tell dpkg to leave out man pages; then none are looked for.
check_man=1
if grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then check_man=0; fi
export check_man

# The throw-away root: an overlay of / in a mount namespace of its own.
in_overlay() {
  local layers
  unshare --mount true 2> /dev/null || return 3
  layers=$(mktemp -d)
  unshare --mount --fork bash -s "$layers" "$deb" "$version" << 'INSIDE'
set -euo pipefail
layers=$1 deb=$2 version=$3
# The root's /tmp is new: a TMPDIR of the machine's is not there.
unset TMPDIR
mount --make-rprivate / || exit 3
mount -t tmpfs tmpfs "$layers" || exit 3
mkdir "$layers/upper" "$layers/work" "$layers/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$layers/upper,workdir=$layers/work" "$layers/root" || exit 3
root=$layers/root
# A root whose package database is not on / (a separate /var) is no use.
[ -s "$root/var/lib/dpkg/status" ] || exit 3
mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
mount -t tmpfs tmpfs "$root/tmp"
cp "$deb" "$root/tmp/kestrum.deb"
cp tools/check_installed.sh "$root/tmp/"
chroot "$root" dpkg -i /tmp/kestrum.deb > /dev/null
KESTRUM_CHECK_MAN=$check_man chroot "$root" bash /tmp/check_installed.sh /usr "$version"
INSIDE
  local status=$?
  rmdir "$layers" 2> /dev/null || true
  return $status
}

set +e
in_overlay
status=$?
set -e
if [ $status -eq 0 ]; then
  echo "package_test: installed and checked in a throw-away overlay root"
  exit 0
fi
# 3: no throw-away root here (a chroot or a container may allow no overlay).
[ $status -eq 3 ] || fail "the package check failed (status $status)"
if [ $or_host -eq 0 ]; then
  fail "no throw-away overlay root can be made here (in a chroot or a container, say); on a machine that is thrown away after the run, run tools/package_test.sh --or-host to install the package on the machine itself, purged afterwards"
fi
if dpkg-query -W kestrum > /dev/null 2>&1; then fail "kestrum is installed on this machine already"; fi
echo "package_test: no overlay root here; installing on this machine, purged afterwards"
trap 'dpkg --purge kestrum > /dev/null' EXIT
dpkg -i "$deb" > /dev/null
KESTRUM_CHECK_MAN=$check_man bash tools/check_installed.sh /usr "$version"
