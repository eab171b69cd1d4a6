#!/usr/bin/env bash
# Runs a Windows test program under Wine with the download tests' server
# listening on 127.0.0.1, its addresses in MOSAIKON_TEST_HTTP and
# MOSAIKON_TEST_HTTPS; stops the server afterwards.
#   run_with_http_server.sh SERVER.py WINE-RUN PROGRAM.exe [ARGS...]
set -uo pipefail
server=$1 wine_run=$2
shift 2
work=$(mktemp -d)
python3 "$server" "$work/ports" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 300); do
  [ -f "$work/ports" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the test server did not start"; exit 1; }
  sleep 0.1
done
[ -f "$work/ports" ] || { echo "the test server did not start"; exit 1; }
read -r http https <"$work/ports"
export MOSAIKON_TEST_HTTP="http://127.0.0.1:$http" MOSAIKON_TEST_HTTPS="https://127.0.0.1:$https"
export WINEDEBUG=-all
"$wine_run" "$@"
