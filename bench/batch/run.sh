#!/usr/bin/env bash
# Batch throughput: mosaikon-cli batch against zint's batch mode and against
# three file-system floors (the same number of files of the same size, no
# encoding: plain writes, temporary file + rename, O_TMPFILE + linkat), at one
# and at N threads, on 10,000 mixed lines at 150 pixels, into a new folder and
# again into the folder filled by the previous run.
#
#   bench/batch/run.sh [--repeat N] [--lines N] [--threads N] [--dir FOLDER] [--memory] [BUILD_DIR]
#
#   --repeat N   runs of every command, interleaved (default 5); medians
#   --threads N  the N of the multi-threaded rows (default: all cores)
#   --dir FOLDER where the output folders are made (default $TMPDIR or /tmp)
#   --memory     also runs 1,000,000 lines (all written, then all skipped) under
#                /usr/bin/time -v and reports the peak resident size
#   --sheet      only the label sheet: 1,000 lines as one A4:4x10 PDF (25 pages)
#                under /usr/bin/time -v, its time, peak resident size and file size
#   BUILD_DIR    default <root>/build-bench (Release, configured here)
# Targets (ratios in the same run): -j 1 at least 2.5 x zint; -j N at least
# 70 % of the plain-write floor at N threads; into the filled folder -j N at
# least 60 % of the rename floor at N threads; peak memory under 64 MB.
# Exit status 1 when a target is missed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
repeat=5 lines=10000 memory=0 sheet=0 build="$root/build-bench" threads=$(nproc) dir=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case "$1" in
    --repeat) repeat=$2; shift 2 ;;
    --lines) lines=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --memory) memory=1; shift ;;
    --sheet) sheet=1; shift ;;
    *) build=$1; shift ;;
  esac
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSAIKON_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target mosaikon-cli batch_floor >/dev/null
cli="$build/bin/mosaikon-cli" floor="$build/bin/batch_floor"
command -v zint >/dev/null || { echo "zint is not installed" >&2; exit 1; }
work=$(mktemp -d "$dir/mosaikon-batch-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/bench/batch/make_lines.py" "$lines" >"$work/lines.txt"
export MOSAIKON_INI="$work/none.ini"

# The label sheet: every line one label, the fonts embedded once. Target:
# peak memory under 64 MB, as for the files.
if [ "$sheet" -eq 1 ]; then
  /usr/bin/python3 "$root/bench/batch/make_lines.py" 1000 >"$work/sheet.txt"
  status=0
  for _ in $(seq "$repeat"); do
    rm -rf "$work/out"; mkdir "$work/out"
    /usr/bin/time -v "$cli" batch --format pdf --sheet A4:4x10 "$work/sheet.txt" "$work/out" \
        2>"$work/time.txt" >"$work/summary.txt" || { cat "$work/time.txt" >&2; exit 1; }
    awk -F': ' '/Elapsed \(wall clock\)/ {w=$2} /Maximum resident set size/ {r=$2} END {print w, r}' \
        "$work/time.txt" >>"$work/sheet-runs.txt"
  done
  pages=$(pdfinfo "$work/out/labels.pdf" | awk '/^Pages:/ {print $2}')
  size=$(stat -c %s "$work/out/labels.pdf")
  /usr/bin/python3 - "$work/sheet-runs.txt" "$pages" "$size" "$(cat "$work/summary.txt")" <<'PY' || status=1
import statistics, sys
runs = [line.split() for line in open(sys.argv[1])]
def seconds(text):
    parts = [float(p) for p in text.split(":")]
    return sum(p * 60 ** i for i, p in enumerate(reversed(parts)))
wall = statistics.median(seconds(w) for w, _ in runs)
rss = max(int(r) for _, r in runs) / 1024
print(f"label sheet, 1,000 lines, A4:4x10: {sys.argv[2]} pages, {int(sys.argv[3]) / 1e6:.2f} MB PDF; "
      f"median wall {wall:.2f} s of {len(runs)} runs ({1000 / wall:.0f} labels/s), peak resident {rss:.1f} MB")
print(f"  {sys.argv[4]}")
ok = rss < 64
print(f"  peak resident < 64 MB {'PASS' if ok else 'FAIL'}")
sys.exit(0 if ok else 1)
PY
  exit "$status"
fi

# The size of one written file, so the floors write the same bytes.
mkdir "$work/probe"
"$cli" batch -s 150 -j 1 "$work/lines.txt" "$work/probe" >/dev/null 2>&1
bytes=$(stat -c %s "$work/probe/000001.bmp")
rm -rf "$work/probe"

now() { date +%s.%N; }
# timed FOLDER-STATE CMD...: FOLDER-STATE new empties out/ first, filled keeps
# what the previous run wrote; prints files per second.
timed() {
  local state=$1; shift
  if [ "$state" = new ]; then rm -rf "$work/out"; mkdir "$work/out"; fi
  sync
  local start end written
  start=$(now)
  "$@" >/dev/null 2>"$work/err" || { echo "failed: $*" >&2; cat "$work/err" >&2; exit 1; }
  end=$(now)
  written=$(find "$work/out" -name '*.bmp' | wc -l)
  [ "$written" -eq "$lines" ] || { echo "$written of $lines files from: $*" >&2; exit 1; }
  /usr/bin/python3 -c "print(f'{$lines / ($end - $start):.1f}')"
}
floor_rate() { # state threads mode
  if [ "$1" = new ]; then rm -rf "$work/out"; mkdir "$work/out"; fi
  sync
  "$floor" "$work/out" "$lines" "$bytes" "$2" "$3"
}
zint_batch() {
  zint -b QRCODE --batch --secure=1 --filetype=bmp --scale=2 --quietzones -i "$work/lines.txt" \
       -o "$work/out/~~~~~~.bmp"
}

declare -A runs
add() { runs[$1]+="$2 "; }
for _ in $(seq "$repeat"); do
  for state in new filled; do
    # each filled run starts from the folder the previous command filled
    add "$state cli1" "$(timed "$state" "$cli" batch -s 150 -j 1 "$work/lines.txt" "$work/out")"
    add "$state cliN" "$(timed "$state" "$cli" batch -s 150 -j "$threads" "$work/lines.txt" "$work/out")"
    add "$state zint" "$(timed "$state" zint_batch)"
    for mode in plain rename tmpfile; do
      add "$state $mode 1" "$(floor_rate "$state" 1 $mode)"
      add "$state $mode N" "$(floor_rate "$state" "$threads" $mode)"
    done
  done
done

args=()
for key in "${!runs[@]}"; do args+=("$key=${runs[$key]}"); done
/usr/bin/python3 - "$lines" "$repeat" "$threads" "$bytes" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" \
    "$work" "${args[@]}" <<'PY' || status=1
import statistics, sys
lines, repeat, threads, size, cores, load, folder = sys.argv[1:8]
runs = {}
for arg in sys.argv[8:]:
    key, _, values = arg.partition("=")
    runs[key] = [float(v) for v in values.split()]
med = {k: statistics.median(v) for k, v in runs.items()}
print(f"{lines} lines at 150 pixels ({size}-byte files) in {folder}; {repeat} runs each, interleaved;")
print(f"medians in files per second; N = {threads} threads of {cores} cores; load {load}")
rows = [("mosaikon-cli batch -j 1", "cli1"), (f"mosaikon-cli batch -j {threads}", "cliN"),
        ("zint --batch --secure=1 (1 thread)", "zint"),
        ("floor: plain writes, 1 thread", "plain 1"), (f"floor: plain writes, {threads} threads", "plain N"),
        ("floor: temp file + rename, 1 thread", "rename 1"),
        (f"floor: temp file + rename, {threads} threads", "rename N"),
        ("floor: O_TMPFILE + linkat, 1 thread", "tmpfile 1"),
        (f"floor: O_TMPFILE + linkat, {threads} threads", "tmpfile N")]
print(f"  {'':<44}{'new folder':>12}{'filled':>12}")
for label, key in rows:
    print(f"  {label:<44}{med['new ' + key]:>12.0f}{med['filled ' + key]:>12.0f}")
checks = [
    ("new folder: -j 1 / zint", med["new cli1"] / med["new zint"], 2.5),
    (f"new folder: -j {threads} / plain floor at {threads}", med["new cliN"] / med["new plain N"], 0.70),
    (f"filled folder: -j {threads} / rename floor at {threads}", med["filled cliN"] / med["filled rename N"], 0.60),
]
print("  other ratios: filled -j 1 / zint %.2f; new -j %s / O_TMPFILE floor %.2f; new -j 1 / plain floor at 1 %.2f"
      % (med["filled cli1"] / med["filled zint"], threads, med["new cliN"] / med["new tmpfile N"],
         med["new cli1"] / med["new plain 1"]))
failed = False
for label, ratio, target in checks:
    ok = ratio >= target
    failed |= not ok
    print(f"  {label:<52}{ratio:>6.2f}  target >= {target:.2f} {'PASS' if ok else 'FAIL'}")
sys.exit(1 if failed else 0)
PY
status=${status:-0}

if [ "$memory" -eq 1 ]; then
  /usr/bin/python3 "$root/bench/batch/make_lines.py" 1000000 >"$work/million.txt"
  /usr/bin/python3 -c "import sys; sys.stdout.write('\n' * 1000000)" >"$work/empty.txt"
  for input in million empty; do
    rm -rf "$work/out"; mkdir "$work/out"
    /usr/bin/time -v "$cli" batch -s 150 "$work/$input.txt" "$work/out" 2>"$work/time.txt" >/dev/null || true
    rss=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")
    wall=$(awk '/Elapsed \(wall clock\)/ {print $NF}' "$work/time.txt")
    verdict=PASS; [ "$rss" -lt $((64 * 1024)) ] || { verdict=FAIL; status=1; }
    echo "  1,000,000 lines ($input): peak resident $((rss / 1024)) MB, wall $wall (target < 64 MB) $verdict"
  done
fi
exit "$status"
