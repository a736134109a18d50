# SPDX-License-Identifier: MIT
# Sourced by the Windows tests: the build's wine prefix, and a wine server
# for the whole run, both started on the real clock, so that the tool can
# then run with its clock pinned. A wine server started under a pinned clock
# waits for ever, and a prefix made under one looks out of date to every
# later run. The server started here is stopped when the test ends.
# Needs EMULATOR (wine), WINEPREFIX and FAKETIME_LIBRARY.

start_wine() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # The prefix is made in the Japanese locale of the people the tool is
    # for, where there is one.
    LANG=$(japanese_locale) "$EMULATOR" wineboot --init > /dev/null 2>&1
  fi
  wineserver -p
  trap 'wineserver -k 2> /dev/null' EXIT
  # One run on the real clock, which waits for the server to take requests.
  "$EMULATOR" cmd /c exit > /dev/null 2>&1
}

# The name of the Japanese UTF-8 locale, or C.UTF-8 when there is none.
japanese_locale() {
  if locale -a 2> /dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo ja_JP.UTF-8
  else
    echo C.UTF-8
  fi
}

# Runs a command with the calendar clock stopped at $1 (UTC). File times are
# left real, or wine would take the prefix for out of date.
pinned_clock() {
  local when=$1
  shift
  env TZ=UTC NO_FAKE_STAT=1 FAKETIME="$when" LD_PRELOAD="$FAKETIME_LIBRARY" "$@"
}
