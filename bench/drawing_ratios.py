#!/usr/bin/env python3
"""Ratios of bench_drawing's pairs, from its JSON output on stdin (median CPU times when repeated).

    build/bench/bench_drawing --benchmark_repetitions=5 --benchmark_format=json | python3 bench/drawing_ratios.py
"""
import json
import statistics
import sys

PAIRS = [  # measured, reference, target ratio
    ("FillRect", "StdFill", 1.5),
    ("CopySurface", "Memcpy", 1.5),
    ("BmpDecode24", "StbImageDecode24", 1.0),
]

times = {}
for run in json.load(sys.stdin)["benchmarks"]:
    if run.get("run_type", "iteration") == "iteration":
        times.setdefault(run["run_name"], []).append(run["cpu_time"])
missed = False
for measured, reference, target in PAIRS:
    ratio = statistics.median(times[measured]) / statistics.median(times[reference])
    verdict = "ok" if ratio <= target else "MISSED"
    missed |= ratio > target
    print(f"{measured} / {reference}: {ratio:.2f} (target <= {target}) {verdict}")
for name in ("MaskedImageDraw256", "Text1000Of20Characters"):
    if name in times:
        print(f"{name}: {statistics.median(times[name]) / 1000:.1f} us per iteration (CPU)")
sys.exit(1 if missed else 0)
