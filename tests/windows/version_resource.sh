#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the .exe carries its version resource: each field that
# Windows shows in the file's properties, with the project's version.
# Usage: version_resource.sh EXE VERSION
set -u
exe=$1
version=$2
failed=0
# The resource's strings are UTF-16; each value follows its name.
strings=$(strings -el "$exe")
check() {  # name, value
  local found
  found=$(grep -A1 -x -- "$1" <<<"$strings" | sed -n 2p)
  if [ "$found" = "$2" ]; then
    echo "ok: $1 is $2"
  else
    echo "FAILED: $1 is '$found', not '$2'"
    failed=1
  fi
}
check FileVersion "$version"
check ProductVersion "$version"
check ProductName burger-draw
check OriginalFilename burger-draw.exe
check CompanyName "The burger-draw developers"
check FileDescription "Draws distinct burger numbers at random and lists them in order"
check LegalCopyright "Copyright (c) 2026 The burger-draw developers. MIT License."
exit "$failed"
