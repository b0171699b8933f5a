#!/usr/bin/python3
"""Starts the desk simulator and the monitor on the X display this runs on, waits through the
accessibility tree until the simulator's desk is listed on the select-desk page, keeps a screenshot of
the screen, then closes the monitor with Ctrl+Q as a user would.

Run inside Xvfb and a private session bus (see select-desk-screenshot.sh). Arguments: the monitor
program, the simulator program, the picture to write."""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from accessibility import find, monitor_application, wait_for

TITLE = "Orvan Remote Monitor"
DESK_NAME = "Demo Desk"


def cell_texts(application):
    texts = set()

    def collect(node):
        if node.name:
            texts.add(node.name)
        return False

    find(application, collect)
    return texts


def main():
    monitor, simulator, picture = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="orvan-gui-") as folder:
        env = dict(os.environ)
        env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
        env["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.pop("QT_QPA_PLATFORM", None)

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
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid),
                                     "--name", TITLE], capture_output=True, text=True, check=True).stdout.split()[0]
            time.sleep(0.5)  # the row is in the tree; let the frame with it reach the screen
            subprocess.run(["import", "-window", window, picture], check=True)

            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
            # Real key presses (XTEST) to the focused window, as a user types them.
            subprocess.run(["xdotool", "key", "ctrl+q"], check=True)
            status = program.wait(timeout=20)
            if status != 0:
                raise SystemExit("the monitor ended with status %d" % status)
        finally:
            if program.poll() is None:
                program.kill()
            sim.terminate()
            sim.wait(timeout=10)
    print("screenshot:", picture)


if __name__ == "__main__":
    main()
