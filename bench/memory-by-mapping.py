#!/usr/bin/env python3
"""Runs a command and reports where its private memory sits at its peak: /proc/PID/smaps is sampled every
few milliseconds, and the sample with the most private dirty memory is broken down by mapping (heap,
anonymous maps, each library's data). A sampler can miss a short spike.

Usage: bench/memory-by-mapping.py COMMAND [ARGS...]
"""
import collections
import subprocess
import sys
import time


def sample(pid):
    by_mapping = collections.Counter()
    name = "[anon]"
    try:
        with open(f"/proc/{pid}/smaps") as smaps:
            for line in smaps:
                fields = line.split()
                if "-" in fields[0] and len(fields) >= 5 and ":" in fields[3]:
                    name = fields[5] if len(fields) > 5 else "[anon]"
                elif fields[0] == "Private_Dirty:":
                    by_mapping[name] += int(fields[1])
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return None
    return by_mapping


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL)
    peak = collections.Counter()
    while child.poll() is None:
        now = sample(child.pid)
        if now and sum(now.values()) > sum(peak.values()):
            peak = now
        time.sleep(0.002)
    total = sum(peak.values())
    print(f"peak private dirty {total / 1024:.1f} MB (exit status {child.returncode})")
    for name, kb in peak.most_common(12):
        print(f"{kb / 1024:7.1f} MB  {name}")


if __name__ == "__main__":
    main()
