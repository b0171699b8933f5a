#!/usr/bin/python3
"""Open in Window on two simulated desks, told apart by the address their locates come from: each opens
in a window of its own titled with its name and showing its desk's screen, while the main window stays on
the list. Keys typed in one window reach only its desk; its Disconnect sends that desk a "DCon" and closes
it; Ctrl+Q on the main window sends one to the other desk and quits. The simulators' records show each.

Run inside Xvfb and a private session bus (see in-xvfb.sh). Arguments: the monitor program, the simulator
program, the picture to write."""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from accessibility import find, monitor_application, program_environment, quit_with_ctrl_q, wait_for
from desk_record import recorded

TITLE = "Orvan Remote Monitor"
DESKS = (("Desk A", "127.0.0.1"), ("Desk B", "127.0.0.2"))


def click(node):
    """A real click (XTEST) in the middle of the node."""
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1"],
                   check=True)


def titled(program, title):
    """The X window id of the program's visible window with exactly that title, or None."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid)], capture_output=True,
                         text=True).stdout.split()
    for window in ids:
        name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout
        if name.rstrip("\n") == title:
            return window
    return None


def types(record):
    return [m["type"] for m in recorded(record)]


def start_simulator(simulator, name, source, record, env):
    sim = subprocess.Popen([simulator, "--name", name, "--port", "0", "--locate-interval-ms", "500",
                            "--locate-from", source, "--record", record], stdout=subprocess.PIPE, text=True, env=env)
    first = sim.stdout.readline().split()
    if first[:3] != ["listening", "on", "port"]:
        raise SystemExit("the simulator did not start: %r" % first)
    return sim, "%s:%s" % (source, first[3])


def main():
    monitor, simulator, picture = sys.argv[1:4]
    os.makedirs(os.path.dirname(picture), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="orvan-desk-windows-") as folder:
        env = program_environment(folder)
        records = [os.path.join(folder, "record-%d.json" % i) for i in range(len(DESKS))]
        sims = []
        program = None
        try:
            addresses = []
            for (name, source), record in zip(DESKS, records):
                sim, address = start_simulator(simulator, name, source, record, env)
                sims.append(sim)
                addresses.append(address)
            program = subprocess.Popen([monitor], env=env)
            application = wait_for("the monitor in the accessibility tree", lambda: monitor_application(program.pid))
            main_window = wait_for("the main window", lambda: titled(program, TITLE))
            for (name, _), address in zip(DESKS, addresses):
                wait_for("the row of " + name, lambda: find(application, lambda n: n.name == address))

            windows = []
            for (name, _), record in zip(DESKS, records):
                # A desk window opens over the main window: bring the list back on top.
                subprocess.run(["xdotool", "windowraise", main_window], check=True)
                subprocess.run(["xdotool", "windowfocus", "--sync", main_window], check=True)
                time.sleep(0.3)  # the raised window drawn before it is clicked
                click(find(application, lambda n: n.name == name and n.getRole() != pyatspi.ROLE_FRAME))
                click(find(application, lambda n: n.name == "Open in Window"))
                wait_for("the first frame of " + name, lambda: "DGCp" in types(record))
                windows.append(wait_for("the window of " + name, lambda: titled(program, "%s - %s" % (name, TITLE))))
            # Side by side for the picture, over the main window.
            subprocess.run(["xdotool", "windowmove", "--sync", windows[0], "0", "0"], check=True)
            subprocess.run(["xdotool", "windowmove", "--sync", windows[1], "560", "330"], check=True)
            for window in windows:
                subprocess.run(["xdotool", "windowraise", window], check=True)
            time.sleep(1.0)  # a ping or two: both windows drawn at their new places
            subprocess.run(["import", "-window", "root", picture], check=True)

            # Keys typed in Desk B's window reach Desk B alone.
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[1]], check=True)
            frame_b = find(application, lambda n: n.name == "Desk B - " + TITLE)
            display_b = find(frame_b, lambda n: n.name == "Remote display")
            if display_b is None:
                raise SystemExit("no display in the desk windows")
            click(display_b)
            subprocess.run(["xdotool", "type", "--delay", "60", "GO"], check=True)
            wait_for("Desk B's keys", lambda: "DKey" in types(records[1]))
            if "DKey" in types(records[0]):
                raise SystemExit("Desk A got keys typed in Desk B's window")

            # Desk B's Disconnect: its "DCon", its window gone; Desk A's window stays.
            click(find(frame_b, lambda n: n.name == "Disconnect"))
            wait_for("Desk B's DCon", lambda: "DCon" in types(records[1]))
            wait_for("Desk B's window to close",
                     lambda: find(application, lambda n: n.name == "Desk B - " + TITLE) is None)
            if "DCon" in types(records[0]):
                raise SystemExit("Desk A was disconnected with Desk B")

            # Quitting disconnects Desk A's window too.
            quit_with_ctrl_q(program, main_window)
            wait_for("Desk A's DCon", lambda: "DCon" in types(records[0]), limit_s=10.0)
        finally:
            if program is not None and program.poll() is None:
                program.terminate()
                program.wait(timeout=10)
            for sim in sims:
                sim.terminate()
                sim.wait(timeout=10)
    print("screenshot:", picture)


if __name__ == "__main__":
    main()
