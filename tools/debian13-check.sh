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

d13_release_name=debian13-check
source tools/lib/debian13root.sh

if [[ -z $base ]]; then
  base=$(mktemp -d /var/tmp/mokemoke-debian13.XXXXXX)
fi
mkdir -p "$base"
base=$(realpath "$base")
fs=$base/root

# Every mount is undone on the way out, whatever happens; the root is
# removed only once nothing is mounted in it any more.
cleanup() {
  local status=$?
  if ! d13_release; then
    :
  elif [[ -z $keep ]]; then
    rm -rf --one-file-system "$base"
  else
    echo "debian13-check: the root is kept in $fs"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now() { date +%s; }
took() { echo "== debian13-check: $1 took $(($(now) - $2)) s"; }

if [[ ! -x $fs/usr/bin/apt-get ]]; then
  t=$(now)
  d13_make "$fs" "$base/debootstrap.log"
  took debootstrap "$t"
fi
d13_mount "$fs"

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

inside() { d13_inside "$@"; }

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
