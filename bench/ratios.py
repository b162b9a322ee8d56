#!/usr/bin/env python3
"""Prints the ratios of one benchmark run (the JSON of scan_bench) as a
Markdown table: medians of the repetitions, compared row by row."""
import json
import sys


def main(path):
    with open(path) as f:
        run = json.load(f)
    times = {}
    for b in run["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        name = b.get("run_name", b["name"])
        page, length, contender = name.split("/")[:3]
        times.setdefault((page, length), {})[contender] = b["real_time"]
    print("| page | word | fast (ns) | literal / fast | memmem / fast | fast / memchr |")
    print("|---|---|---:|---:|---:|---:|")
    pages = ["sample", "dense", "adversarial", "adversarial_mid", "nomatch"]
    order = lambda key: (pages.index(key[0]) if key[0] in pages else len(pages), int(key[1][1:]))
    for (page, length), t in sorted(times.items(), key=lambda item: order(item[0])):
        fast = t["fast"]
        print(f"| {page} | {length[1:]} bytes | {fast:.0f} | {t['literal'] / fast:.1f} | "
              f"{t['memmem'] / fast:.1f} | {fast / t['memchr']:.1f} |")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/bench.json")
