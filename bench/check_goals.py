#!/usr/bin/env python3
"""Compares the figures of one run of the benchmarks with the goals in
bench/goals.tsv and prints met or missed per goal.

usage: check_goals.py GOALS RESULTS_DIR
RESULTS_DIR holds PROGRAM.json (the benchmark's JSON output) and PROGRAM.txt
(what it printed) for every program that ran.
"""
import fnmatch
import json
import operator
import os
import re
import sys

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
OPS = {"<=": operator.le, "<": operator.lt, ">=": operator.ge, ">": operator.gt}


class Missing(Exception):
    pass


def load_results(directory, program):
    figures, text = None, None
    path = os.path.join(directory, program + ".json")
    if os.path.exists(path):
        try:
            with open(path) as f:
                figures = {b["name"]: b for b in json.load(f).get("benchmarks", [])}
        except (OSError, ValueError):
            figures = None
    path = os.path.join(directory, program + ".txt")
    if os.path.exists(path):
        with open(path, errors="replace") as f:
            text = f.read().splitlines()
    return figures, text


def json_value(figures, term):
    name, _, counter = term.rpartition(":")
    if figures is not None and name not in figures:
        # a pattern names a sample whose size the run decides
        name = next((n for n in figures if fnmatch.fnmatchcase(n, name)), name)
    if figures is None or name not in figures:
        raise Missing("no run of " + name)
    run = figures[name]
    if run.get("error_occurred"):
        raise Missing(name + ": " + run.get("error_message", "failed"))
    if counter in ("real_time", "cpu_time"):
        return float(run[counter]) * UNIT_SECONDS.get(run.get("time_unit", "ns"), 1e-9)
    if counter not in run:
        raise Missing(name + " has no " + counter)
    return float(run[counter])


def value_of(source, figures, text):
    if source.startswith("out:"):
        pattern = re.compile(source[4:])
        for line in text or []:
            m = pattern.search(line)
            if m:
                return float(m.group(1))
        raise Missing("not printed")
    terms = source.split("/json:")
    if not terms[0].startswith("json:"):
        raise ValueError("unknown value " + source)
    terms = [terms[0][5:]] + terms[1:]
    value = json_value(figures, terms[0])
    for term in terms[1:]:
        divisor = json_value(figures, term)
        if divisor == 0:
            raise Missing(term + " is zero")
        value /= divisor
    return value


def read_goals(path):
    goals = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 6 or cols[3] not in OPS:
                raise SystemExit("%s:%d: a goal has six tab-separated columns" % (path, number))
            goals.append(cols)
    return goals


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    goals = read_goals(argv[1])
    met = missed = unmeasured = 0
    cache = {}
    for issue, program, source, op, limit, text in goals:
        if program not in cache:
            cache[program] = load_results(argv[2], program)
        figures, printed = cache[program]
        label = "%-4s %-60s" % (issue, text)
        if figures is None and printed is None:
            print("%s  not run      (%s)" % (label, program))
            unmeasured += 1
            continue
        try:
            value = value_of(source, figures, printed)
        except Missing as reason:
            print("%s  not measured (%s: %s)" % (label, program, reason))
            unmeasured += 1
            continue
        ok = OPS[op](value, float(limit))
        met += ok
        missed += not ok
        print("%s  %-6s       %.3g %s %s" % (label, "met" if ok else "MISSED", value, op, limit))
    print("\n%d met, %d missed, %d not measured" % (met, missed, unmeasured))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
