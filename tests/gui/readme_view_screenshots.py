#!/usr/bin/python3
"""The README's pictures of the View menu's two views: Fit to Window on a screen of device pixel ratio 2
(QT_SCALE_FACTOR=2) and Full Screen with its hint, each of the real window connected to the desk
simulator's demo screen. Written as small PNGs.

Run by in-xvfb.sh with ORVAN_XVFB_SCREEN=1600x1200x24 (see scripts/readme-screenshots). Arguments: the
monitor, the simulator, the folder for the pictures."""

import os
import subprocess
import sys
import tempfile

from accessibility import find, monitor_application, program_environment, wait_for, window_of
from desk_record import recorded, start_simulator

TITLE = "Orvan Remote Monitor"
HINT = "Press F8 for the menu"


def small_png(source, target):
    subprocess.run(["convert", source, "-strip", "-colors", "192", "-define", "png:compression-level=9", target],
                   check=True)


def shoot(monitor, simulator, options, extra_env, window_only, target, hint=False):
    with tempfile.TemporaryDirectory(prefix="orvan-shot-") as folder:
        env = program_environment(folder)
        env.update(extra_env)
        record = os.path.join(folder, "record.json")
        sim, port = start_simulator(simulator, record, env)
        program = subprocess.Popen([monitor, "--connect", "127.0.0.1:%d" % port] + options, env=env)
        try:
            application = wait_for("the monitor", lambda: monitor_application(program.pid))
            wait_for("two pings", lambda: sum(m["type"] == "DPng" for m in recorded(record)) >= 2)
            if hint:
                wait_for("the hint", lambda: find(application, lambda n: n.name == HINT))
            raw = os.path.join(folder, "raw.png")
            where = window_of(program, TITLE) if window_only else "root"
            subprocess.run(["import", "-window", where, raw], check=True)
            small_png(raw, target)
        finally:
            program.terminate()
            program.wait(timeout=10)
            sim.terminate()
            sim.wait(timeout=10)


def main():
    monitor, simulator, docs = sys.argv[1:4]
    shoot(monitor, simulator, ["--fit"], {"QT_SCALE_FACTOR": "2"}, True, os.path.join(docs, "view-fit-hidpi.png"))
    shoot(monitor, simulator, ["--full-screen"], {}, False, os.path.join(docs, "view-full-screen.png"), hint=True)


if __name__ == "__main__":
    main()
