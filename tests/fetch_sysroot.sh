#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Unpacks the run-time of another Debian architecture into
# build/sysroot-ARCH, where the cross builds have qemu-user look for the
# target's libraries: the C library with its code page converters (which
# the text oracle needs, and the cross toolchain lacks), the C++ run-time,
# and libfaketime to pin the tool's clock. Installing them as packages
# would need libc6:ARCH at exactly the host's libc6 version, which the
# archive does not carry for every architecture; unpacked, they need not
# match.
# Needs the architecture known to apt: dpkg --add-architecture ARCH, then
# apt-get update.
# Usage: tests/fetch_sysroot.sh ARCH   (a Debian architecture: s390x, arm64)
set -euo pipefail
arch=${1:?usage: tests/fetch_sysroot.sh ARCH}
cd "$(dirname "$0")/.."
target=$PWD/build/sysroot-$arch
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  echo "apt does not know $arch: run dpkg --add-architecture $arch && apt-get update" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
packages=(libc6 libgcc-s1 libstdc++6 libfaketime)
if ! (cd "$work" && apt-get download -q "${packages[@]/%/:$arch}") > "$work/log" 2>&1; then
  cat "$work/log" >&2
  echo "apt could not fetch ${packages[*]} for $arch" >&2
  exit 1
fi
rm -rf "$target"
mkdir -p "$target"
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$target"; done
echo "unpacked ${packages[*]} for $arch into $target"
