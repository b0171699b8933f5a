#!/usr/bin/env bash
# The real window under Xvfb, connected to the desk simulator; a click and typed text go to the desk.
# Arguments: the monitor program, the simulator program, the demo-screen probe, the artifacts folder.
set -euo pipefail
monitor=$1 simulator=$2 probe=$3 artifacts=$4
here=$(cd "$(dirname "$0")" && pwd)
# The session bus inside the X server: AT-SPI would otherwise not see into the window's process.
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
    dbus-run-session -- /usr/bin/python3 "$here/end_to_end_test.py" "$monitor" "$simulator" "$probe" "$artifacts"
