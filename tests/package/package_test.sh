#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The Debian package as a user gets it: checked by Debian's own tools, then
# unpacked (never installed: the machine stays as it is) into a folder that
# cannot be written, and driven end to end with a user data folder of its own.
# Usage: package_test.sh <e2e_tests>; the package is $MOKEMOKE_TEST_DEB.
set -euo pipefail
e2e=$1
deb=${MOKEMOKE_TEST_DEB:-}
if [[ -z $deb ]]; then
  echo "needs MOKEMOKE_TEST_DEB, the package to test (./test.sh builds it)"
  exit 77
fi

scratch=$(mktemp -d /tmp/mokemoke-package.XXXXXX)
tree=$scratch/root
mounted=
cleanup() {
  if [[ -n $mounted ]]; then umount "$tree"; fi
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$tree"

echo "== lintian $(basename "$deb")"
# Its warnings are shown; an error fails the test (pipefail carries its status).
lintian --fail-on error "$deb" 2>&1 | { grep -v "running with root privileges" || true; }
for desktop in "$tree"/usr/share/applications/*.desktop; do
  echo "== desktop-file-validate ${desktop#"$tree"}"
  desktop-file-validate "$desktop"
  # The desktop matches the window to its entry (name, icon) by the window's
  # class, which is the program's name.
  if ! grep -qx 'StartupWMClass=mokemoke' "$desktop"; then
    echo "${desktop#"$tree"} does not name the window's class (StartupWMClass=mokemoke)"
    exit 1
  fi
done
echo "== the manual pages"
for page in usr/share/man/man6/mokemoke.6.gz usr/share/man/ja/man6/mokemoke.6.gz; do
  if [[ ! -s $tree/$page ]]; then
    echo "/$page is missing"
    exit 1
  fi
done
if ! zcat "$tree/usr/share/man/ja/man6/mokemoke.6.gz" | grep -q '^\.SH キー$'; then
  echo "the Japanese manual page has no section of keys"
  exit 1
fi
for metainfo in "$tree"/usr/share/metainfo/*.metainfo.xml; do
  echo "== appstreamcli validate --no-net ${metainfo#"$tree"}"
  appstreamcli validate --no-net "$metainfo"
done

# Read-only as an installed copy is for its users. Root writes through
# permissions, so for root the tree becomes a read-only mount of itself.
if [[ $(id -u) -eq 0 ]]; then
  mount --bind "$tree" "$tree"
  mounted=1
  mount -o remount,bind,ro "$tree"
else
  chmod -R a-w "$tree"
fi
snapshot() {
  (cd "$tree" && find . -printf '%p %m %s %l\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
before=$(snapshot)

status=0
MOKEMOKE_TEST_INSTALLED=$tree/usr/bin/mokemoke "$e2e" --gtest_filter='*InstalledCopy*' || status=$?

after=$(snapshot)
if [[ $before != "$after" ]]; then
  echo "the unpacked package changed:"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
fi
exit $status
