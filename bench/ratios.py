#!/usr/bin/env python3
"""Merges the two runs of scan_bench (scripts/bench.sh) into one JSON and
prints their ratios as a Markdown table: medians of the repetitions, CPU time
(the machine is shared: time spent descheduled is not the scan's), each ratio
from contenders of one run.

  ratios.py AVX2_FLOOR_RUN.json SSE2_FLOOR_RUN.json MERGED.json
"""
import json
import sys

PAGES = ["sample", "dense", "adversarial", "adversarial_mid", "nomatch"]
PATHS = ["avx2", "sse2", "portable"]


def medians(run):
    times = {}
    for b in run["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        page, length, contender = b["run_name"].split("/")[:3]
        times.setdefault((page, int(length[1:])), {})[contender] = b["cpu_time"]
    return times


def main(avx2_path, sse2_path, merged_path):
    runs = {}
    for floor, path in (("avx2", avx2_path), ("sse2", sse2_path)):
        with open(path) as f:
            runs[floor] = json.load(f)
    merged = {"context": runs["avx2"]["context"], "benchmarks": []}
    for floor, run in runs.items():
        for b in run["benchmarks"]:
            b["glibc_floor"] = floor
            merged["benchmarks"].append(b)
    with open(merged_path, "w") as f:
        json.dump(merged, f, indent=1)

    a, s = medians(runs["avx2"]), medians(runs["sse2"])
    print("| page | word | best (ns) | literal / best | memmem / best | literal / portable"
          " | avx2 / other paths | avx2 / memchr (AVX2) | sse2 / memchr (SSE2) |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    order = lambda key: (PAGES.index(key[0]) if key[0] in PAGES else len(PAGES), key[1])
    for key in sorted(a, key=order):
        t = a[key]
        best = min(t[p] for p in PATHS if p in t)
        name = next(p for p in PATHS if p in t and t[p] == best)
        floor_a = f"{t['avx2'] / t['memchr']:.1f}" if "avx2" in t else "-"
        others = [t[p] for p in PATHS[1:] if p in t]
        chosen = f"{t['avx2'] / min(others):.2f}" if "avx2" in t and others else "-"
        floor_s = f"{s[key]['sse2'] / s[key]['memchr']:.1f}" if key in s else "-"
        print(f"| {key[0]} | {key[1]} | {best:.0f} ({name}) | {t['literal'] / best:.1f} | "
              f"{t['memmem'] / best:.1f} | {t['literal'] / t['portable']:.1f} | {chosen} | {floor_a} | {floor_s} |")


if __name__ == "__main__":
    main(*sys.argv[1:4])
