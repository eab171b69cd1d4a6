#!/usr/bin/env bash
# mosaikon-cli.exe under Wine against the Linux build's mosaikon-cli on the
# same inputs: the symbol matrices, the terminal drawing, the BMP files (to
# standard output and to a file) and their names, the payloads and a whole
# batch run with its log must be identical byte for byte, and so must the
# exit status, in the locale of MOSAIKON_WINE_LOCALE (see cmake/wine-run).
#   cli_matches_linux.sh LINUX_CLI WINDOWS_CLI WINE_RUN
set -uo pipefail
linux=$1 windows=$2 wine_run=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MOSAIKON_INI="$work/none/Mosaikon.ini"
failures=0 cases=0

# The same file seen from Windows: Wine's Z: drive is the root.
win() { echo "Z:$1"; }

# run_both NAME ARGS... ; "{dir}" in an argument stands for the case's folder.
run_both() {
  local name=$1; shift
  local dir="$work/$name"
  mkdir -p "$dir/linux/出力 表示" "$dir/windows/出力 表示"
  local largs=() wargs=()
  for a in "$@"; do
    largs+=("${a//\{dir\}/$dir/linux}")
    wargs+=("${a//\{dir\}/Z:$dir/windows}")
  done
  "$linux" "${largs[@]}" >"$dir/linux.out" 2>/dev/null </dev/null
  local ls=$?
  MOSAIKON_INI="Z:$MOSAIKON_INI" "$wine_run" "$windows" "${wargs[@]}" >"$dir/windows.out" 2>/dev/null </dev/null
  local ws=$?
  cases=$((cases + 1))
  local verdict="same"
  if [ $ls -ne $ws ]; then
    verdict="exit status $ls on Linux, $ws on Windows"
  elif ! cmp -s "$dir/linux.out" "$dir/windows.out"; then
    verdict="standard output differs ($(stat -c %s "$dir/linux.out") / $(stat -c %s "$dir/windows.out") bytes)"
  elif ! diff -r "$dir/linux" "$dir/windows" >/dev/null; then
    verdict="files differ: $(diff -rq "$dir/linux" "$dir/windows" | head -3 | tr '\n' ' ')"
  fi
  local files
  files=$(find "$dir/linux" -type f | wc -l)
  printf '%-28s exit %d, %7d bytes out, %3d files: %s\n' "$name" "$ls" "$(stat -c %s "$dir/linux.out")" "$files" "$verdict"
  [ "$verdict" = same ] || failures=$((failures + 1))
}

long=$(for i in $(seq 1 120); do printf 'Mosaikon %03d 日本語 ' "$i"; done)
printf 'A\nline two, with spaces\n\n日本語の行\r\nｺｰﾄﾞ 123\n\x82\xa0\x82\xa2 CP932\n%s\nhttps://example.jp/a?b=c&d=e\nlast line without LF' "$long" >"$work/batch.txt"
printf 'raw \x00\x01\xff bytes \x82\xa0 and \xe6\x97\xa5' >"$work/raw.bin"
mkdir -p "$work/in"
cp "$work/batch.txt" "$work/raw.bin" "$work/in/"

run_both matrix-ascii encode -t matrix Mosaikon
run_both matrix-numeric encode -t matrix 0123456789012345678901234567890
run_both matrix-alnum-H encode -l H -t matrix "HELLO WORLD 123 \$%*+-./:"
run_both matrix-japanese encode -t matrix "日本語のテキストとｺｰﾄﾞ、漢字モード"
run_both matrix-v10-mask3 encode -l Q -v 10 -m 3 -t matrix abc
run_both matrix-not-cp932 encode -t matrix "A€ 😀 stays UTF-8"
run_both matrix-jis-forms encode -t matrix "〜 − — ‖ ¢ £ ¬ in CP932"
run_both matrix-latin encode -t matrix "café, naïve"
run_both bmp-name-japanese encode -s 60 -o "{dir}/表示 ソフト.bmp" name
run_both bmp-name-not-cp932 encode -s 60 -o "{dir}/€ 〜wave 😀.bmp" name
run_both payload-jis-forms payload free '〜−—\r\n¢£¬'
run_both matrix-long-v40 encode -l L -t matrix "$long"
run_both utf8-drawing encode -t utf8 "https://example.jp/?q=1"
run_both bmp-file-300 encode -s 300 -o "{dir}/symbol.bmp" "表示 ソフト 能力"
run_both bmp-file-odd encode -s 77 -l M -o "{dir}/odd.bmp" "odd size"
run_both bmp-raw-input encode -t bmp -i "{dir}/../../in/raw.bin" -o "{dir}/raw.bmp"
run_both too-long-strict encode --strict -v 1 -t matrix "$long"
run_both empty-text encode -t matrix ""
run_both payload-address payload address --carrier au 'Taro\r\nタロウ\r\n0312345678\r\n\r\na@example.jp\r\n\r\nメモ'
run_both payload-free payload free 'one\r\ntwo'
run_both payload-mail-docomo payload mail 'to@example.jp\r\n件名\r\n本文 1\r\n本文 2'
run_both batch batch -s 120 "{dir}/../../in/batch.txt" "{dir}"
run_both batch-japanese-folder batch -s 33 "{dir}/../../in/batch.txt" "{dir}/出力 表示"
run_both batch-replace-newline batch -s 57 --replace-newline -j 2 "{dir}/../../in/batch.txt" "{dir}"

echo "$cases cases, $failures different"
[ $failures -eq 0 ]
