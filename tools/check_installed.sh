#!/usr/bin/env bash
# Checks an installed Kestrum under PREFIX as a new user meets it: the
# command lines, a bill of the sample drawing, and the full-screen program
# started from an empty folder (in tmux), which finds the installed viewer and
# help file and keeps its settings in the user's config folder, none in the
# folder.
#
#   tools/check_installed.sh PREFIX VERSION
set -euo pipefail

prefix=$1
version=$2
bin=$prefix/bin
fail() {
  echo "check_installed: $*" >&2
  exit 1
}

work=$(mktemp -d)
cleanup() {
  [ -S "$work/tmux.sock" ] && tmux -S "$work/tmux.sock" kill-server 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
here=$work/empty
home=$work/home
mkdir -p "$here" "$home"
cd "$here"
# A user of their own: no config folder named, a home without settings.
export HOME=$home
unset XDG_CONFIG_HOME

# Command lines: answered without the screen, bad arguments refused.
[ "$("$bin/kestrum" --version < /dev/null)" = "kestrum $version" ] || fail "kestrum --version"
[ "$("$bin/kestrum-bill" --version)" = "kestrum-bill $version" ] || fail "kestrum-bill --version"
# The whole help is read before its first line is looked at: head leaving
# early would end a slower (sanitized) program with SIGPIPE mid-write.
"$bin/kestrum" --help < /dev/null | sed -n 1p | grep -qx 'Usage: kestrum \[--help | --version | --ports\]' || fail "kestrum --help"
"$bin/kestrum-bill" --help | sed -n 1p | grep -q '^Usage: kestrum-bill ' || fail "kestrum-bill --help"
# Where the ports print; LPT1's line depends on the machine's devices, and no
# spooler is asked.
ports=$(CUPS_SERVER=$work/no-spooler.sock KESTRUM_LPT2=$work/lpt2 KESTRUM_LPT3=cups:office "$bin/kestrum" --ports < /dev/null | sed -n 2,3p)
[ "$ports" = "LPT2 = $work/lpt2 (missing, made as a file when printed to, by KESTRUM_LPT2)
LPT3 = cups:office (a queue of the print spooler, by KESTRUM_LPT3)" ] || fail "kestrum --ports: $ports"
set +e
refused=$("$bin/kestrum" --bogus < /dev/null 2>&1 > /dev/null)
status=$?
set -e
[ $status -eq 2 ] || fail "kestrum --bogus exits $status, not 2"
grep -q '^Usage: kestrum ' <<< "$refused" || fail "kestrum --bogus gives no usage line: $refused"

# The installed files where the programs look for them.
# KESTRUM_CHECK_MAN=0 where dpkg is set to leave out man pages.
files=(libexec/kestrum/view.exe share/kestrum/kestrum.hlp share/kestrum/PLAN.DXF)
check_man=${KESTRUM_CHECK_MAN:-1}
[ "$check_man" = 1 ] && files+=(share/man/man1/kestrum.1.gz share/man/man1/kestrum-bill.1.gz)
for file in "${files[@]}"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
if [ "$check_man" = 1 ] && command -v man > /dev/null; then
  man -M "$prefix/share/man" -w kestrum-bill > /dev/null || fail "man does not find kestrum-bill"
fi

# The demo bill, from the installed drawing.
"$bin/kestrum-bill" --offset 12 --quiet "$prefix/share/kestrum/PLAN.DXF" PLAN.CSV
head -c 30 PLAN.CSV | grep -q '^"Kestrum", 0 ' || fail "PLAN.CSV does not start with the header line"
grep -q '^"PUMP SET 2 No.", 2 ' PLAN.CSV || fail "PLAN.CSV lacks the pump set"

if ! command -v tmux > /dev/null; then
  echo "check_installed: tmux is not installed; the full-screen program was not started" >&2
  exit 0
fi

# The full-screen program, in a terminal of its own on a private server.
socket=$work/tmux.sock
printf 'set -g status off\nset -g remain-on-exit on\n' > "$work/tmux.conf"
tmuxs() { tmux -S "$socket" "$@"; }
screen() { tmuxs capture-pane -p -t check; }
wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  screen >&2
  fail "the screen never showed: $1"
}
# No pager on PATH: the viewer pages the file itself, which only view.exe does.
command=$(printf 'exec env -i HOME=%q PATH=/nonexistent TERM=%q LANG=C.UTF-8 %q' "$home" "${TMUX_TERM:-screen}" \
  "$bin/kestrum")
tmuxs -f "$work/tmux.conf" new-session -d -s check -x 80 -y 25 -c "$here" "$command"
wait_for "Kestrum v$version"
ini=$home/.config/kestrum/kestrum.ini
for _ in $(seq 100); do [ -f "$ini" ] && break; sleep 0.1; done
[ -f "$ini" ] || fail "no settings in $ini"
[ "$(stat -c %a "$home/.config/kestrum")" = 700 ] || fail "the config folder is not private"

# View file on the bill: Edit > File to View/Print, then the View file button.
tmuxs send-keys -t check M-e
wait_for "File to View/Print"
tmuxs send-keys -t check f
tmuxs send-keys -t check -l PLAN.CSV
tmuxs send-keys -t check M-v
wait_for '"PUMP SET 2 No.", 2'
wait_for "--More--"
tmuxs send-keys -t check q
wait_for "Kestrum v$version"
! screen | grep -q "Unable to find support program" || fail "the viewer was not found"

# Help, from the installed kestrum.hlp; Esc ends it.
tmuxs send-keys -t check M-h
wait_for "Help : Contents"
tmuxs send-keys -t check Escape
for _ in $(seq 100); do screen | grep -q "Help :" || break; sleep 0.1; done
! screen | grep -q "Help :" || fail "help did not end with Esc"

tmuxs send-keys -t check M-x
wait_for "Confirm exit to operating system"
tmuxs send-keys -t check Enter
for _ in $(seq 100); do
  [ "$(tmuxs display -p -t check '#{pane_dead}')" = 1 ] && break
  sleep 0.1
done
[ "$(tmuxs display -p -t check '#{pane_dead}')" = 1 ] || fail "kestrum did not end at Exit"
[ "$(ls -A "$here")" = PLAN.CSV ] || fail "the folder started in holds more than the bill: $(ls -A "$here")"
echo "check_installed: $prefix works"
