#!/usr/bin/env python3
"""The first tables of several runs of bench/run side by side, one run for
each number of processors:

  bench/cores_table.py all=ALL.md 4=FOUR.md 2=TWO.md

Each FILE is what `bench/run` (with `--cores N`, or without for all)
printed. The rows are those of the first run; each run gives its median
time and its ratio to the first row of the row's group, and the peak
memory is the first run's.
"""
import sys


def first_table(path):
    """The rows of the first table of a run, as (input, tool) to cells."""
    rows, order = {}, []
    with open(path) as text:
        seen_table = False
        for line in text:
            if not line.startswith("|"):
                if seen_table:
                    break
                continue
            seen_table = True
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if cells[0] in ("input", "---") or set(cells[0]) <= {"-"}:
                continue
            key = (cells[0], cells[1])
            rows[key] = cells
            order.append(key)
    return rows, order


def main(arguments):
    runs = []
    for argument in arguments:
        label, _, path = argument.partition("=")
        if not path:
            sys.exit("bench/cores_table.py: name each run as LABEL=FILE")
        runs.append((label,) + first_table(path))
    if not runs:
        sys.exit(__doc__)
    header = ["input", "tool"]
    for label, _, _ in runs:
        header += ["%s: time (s)" % label, "%s: / first row" % label]
    header.append("peak memory (MiB)")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    first_label, first_rows, order = runs[0]
    for key in order:
        cells = list(key)
        for _, rows, _ in runs:
            row = rows.get(key)
            cells += [row[2], row[3]] if row else ["-", "-"]
        cells.append(first_rows[key][5])
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1:])
