#!/usr/bin/python3
"""Starts the desk simulator and the monitor on the X display this runs on, waits through the
accessibility tree until the simulator's desk is listed on the select-desk page, keeps a screenshot of
the screen, walks the page with Tab, then closes the monitor with Ctrl+Q as a user would.

Run inside Xvfb and a private session bus (see in-xvfb.sh). Arguments: the monitor
program, the simulator program, the picture to write."""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from accessibility import find, monitor_application, program_environment, quit_with_ctrl_q, wait_for, window_of

TITLE = "Orvan Remote Monitor"
DESK_NAME = "Demo Desk"
TAB_STOPS = ["About", "Info", "Add", "Remove", "Monitor", "Open in Window", "Connect", "Desks"]


def cell_texts(application):
    texts = set()

    def collect(node):
        if node.name:
            texts.add(node.name)
        return False

    find(application, collect)
    return texts


def focused_control(application):
    """The name of the control that has the keyboard focus (not the window around it)."""
    node = find(application, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED)
                and n.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILLER))
    return node.name if node is not None else None


def walk_tab_stops(application, presses):
    """Presses Tab as a user does and lists the control that has the focus after each press."""
    stops = []
    for _ in range(presses):
        before = focused_control(application)
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        stops.append(wait_for("the focus to move on from %r" % before,
                              lambda: (lambda now: now if now != before else None)(focused_control(application)),
                              limit_s=10.0))
    return stops


def main():
    monitor, simulator, picture = sys.argv[1:4]
    os.makedirs(os.path.dirname(picture), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="orvan-gui-") as folder:
        env = program_environment(folder)

        sim = subprocess.Popen([simulator, "--name", DESK_NAME, "--port", "0", "--locate-interval-ms", "500",
                                "--locate-to", "127.255.255.255"],
                               stdout=subprocess.PIPE, text=True, env=env)
        first = sim.stdout.readline().split()
        if first[:3] != ["listening", "on", "port"]:
            raise SystemExit("the simulator did not start: %r" % first)
        address = "127.0.0.1:" + first[3]

        program = subprocess.Popen([monitor], env=env)
        try:
            application = wait_for("the monitor in the accessibility tree", lambda: monitor_application(program.pid))
            wait_for("the main window", lambda: find(application, lambda n: n.name == TITLE))
            wait_for("the desk row", lambda: {DESK_NAME, address} <= cell_texts(application))
            window = window_of(program, TITLE)
            time.sleep(0.5)  # the row is in the tree; let the frame with it reach the screen
            subprocess.run(["import", "-window", window, picture], check=True)

            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
            # The keyboard walks the page in the order of its layout: the list, the buttons from the left,
            # the mode choice, Open in Window, Connect, and round to the list again.
            wait_for("the list to take the focus", lambda: focused_control(application) == "Desks")
            stops = walk_tab_stops(application, len(TAB_STOPS))
            print("tab stops:", stops)
            if stops != TAB_STOPS:
                raise SystemExit("Tab visits %r, not %r" % (stops, TAB_STOPS))
            # One more: the focus frame on About, kept beside the first picture.
            walk_tab_stops(application, 1)
            time.sleep(0.5)
            subprocess.run(["import", "-window", window, picture.replace(".png", "-tab.png")], check=True)
            quit_with_ctrl_q(program, window)
        finally:
            if program.poll() is None:
                program.kill()
            sim.terminate()
            sim.wait(timeout=10)
    print("screenshot:", picture)


if __name__ == "__main__":
    main()
