#!/bin/sh
# Runs a command as a desktop with a screen reader runs programs: on a
# session bus of its own, with the AT-SPI bus and its registry, and Qt's
# bridge to them switched on.
set -u
if [ -z "${MOSAIKON_ATSPI_SESSION:-}" ]; then
  MOSAIKON_ATSPI_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
# the accessibility bus is ready once it gives its address
tries=0
until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "with_atspi.sh: the AT-SPI bus did not start" >&2
    kill "$launcher" 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
"$@"
status=$?
kill "$launcher" 2>/dev/null
wait "$launcher" 2>/dev/null
exit "$status"
