#!/usr/bin/python3
"""The monitor starts with the stored list of hand-entered desks full. Pressing Add shows a message that
says so instead of the Add Desk dialog; after OK the stored list is as it was. Keeps a screenshot of the
message.

Run inside Xvfb and a private session bus (see in-xvfb.sh). Arguments: the monitor program, the picture
to write."""

import configparser
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from accessibility import find, monitor_application, program_environment, quit_with_ctrl_q, wait_for, window_of

TITLE = "Orvan Remote Monitor"
FULL = 256
MESSAGE = "The list of desks entered by hand is full: it holds %d desks." % FULL


def write_profile(path):
    lines = ["[Manual Entries]", "Count=%d" % FULL]
    for i in range(FULL):
        lines += ["%d_Name=Desk %d" % (i, i), "%d_Address=10.0.%d.%d" % (i, i // 250, i % 250 + 1),
                  "%d_Port=8811" % i, "%d_Passworded=0" % i]
    with open(path, "w", encoding="ascii") as profile:
        profile.write("\n".join(lines) + "\n")


def stored_desks(path):
    profile = configparser.ConfigParser(interpolation=None)
    profile.read(path, encoding="latin-1")
    section = profile["Manual Entries"]
    return int(section["Count"]), [section.get("%d_Name" % i) for i in range(FULL + 1)]


def message_box(application):
    return find(application, lambda n: n.getRole() == pyatspi.ROLE_LABEL and MESSAGE in (n.name or ""))


def click(node):
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1"],
                   check=True)


def main():
    monitor, picture = sys.argv[1:3]
    os.makedirs(os.path.dirname(picture), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="orvan-gui-") as folder:
        env = program_environment(folder)
        profile = os.path.join(env["XDG_CONFIG_HOME"], "orvan-remote-monitor.INI")
        write_profile(profile)
        before = stored_desks(profile)

        program = subprocess.Popen([monitor], env=env)
        try:
            application = wait_for("the monitor in the accessibility tree", lambda: monitor_application(program.pid))
            wait_for("the main window", lambda: find(application, lambda n: n.name == TITLE))
            wait_for("the last stored desk", lambda: find(application, lambda n: n.name == "Desk %d" % (FULL - 1)))
            window = window_of(program, TITLE)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)

            add = wait_for("the Add button",
                           lambda: find(application, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                        and n.name == "Add"))
            click(add)
            message = wait_for("the message that the list is full", lambda: message_box(application))
            time.sleep(0.5)  # the box is in the tree; let its frame reach the screen
            subprocess.run(["import", "-window", "root", picture], check=True)

            box = message.parent
            ok = find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK")
            if ok is None:
                raise SystemExit("the message has no OK button")
            click(ok)
            wait_for("the message to close", lambda: message_box(application) is None)
            # No Add Desk dialog follows the message.
            time.sleep(0.5)
            if find(application, lambda n: n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Add Desk"):
                raise SystemExit("the Add Desk dialog opened on a full list")

            quit_with_ctrl_q(program, window)
        finally:
            if program.poll() is None:
                program.kill()
        after = stored_desks(profile)
        if after != before:
            raise SystemExit("the stored list changed: count %d, then %d" % (before[0], after[0]))
    print("screenshot:", picture)


if __name__ == "__main__":
    main()
