#!/usr/bin/env python3
"""Reads ctest's JUnit file for tools/test.

  ctest_report.py tracer-crashes JUNIT
      the failed tests whose only fault is LeakSanitizer giving up after every
      test had passed (its tracer crashed: its own fault, not the program's),
      space-separated
  ctest_report.py merge JUNIT RERUN
      takes the results of the rerun tests from RERUN into JUNIT
  ctest_report.py summary JUNIT LOG GTEST_XML_DIR
      the failures with their output, the ten slowest tests and test cases,
      and a last line "N passed, N failed"; exits 1 on a failure or no test
"""
import glob
import re
import sys
import xml.etree.ElementTree as ET

# LeakSanitizer stops the threads through a tracer thread; when that tracer
# crashes (it has, now and then, on a heavily loaded machine, after every test
# had passed) the checker gives up with this line and no leak report.
LEAK_FATAL = "LeakSanitizer has encountered a fatal error"
# Any of these in the output is a real fault, whatever the tracer did after it.
REAL_FAULTS = re.compile(r"ERROR: (Address|Leak|Thread)Sanitizer: |runtime error: |WARNING: ThreadSanitizer|"
                         r"\[  FAILED  \]|Timeout|Segmentation fault")

REPORT_START = re.compile(r"^(==\d+==ERROR: |WARNING: ThreadSanitizer|.*: runtime error: )")


def cases(junit):
    return ET.parse(junit).getroot().iter("testcase")


def output(case):
    out = case.find("system-out")
    return out.text or "" if out is not None else ""


def skipped(case):
    return case.get("status") in ("disabled", "skipped")


def failed(case):
    return not skipped(case) and (case.get("status") != "run" or case.find("failure") is not None)


def tracer_crashes(junit):
    names = []
    for case in cases(junit):
        text = output(case)
        passed_first = "[  PASSED  ]" in text.split(LEAK_FATAL)[0]
        if failed(case) and LEAK_FATAL in text and passed_first and not REAL_FAULTS.search(text):
            names.append(case.get("name"))
    print(" ".join(names))


def merge(junit, rerun):
    again = {case.get("name"): case for case in cases(rerun)}
    tree = ET.parse(junit)
    for suite in tree.getroot().iter("testsuite"):
        for k, case in enumerate(list(suite)):
            if case.tag == "testcase" and case.get("name") in again:
                suite.remove(case)
                suite.insert(k, again[case.get("name")])
    tree.write(junit, encoding="utf-8")


def summary(junit, log, gtest_dir):
    try:
        all_cases = list(cases(junit))
    except (OSError, ET.ParseError) as e:
        print(f"no test results ({e}); see {log}")
        print("0 passed, 1 failed")
        return 1
    bad = [case for case in all_cases if failed(case)]
    for case in bad:
        lines = output(case).splitlines()
        # From the first sanitizer report, else the end.
        first = next((k for k, line in enumerate(lines) if REPORT_START.search(line)), max(0, len(lines) - 80))
        print(f"---- {case.get('name')} failed; its output from line {first + 1}:")
        print("\n".join(lines[first:first + 120]))
    if bad:
        print("The following tests FAILED: " + " ".join(case.get("name") for case in bad) + f" (full output: {log})")
    print("Ten slowest tests:")
    for case in sorted(all_cases, key=lambda c: -float(c.get("time", 0)))[:10]:
        print(f"  {float(case.get('time', 0)):8.2f} s  {case.get('name')}")
    timed = []
    for path in glob.glob(f"{gtest_dir}/*.xml"):
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError:
            continue  # a program that died while writing
        for case in root.iter("testcase"):
            timed.append((float(case.get("time", 0)), f"{case.get('classname')}.{case.get('name')}"))
    if timed:
        print("Ten slowest test cases:")
        for seconds, name in sorted(timed, reverse=True)[:10]:
            print(f"  {seconds:8.2f} s  {name}")
    print(f"{sum(not failed(c) and not skipped(c) for c in all_cases)} passed, {len(bad)} failed")
    return 1 if bad or not all_cases else 0


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "tracer-crashes":
        tracer_crashes(*args)
    elif command == "merge":
        merge(*args)
    elif command == "summary":
        sys.exit(summary(*args))
    else:
        sys.exit(f"unknown command {command}")
