#!/usr/bin/env python3
"""The sample's solver time, old against new, alternating; cell-steps per
second and the scaling from one thread to all.

usage: sample_times.py <run_sample> <samples folder> <old> [runs]

<old> is either folders of libraries (the solver's, and the platform's that
they take the result table's digits from), separated by ":", put first on
the search path (LD_LIBRARY_PATH; a folder without glibc-hwcaps subfolders
gives the libraries as they are) for <run_sample>, or an older build's run_sample
itself (for a build whose entry's block differs). "new" runs <run_sample>
as built, where the loader picks the level of the machine. Each is run on
one thread and on all, alternating, `runs` times (5). Two figures of each
run are reported: the library entry's own time (the solver's, set-up to
result table) and the wave computation's, which adds the app's work around
the entry (the solver input and the project written and saved); an older
runner that prints no entry time gives the second alone. For each, the
medians are printed with the load average before and after, the cell-steps
a second (cells of the solver input x steps a period x periods, over the
time) and each build's scaling (median on one thread over median on all).
bench/solver/README.md tells how to build both and read the figures.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile


def cell_steps(run):
    """Cells x steps of the run's solver input (.cal header) and summary (.elm)."""
    with open(os.path.join(run, "harbour.cal"), "rb") as cal:
        rows, columns = (int(v) for v in cal.readline().split()[:2])
    with open(os.path.join(run, "harbour.elm"), "rb") as elm:
        summary = elm.read().decode("cp932")
    values = [float(line.split("$")[0]) for line in summary.splitlines() if "$" in line]
    # ΔX, Δt, periods, T: the four records every library writes first.
    dt, periods, period = values[1], values[2], values[3]
    return rows * columns * round(period / dt) * round(periods)


def solver_run(runner, samples, env):
    """{figure: seconds} and the cell-steps of one run of the sample: the
    library entry's own time, and the wave computation's (the entry with
    the app's work around it); a runner that prints no entry time gives
    the wave computation's alone."""
    with tempfile.TemporaryDirectory() as out:
        env = dict(env, BREL_HOME=os.path.join(out, "home"))
        os.makedirs(env["BREL_HOME"])
        run = os.path.join(out, "run")
        text = subprocess.run([runner, samples, run], env=env, check=True, capture_output=True,
                              text=True).stdout
        seconds = {}
        for figure, pattern in FIGURES.items():
            found = re.search(pattern + r": ([0-9.]+) s", text)
            if found:
                seconds[figure] = float(found.group(1))
        return seconds, cell_steps(run)


# The figures run_sample prints, by the name they are reported under.
FIGURES = {"library entry": "solver library entry", "wave computation": "wave computation"}


def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def main():
    if len(sys.argv) < 4 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help") else 2)
    run_sample, samples, old = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    base = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "BREL_SOLVER_THREADS")}
    print("load average before:", load())
    times, steps = {}, {}
    for _ in range(runs):
        for threads in ("1", "all"):
            for build in ("old", "new"):
                env, runner = dict(base), run_sample
                if threads == "1":
                    env["BREL_SOLVER_THREADS"] = "1"
                if build == "old":
                    if all(os.path.isdir(folder) for folder in old.split(os.pathsep)):
                        env["LD_LIBRARY_PATH"] = old
                    else:
                        runner = old
                seconds, steps[build] = solver_run(runner, samples, env)
                for figure, value in seconds.items():
                    times.setdefault((figure, build, threads), []).append(value)
    print("load average after: ", load())
    median = {key: statistics.median(value) for key, value in times.items()}
    for figure in FIGURES:
        print(f"{figure}:")
        for threads in ("1", "all"):
            for build in ("old", "new"):
                key = (figure, build, threads)
                if key not in median:
                    print(f"  threads {threads:>3} {build}: not printed by this build's runner")
                    continue
                m = median[key]
                old_key = (figure, "old", threads)
                ratio = f"  new/old {m / median[old_key]:.3f}" if build == "new" and old_key in median else ""
                print(f"  threads {threads:>3} {build}: {m:.3f} s, {steps[build] / m / 1e6:.1f} M cell-steps/s "
                      f"{[round(t, 3) for t in times[key]]}{ratio}")
        for build in ("old", "new"):
            if (figure, build, "1") in median and (figure, build, "all") in median:
                print(f"  scaling {build}: {median[(figure, build, '1')] / median[(figure, build, 'all')]:.2f}x "
                      f"on {os.cpu_count()} cores")


if __name__ == "__main__":
    main()
