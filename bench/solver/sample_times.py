#!/usr/bin/env python3
"""The sample's solver time, old against new, alternating.

usage: sample_times.py <run_sample> <samples folder> <old library folder> [runs]

"old" runs the sample with the solver libraries of <old library folder> put
first on the search path (LD_LIBRARY_PATH; a folder without glibc-hwcaps
subfolders gives the libraries as they are); "new" runs it as built, where
the loader picks the level of the machine. Each is run on one thread and on
all, alternating, `runs` times (5); the medians are printed with the load.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile


def solver_time(run_sample, samples, env):
    with tempfile.TemporaryDirectory() as out:
        env = dict(env, BREL_HOME=os.path.join(out, "home"))
        os.makedirs(env["BREL_HOME"])
        text = subprocess.run([run_sample, samples, os.path.join(out, "run")], env=env, check=True,
                              capture_output=True, text=True).stdout
    return float(re.search(r"wave computation: ([0-9.]+) s", text).group(1))


def main():
    run_sample, samples, old = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    base = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "BREL_SOLVER_THREADS")}
    times = {}
    for _ in range(runs):
        for threads in ("1", "all"):
            for build in ("old", "new"):
                env = dict(base)
                if threads == "1":
                    env["BREL_SOLVER_THREADS"] = "1"
                if build == "old":
                    env["LD_LIBRARY_PATH"] = old
                times.setdefault((build, threads), []).append(solver_time(run_sample, samples, env))
    print("load average:", open("/proc/loadavg").read().split()[:3])
    for threads in ("1", "all"):
        old_median = statistics.median(times[("old", threads)])
        new_median = statistics.median(times[("new", threads)])
        print(f"threads {threads:>3}: old {old_median:.2f} s {times[('old', threads)]}")
        print(f"             new {new_median:.2f} s {times[('new', threads)]}  ratio {new_median / old_median:.3f}")


if __name__ == "__main__":
    main()
