#!/usr/bin/env bash
# What mosaikon-cli.exe does that only Windows asks of it, checked under Wine
# in the locale of MOSAIKON_WINE_LOCALE (see cmake/wine-run): device names
# refused, the system's error texts, long paths, PNG through the Windows
# Imaging Component (pixels against the Linux build's libpng files) and what
# a console shows (a pseudo-terminal, read back as the user would see it).
#   cli_windows_behaviour.sh LINUX_CLI WINDOWS_CLI WINE_RUN
set -uo pipefail
linux=$(realpath "$1") windows=$2 wine_run=$(realpath "$3") # windows: a path Wine takes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MOSAIKON_INI="$work/none/Mosaikon.ini"
failures=0 checks=0
python=/usr/bin/python3 # Debian's, with python3-pil

check() { # NAME CONDITION-STATUS [DETAIL]
  checks=$((checks + 1))
  if [ "$2" -eq 0 ]; then
    printf '%-44s ok\n' "$1"
  else
    printf '%-44s FAILED %s\n' "$1" "${3:-}"
    failures=$((failures + 1))
  fi
}

win() { MOSAIKON_INI="Z:$MOSAIKON_INI" "$wine_run" "$windows" "$@"; }

# --- device names: refused with a message, nothing written; NUL discards ---
mkdir -p "$work/dev" && cd "$work/dev" || exit 1
for name in aux.bmp nul.bmp NUL.txt com1.bmp COM9.png Con.bmp prn lpt1 "Aux .bmp" conout\$.svg; do
  win encode -t bmp -o "$name" text >out.txt 2>err.txt
  status=$?
  grep -q "is the name of a device on Windows" err.txt
  check "device name '$name' refused" $(( status != 1 || $? != 0 || $(find . -mindepth 1 -maxdepth 1 ! -name '.*' | wc -l) != 2 )) \
    "exit $status: $(tr '\r\n' '  ' <err.txt)"
done
for name in NUL nul; do
  win encode -o "$name" text >out.txt 2>err.txt
  status=$?
  check "'$name' discards the output" $(( status != 0 || $(find . -mindepth 1 -maxdepth 1 ! -name '.*' | wc -l) != 2 )) "exit $status"
done
for name in com10.bmp auxiliary.bmp nul_.bmp; do
  win encode -o "$name" text 2>err.txt
  check "'$name' is an ordinary name" $(( $? != 0 )) "$(cat err.txt)"
  rm -f "$name"
done

# --- the system's text for an error, in the user's language ---
cd "$work" || exit 1
win encode -i missing.txt >/dev/null 2>err.txt
status=$?
reason=$(tr -d '\r' <err.txt | sed -n 's/^mosaikon-cli encode: cannot read missing.txt: //p')
check "error text of a missing file" $(( status != 1 )) "exit $status"
check "error text is the system's, not a number" \
  "$([ -n "$reason" ] && ! grep -q "Windows error" err.txt; echo $?)" "'$(cat err.txt)'"
if [ "${MOSAIKON_WINE_LOCALE:-ja_JP.UTF-8}" = ja_JP.UTF-8 ]; then
  check "error text is Japanese" "$(printf '%s' "$reason" | grep -qP '[^\x00-\x7F]'; echo $?)" "'$reason'"
fi
win encode -o nofolder/a.bmp text 2>err.txt
check "error text of a missing folder" "$(! grep -q "Windows error" err.txt && grep -q "cannot write nofolder/a.bmp: " err.txt; echo $?)" \
  "$(cat err.txt)"

# --- long paths: the whole path and the temporary name within the limits ---
"$linux" encode -s 99 -o "$work/expected.bmp" "long paths"
deep="$work/long"
for length in 230 242 250 259 300 400; do
  # A folder path of about length characters, then one file name of 40.
  folder=$deep/$length
  while [ $(( ${#folder} + 2 + 40 )) -lt "$length" ]; do folder="$folder/$(printf 'd%.0s' $(seq 1 20))"; done
  mkdir -p "$folder"
  name=$(printf 'n%.0s' $(seq 1 $(( length - ${#folder} - 1 - 2 - 4 ))))
  target="Z:$folder/$name.bmp"
  win encode -s 99 -o "$target" "long paths" 2>err.txt
  status=$?
  cmp -s "$work/expected.bmp" "$folder/$name.bmp"
  check "path of ${#target} characters" $(( status != 0 || $? != 0 || $(find "$folder" -mindepth 1 -maxdepth 1 | wc -l) != 1 )) \
    "exit $status $(cat err.txt)"
done
# A name of 250 characters leaves no room for the temporary name's own parts
# (ASCII: the host's file system under Wine counts bytes, Windows characters).
mkdir -p "$work/longname"
name=$(printf 'a%.0s' $(seq 1 246))
win encode -s 99 -o "Z:$work/longname/$name.bmp" "long paths" 2>err.txt
status=$?
cmp -s "$work/expected.bmp" "$work/longname/$name.bmp"
check "file name of 250 characters" $(( status != 0 || $? != 0 || $(find "$work/longname" -mindepth 1 -maxdepth 1 | wc -l) != 1 )) \
  "exit $status $(cat err.txt)"

# --- PNG: the pixels, palette, transparency and resolution of the Linux build ---
same_png() { # A B: the same picture, as a PNG reader sees it
  "$python" - "$1" "$2" <<'EOF'
import sys
from PIL import Image
a, b = Image.open(sys.argv[1]), Image.open(sys.argv[2])
same = (a.mode, a.size, a.info, a.getpalette()) == (b.mode, b.size, b.info, b.getpalette()) \
    and list(a.getdata()) == list(b.getdata())
sys.exit(0 if same else 1)
EOF
}
mkdir -p "$work/png" && cd "$work/png" || exit 1
while IFS='|' read -r label options; do
  # shellcheck disable=SC2086 # the options are words
  win encode $options -o w.png "PNG 日本語 $label" 2>err.txt
  status=$?
  # shellcheck disable=SC2086
  "$linux" encode $options -o l.png "PNG 日本語 $label"
  same_png w.png l.png
  check "PNG $label" $(( status != 0 || $? != 0 )) "exit $status $(cat err.txt)"
done <<'EOF'
black on white|
colours, transparent background|--foreground 112233 --background ffffff00
half-transparent ink, 300 dpi|--foreground 00000080 --dpi 300 -S 3 --margin 2
large modules|-S 17 --margin 0
EOF
printf 'one\ntwo 日本語\nthree\n' >lines.txt
mkdir -p wb lb
win batch --format png -S 2 -j 2 lines.txt wb >/dev/null 2>&1
"$linux" batch --format png -S 2 -j 2 lines.txt lb >/dev/null 2>&1
for f in 000001.png 000002.png 000003.png; do
  same_png "wb/$f" "lb/$f"
  check "batch --format png $f" $? "$(ls wb)"
done

# --- the console: what a terminal shows, escape sequences taken out ---
mkdir -p "$work/console/出力 表示" && cd "$work/console" || exit 1
on_console() { # OUT ARGS...: the program on a pseudo-terminal, as the user would read it
  local out=$1; shift
  local command
  command=$(printf '%q ' env "MOSAIKON_INI=Z:$MOSAIKON_INI" "$wine_run" "$windows" "$@")
  TERM=xterm script -qec "$command" /dev/null </dev/null >"$out.raw" 2>&1
  # Colours and Wine's cursor switching go; lines end in LF alone.
  sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$out.raw" >"$out"
}
shown_as_linux() { # NAME LINUX-OUTPUT SHOWN
  diff <(grep -v '^$' "$2") <(grep -v '^$' "$3") >/dev/null
  check "$1" $? "$(head -c 300 "$3" | od -c | head -5)"
}
"$linux" encode -t utf8 "日本語 〜 console" >linux-utf8.txt
on_console shown-utf8.txt encode -t utf8 "日本語 〜 console"
shown_as_linux "console: half blocks" linux-utf8.txt shown-utf8.txt
"$linux" encode -t utf8i "表示" >linux-utf8i.txt
on_console shown-utf8i.txt encode -t utf8i "表示"
shown_as_linux "console: inverted half blocks" linux-utf8i.txt shown-utf8i.txt
# Colours: the escape codes reach the console, which was switched to them.
on_console shown-ansi.txt encode -t ansi "colours"
grep -q $'\x1b\[107m' shown-ansi.txt.raw && [ "$(wc -l <shown-ansi.txt)" -ge 29 ]
check "console: ansi colours" $? "$(head -c 200 shown-ansi.txt.raw | od -c | head -4)"
# Japanese messages with a Japanese path: one line as the Linux build writes it.
"$linux" batch "出力 表示/none.txt" "出力 表示" 2>linux-batch.txt >/dev/null
on_console shown-batch.txt batch "出力 表示/none.txt" "出力 表示"
shown_as_linux "console: batch message with its path" linux-batch.txt shown-batch.txt
# Not a console: the bytes as they are, UTF-8 as on Linux.
win batch "出力 表示/none.txt" "出力 表示" 2>piped-batch.txt >/dev/null
tr -d '\r' <piped-batch.txt | cmp -s - linux-batch.txt
check "pipe: batch message as UTF-8 bytes" $? "$(od -c piped-batch.txt | head -3)"

echo "$checks checks, $failures failed (locale ${MOSAIKON_WINE_LOCALE:-ja_JP.UTF-8})"
[ $failures -eq 0 ]
