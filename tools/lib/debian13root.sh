# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# A minimal Debian 13 root, made with debootstrap from the mirror this
# machine's apt already uses, and the mounts a build and its tests need in it.
# Shared by tools/debian13-check.sh and tools/web-build.sh. Sourced, not run;
# needs root.
#
#   d13_make FS LOG     debootstrap into FS unless a root is already there
#   d13_mount FS        mount /proc, /sys and a small /dev in FS
#   d13_bind DIR AT     bind DIR at AT inside the mounted root
#   d13_inside CMD...   run CMD in the root (after d13_mount), waited for
#   d13_release         end what runs in the root and undo every mount
#
# Every mount is recorded as it is made and undone in reverse order by
# d13_release, which the caller's exit trap calls whatever happens.

d13_release_name=${d13_release_name:-debian13}
d13_fs=
d13_mounts=()

# The mirror apt uses here: the first Debian archive (not its security or
# updates suites) named in the sources, one-line or deb822 format.
d13_mirror() {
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
d13_archive=$(d13_mirror)
d13_archive=${d13_archive:-http://deb.debian.org/debian}

d13_make() {
  local fs=$1 log=$2
  [[ -x $fs/usr/bin/apt-get ]] && return 0
  echo "== $d13_release_name: debootstrap --variant=minbase trixie $fs $d13_archive"
  rm -rf --one-file-system "$fs"
  debootstrap --variant=minbase trixie "$fs" "$d13_archive" >"$log" 2>&1 \
    || { tail -n 30 "$log" >&2; return 1; }
}

d13_mounted() {
  mount "$@"
  d13_mounts+=("${!#}")
}

# Only what a build and its tests need from the host, and nothing of the
# host's own devices: /dev is a small tmpfs of the usual nodes, each bound
# from the host's, with a pseudo-terminal instance of its own.
d13_mount() {
  local fs=$1 node
  d13_fs=$fs
  d13_mounted -t proc proc "$fs/proc"
  d13_mounted -t sysfs -o ro sysfs "$fs/sys"
  d13_mounted -t tmpfs -o mode=755,nosuid,size=16m dev "$fs/dev"
  for node in null zero full random urandom tty; do
    touch "$fs/dev/$node"
    d13_mounted --bind "/dev/$node" "$fs/dev/$node"
  done
  mkdir "$fs/dev/pts" "$fs/dev/shm"
  d13_mounted -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$fs/dev/pts"
  ln -s pts/ptmx "$fs/dev/ptmx"
  ln -s /proc/self/fd "$fs/dev/fd"
  d13_mounted -t tmpfs -o mode=1777,nosuid,nodev shm "$fs/dev/shm"

  cp /etc/resolv.conf "$fs/etc/resolv.conf"
  # Packages installed in a root start no services.
  printf '#!/bin/sh\nexit 101\n' >"$fs/usr/sbin/policy-rc.d"
  chmod 755 "$fs/usr/sbin/policy-rc.d"
}

d13_bind() {
  mkdir -p "$2"
  d13_mounted --bind "$1" "$2"
}

# In the background and waited for: a signal to the caller then stops the
# run at once (d13_release ends what runs inside), not after the build.
d13_inside() {
  chroot "$d13_fs" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb \
    http_proxy="${http_proxy:-}" https_proxy="${https_proxy:-}" CI=true "$@" &
  wait $!
}

# Whatever still runs inside the root (an interrupted run may leave some)
# goes first: it holds the mounts. Returns non-zero while anything is still
# mounted in the root.
d13_release() {
  local pid i
  [[ -n $d13_fs ]] || return 0
  for pid in /proc/[0-9]*; do
    if [[ $(readlink "$pid/root" 2>/dev/null) == "$d13_fs" ]]; then
      kill -KILL "${pid#/proc/}" 2>/dev/null || true
    fi
  done
  for ((i = ${#d13_mounts[@]} - 1; i >= 0; i--)); do
    umount "${d13_mounts[i]}" 2>/dev/null || umount --lazy "${d13_mounts[i]}" || true
  done
  d13_mounts=()
  if grep -qF " $d13_fs" /proc/self/mountinfo; then
    echo "$d13_release_name: still mounted under $d13_fs; left in place" >&2
    return 1
  fi
}
