#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# Installs the Debian packages that the build (and, with --test, the tests) need,
# and only those that are missing. Runs apt-get through sudo when not root.
set -euo pipefail

# Options, any together:
#   --test            the tests', benchmarks' and scripts' tools
#   --desktop NAME    what tools/desktops.sh needs to drive NAME (openbox,
#                     xfwm4, mutter, kwin or weston) besides the test tools
#   --screenreader    Orca, for tools/screenreader-check.sh
# qt6-tools-dev and qt6-l10n-tools: lupdate and lrelease, which build the
# program's translations.
packages=(cmake g++ make pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools libsdl2-dev fonts-ipafont-gothic)
declare -A desktop_packages=(
  [openbox]="" [xfwm4]=xfwm4 [mutter]=mutter [kwin]="kwin-x11 kwin-style-breeze"
  # Its rows are read from screenshots.
  [weston]=imagemagick
)
while [[ $# -gt 0 ]]; do
  case $1 in
    --test)
      packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev libxcb-xtest0-dev
                 pulseaudio pulseaudio-utils xvfb openbox xdotool x11-utils libxcb1-dev
                 pipewire pipewire-pulse wireplumber dbus
                 weston qt6-wayland
                 at-spi2-core python3-pyatspi
                 clang libclang-rt-dev
                 dpkg-dev file desktop-file-utils appstream lintian
                 locales)
      # locales: the sources from which the command line's test builds a
      # Japanese EUC-JP locale of its own.
      # tools/debian13-check.sh: the suite again in a fresh Debian 13 root.
      packages+=(debootstrap) ;;
    --desktop)
      [[ -v desktop_packages[${2:-}] ]] || { echo "install-deps.sh: no desktop named '${2:-}'" >&2; exit 2; }
      # shellcheck disable=SC2206 # the names are split on purpose
      packages+=(${desktop_packages[$2]})
      shift ;;
    --screenreader) packages+=(orca) ;;
    *) echo "install-deps.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
# A fresh machine has no package lists yet.
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
