#!/usr/bin/env bash
# Encoder benchmark: builds encoder_bench and mosaikon-cli (Release, in
# build-bench/), runs the benchmark with repetitions and prints the median
# time per input for ours, libqrencode and qrcodegen, with the ratio of ours
# to the faster peer. Target: ours at most 1/6 of the faster peer everywhere,
# without allocation (tests/encoder/AllocationTest.cpp).
# Then measures the peak memory of `mosaikon-cli encode` on the largest
# symbol (version 40) against the 8 MB limit.
#
# Usage: bench/run_encoder_bench.sh [extra benchmark flags]
#   REPETITIONS=9 (default), MIN_TIME=0.2 (seconds per repetition),
#   BUILD_DIR=<root>/build-bench. Exit status 1 when a target is missed.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench}
REPETITIONS=${REPETITIONS:-9}
MIN_TIME=${MIN_TIME:-0.2}
JSON=$BUILD_DIR/encoder_bench.json

(cd "$ROOT" && cmake --preset bench -B "$BUILD_DIR" >/dev/null)
cmake --build "$BUILD_DIR" --target encoder_bench
have_cli=1
cmake --build "$BUILD_DIR" --target mosaikon-cli || have_cli=0

"$BUILD_DIR/bin/encoder_bench" \
    --benchmark_repetitions="$REPETITIONS" \
    --benchmark_min_time="$MIN_TIME" \
    --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_format=json --benchmark_out_format=json \
    --benchmark_out="$JSON" "$@" >/dev/null

status=0
python3 - "$JSON" <<'EOF' || status=1
import json, sys

data = json.load(open(sys.argv[1]))
ctx = data["context"]
print(f"{ctx.get('date', '')}  host {ctx.get('host_name', '?')}  "
      f"{ctx.get('num_cpus', '?')} cpus @ {ctx.get('mhz_per_cpu', '?')} MHz  "
      f"load {ctx.get('load_avg', '?')}")

libs = ["ours", "qrencode", "qrcodegen"]
med, ver, kanji, errors, rank = {}, {}, {}, {}, {}
for b in data["benchmarks"]:
    lib, _, inp = b["run_name"].partition("/")
    rank[inp] = min(rank.get(inp, 1 << 30), b.get("family_index", 0))
    if b.get("error_occurred"):
        errors[(lib, inp)] = b.get("error_message", "error")
        continue
    if b.get("aggregate_name") != "median":
        continue
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
    # CPU time: on a shared machine it leaves out the time spent descheduled.
    med[(lib, inp)] = b["cpu_time"] * scale
    ver[(lib, inp)] = int(round(b.get("version", 0)))
    if lib == "ours":
        kanji[inp] = int(round(b.get("kanji", 0)))

print()
order = sorted(rank, key=rank.get)
print("median CPU time per encode, microseconds (version in brackets)")
head = f"{'input':<11}" + "".join(f"{l:>17}" for l in libs) + f"{'ours/peer':>11}  target 1/6"
print(head)
print("-" * len(head))
failed = False
for inp in order:
    cells = []
    for l in libs:
        if (l, inp) in errors:
            cells.append(f"{'ERROR':>17}")
        elif (l, inp) in med:
            cells.append(f"{med[(l, inp)]:>11.2f} [v{ver[(l, inp)]:>2}]")
        else:
            cells.append(f"{'-':>17}")
    peers = [med[(l, inp)] for l in libs[1:] if (l, inp) in med]
    if ("ours", inp) in med and peers:
        ratio = med[("ours", inp)] / min(peers)
        verdict = "PASS" if ratio <= 1 / 6 else f"FAIL ({(ratio * 6 - 1) * 100:.1f}% over)"
        tail = f"{ratio:>11.3f}  {verdict}"
    else:
        tail = f"{'-':>11}  FAIL (no result)"
    if "PASS" not in tail:
        failed = True
    note = ""
    if inp.startswith("kanji") and not kanji.get(inp):
        note += "  (ours not in kanji mode)"
    if len({ver[(l, inp)] for l in libs if (l, inp) in ver}) > 1:
        note += "  (versions differ)"
    print(f"{inp:<11}" + "".join(cells) + tail + note)
for (l, inp), msg in errors.items():
    print(f"error {l}/{inp}: {msg}")
print()
print("speed target:", "FAIL" if failed else "PASS")
sys.exit(1 if failed else 0)
EOF

# Peak memory of the CLI on a version 40 symbol.
LIMIT_KB=8192
if [[ $have_cli == 1 && -x $BUILD_DIR/bin/mosaikon-cli ]]; then
    text=$(python3 -c 'import string; print((string.ascii_lowercase * 114)[:2953], end="")')
    log=$(mktemp)
    if /usr/bin/time -v "$BUILD_DIR/bin/mosaikon-cli" encode -t matrix "$text" >/dev/null 2>"$log"; then
        kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
        if (( kb < LIMIT_KB )); then verdict=PASS; else verdict=FAIL; status=1; fi
        echo "peak memory, mosaikon-cli encode -t matrix (2953 lower-case letters): ${kb} kB" \
             "(limit ${LIMIT_KB} kB) $verdict"
    else
        echo "peak memory: mosaikon-cli encode failed:"; cat "$log"; status=1
    fi
    rm -f "$log"
else
    echo "peak memory: mosaikon-cli not built, not measured"; status=1
fi
exit $status
