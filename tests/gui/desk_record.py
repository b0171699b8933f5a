"""Reading what the simulated desk received, from the record file it writes (one JSON object a line)."""

import json
import subprocess


def recorded(record):
    """The messages the simulator received so far, one JSON object each; a line still being written waits."""
    try:
        with open(record, encoding="ascii") as lines:
            return [json.loads(line) for line in lines if line.endswith("\n")]
    except FileNotFoundError:
        return []


def start_simulator(simulator, record, env, port=0):
    """Starts the simulated desk without locates, recording what it receives: the process and the port it serves."""
    sim = subprocess.Popen([simulator, "--port", str(port), "--no-locate", "--record", record],
                           stdout=subprocess.PIPE, text=True, env=env)
    first = sim.stdout.readline().split()
    if first[:3] != ["listening", "on", "port"]:
        sim.kill()
        raise SystemExit("the simulator did not start: %r" % first)
    return sim, int(first[3])
