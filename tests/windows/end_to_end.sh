#!/usr/bin/env bash
# Runs the Windows build of burger-draw as a user would, with standard input
# from a file, and checks its bytes: code page 932 texts with CR LF line
# ends, as iconv writes them, and exit status 0.
# Usage: end_to_end.sh EMULATOR EXE   (EMULATOR: wine)
set -u
emulator=$1
exe=$2
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# The CP932 bytes of UTF-8 lines, each ended by CR LF.
windows_text() {
  printf '%s\n' "$@" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'
}

run_tool() {  # input → $work/out, status in $status
  printf '%b' "$1" > "$work/in"
  "$emulator" "$exe" < "$work/in" > "$work/out" 2> "$work/err"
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

prompts=("選ぶバーガーの個数を入力" "全バーガーの数を入力")
closing=("よって強制終了します" "Enterキーを押してください")

check_refusal() {  # name, input, lines…
  local name=$1 input=$2
  shift 2
  windows_text "$@" > "$work/expected"
  run_tool "$input"
  if cmp -s "$work/out" "$work/expected" && [ "$status" -eq 0 ]; then
    report "$name" 0
  else
    report "$name" 1 "status $status, output $(od -An -c "$work/out" | head -c 300)"
  fi
}

check_refusal "more to pick than there are" '6\n5\n' "${prompts[@]}" "選ぶ個数が全バーガーの数を超えています" "${closing[@]}"
check_refusal "nothing to pick" '0\n0\n' "${prompts[@]}" "選ぶ個数の値が0ではいけません" "${closing[@]}"
check_refusal "a negative pick" '-1\n5\n' "${prompts[@]}" "選ぶ個数の値が負ではいけません" "${closing[@]}"
check_refusal "no number" 'abc\n' "${prompts[0]}" "整数を読み取れませんでした" "${closing[@]}"
check_refusal "ended input" '' "${prompts[0]}" "整数を読み取れませんでした" "${closing[@]}"
check_refusal "out of range" '3\n2147483648\n' "${prompts[@]}" "入力された数が範囲外です" "${closing[@]}"
check_refusal "every burger, CR LF typed" '5\r\n5\r\n' "${prompts[@]}" "" \
  1番目のバーガー 2番目のバーガー 3番目のバーガー 4番目のバーガー 5番目のバーガー "" "Enterキーで終了します"

# A listing drawn from the real clock: its frame exact, its numbers
# distinct, ascending and within the total.
check_listing() {  # name, pick_count, burger_total
  local name=$1 pick_count=$2 burger_total=$3
  run_tool "$pick_count\n$burger_total\n"
  windows_text "${prompts[@]}" "" > "$work/head"
  windows_text "" "Enterキーで終了します" > "$work/tail"
  windows_text "番目のバーガー" | head -c -2 > "$work/suffix"
  local head_size tail_size total_size
  head_size=$(wc -c < "$work/head")
  tail_size=$(wc -c < "$work/tail")
  total_size=$(wc -c < "$work/out")
  head -c "$head_size" "$work/out" > "$work/got_head"
  tail -c "$tail_size" "$work/out" > "$work/got_tail"
  head -c $((total_size - tail_size)) "$work/out" | tail -c +$((head_size + 1)) > "$work/body"
  local suffix
  suffix=$(cat "$work/suffix")
  local problem=""
  cmp -s "$work/got_head" "$work/head" || problem="frame head"
  cmp -s "$work/got_tail" "$work/tail" || problem="frame tail"
  [ "$status" -eq 0 ] || problem="status $status"
  if [ -z "$problem" ]; then
    problem=$(awk -v suffix="$suffix" -v picks="$pick_count" -v total="$burger_total" '
      BEGIN { RS = "\r\n"; previous = 0; lines = 0 }
      {
        n = index($0, suffix)
        number = substr($0, 1, n - 1)
        if (n == 0 || substr($0, n) != suffix || number !~ /^[0-9]+$/) { print "line " NR ": " $0; exit }
        if (number + 0 <= previous || number + 0 > total) { print "number " number " after " previous; exit }
        previous = number + 0
        lines++
      }
      END { if (lines != picks) print lines " lines for " picks " picks" }' "$work/body")
  fi
  report "$name" "$([ -z "$problem" ] && echo 0 || echo 1)" "$problem"
}

check_listing "40 of 100" 40 100
check_listing "3 of 10" 3 10
check_listing "1000 of 2147483647" 1000 2147483647

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
