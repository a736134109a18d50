#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Windows build of burger-draw as a user would, with standard input
# from a file, and checks its bytes: code page 932 texts with CR LF line
# ends, as iconv writes them, the listing drawn exactly as the plain oracle
# draws it for the pinned clock, and exit status 0.
# Usage: end_to_end.sh EMULATOR EXE ORACLE_EXE   (EMULATOR: wine)
set -u
EMULATOR=$1
exe=$2
oracle=$3
export LC_ALL=C
. "$(dirname "$0")/wine.sh"
work=$(mktemp -d)
start_wine
trap 'wineserver -k 2> /dev/null; rm -rf "$work"' EXIT
passed=0
failed=0

# A run that takes longer than this has hung.
deadline=20

# The CP932 bytes of UTF-8 lines, each ended by CR LF.
windows_text() {
  printf '%s\n' "$@" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'
}

run_tool() {  # when, input → $work/out, status in $status
  printf '%b' "$2" > "$work/in"
  pinned_clock "$1" timeout "$deadline" "$EMULATOR" "$exe" < "$work/in" > "$work/out" 2> "$work/err"
  status=$?
}

report() {  # name, ok (0/1), detail
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "ok: $1"
  else
    failed=$((failed + 1))
    echo "FAILED: $1: $3"
  fi
}

# What went wrong with the last run, for a failure message.
last_run() {
  if [ "$status" -eq 124 ]; then
    echo "no end within $deadline s on input '$(cat "$work/in")'; it wrote: $(iconv -f CP932 -t UTF-8 "$work/out" 2>&1 | head -c 400)"
  else
    echo "status $status, output $(od -An -c "$work/out" | head -c 400)"
  fi
}

# Runs the tool and compares what it wrote with $work/expected.
compare() {  # name, when, input
  run_tool "$2" "$3"
  if cmp -s "$work/out" "$work/expected" && [ "$status" -eq 0 ]; then
    report "$1" 0
  else
    report "$1" 1 "$(last_run)"
  fi
}

check() {  # name, when, input, expected lines…
  local name=$1 when=$2 input=$3
  shift 3
  windows_text "$@" > "$work/expected"
  compare "$name" "$when" "$input"
}

epoch="1970-01-01 00:00:00"
prompts=("選ぶバーガーの個数を入力" "全バーガーの数を入力")
closing=("よって強制終了します" "Enterキーを押してください")

check "more to pick than there are" "$epoch" '6\n5\n' "${prompts[@]}" "選ぶ個数が全バーガーの数を超えています" "${closing[@]}"
check "nothing to pick" "$epoch" '0\n0\n' "${prompts[@]}" "選ぶ個数の値が0ではいけません" "${closing[@]}"
check "a negative pick" "$epoch" '-1\n5\n' "${prompts[@]}" "選ぶ個数の値が負ではいけません" "${closing[@]}"
check "no number" "$epoch" 'abc\n' "${prompts[0]}" "整数を読み取れませんでした" "${closing[@]}"
check "ended input" "$epoch" '' "${prompts[0]}" "整数を読み取れませんでした" "${closing[@]}"
check "out of range" "$epoch" '3\n2147483648\n' "${prompts[@]}" "入力された数が範囲外です" "${closing[@]}"

# Whole listings for several clock values, against the plain oracle's.
check_listing() {  # when (UTC), pick_count, burger_total
  local when=$1 pick_count=$2 burger_total=$3
  timeout "$deadline" "$EMULATOR" "$oracle" "$(date -u -d "$when" +%s)" "$pick_count" \
    "$burger_total" > "$work/expected"
  compare "$pick_count of $burger_total at $when" "$when" "$pick_count\r\n$burger_total\r\n"
}

check_listing "$epoch" 3 10
check_listing "$epoch" 5 5
check_listing "2026-12-18 12:00:00" 40 100
check_listing "2038-01-19 03:14:08" 4999 5000
check_listing "2038-01-19 03:14:08" 3000 5000
check_listing "2106-02-07 06:28:15" 1000 2147483647

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
