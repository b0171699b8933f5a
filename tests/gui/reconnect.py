#!/usr/bin/python3
"""Reconnect Automatically over loopback: the monitor started with --connect and --reconnect shows the
simulator's screen; the simulator is killed and started again on the same port; without any input the
monitor connects again, asks for the display and acknowledges the desk's frames, and the window shows the
desk's screen again. The pictures of the countdown and of the screen back are kept.

Run inside Xvfb and a private session bus (see in-xvfb.sh). Arguments: the monitor program, the simulator
program, the picture to write."""

import os
import signal
import subprocess
import sys
import tempfile
import time

from accessibility import program_environment, wait_for, window_of
from desk_record import recorded, start_simulator

TITLE = "Orvan Remote Monitor"


def types(record):
    return [m["type"] for m in recorded(record)]


def main():
    monitor, simulator, picture = sys.argv[1:4]
    os.makedirs(os.path.dirname(picture), exist_ok=True)
    countdown_picture = os.path.splitext(picture)[0] + "-countdown.png"
    with tempfile.TemporaryDirectory(prefix="orvan-reconnect-") as folder:
        env = program_environment(folder)
        first_record = os.path.join(folder, "first.json")
        second_record = os.path.join(folder, "second.json")
        sim, port = start_simulator(simulator, first_record, env)
        program = subprocess.Popen([monitor, "--connect", "127.0.0.1:%d" % port, "--mode", "vovuvoz-uzezir",
                                    "--reconnect"], env=env)
        try:
            wait_for("the first frame", lambda: "DGCp" in types(first_record))
            window = window_of(program, TITLE)

            # The desk goes away without a word, and is back on the same port a moment later.
            sim.send_signal(signal.SIGKILL)
            sim.wait(timeout=10)
            sim = None
            killed = time.monotonic()
            # The countdown under the state text while nothing listens (the first retry comes after 1 s).
            time.sleep(0.3)
            subprocess.run(["import", "-window", window, countdown_picture], check=True)
            sim, _ = start_simulator(simulator, second_record, env, port=port)

            wait_for("the display asked for again", lambda: "Conn" in types(second_record), limit_s=20)
            wait_for("a frame acknowledged", lambda: "DGCp" in types(second_record), limit_s=20)
            took = time.monotonic() - killed
            # Two pings on: the screen is drawn and the connection holds.
            wait_for("two pings", lambda: types(second_record).count("DPng") >= 2, limit_s=20)
            subprocess.run(["import", "-window", window, picture], check=True)
            if program.poll() is not None:
                raise SystemExit("the monitor ended with status %d" % program.returncode)
            sent = types(second_record)
            if sent[:2] != ["DIRq", "Conn"]:
                raise SystemExit("the new connection did not start as a first one: %r" % sent[:4])
            if any(t in ("DTch", "DKey") for t in sent):
                raise SystemExit("input reached the desk, none was given: %r" % sent)
            print("back on the desk %.1f s after it was killed" % took)
        finally:
            if program.poll() is None:
                program.terminate()
                program.wait(timeout=10)
            if sim is not None:
                sim.terminate()
                sim.wait(timeout=10)
    print("screenshots:", countdown_picture, picture)


if __name__ == "__main__":
    main()
