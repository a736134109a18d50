#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A person at a Japanese Windows console, played under wine: cmd in a
# pseudo-terminal (tmux), the console on code page 932, the tool started
# from cmd with the clock pinned. wine's console decodes what the tool
# writes in the console's code page and draws it, so the screen must show
# the tool's Japanese texts exactly, and the tool must wait for Enter as it
# does at a real console.
# Usage: console_session.sh EMULATOR EXE ORACLE_EXE   (EMULATOR: wine)
set -u
EMULATOR=$1
exe=$2
oracle=$3
fake_time="1970-01-01 00:00:00"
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

# What the screen shows now; with -S -, its history too.
screen() {
  $session capture-pane -p "$@" -t console | sed 's/[[:space:]]*$//'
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
# Clears the screen and its history: the next check reads only what comes
# after.
clear_screen() {
  type_line cls
  local tries=$((deadline * 10))
  while [ "$(screen | grep -c .)" != 1 ] || ! screen | grep -Eq -- "$prompt"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "waited $deadline s for cls to clear the screen"
    sleep 0.1
  done
  $session clear-history -t console
}

# What the screen and its history show below the line that started the
# tool, up to its last line that is not empty.
since_start() {
  screen -S - | command=">$windows_exe" awk '
    BEGIN { command = ENVIRON["command"] }
    index($0, command) > 0 { n = 0; last = 0; started = 1; next }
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
$session -f /dev/null start-server \; set-option -g history-limit 20000 \; \
  new-session -d -s console -x 120 -y 50 -c "$work" \
  "env TZ=UTC NO_FAKE_STAT=1 FAKETIME='$fake_time' LD_PRELOAD='$FAKETIME_LIBRARY' '$EMULATOR' cmd"
wait_for "$prompt" "cmd's prompt"

# Starts the tool from a cleared screen, types a line when it asks, waits
# for the last line it writes, and checks the screen against the lines
# expected; then checks that it still waits for Enter, ends it with Enter,
# and reads its exit status from cmd.
session_check() {  # name, typed line, expected lines…
  local name=$1 typed=$2
  shift 2
  local last=${*: -1}
  clear_screen
  type_line "$windows_exe"
  wait_for '^選ぶバーガーの個数を入力$' "the first prompt ($name)"
  type_line "$typed"
  wait_for "^$last\$" "the last line ($name)"
  check_screen "$name" "$@"
  sleep 0.5
  if [ "$(since_start | tail -n 1)" = "$last" ]; then
    passed=$((passed + 1))
    echo "ok: $name: still waiting half a second after its last line"
  else
    failed=$((failed + 1))
    echo "FAILED: $name: the tool did not wait for a fresh Enter"
  fi
  $session send-keys -t console Enter
  wait_for "$prompt" "cmd's prompt after Enter ended the tool ($name)"
  type_line 'echo exit %ERRORLEVEL%'
  wait_for '^exit 0$' "exit status 0 ($name)"
}

# The console shows the same characters whatever its code page: the
# Japanese one, UTF-8, and the American one, which has no Japanese at all.
for code_page in 932 65001 437; do
  type_line "chcp $code_page"
  wait_for " $code_page\$" "the console to take code page $code_page"
  # Both numbers on one line, with words after them: the listing, then the
  # wait, which the line end typed after the numbers does not end.
  session_check "a listing on code page $code_page" "3 10 and more" \
    "選ぶバーガーの個数を入力" "3 10 and more" "全バーガーの数を入力" "" \
    "1番目のバーガー" "7番目のバーガー" "10番目のバーガー" "" "Enterキーで終了します"
  session_check "a refusal on code page $code_page" "6 5" \
    "選ぶバーガーの個数を入力" "6 5" "全バーガーの数を入力" \
    "選ぶ個数が全バーガーの数を超えています" "よって強制終了します" "Enterキーを押してください"
done

# A listing far longer than one write to the console arrives whole: every
# line, read back from the screen's history, is the plain draw's. The
# clock stands at 1970-01-01 00:00:00 here.
mapfile -t lines < <(timeout "$deadline" "$EMULATOR" "$oracle" 0 1000 5000 |
  tr -d '\r' | iconv -f CP932 -t UTF-8 | grep '番目のバーガー$')
[ "${#lines[@]}" -eq 1000 ] || fail "the plain draw gave ${#lines[@]} burgers, not 1000"
session_check "1000 of 5000 on code page 437" "1000 5000" \
  "選ぶバーガーの個数を入力" "1000 5000" "全バーガーの数を入力" "" "${lines[@]}" "" \
  "Enterキーで終了します"

# Standard input from the NUL device, which is no console: no number, and
# no wait for Enter.
clear_screen
type_line "$windows_exe < NUL"
wait_for '^Enterキーを押してください$' "the refusal of input from NUL"
wait_for "$prompt" "cmd's prompt: the tool waited on input from NUL"
check_screen "input from NUL" "選ぶバーガーの個数を入力" "整数を読み取れませんでした" \
  "よって強制終了します" "Enterキーを押してください" "" "$(screen | grep -E "$prompt" | tail -n 1)"
type_line 'echo exit %ERRORLEVEL%'
wait_for '^exit 0$' "exit status 0 after input from NUL"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
