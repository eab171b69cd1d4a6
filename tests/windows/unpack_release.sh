#!/usr/bin/env bash
# Unpacks the release zip as a user would, into C:\Mosaikon of the Wine
# prefix of WINEPREFIX, and checks what is in it: the CLI's .exe, Mosaikon.exe
# with its resources, the manual's pages, the README in Japanese and English
# and the copyright statement of the Debian package, as texts for Windows
# (CR LF). The CLI's tests then run the unpacked .exe.
#   WINEPREFIX=... unpack_release.sh ZIP COPYRIGHT MANUAL-PAGES-FOLDER
set -uo pipefail
zip=$1 copyright=$2 pages=$3
[ -n "${WINEPREFIX:-}" ] || { echo "WINEPREFIX names no Wine prefix to unpack the release into"; exit 1; }
# The prefix is made here when it is new, as its first program would.
[ -d "$WINEPREFIX/drive_c" ] || "$(dirname "$0")/../../cmake/wine-run" wineboot --init >/dev/null 2>&1
dest=$WINEPREFIX/drive_c/Mosaikon
name=$(basename "$zip" .zip)
rm -rf "$dest" && mkdir -p "$dest" || exit 1
(cd "$dest" && cmake -E tar xf "$zip") || { echo "cannot unpack $zip"; exit 1; }
failures=0
check() { if [ "$2" -eq 0 ]; then echo "$1: ok"; else echo "$1: FAILED"; failures=$((failures + 1)); fi; }
listing=$(cd "$dest" && find . -type f -not -path "./$name/manual/*" | sort | tr '\n' ' ')
[ "$listing" = "./$name/COPYRIGHT.txt ./$name/Mosaikon.exe ./$name/README.txt ./$name/mosaikon-browser-host.exe ./$name/mosaikon-cli.exe " ]
check "the zip holds $name/ with the three .exe files, README.txt and COPYRIGHT.txt (holds: $listing)" $?
diff -r "$pages" "$dest/$name/manual" >/dev/null
check "manual/ holds the manual's pages as they are" $?
# Mosaikon.exe carries its icon, version and manifest (read without running it)
manifest=$(LC_ALL=C grep -ao '<dpiAwareness[^<]*</dpiAwareness>' "$dest/$name/Mosaikon.exe")
[ "$manifest" = '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' ] &&
  LC_ALL=C grep -aq 'Microsoft.Windows.Common-Controls' "$dest/$name/Mosaikon.exe" &&
  LC_ALL=C grep -aq '<longPathAware[^>]*>true</longPathAware>' "$dest/$name/Mosaikon.exe"
check "Mosaikon.exe's manifest: per-monitor DPI awareness v2, common controls 6, long paths" $?
[[ $name =~ ^mosaikon-cli-[0-9]+\.[0-9]+\.[0-9]+-windows-x86_64$ ]]
check "the zip is named mosaikon-cli-<version>-windows-x86_64.zip" $?
cmp -s <(tr -d '\r' <"$dest/$name/COPYRIGHT.txt") "$copyright" &&
  [ "$(grep -c $'\r$' "$dest/$name/COPYRIGHT.txt")" -eq "$(wc -l <"$copyright")" ]
check "COPYRIGHT.txt is the Debian package's, with CR LF" $?
readme=$dest/$name/README.txt
head -c 3 "$readme" | cmp -s - <(printf '\xef\xbb\xbf') && ! grep -qv $'\r$' "$readme"
check "README.txt: UTF-8 with a byte-order mark, CR LF" $?
version=${name#mosaikon-cli-}
version=${version%-windows-x86_64}
grep -q "mosaikon-cli $version (Windows x64)" "$readme" && grep -q '\[日本語\]' "$readme" &&
  grep -q '\[English\]' "$readme" && grep -q 'コマンドプロンプト (cmd)' "$readme" &&
  grep -q 'In PowerShell' "$readme" && grep -q '\.\\mosaikon-cli encode' "$readme"
check "README.txt: version, Japanese and English, cmd and PowerShell" $?
[ $failures -eq 0 ]
