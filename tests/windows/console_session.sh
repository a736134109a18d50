#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A person at a Japanese Windows console, played under wine: cmd in a
# pseudo-terminal (tmux), the console on code page 932, the tool started
# from cmd with the clock pinned. wine's console decodes what the tool
# writes in the console's code page and draws it, so the screen must show
# the tool's Japanese texts exactly, and the tool must wait for Enter as it
# does at a real console.
# Usage: console_session.sh EMULATOR EXE   (EMULATOR: wine)
set -u
EMULATOR=$1
exe=$2
. "$(dirname "$0")/wine.sh"
if [ "$(japanese_locale)" != ja_JP.UTF-8 ]; then
  echo "FAILED: the console session needs the ja_JP.UTF-8 locale (package locales, then locale-gen)"
  exit 1
fi
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
work=$(mktemp -d)
start_wine
session="tmux -u -S $work/tmux"
trap '$session kill-server 2> /dev/null; wineserver -k 2> /dev/null; rm -rf "$work"' EXIT
passed=0
failed=0

# Longer than anything here takes; a screen that has not changed by then
# never will.
deadline=20

screen() {
  $session capture-pane -p -t console | sed 's/[[:space:]]*$//'
}

fail() {
  echo "FAILED: $1"
  echo "The screen shows:"
  screen
  exit 1
}

# Waits until a whole line of the screen matches the extended regular
# expression $1; fails, naming $2, past the deadline.
wait_for() {
  local tries=$((deadline * 10))
  while ! screen | grep -Eq -- "$1"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "waited $deadline s for $2"
    sleep 0.1
  done
}

type_line() {
  $session send-keys -t console -l -- "$1"
  $session send-keys -t console Enter
}

prompt='^[A-Z]:\\.*>$'
# What the screen shows below the line that started the tool, up to its
# last line that is not empty.
since_start() {
  screen | command=">$windows_exe" awk '
    BEGIN { command = ENVIRON["command"] }
    substr($0, length($0) - length(command) + 1) == command { n = 0; last = 0; started = 1; next }
    started { line[++n] = $0; if ($0 != "") last = n }
    END { for (i = 1; i <= last; i++) print line[i] }'
}

check_screen() {  # name, expected lines…
  local name=$1
  shift
  if [ "$(since_start)" = "$(printf '%s\n' "$@")" ]; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name: the screen shows"
    since_start
  fi
}

windows_exe=$("$EMULATOR" winepath -w "$exe" 2> /dev/null | tr -d '\r')
$session new-session -d -s console -x 120 -y 50 -c "$work" \
  "env TZ=UTC NO_FAKE_STAT=1 FAKETIME='1970-01-01 00:00:00' LD_PRELOAD='$FAKETIME_LIBRARY' '$EMULATOR' cmd"
wait_for "$prompt" "cmd's prompt"
type_line "chcp 932"
wait_for ' 932$' "the console to take code page 932"

# Both numbers on one line, with words after them: the listing, then the
# wait, which the line end typed after the numbers does not end.
type_line cls
wait_for "$prompt" "cmd's prompt after cls"
type_line "$windows_exe"
wait_for '^選ぶバーガーの個数を入力$' "the first prompt"
type_line "3 10 and more"
wait_for '^Enterキーで終了します$' "the end of the listing"
check_screen "the listing as the console shows it" \
  "選ぶバーガーの個数を入力" "3 10 and more" "全バーガーの数を入力" "" \
  "1番目のバーガー" "7番目のバーガー" "10番目のバーガー" "" "Enterキーで終了します"
sleep 0.5
if [ "$(since_start | tail -n 1)" = "Enterキーで終了します" ]; then
  passed=$((passed + 1))
  echo "ok: still waiting half a second after the listing"
else
  failed=$((failed + 1))
  echo "FAILED: the tool did not wait for a fresh Enter"
fi
$session send-keys -t console Enter
wait_for "$prompt" "cmd's prompt after Enter ended the tool"
type_line 'echo exit %ERRORLEVEL%'
wait_for '^exit 0$' "exit status 0 after the listing"

# A refusal shows its three lines the same way, and ends after Enter.
type_line cls
wait_for "$prompt" "cmd's prompt after cls"
type_line "$windows_exe"
wait_for '^選ぶバーガーの個数を入力$' "the first prompt"
type_line "6 5"
wait_for '^Enterキーを押してください$' "the end of the refusal"
check_screen "a refusal as the console shows it" \
  "選ぶバーガーの個数を入力" "6 5" "全バーガーの数を入力" \
  "選ぶ個数が全バーガーの数を超えています" "よって強制終了します" "Enterキーを押してください"
$session send-keys -t console Enter
wait_for "$prompt" "cmd's prompt after Enter ended the refusal"
type_line 'echo exit %ERRORLEVEL%'
wait_for '^exit 0$' "exit status 0 after the refusal"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
