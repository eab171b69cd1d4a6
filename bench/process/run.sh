#!/usr/bin/env bash
# Whole process: `mosaikon-cli encode -o x.bmp TEXT` against `qrencode -o x.png
# TEXT`, each a fresh process, started and waited for by spawn_timer (process
# start, dynamic linking, codec set-up, encoding, writing and the flush all
# inside). The rows below them show where the time goes.
#
#   bench/process/run.sh [--rounds N] [--dir FOLDER] [BUILD_DIR]
#
#   --rounds N   runs of every command, interleaved (default 200); medians
#   --dir FOLDER where the files are written (default $TMPDIR or /tmp); the
#                same commands also write into /dev/shm, where a flush is free
#   BUILD_DIR    default <root>/build-bench (Release, configured here)
# mosaikon-cli also writes the same symbol as PNG, the peer's format.
# Target: mosaikon-cli encode -o no slower than qrencode -o (ratio <= 1.00)
# for every text. Exit status 1 when it is missed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=200 dir=${TMPDIR:-/tmp} build="$root/build-bench"
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSAIKON_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target mosaikon-cli spawn_timer codec_setup >/dev/null
cli="$build/bin/mosaikon-cli" timer="$build/bin/spawn_timer"
command -v qrencode >/dev/null || { echo "qrencode is not installed" >&2; exit 1; }
work=$(mktemp -d "$dir/mosaikon-process-bench.XXXXXX")
shm=$(mktemp -d /dev/shm/mosaikon-process-bench.XXXXXX)
trap 'rm -rf "$work" "$shm"' EXIT
export MOSAIKON_INI="$work/none.ini" # the default size, 150 pixels

status=0
texts=("https://www.example.co.jp/" "東京都千代田区丸の内1-1 株式会社モザイコン")
names=("ascii url" "japanese")
echo "median wall and CPU time per process, microseconds, $rounds runs each, interleaved"
echo "files written to $work (${dir}) and to /dev/shm; $(nproc) cpus, load $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!texts[@]}"; do
  t=${texts[$i]}
  echo
  echo "text: ${names[$i]} (${#t} characters)"
  "$timer" "$rounds" \
    "floor: /bin/true" -- /bin/true --- \
    "mosaikon-cli --version" -- "$cli" --version --- \
    "mosaikon-cli encode -t matrix (stdout)" -- "$cli" encode -t matrix "$t" --- \
    "mosaikon-cli encode -o /dev/shm/x.bmp" -- "$cli" encode -o "$shm/x.bmp" "$t" --- \
    "qrencode -o /dev/shm/x.png" -- qrencode -o "$shm/x.png" "$t" --- \
    "mosaikon-cli encode -o x.bmp" -- "$cli" encode -o "$work/x.bmp" "$t" --- \
    "mosaikon-cli encode -o x.png" -- "$cli" encode -o "$work/ours.png" "$t" --- \
    "qrencode -o x.png" -- qrencode -o "$work/x.png" "$t" >"$work/times.tsv"
  python3 - "$work/times.tsv" <<'PY' || status=1
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
wall = {r[0]: float(r[1]) for r in rows}
cpu = {r[0]: float(r[4]) for r in rows}
print(f"  {'':<42}{'wall':>8}  {'(quartiles)':<17}{'cpu':>7}")
for name, m, q1, q3, c in rows:
    quart = f"({float(q1):.0f} - {float(q3):.0f})"
    print(f"  {name:<42}{float(m):>8.0f}  {quart:<17}{float(c):>7.0f}")
ours, peer = wall["mosaikon-cli encode -o x.bmp"], wall["qrencode -o x.png"]
shm_ours, shm_peer = wall["mosaikon-cli encode -o /dev/shm/x.bmp"], wall["qrencode -o /dev/shm/x.png"]
# CPU time for the parts that compute, wall time for the flush, which waits
floor = cpu["floor: /bin/true"]
start = cpu["mosaikon-cli --version"] - floor
work = cpu["mosaikon-cli encode -t matrix (stdout)"] - cpu["mosaikon-cli --version"]
write = cpu["mosaikon-cli encode -o /dev/shm/x.bmp"] - cpu["mosaikon-cli encode -t matrix (stdout)"]
flush = ours - shm_ours
print(f"  where the time of mosaikon-cli encode -o goes: exec of any program {floor:.0f} cpu, "
      f"its own start-up {start:.0f} cpu, text conversion + encoding + printing {work:.0f} cpu, "
      f"BMP + atomic write {write:.0f} cpu, flush of file and folder {flush:.0f} wall")
png = wall.get("mosaikon-cli encode -o x.png")
if png:
    print(f"  the same as PNG: mosaikon-cli encode -o x.png / qrencode (wall): {png / peer:.2f}")
ok = ours <= peer
print(f"  ours / qrencode (wall): {ours / peer:.2f}; on /dev/shm, where a flush costs nothing, "
      f"{shm_ours / shm_peer:.2f}; cpu {cpu['mosaikon-cli encode -o x.bmp'] / cpu['qrencode -o x.png']:.2f}"
      f"  target <= 1.00 {'PASS' if ok else 'FAIL'}")
sys.exit(0 if ok else 1)
PY
done
echo
echo "codec set-up in a fresh process (iconv_open UTF-8 to CP932 and one conversion), microseconds:"
for _ in 1 2 3 4 5; do "$build/bin/codec_setup"; done | sort -n | sed -n 3p | sed 's/^/  median of 5: /'
exit $status
