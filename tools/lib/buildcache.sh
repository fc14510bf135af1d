# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Libraries built once from Debian's source packages into a cache folder named
# by what went into them, shared by the Windows build (tools/windows/common.sh)
# and the browser build (tools/web/). Sourced, not run. The caller sets
# bc_name (its name in messages) first.

bc_name=${bc_name:-build}
bc_log() { echo "$bc_name: $*" >&2; }
bc_die() { echo "$bc_name: $*" >&2; exit 1; }

bc_sudo=()
[[ $(id -u) -ne 0 ]] && bc_sudo=(sudo)

# Installs the Debian packages given that are missing, as install-deps.sh does.
bc_install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  bc_log "installing ${missing[*]}"
  "${bc_sudo[@]}" apt-get update
  "${bc_sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
    install -y --no-install-recommends "${missing[@]}"
}

# `apt-get source` needs deb-src entries. A fresh machine has only deb ones:
# add their deb-src twins (same mirrors, suites and components) in a file of
# our own, leaving the system's own files untouched.
bc_enable_deb_src() {
  apt-get source --print-uris libsdl2 >/dev/null 2>&1 && return 0
  local list=/etc/apt/sources.list.d/mokemoke-deb-src.sources
  local tmp
  tmp=$(mktemp)
  # deb822 stanzas: every "Types: deb" stanza of the Debian archive again as
  # deb-src. One-line lists: every "deb " line again as "deb-src ".
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e $f && $f != "$list" ]] || continue
    awk -v RS= -v ORS='\n\n' '/(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ && /debian/ {
      sub(/Types:[ \t]*deb/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  local oneline=/etc/apt/sources.list.d/mokemoke-deb-src.list
  if [[ -e /etc/apt/sources.list ]] && grep -qE '^deb[[:space:]].*debian' /etc/apt/sources.list; then
    grep -E '^deb[[:space:]].*debian' /etc/apt/sources.list | sed 's/^deb[[:space:]]/deb-src /' >"$oneline.tmp"
    "${bc_sudo[@]}" mv "$oneline.tmp" "$oneline"
  fi
  if [[ -s $tmp ]]; then
    "${bc_sudo[@]}" install -m 644 "$tmp" "$list"
  fi
  rm -f "$tmp"
  bc_log "added deb-src entries for Debian's source packages"
  "${bc_sudo[@]}" apt-get update >/dev/null
  apt-get source --print-uris libsdl2 >/dev/null 2>&1 ||
    bc_die "apt-get source still finds no source packages: add a deb-src line for your Debian mirror"
}

# The version apt-get source would fetch, e.g. 2.26.5+dfsg-1.
bc_source_version() {
  apt-get source --print-uris "$1" 2>/dev/null |
    sed -n "s/.*'\([^_']*\)_\([^_']*\)\.dsc'.*/\2/p" | head -n 1 | sed "s/%2[bB]/+/g; s/%7[eE]/~/g; s/%3[aA]/:/g"
}

# A short name for everything that goes into a build: change any of it and
# the build gets a new folder.
bc_key() { printf '%s\n' "$@" | sha256sum | cut -c1-12; }

# bc_cached CACHE NAME KEY BUILDER: runs "BUILDER PREFIX DESTDIR" unless
# CACHE/NAME-KEY exists, and prints that folder. The builder configures for
# the final prefix and installs under DESTDIR; only a finished build is
# renamed into place, so an interrupted one leaves no half-built folder.
bc_cached() {
  local cache=$1 name=$2 key=$3 builder=$4
  local prefix=$cache/$name-$key
  if [[ ! -d $prefix ]]; then
    mkdir -p "$cache"
    local work
    work=$(mktemp -d "$cache/.building-$name.XXXXXX")
    bc_log "building $name into $prefix (work in $work)"
    local start=$SECONDS
    (cd "$work" && "$builder" "$prefix" "$work/destdir") >"$work/build.log" 2>&1 || {
      tail -n 40 "$work/build.log" >&2
      bc_die "building $name failed; its log: $work/build.log"
    }
    [[ -d $work/destdir$prefix ]] || bc_die "building $name installed nothing under $work/destdir$prefix"
    # -T: a build that another run finished meanwhile stands, and ours goes.
    mv -T "$work/destdir$prefix" "$prefix" 2>/dev/null || [[ -d $prefix ]] ||
      bc_die "could not move $name into $prefix"
    rm -rf "$work"
    bc_log "built $name in $((SECONDS - start)) s"
  fi
  echo "$prefix"
}

# Debian's source package NAME, unpacked with Debian's patches applied, in the
# current folder; prints its folder.
bc_fetch_source() {
  apt-get source --download-only "$1" >/dev/null 2>&1 || apt-get source --download-only "$1" >&2
  dpkg-source --no-check -x ./*.dsc src >&2
  echo "$PWD/src"
}
