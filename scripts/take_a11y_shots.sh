#!/usr/bin/env bash
# What a screen reader and a low-vision user meet, written into a folder:
#
#   scripts/take_a11y_shots.sh DIR
#
# - the accessibility trees (as AT-SPI gives them) of Mosaikon's main window,
#   the wizard's first page and the manual's contents page, as text files;
# - pictures of the main window, the settings sheet, the version dialog and
#   the batch dialog with a 16 pt font and a dark palette (PNG).
# Builds what it needs into build/ (or $MOSAIKON_BUILD_DIR); runs on X
# servers of its own (Xvfb), with a settings file of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOSAIKON_BUILD_DIR:-$root/build}
out=${1:?usage: $0 DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target Mosaikon Mosaigen MosaikonHelp a11y_shots

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MOSAIKON_INI=$work/Mosaikon.ini
export MOSAIKON_INSTANCE=a11y-shots-$$

xvfb-run -a -s "-screen 0 1280x1024x24" "$root/tests/a11y/with_atspi.sh" \
  /usr/bin/python3 "$root/tests/a11y/screen_reader_run.py" "$build/bin" --dump "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/a11y_shots" "$out"
ls -l "$out"
