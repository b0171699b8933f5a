#!/usr/bin/python3
"""The View menu in the real window, connected to the desk simulator's demo screen on a 1024 x 768 screen
(smaller than the window Actual Pixels needs): F8 on the display opens the menu, Full Screen fills the
screen with the desk's screen alone and F8 then "Full Screen" leaves it; "Save Picture..." writes the
desk's screen pixel for pixel (compared with the full-screen picture of it); Fit to Window shows it scaled
and centred (compared with that picture scaled down), a click maps back to the key under it, and the
choice is there again after a restart.

Run by in-xvfb.sh. Arguments: the monitor, the simulator, the demo-screen probe, the artifacts folder."""

import json
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

from accessibility import find, monitor_application, program_environment, wait_for
from desk_record import recorded, start_simulator

TITLE = "Orvan Remote Monitor"
REMOTE_WIDTH, REMOTE_HEIGHT = 1024, 768
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768
HINT = "Press F8 for the menu"
TOUCH_PRESS = 0


def pixels(picture, rect=None, resize=None):
    """RGB bytes of a picture, or of a rectangle (left, top, right, bottom) of it, optionally scaled by
    area averaging to resize (width, height)."""
    command = ["convert", picture]
    if rect is not None:
        left, top, right, bottom = rect
        command += ["-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top), "+repage"]
    if resize is not None:
        command += ["-filter", "Box", "-resize", "%dx%d!" % resize]
    return subprocess.run(command + ["-depth", "8", "rgb:-"], capture_output=True, check=True).stdout


def picture_size(picture):
    out = subprocess.run(["identify", "-format", "%w %h", picture], capture_output=True, text=True, check=True)
    return tuple(int(v) for v in out.stdout.split())


def differing_pixels(a, b, tolerance=0):
    return sum(1 for i in range(0, len(a), 3)
               if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > tolerance)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)
    return path


def extents(node):
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return x, y, x + width, y + height


def fitted(area, remote):
    """Where Fit to Window puts the remote screen in an area (left, top, right, bottom)."""
    left, top, right, bottom = area
    aw, ah = right - left, bottom - top
    rw, rh = remote
    if aw * rh <= ah * rw:
        w, h = aw, max(1, (2 * rh * aw + rw) // (2 * rw))
    else:
        w, h = max(1, (2 * rw * ah + rh) // (2 * rh)), ah
    x, y = left + (aw - w) // 2, top + (ah - h) // 2
    return x, y, x + w, y + h


# Menu items that took the focus, as AT-SPI reports them. Listened for from the start: the program's
# accessibility bridge sends only the events a listener had asked for when it learnt of them.
FOCUSED_ITEMS = []


def on_focus(event):
    try:
        if event.detail1 == 1 and event.source.getRoleName().endswith("menu item"):
            FOCUSED_ITEMS.append(event.source)
    except Exception:  # an object of a program that has ended
        pass


def pump_events(seconds):
    """Lets AT-SPI deliver the events that arrived, for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.01)


class Monitor:
    def __init__(self, program, port, env):
        self.process = subprocess.Popen([program, "--connect", "127.0.0.1:%d" % port], env=env)
        self.application = wait_for("the monitor in the accessibility tree",
                                    lambda: monitor_application(self.process.pid))

    def named(self, name, showing=True):
        def match(node):
            return node.name == name and (not showing or node.getState().contains(pyatspi.STATE_SHOWING))
        return wait_for("'%s'" % name, lambda: find(self.application, match))

    def display(self):
        return self.named("Remote display")

    def choose(self, item):
        """Opens the View menu with its button and picks an item by its text."""
        self.named("View").queryAction().doAction(0)
        self.pick(item)

    def open_menu(self):
        """The open menu. Qt lists a popup menu under no window of the tree: it is found through the focus
        its items take on the Down key."""
        del FOCUSED_ITEMS[:]

        def focused_item():
            subprocess.run(["xdotool", "key", "Down"], check=True)
            pump_events(0.3)
            return FOCUSED_ITEMS
        return wait_for("the menu open", focused_item, 10.0)[-1].parent

    def pick(self, item):
        """Clicks the open menu's item with that text."""
        menu = self.open_menu()
        target = next((menu.getChildAtIndex(i) for i in range(menu.childCount)
                       if menu.getChildAtIndex(i).name == item), None)
        if target is None:
            raise SystemExit("the menu has no item '%s'" % item)
        left, top, right, bottom = extents(target)
        subprocess.run(["xdotool", "mousemove", "--sync", str((left + right) // 2), str((top + bottom) // 2),
                        "click", "1"], check=True)

    def checked_items(self):
        """The texts of the open menu's checked items."""
        menu = self.open_menu()
        return {menu.getChildAtIndex(i).name for i in range(menu.childCount)
                if menu.getChildAtIndex(i).getState().contains(pyatspi.STATE_CHECKED)}

    def press_f8_on_display(self, border=False):
        """Gives the display the keyboard with a click on the desk's title bar at one to one, or on the
        display's left edge (the border of a fitted picture), then F8."""
        window = self.window_around(self.display())
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        left, top, right, bottom = extents(self.display())
        x = left + (right - left - REMOTE_WIDTH) // 2 + 600
        y = top + (bottom - top - REMOTE_HEIGHT) // 2 + 15
        if border:
            x, y = left + 1, (top + bottom) // 2
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True)
        wait_for("the display's focus", lambda: self.display().getState().contains(pyatspi.STATE_FOCUSED))
        subprocess.run(["xdotool", "key", "F8"], check=True)

    def window_around(self, node):
        """The X window of the program's that holds the node's centre."""
        left, top, right, bottom = extents(node)
        cx, cy = (left + right) // 2, (top + bottom) // 2
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name", TITLE],
                             capture_output=True, text=True).stdout.split()
        for wid in ids:
            geometry = dict(line.split("=") for line in subprocess.run(
                ["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True,
                check=True).stdout.split())
            x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            if x <= cx < x + w and y <= cy < y + h:
                return wid
        raise SystemExit("no window holds the display")

    def quit(self):
        self.process.terminate()
        self.process.wait(timeout=20)


def main():
    monitor, simulator, probe, artifacts = sys.argv[1:5]
    os.makedirs(artifacts, exist_ok=True)
    layout = json.loads(subprocess.run([probe, str(REMOTE_WIDTH), str(REMOTE_HEIGHT)], capture_output=True,
                                       text=True, check=True).stdout)
    key = layout["labels"].index("BLIND")
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused", "focus:")
    with tempfile.TemporaryDirectory(prefix="orvan-view-") as folder:
        env = program_environment(folder)
        record = os.path.join(folder, "record.json")
        sim, port = start_simulator(simulator, record, env)
        app = Monitor(monitor, port, env)
        try:
            wait_for("the first frame", lambda: any(m["type"] == "DGCp" for m in recorded(record)))
            before = extents(app.display())

            # Full Screen from F8 on the display: the desk's screen alone on the whole screen.
            app.press_f8_on_display()
            app.pick("Full Screen")
            wait_for("the display on the whole screen",
                     lambda: extents(app.display()) == (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT))
            hint = extents(app.named(HINT))
            full = os.path.join(artifacts, "view-full-screen.png")
            wait_for("the desk's screen in full screen",
                     lambda: pixels(screenshot(full), (0, 300, 1024, 301)).count(b"\0\0\0") < 1000)
            # Remote pixels: everything but the hint (ours, drawn over the picture) and a blinking cursor.
            wait_for("the hint to go after its 3 s", lambda: find(app.application, lambda n: n.name == HINT and
                     n.getState().contains(pyatspi.STATE_SHOWING)) is None, 6.0)
            exact = screenshot(os.path.join(folder, "full-screen-without-hint.png"))

            app.press_f8_on_display()
            app.pick("Full Screen")
            wait_for("the window as it was", lambda: extents(app.display()) == before)

            # Save Picture...: the file dialog answered with real keys; the file holds the exact pixels.
            saved = os.path.join(folder, "desk.png")
            app.choose("Save Picture...")
            # Qt's own file dialog: its file name through the text interface, then its Save button.
            name = wait_for("the file dialog's file name", lambda: find(app.application, lambda n: n.getRoleName() ==
                            "text" and n.getState().contains(pyatspi.STATE_EDITABLE) and
                            n.getState().contains(pyatspi.STATE_SHOWING) and "png" in n.queryText().getText(0, -1)))
            name.queryEditableText().setTextContents(saved)
            app.named("Save").queryAction().doAction(0)
            wait_for("the saved picture", lambda: os.path.exists(saved))
            if picture_size(saved) != (REMOTE_WIDTH, REMOTE_HEIGHT):
                raise SystemExit("the picture is not at the desk's size: %r" % (picture_size(saved),))
            different = differing_pixels(pixels(saved), pixels(exact))
            if different > 300:
                raise SystemExit("the saved picture differs from the screen in %d pixels" % different)

            # Fit to Window: the whole screen scaled into the display, centred, black around.
            app.choose("Fit to Window")
            # The window no longer needs the whole desk screen: made to fit the screen, frame and all.
            subprocess.run(["xdotool", "windowsize", "--sync", app.window_around(app.display()), "900", "700"],
                           check=True)
            area = wait_for("the smaller display", lambda: extents(app.display())[2] < SCREEN_WIDTH and
                            extents(app.display()))
            picture = fitted(area, (REMOTE_WIDTH, REMOTE_HEIGHT))
            size = (picture[2] - picture[0], picture[3] - picture[1])
            if size[0] >= REMOTE_WIDTH or size[1] >= REMOTE_HEIGHT:
                raise SystemExit("the display area %r is not smaller than the desk's screen" % (area,))
            reference = pixels(saved, resize=size)
            fit = os.path.join(artifacts, "view-fit.png")

            def scaled_like_the_desk():
                shown = pixels(screenshot(fit), picture)
                return differing_pixels(shown, reference, tolerance=48) < len(shown) // 3 // 100
            wait_for("the scaled picture", scaled_like_the_desk, 10.0)
            left_border = (area[0], area[1], picture[0], area[3]) if picture[0] > area[0] else \
                (area[0], area[1], area[2], picture[1])
            if pixels(fit, left_border).strip(b"\0"):
                raise SystemExit("the border around the picture is not black")

            # A click on a key of the scaled picture reaches the desk on that key.
            kl, kt, kr, kb = layout["buttons"][key]
            sx, sy = size[0] / REMOTE_WIDTH, size[1] / REMOTE_HEIGHT
            cx, cy = picture[0] + int((kl + kr) / 2 * sx), picture[1] + int((kt + kb) / 2 * sy)
            subprocess.run(["xdotool", "mousemove", "--sync", str(cx), str(cy), "click", "1"], check=True)
            press = wait_for("the touch at the simulator", lambda: [m for m in recorded(record)
                             if m["type"] == "DTch" and m.get("action") == TOUCH_PRESS])[-1]
            if not (kl <= press["x"] < kr and kt <= press["y"] < kb):
                raise SystemExit("the click reached the desk at %r, not on the key %r" % (press, (kl, kt, kr, kb)))
            app.quit()

            # The choice is kept: the next start shows the desk fitted.
            app = Monitor(monitor, port, env)
            wait_for("the first frame again", lambda: sum(m["type"] == "DGCp" for m in recorded(record)) >= 2)
            app.press_f8_on_display(border=True)
            checked = app.checked_items()
            subprocess.run(["xdotool", "key", "Escape"], check=True)
            if checked != {"Fit to Window"}:
                raise SystemExit("after a restart the checked items are %r" % (checked,))
        finally:
            if app.process.poll() is None:
                app.quit()
            sim.terminate()
            sim.wait(timeout=10)
    print("screenshots:", full, fit)


if __name__ == "__main__":
    main()
