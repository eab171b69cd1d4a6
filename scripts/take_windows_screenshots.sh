#!/usr/bin/env bash
# Takes screenshots of Mosaikon.exe under Wine on an X server of its own:
# the main window with a symbol, the settings sheet (both pages) and the
# batch dialog, as PNG files in FOLDER (default /tmp/mosaikon-windows-shots):
#
#   scripts/take_windows_screenshots.sh [FOLDER]
#
# Builds what it needs: the Linux reader of the screenshots and the CLI into
# build/ (or $MOSAIKON_BUILD_DIR), Mosaikon.exe and the release zip into
# build-windows/ (or $MOSAIKON_WINDOWS_BUILD_DIR). The program runs from the
# unpacked zip in a fresh Wine prefix whose UI font is Japanese, driven by
# the end-to-end tests' driver (tests/windows/gui/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOSAIKON_BUILD_DIR:-$root/build}
windows=${MOSAIKON_WINDOWS_BUILD_DIR:-$root/build-windows}
out=$(realpath -m "${1:-/tmp/mosaikon-windows-shots}")
jobs=${MOSAIKON_JOBS:-2}

[ -f "$build/build.ninja" ] || cmake --preset dev -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target mosaikon-cli mosaikon-read-symbol
if [ ! -f "$windows/build.ninja" ]; then
  cmake -S "$root" -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
cmake --build "$windows" -j "$jobs" --target Mosaikon gui-probe
zip=$(MOSAIKON_WINDOWS_BUILD_DIR=$windows MOSAIKON_JOBS=$jobs "$root/scripts/package" windows)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
driver=$root/tests/windows/gui/mosaikon_gui_tests.py
/usr/bin/python3 "$driver" template "$work/template/prefix" >/dev/null
/usr/bin/python3 "$driver" shots --out "$out" --template "$work/template/prefix" --zip "$zip" \
  --reader "$build/bin/mosaikon-read-symbol" \
  --linux-cli "$build/bin/mosaikon-cli" --probe "$windows/bin/gui-probe.exe"
echo "screenshots written to $out"
