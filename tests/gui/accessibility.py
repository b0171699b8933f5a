"""Finding the monitor's window and widgets through the accessibility tree, shared by the GUI tests."""

import os
import subprocess
import time

import pyatspi


def wait_for(what, condition, limit_s=30.0):
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise SystemExit("gave up waiting for " + what)


def find(node, predicate, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if predicate(node):
            return node
        for i in range(node.childCount):
            hit = find(node.getChildAtIndex(i), predicate, depth + 1)
            if hit is not None:
                return hit
    except Exception:  # a node that went away while we walked
        return None
    return None


def monitor_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        try:
            if application is not None and application.get_process_id() == pid:
                return application
        except Exception:
            continue
    return None


def program_environment(folder):
    """The environment for a program under test: configuration and runtime folders of its own in folder,
    the accessibility bridge on, the X display this runs on."""
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    env["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env.pop("QT_QPA_PLATFORM", None)
    return env


def window_of(program, title):
    """The X window id of the program's visible window with that title."""
    return subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid),
                           "--name", title], capture_output=True, text=True, check=True).stdout.split()[0]


def quit_with_ctrl_q(program, window):
    """Closes the monitor as a user would, with real key presses (XTEST) to its focused window."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "ctrl+q"], check=True)
    status = program.wait(timeout=20)
    if status != 0:
        raise SystemExit("the monitor ended with status %d" % status)
