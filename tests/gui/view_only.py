#!/usr/bin/python3
"""View Only in the real window: the monitor started with --view-only shows the simulator's screen with
"View only" beside the lamp; with the display focused, typed keys do not reach the desk and Ctrl+Q closes
the window as on the other pages. The simulator's recording shows that no key message was sent.

Run inside Xvfb and a private session bus (see in-xvfb.sh). Arguments: the monitor program, the simulator
program, the picture to write."""

import os
import subprocess
import sys
import tempfile

import pyatspi

from accessibility import find, monitor_application, program_environment, quit_with_ctrl_q, wait_for, window_of
from desk_record import recorded, start_simulator

TITLE = "Orvan Remote Monitor"
DISPLAY_NAME = "Remote display"
LABEL = "View only"


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def main():
    monitor, simulator, picture = sys.argv[1:4]
    os.makedirs(os.path.dirname(picture), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="orvan-view-only-") as folder:
        env = program_environment(folder)
        record = os.path.join(folder, "record.json")
        sim, port = start_simulator(simulator, record, env)
        # The small display, so the whole window fits the virtual screen.
        program = subprocess.Popen([monitor, "--connect", "127.0.0.1:%d" % port, "--mode", "vovuvoz-uzezir",
                                    "--view-only"], env=env)
        try:
            wait_for("the first frame", lambda: any(m["type"] == "DGCp" for m in recorded(record)))
            # Two pings later the window has its size and the desk's uploads are done.
            wait_for("two pings", lambda: sum(m["type"] == "DPng" for m in recorded(record)) >= 2)
            application = wait_for("the monitor in the accessibility tree", lambda: monitor_application(program.pid))
            label = wait_for("the View only label",
                             lambda: find(application, lambda n: n.name == LABEL and showing(n)))
            lamp = find(application, lambda n: n.name.startswith("Connection lamp"))
            label_x = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[0]
            lamp_x, _, lamp_width, _ = lamp.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if not 0 <= label_x - (lamp_x + lamp_width) < 20:
                raise SystemExit("the label is not beside the lamp: %d after %d" % (label_x, lamp_x + lamp_width))

            window = window_of(program, TITLE)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
            display = find(application, lambda n: n.name == DISPLAY_NAME)
            display.queryComponent().grabFocus()
            wait_for("the display's focus", lambda: display.getState().contains(pyatspi.STATE_FOCUSED))
            subprocess.run(["xdotool", "type", "--delay", "60", "GO 1"], check=True)
            subprocess.run(["import", "-window", "root", picture], check=True)
            # Keys are the window's: Ctrl+Q closes it although the display has the focus.
            quit_with_ctrl_q(program, window)
            keys = [m for m in recorded(record) if m["type"] == "DKey"]
            if keys:
                raise SystemExit("the desk got keys in view-only mode: %r" % keys[:4])
        finally:
            if program.poll() is None:
                program.terminate()
                program.wait(timeout=10)
            sim.terminate()
            sim.wait(timeout=10)
    print("screenshot:", picture)


if __name__ == "__main__":
    main()
