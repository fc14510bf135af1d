#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The whole suite again on Debian 13, as a new user meets it: a minimal
# Debian 13 root made fresh with debootstrap from the mirror this machine's
# apt already uses, a clone of this checkout's committed state inside, and
# `CI=true ./test.sh` run there as root (no display and no sound server:
# test.sh starts its own). Then the package built there is installed there
# and run, and so is the Debian 12 package that ./test.sh built here, if
# there is one (that one only reported: it is not Debian 13's package).
#
# Usage: tools/debian13-check.sh [--root DIR [COMMAND...]]
#   --root DIR  make the root in DIR, or reuse the one already there, and
#               keep it afterwards (for looking into a failure); without it
#               the root is made in a fresh folder and removed at the end.
#   COMMAND     run this in the checkout inside instead of the suite and the
#               package checks (with --root only: to look into one test).
# Needs root (through sudo when not root) and debootstrap.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$(pwd)

release=trixie
keep=
base=
command=()
if [[ ${1:-} == --root ]]; then
  base=$(realpath -m "${2:?--root needs a folder}")
  keep=1
  command=("${@:3}")
elif [[ $# -gt 0 ]]; then
  echo "usage: $0 [--root DIR]" >&2
  exit 2
fi

if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=http_proxy,https_proxy "$0" "$@"
fi

# The mirror apt uses here: the first Debian archive (not its security or
# updates suites) named in the sources, one-line or deb822 format.
mirror() {
  local file
  shopt -s nullglob
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -r $file ]] || continue
    awk '
      /^[ \t]*#/ { next }
      $1 == "deb" {
        i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        if ($(i+1) !~ /-(security|updates|backports)$/ && $i ~ /\/debian\/?$/) { print $i; exit }
      }
      /^Types:/ { deb = ($0 ~ /[ \t]deb([ \t]|$)/) }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { suites = $0 }
      /^[ \t]*$/ { if (deb && uri ~ /\/debian\/?$/ && suites !~ /-security/) { print uri; exit } deb = 0; uri = "" }
      END { if (deb && uri ~ /\/debian\/?$/ && suites !~ /-security/) print uri }
    ' "$file" | head -n 1
  done | head -n 1
}
archive=$(mirror)
archive=${archive:-http://deb.debian.org/debian}

if [[ -z $base ]]; then
  base=$(mktemp -d /var/tmp/mokemoke-debian13.XXXXXX)
fi
mkdir -p "$base"
base=$(realpath "$base")
fs=$base/root

# Every mount is recorded as it is made and undone in reverse order on the
# way out, whatever happens; the root is removed only once nothing is
# mounted in it any more.
mounts=()
cleanup() {
  local status=$? pid i
  # Whatever still runs inside the root (test.sh stops its own servers, but
  # an interrupted run may leave some) goes first: it holds the mounts.
  for pid in /proc/[0-9]*; do
    if [[ $(readlink "$pid/root" 2>/dev/null) == "$fs" ]]; then
      kill -KILL "${pid#/proc/}" 2>/dev/null || true
    fi
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount --lazy "${mounts[i]}" || true
  done
  if grep -qF " $fs" /proc/self/mountinfo; then
    echo "debian13-check: still mounted under $fs; left in place" >&2
  elif [[ -z $keep ]]; then
    rm -rf --one-file-system "$base"
  else
    echo "debian13-check: the root is kept in $fs"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mounted() {
  mount "$@"
  mounts+=("${!#}")
}

now() { date +%s; }
took() { echo "== debian13-check: $1 took $(($(now) - $2)) s"; }

if [[ ! -x $fs/usr/bin/apt-get ]]; then
  echo "== debian13-check: debootstrap --variant=minbase $release $fs $archive"
  t=$(now)
  rm -rf --one-file-system "$fs"
  debootstrap --variant=minbase "$release" "$fs" "$archive" >"$base/debootstrap.log" 2>&1 \
    || { tail -n 30 "$base/debootstrap.log" >&2; exit 1; }
  took debootstrap "$t"
fi

# Only what a build and its tests need from the host, and nothing of the
# host's own devices: /dev is a small tmpfs of the usual nodes, each bound
# from the host's, with a pseudo-terminal instance of its own.
mounted -t proc proc "$fs/proc"
mounted -t sysfs -o ro sysfs "$fs/sys"
mounted -t tmpfs -o mode=755,nosuid,size=16m dev "$fs/dev"
for node in null zero full random urandom tty; do
  touch "$fs/dev/$node"
  mounted --bind "/dev/$node" "$fs/dev/$node"
done
mkdir "$fs/dev/pts" "$fs/dev/shm"
mounted -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$fs/dev/pts"
ln -s pts/ptmx "$fs/dev/ptmx"
ln -s /proc/self/fd "$fs/dev/fd"
mounted -t tmpfs -o mode=1777,nosuid,nodev shm "$fs/dev/shm"

cp /etc/resolv.conf "$fs/etc/resolv.conf"
# Packages installed in a root start no services.
printf '#!/bin/sh\nexit 101\n' >"$fs/usr/sbin/policy-rc.d"
chmod 755 "$fs/usr/sbin/policy-rc.d"

# A clone, as a new user starts: the committed state, nothing built. A kept
# root's clone is moved on to it instead, and builds on what it built.
if [[ -n $keep && -d $fs/src/mokemoke/.git ]]; then
  git -C "$fs/src/mokemoke" fetch --quiet "$checkout" HEAD
  git -C "$fs/src/mokemoke" checkout --quiet --force --detach FETCH_HEAD
else
  rm -rf "$fs/src/mokemoke"
  mkdir -p "$fs/src"
  git clone --quiet --no-hardlinks "$checkout" "$fs/src/mokemoke"
fi
echo "== debian13-check: $(git -C "$fs/src/mokemoke" log -1 --format='%h %s')"

# In the background and waited for: a signal to this script then stops the
# run at once (the clean-up ends what runs inside), not after the build.
inside() {
  chroot "$fs" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb \
    http_proxy="${http_proxy:-}" https_proxy="${https_proxy:-}" CI=true "$@" &
  wait $!
}

t=$(now)
inside bash -c 'cd /src/mokemoke && tools/install-deps.sh --test' >"$base/packages.log" 2>&1 \
  || { tail -n 30 "$base/packages.log" >&2; exit 1; }
took "the packages" "$t"
inside bash -c '. /etc/os-release && echo "== debian13-check: $PRETTY_NAME, Qt $(dpkg-query -W -f="\${Version}" qt6-base-dev), $(g++ --version | head -n 1)"'

if [[ ${#command[@]} -gt 0 ]]; then
  inside bash -c 'cd /src/mokemoke && "$@"' bash "${command[@]}"
  exit
fi

t=$(now)
inside bash -c 'cd /src/mokemoke && ./test.sh'
took "./test.sh (build and tests)" "$t"

# The package built here installs with its dependencies from the archive and
# its program starts (it loads every library it links to).
installs() {
  local deb=$1
  cp "$deb" "$fs/tmp/"
  inside env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")" \
    && inside /usr/bin/mokemoke --version \
    && inside env DEBIAN_FRONTEND=noninteractive apt-get purge -y mokemoke >/dev/null
}
echo "== debian13-check: the Debian 13 package installs and runs"
installs "$(ls "$fs"/src/mokemoke/build/test/mokemoke_*.deb)"
shopt -s nullglob
for deb in "$checkout"/build/test/mokemoke_*.deb; do
  echo "== debian13-check: the package built here ($(. /etc/os-release && echo "$PRETTY_NAME")) on Debian 13"
  if installs "$deb"; then
    echo "== debian13-check: $(basename "$deb") from here installs and runs on Debian 13"
  else
    echo "== debian13-check: $(basename "$deb") from here does not install or run on Debian 13 (reported only)"
  fi
done
echo "== debian13-check: passed"
