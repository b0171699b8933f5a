#!/usr/bin/python3
"""The whole road in the real window: the desk simulator serves its demo screen, the monitor connects to
it from the command line, a click with real X input on one of the screen's buttons lights that button's
lamp in the next pictures of the screen, and text typed on the keyboard reaches the simulator's command
line. The simulator's recording shows what the monitor sent.

Run inside Xvfb and a private session bus (see end-to-end.sh). Arguments: the monitor program, the
simulator program, the demo-screen probe, the folder for the screenshots."""

import json
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from accessibility import find, monitor_application, wait_for
from desk_record import recorded, start_simulator

TITLE = "Orvan Remote Monitor"
DISPLAY_NAME = "Remote display"
REMOTE_WIDTH, REMOTE_HEIGHT = 1024, 768
TYPED = "GO 12/5"
TOUCH_RELEASE = 1
KEY_CHARACTER = 3


def typed_characters(record):
    return "".join(chr(m["code"]) for m in recorded(record) if m["type"] == "DKey" and m.get("action") == KEY_CHARACTER)


def screen_pixels(picture, rect):
    """The RGB bytes of a rectangle (left, top, right, bottom) of a screenshot."""
    left, top, right, bottom = rect
    crop = "%dx%d+%d+%d" % (right - left, bottom - top, left, top)
    return subprocess.run(["convert", picture, "-crop", crop, "+repage", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout


def count_colour(pixels, rgb):
    wanted = bytes(rgb)
    return sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == wanted)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)
    return path


def settled(folder, rect):
    """True when two pictures of the rectangle a moment apart differ in no more than a blinking cursor."""
    first = screen_pixels(screenshot(os.path.join(folder, "settle-a.png")), rect)
    time.sleep(0.3)
    second = screen_pixels(screenshot(os.path.join(folder, "settle-b.png")), rect)
    different = sum(1 for i in range(0, len(first), 3) if first[i:i + 3] != second[i:i + 3])
    return different < 1000


def main():
    monitor, simulator, probe, artifacts = sys.argv[1:5]
    os.makedirs(artifacts, exist_ok=True)
    layout = json.loads(subprocess.run([probe, str(REMOTE_WIDTH), str(REMOTE_HEIGHT)], capture_output=True,
                                       text=True, check=True).stdout)
    # A key that only toggles its lamp ("GO" would also move the cue list).
    button = layout["labels"].index("BLIND") if "BLIND" in layout["labels"] else 1

    with tempfile.TemporaryDirectory(prefix="orvan-e2e-") as folder:
        env = dict(os.environ)
        env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
        env["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.pop("QT_QPA_PLATFORM", None)
        record = os.path.join(folder, "record.json")

        sim, port = start_simulator(simulator, record, env)
        program = subprocess.Popen([monitor, "--connect", "127.0.0.1:%d" % port], env=env)
        try:
            wait_for("the first frame", lambda: any(m["type"] == "DGCp" for m in recorded(record)))
            # Two pings later the window has its size and the desk's uploads are done.
            wait_for("two pings", lambda: sum(m["type"] == "DPng" for m in recorded(record)) >= 2)
            application = wait_for("the monitor in the accessibility tree", lambda: monitor_application(program.pid))
            display = wait_for("the display window", lambda: find(application, lambda n: n.name == DISPLAY_NAME))
            x, y, width, height = display.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            # The remote screen is shown unscaled, centred in the display window.
            origin_x = x + (width - REMOTE_WIDTH) // 2
            origin_y = y + (height - REMOTE_HEIGHT) // 2
            remote = (origin_x, origin_y, origin_x + REMOTE_WIDTH, origin_y + REMOTE_HEIGHT)
            wait_for("the desk's screen to hold still", lambda: settled(folder, remote))
            left, top, right, bottom = layout["buttons"][button]
            on_screen = (origin_x + left, origin_y + top, origin_x + right, origin_y + bottom)

            before = screenshot(os.path.join(folder, "before.png"))
            if count_colour(screen_pixels(before, on_screen), layout["ledOn"]) != 0:
                raise SystemExit("the button's lamp is lit before the click")

            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid),
                                     "--name", TITLE], capture_output=True, text=True, check=True).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
            centre_x, centre_y = (on_screen[0] + on_screen[2]) // 2, (on_screen[1] + on_screen[3]) // 2
            subprocess.run(["xdotool", "mousemove", "--sync", str(centre_x), str(centre_y), "click", "1"], check=True)
            wait_for("the touch at the simulator",
                     lambda: any(m["type"] == "DTch" and m.get("action") == TOUCH_RELEASE for m in recorded(record)))
            clicked = os.path.join(artifacts, "end-to-end-click.png")
            wait_for("the lit lamp on the screen",
                     lambda: count_colour(screen_pixels(screenshot(clicked), on_screen), layout["ledOn"]) > 0, 15.0)

            # The click gave the display the keyboard focus: typing goes to the desk.
            left, top, right, bottom = layout["commandLine"]
            command_line = (origin_x + left, origin_y + top, origin_x + right, origin_y + bottom)
            empty_line = screen_pixels(clicked, command_line)
            subprocess.run(["xdotool", "type", "--delay", "60", TYPED], check=True)
            wait_for("the typed text at the simulator", lambda: typed_characters(record) == TYPED)
            final = os.path.join(artifacts, "end-to-end.png")
            wait_for("the typed text on the screen",
                     lambda: screen_pixels(screenshot(final), command_line) != empty_line, 15.0)
            if program.poll() is not None:
                raise SystemExit("the monitor ended early with status %d" % program.returncode)
        finally:
            if program.poll() is None:
                program.terminate()
                program.wait(timeout=10)
            sim.terminate()
            sim.wait(timeout=10)
    print("screenshots:", clicked, final)


if __name__ == "__main__":
    main()
