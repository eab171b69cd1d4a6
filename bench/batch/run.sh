#!/usr/bin/env bash
# Batch throughput: mosaikon-cli batch against zint's batch mode and against
# the file-system floor, on 10,000 mixed lines at 150 pixels.
#
#   bench/batch/run.sh [--repeat N] [--lines N] [--memory] [BUILD_DIR]
#
#   -j 1 vs zint -b QRCODE --batch (one thread each; target: at least 2x zint)
#   -j all cores vs batch_floor with as many threads (target: at least 60%)
#   --memory  also runs 1,000,000 lines (all written, then all skipped) under
#             /usr/bin/time -v and reports the peak resident size (target < 64 MB)
# Medians of N runs (default 5) are printed in files per second.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
repeat=5 lines=10000 memory=0 build="$root/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --repeat) repeat=$2; shift 2 ;;
    --lines) lines=$2; shift 2 ;;
    --memory) memory=1; shift ;;
    *) build=$1; shift ;;
  esac
done
cores=$(nproc)
cmake --build "$build" --target mosaikon-cli batch_floor >/dev/null
cli="$build/bin/mosaikon-cli" floor="$build/bin/batch_floor"
work=$(mktemp -d "${TMPDIR:-/tmp}/mosaikon-batch-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/bench/batch/make_lines.py" "$lines" >"$work/lines.txt"
export MOSAIKON_INI="$work/none.ini"

now() { date +%s.%N; }
# fresh OUTDIR, then time the command; prints files per second
timed() {
  rm -rf "$work/out"; mkdir "$work/out"; sync
  local start end written
  start=$(now)
  "$@" >/dev/null 2>&1 || true
  end=$(now)
  written=$(find "$work/out" -name '*.bmp' | wc -l)
  [ "$written" -eq "$lines" ] || { echo "only $written of $lines files from: $*" >&2; exit 1; }
  /usr/bin/python3 -c "print(f'{$lines / ($end - $start):.1f}')"
}
median() { /usr/bin/python3 -c "import statistics,sys; print(f'{statistics.median(map(float, sys.argv[1:])):.0f}')" "$@"; }

one=() zint=() all=() flr=() plain=()
for _ in $(seq "$repeat"); do
  one+=("$(timed "$cli" batch -s 150 -j 1 "$work/lines.txt" "$work/out")")
  zint+=("$(timed zint -b QRCODE --batch --secure=1 --filetype=bmp --scale=2 --quietzones \
              -i "$work/lines.txt" -o "$work/out/~~~~~~.bmp")")
  all+=("$(timed "$cli" batch -s 150 -j "$cores" "$work/lines.txt" "$work/out")")
  rm -rf "$work/out"; mkdir "$work/out"; sync
  flr+=("$("$floor" "$work/out" "$lines" 3062 "$cores")")
  rm -rf "$work/out"; mkdir "$work/out"; sync
  plain+=("$("$floor" "$work/out" "$lines" 3062 "$cores" --plain)")
done
m1=$(median "${one[@]}") mz=$(median "${zint[@]}") ma=$(median "${all[@]}")
mf=$(median "${flr[@]}") mp=$(median "${plain[@]}")
echo "lines: $lines at 150 pixels, $repeat runs each, medians in files/s ($cores cores)"
printf '  %-40s %8s\n' "mosaikon-cli batch -j 1" "$m1" "zint --batch (1 thread)" "$mz" \
  "mosaikon-cli batch -j $cores" "$ma" "floor, temp file + rename, $cores threads" "$mf" \
  "floor, plain writes, $cores threads" "$mp"
/usr/bin/python3 - "$m1" "$mz" "$ma" "$mf" "$mp" <<'PY'
import sys
one, zint, all_, floor, plain = map(float, sys.argv[1:])
print(f"  -j 1 / zint          {one / zint:5.2f}  (target >= 2)")
print(f"  -j all / floor       {all_ / floor:5.2f}  (target >= 0.60)")
print(f"  -j all / plain floor {all_ / plain:5.2f}")
PY

if [ "$memory" -eq 1 ]; then
  /usr/bin/python3 "$root/bench/batch/make_lines.py" 1000000 >"$work/million.txt"
  /usr/bin/python3 -c "import sys; sys.stdout.write('\n' * 1000000)" >"$work/empty.txt"
  for input in million empty; do
    rm -rf "$work/out"; mkdir "$work/out"
    /usr/bin/time -v "$cli" batch -s 150 "$work/$input.txt" "$work/out" 2>"$work/time.txt" >/dev/null || true
    rss=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")
    wall=$(awk '/Elapsed \(wall clock\)/ {print $NF}' "$work/time.txt")
    echo "  1,000,000 lines ($input): peak resident $((rss / 1024)) MB, wall $wall (target < 64 MB)"
  done
fi
