#!/usr/bin/env python3
"""Turns the output of the benchmark suite into the table of scripts/bench and its JSON file.

  bench-report.py time <google benchmark json> <results.json>
  bench-report.py callgrind <folder of callgrind outputs> <results-callgrind.json>
"""
import glob
import json
import os
import re
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def print_table(rows, unit):
    width = max(len(r["case"]) for r in rows) + 2
    print()
    print(f"{'case':<{width}}{'module ' + unit:>16}{'bare ' + unit:>16}{'ratio':>8}")
    for r in rows:
        print(f"{r['case']:<{width}}{r['module']:>16,.0f}{r['bare']:>16,.0f}{r['ratio']:>8.2f}")
    print()


def pair_rows(values):
    rows = []
    for case in values:
        sides = values[case]
        if "module" in sides and "bare" in sides and sides["bare"] > 0:
            rows.append({"case": case, "module": sides["module"], "bare": sides["bare"],
                         "ratio": sides["module"] / sides["bare"]})
    return rows


def split_name(name):
    """"first_show_painted/module/manual_time" -> ("first_show_painted", "module")."""
    parts = [p for p in name.split("/") if p != "manual_time"]
    return "/".join(parts[:-1]), parts[-1]


def time_report(source, target):
    with open(source) as f:
        data = json.load(f)
    benchmarks = data["benchmarks"]
    # Medians of the repetitions; a run without repetitions has only its single results.
    medians = [b for b in benchmarks if b.get("aggregate_name") == "median"]
    chosen = medians or [b for b in benchmarks if b.get("run_type") == "iteration"]
    times, memory = {}, {}
    for b in chosen:
        case, side = split_name(b.get("run_name", b["name"]))
        times.setdefault(case, {})[side] = b["real_time"] * UNIT_NS[b["time_unit"]]
        if "maxrss_kib" in b:
            memory.setdefault("peak_memory", {})[side] = b["maxrss_kib"]
    rows = pair_rows(times)
    print_table(rows, "ns")
    mem_rows = pair_rows(memory)
    if mem_rows:
        print_table(mem_rows, "KiB")
    out = [{"case": r["case"], "module_ns": round(r["module"]), "bare_ns": round(r["bare"]),
            "ratio": round(r["ratio"], 3)} for r in rows]
    # Peak memory is not a time: its row keeps the fields, in KiB, and says so.
    out += [{"case": r["case"], "module_ns": None, "bare_ns": None, "ratio": round(r["ratio"], 3),
             "module_kib": round(r["module"]), "bare_kib": round(r["bare"])} for r in mem_rows]
    with open(target, "w") as f:
        json.dump(out, f, indent=2)
        f.write("\n")
    print(f"written to {target}")


def callgrind_total(path):
    label, total = None, None
    with open(path) as f:
        for line in f:
            if line.startswith("desc: Trigger: Client Request: "):
                label = line.split(": ", 2)[2].strip().replace("Client Request: ", "")
            elif line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
    return label, total


def callgrind_report(folder, target):
    counts = {}
    for path in sorted(glob.glob(os.path.join(folder, "case-*.out*"))):
        label, total = callgrind_total(path)
        if not label or total is None or "/" not in label:
            continue
        case, side = label.rsplit("/", 1)
        if side in ("module", "bare"):
            counts.setdefault(case, {})[side] = total
    for side in ("module", "bare"):
        path = os.path.join(folder, f"process-{side}.out")
        if os.path.exists(path):
            counts.setdefault("process_load_init_show", {})[side] = callgrind_total(path)[1]
    rows = pair_rows(counts)
    print_table(rows, "Ir")
    out = [{"case": r["case"], "module_ir": r["module"], "bare_ir": r["bare"],
            "ratio": round(r["ratio"], 3)} for r in rows]
    with open(target, "w") as f:
        json.dump(out, f, indent=2)
        f.write("\n")
    print(f"written to {target}")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("time", "callgrind"):
        print(__doc__, file=sys.stderr)
        return 2
    if sys.argv[1] == "time":
        time_report(sys.argv[2], sys.argv[3])
    else:
        callgrind_report(sys.argv[2], sys.argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main())
