"""Reading what the simulated desk received, from the record file it writes (one JSON object a line)."""

import json


def recorded(record):
    """The messages the simulator received so far, one JSON object each; a line still being written waits."""
    try:
        with open(record, encoding="ascii") as lines:
            return [json.loads(line) for line in lines if line.endswith("\n")]
    except FileNotFoundError:
        return []
