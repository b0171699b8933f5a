#!/usr/bin/env bash
# Runs a GUI test script against the real window inside an X server and a session bus of its own.
# Arguments: the Python script (in this folder), then the script's own arguments.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script=$1
shift
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display itself and names it once it is ready, so parallel runs never race
# for one display number. Without -noreset it restarts whenever its last client leaves, and a client
# connecting just then is refused.
# ORVAN_XVFB_SCREEN sets another screen, e.g. 1600x1200x24.
Xvfb -displayfd 3 -screen 0 "${ORVAN_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The session bus inside the X server: AT-SPI's input would otherwise do nothing.
dbus-run-session -- /usr/bin/python3 "$here/$script" "$@"
