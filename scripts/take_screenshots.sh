#!/usr/bin/env bash
# Takes the screenshots of the manual (help/pages/) from the real windows of
# Mosaikon and Mosaigen on an X server of its own (Xvfb):
#
#   scripts/take_screenshots.sh
#
# Builds what it needs into build/ (or $MOSAIKON_BUILD_DIR), then runs the
# screenshot drivers of tests/help/shots/: they start the programs' own
# application objects, drive the windows to each state the manual shows and
# capture them from the screen. The settings file, the registry file and
# every file the programs write go to a scratch folder; a local web server
# serves the picture that the image download fetches. Rerun it after a change
# to the windows, then look at the pictures before committing them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOSAIKON_BUILD_DIR:-$root/build}
pages=$root/help/pages
work=/tmp/mosaikon-manual
port=${MOSAIKON_SHOTS_PORT:-8765}

if [ "${1:-}" != "--inside" ]; then
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja >/dev/null
  fi
  cmake --build "$build" --target Mosaikon Mosaigen MosaikonHelp help_shots_mosaikon help_shots_wizard \
    mainapp_tests mosaikon-cli
  rm -rf "$work"
  mkdir -p "$work/home/ドキュメント" "$work/home/ピクチャ" "$work/www/images" "$work/qrcode"
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside
fi

bin=$build/bin
shots=$work/shots
mkdir -p "$shots"

# Nothing of the user's: a settings file, registry file and home of our own,
# an instance name no running Mosaikon has, no proxy between us and the
# local server.
export MOSAIKON_INI=$work/Mosaikon.ini
export MOSAIKON_INSTANCE=manual-shots-$$
export HOME=$work/home
export XDG_CONFIG_HOME=$work/home/.config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
export no_proxy=localhost,127.0.0.1 NO_PROXY=localhost,127.0.0.1
export QT_LOGGING_RULES=qt.webenginecontext=false
# a Japanese desktop: Qt's own dialogs speak Japanese
export LANG=ja_JP.UTF-8 LANGUAGE=ja
mkdir -p "$XDG_CONFIG_HOME"
printf '%s\n' 'XDG_DOCUMENTS_DIR="$HOME/ドキュメント"' 'XDG_PICTURES_DIR="$HOME/ピクチャ"' \
  > "$XDG_CONFIG_HOME/user-dirs.dirs"
cd "$work/home"

# The picture the image download fetches, and the text file of the batch run
# (its empty third line is skipped and logged).
/usr/bin/python3 - "$work/www/images/sample.png" <<'PY'
import sys
from PIL import Image, ImageDraw
img = Image.new("RGB", (64, 64), (0x16, 0x57, 0xA9))
ImageDraw.Draw(img).rectangle([16, 16, 47, 47], fill=(255, 255, 255))
img.save(sys.argv[1])
PY
printf '%s\n' "http://www.example.com/" "Mosaikon" "" "QRコード" "MEBKM:TITLE:example;URL:http\\://www.example.com/;;" \
  > "$work/list.txt"

/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done

status=0
"$bin/help_shots_mosaikon" "$shots" "$bin/Mosaikon" "http://www.example.com/" \
  "http://localhost:$port/images/sample.png" "$work/list.txt" "$work/qrcode" || status=1
for kind in address mail free bookmark; do
  "$bin/help_shots_wizard" "$shots" "$kind" || status=1
done
# The print dialog, its preview and the batch dialog's label sheet are taken
# by their tests; the sheet's page is the CLI's PDF rendered by poppler.
MOSAIKON_SHOTS_DIR=$shots "$bin/mainapp_tests" \
  --gtest_filter='SymbolPrintTest.DialogOffers*:SymbolPrintTest.Preview*:BatchDialogTest.LabelSheetOptions*' \
  >/dev/null || status=1
/usr/bin/python3 - "$work/sheet.txt" <<'PY'
import sys
items = ["りんご", "みかん", "ぶどう", "もも", "なし", "かき", "いちご", "メロン"]
lines = []
for i in range(40):
    if i % 3 == 0:
        lines.append(f"https://www.example.co.jp/shop/item{i + 1:03d}")
    elif i % 3 == 1:
        lines.append(f"棚{i // 4 + 1}-{i % 4 + 1} {items[i % 8]} 商品番号{1000 + i}")
    else:
        lines.append(f"MECARD:N:山田,太郎;TEL:0312345{i:03d};;")
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY
mkdir -p "$work/sheet"
"$bin/mosaikon-cli" batch --format pdf --sheet A4:4x10 "$work/sheet.txt" "$work/sheet" >/dev/null 2>&1 || status=1
pdftoppm -r 72 -png -singlefile "$work/sheet/labels.pdf" "$shots/mosaikon_manual_sheet2" || status=1

expected=(
  mosaikon_install3.PNG mosaikon_install4.PNG
  mosaikon_manual_wizardaddress{6,7,8,9,A,B}.png
  mosaikon_manual_wizardmail{6,7,8,9,A,B}.png
  mosaikon_manual_wizardfree{5,6,7,8,9}.png
  mosaikon_manual_wizardbookmark{5,6,7,8,9}.png
  mosaikon_manual_main{1,2,3,4}.png
  mosaikon_manualsa{6,7,8}.PNG
  mosaikon_manualie{1,3,2}.PNG
  mosaikon_manual_print{1,2}.png mosaikon_manual_sheet{1,2}.png
)
for name in "${expected[@]}"; do
  if [ -s "$shots/$name" ]; then
    cp "$shots/$name" "$pages/$name"
  else
    echo "missing: $name" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "screenshots written to $pages"
exit $status
