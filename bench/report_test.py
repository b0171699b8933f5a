#!/usr/bin/env python3
"""bench/report over a build folder that holds none of its programs: every measure is missed, none is
left out of the count, and the report fails."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

REPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "report")


class MeasuresThatDidNotRun(unittest.TestCase):
    def test_count_as_missed_and_fail_the_report(self):
        with tempfile.TemporaryDirectory(prefix="orvan-report-test-") as empty:
            result = subprocess.run([sys.executable, REPORT, "--no-build", "--build-dir", empty],
                                    capture_output=True, text=True, timeout=120)
        lines = result.stdout.strip().splitlines()
        self.assertTrue(lines, result.stderr)
        rows = [line for line in lines if re.search(r"\b(not run|failed)\b", line) and not line.startswith("note ")]
        # speed, memory, end to end, idle and start-up: each one row at least
        self.assertGreaterEqual(len(rows), 5, result.stdout)
        for row in rows:
            self.assertTrue(row.endswith("missed"), row)
        self.assertEqual(lines[-1], f"targets met: 0/{len(rows)}", result.stdout)
        self.assertNotEqual(result.returncode, 0)


if __name__ == "__main__":
    unittest.main()
