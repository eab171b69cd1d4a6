#!/usr/bin/env bash
# PNG and SVG files of a version-10 and a version-40 symbol: mosaikon-cli
# against qrencode -t PNG / -t SVG on the same texts, 3 pixels per module and
# a 4-module margin on both sides, every command a fresh process started and
# waited for by spawn_timer (bench/process), interleaved, into /dev/shm so
# that no side pays for a disk.
#
#   bench/formats/run.sh [--rounds N] [--lines N] [BUILD_DIR]
#
#   --rounds N   runs of every command (default 100); medians
#   --lines N    lines of the batch runs (default 200)
#   BUILD_DIR    default <root>/build-bench (Release, configured here)
#
# Two figures per file type and version:
#   per process  one file per process on both sides: start-up, encoding and
#                writing (like for like; start-up dominates small symbols)
#   per file     ours made by one `batch --format png|svg -j 1` run over N
#                lines, its median divided by N, against one qrencode
#                process per file, which is how each tool makes many files;
#                version 10 only, as the batch writes no symbol above it
# Target: ours per file at most half of qrencode's (ratio <= 0.50) for each:
# the batch figure for version 10, the per-process one for version 40; exit
# status 1 when one misses it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=100 lines=200 build="$root/build-bench"
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --lines) lines=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
command -v qrencode >/dev/null || { echo "qrencode is not installed" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSAIKON_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target mosaikon-cli spawn_timer >/dev/null
cli="$build/bin/mosaikon-cli" timer="$build/bin/spawn_timer"
work=$(mktemp -d /dev/shm/mosaikon-formats-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export MOSAIKON_INI="$work/none.ini"

# 250 bytes give version 10 at level L, 2900 bytes version 40, for both encoders.
# shellcheck disable=SC2034 # both are read through ${!var} below
t10="https://www.example.co.jp/$(printf 'a%.0s' $(seq 1 224))"
# shellcheck disable=SC2034
t40=$(printf 'x%.0s' $(seq 1 2900))
side() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(); print(struct.unpack(">I", d[16:20])[0])' "$1"; }
for v in 10 40; do
  var="t$v"
  "$cli" encode -t png -S 1 -o "$work/check-ours.png" "${!var}"
  qrencode -t PNG -s 1 -m 4 -o "$work/check-peer.png" "${!var}"
  want=$((4 * v + 17 + 8))
  if [ "$(side "$work/check-ours.png")" != "$want" ] || [ "$(side "$work/check-peer.png")" != "$want" ]; then
    echo "the version-$v text gives another version" >&2
    exit 1
  fi
  if [ "$v" = 10 ]; then
    for _ in $(seq 1 "$lines"); do printf '%s\n' "${!var}"; done >"$work/lines$v.txt"
    mkdir -p "$work/out$v"
  fi
done

echo "median wall time, microseconds, $rounds runs of each command, interleaved; $(nproc) cpus, load $(cut -d' ' -f1-3 /proc/loadavg)"
args=()
for v in 10 40; do
  var="t$v"
  for type in png svg; do
    up=${type^^}
    args+=("ours $type v$v" -- "$cli" encode -t "$type" -S 3 --margin 4 -o "$work/o$v.$type" "${!var}" ---)
    args+=("qrencode $type v$v" -- qrencode -t "$up" -s 3 -m 4 -o "$work/q$v.$type" "${!var}" ---)
    [ "$v" = 10 ] && args+=("batch $type v$v" -- "$cli" batch --format "$type" -S 3 --margin 4 -j 1 "$work/lines$v.txt" "$work/out$v" ---)
  done
done
unset 'args[${#args[@]}-1]'
"$timer" "$rounds" "${args[@]}" >"$work/times.tsv" 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }

python3 - "$work/times.tsv" "$lines" <<'PY'
import sys
rows = {r[0]: float(r[1]) for r in (l.rstrip("\n").split("\t") for l in open(sys.argv[1]))}
lines = int(sys.argv[2])
ok = True
print(f"  {'':<12}{'qrencode':>10}{'ours':>10}{'ratio':>8}{'ours/file':>12}{'ratio':>8}  target <= 0.50 per file")
for v in (10, 40):
    for t in ("png", "svg"):
        peer, ours = rows[f"qrencode {t} v{v}"], rows[f"ours {t} v{v}"]
        batch = rows.get(f"batch {t} v{v}")
        per_file = batch / lines if batch is not None else ours
        passed = per_file <= 0.5 * peer
        ok = ok and passed
        batch_cols = f"{per_file:>12.0f}{per_file / peer:>8.2f}" if batch is not None else f"{'-':>12}{'-':>8}"
        print(f"  {t.upper() + ' v' + str(v):<12}{peer:>10.0f}{ours:>10.0f}{ours / peer:>8.2f}"
              f"{batch_cols}  {'PASS' if passed else 'FAIL'}")
print("  (qrencode and ours: one process per file; ours/file: one batch run's median over its lines)")
sys.exit(0 if ok else 1)
PY
