#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""Turns the output of the benchmark suite into the table of scripts/bench and its JSON file.

  bench-report.py time <google benchmark json> <results.json>
  bench-report.py callgrind <folder of callgrind outputs> <results-callgrind.json>
  bench-report.py syscalls <strace of the store> <strace of QSaveFile> <results-syscalls.json>
"""
import glob
import json
import os
import re
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


SIDES = ("module", "bare", "like", "traced")
BASELINES = (("bare", "ratio"), ("like", "ratio_like"), ("traced", "ratio_traced"))


def print_table(rows, unit):
    width = max(len(r["case"]) for r in rows) + 2
    print()
    header = f"{'case':<{width}}"
    for side in SIDES:
        header += f"{side + ' ' + unit:>15}"
    header += f"{'/bare':>8}{'/like':>8}{'/traced':>9}"
    print(header)
    for r in rows:
        line = f"{r['case']:<{width}}"
        for side in SIDES:
            line += f"{r[side]:>15,.0f}" if r.get(side) is not None else f"{'-':>15}"
        for i, (_, key) in enumerate(BASELINES):
            ratio = r.get(key)
            line += f"{ratio:>{9 if i == 2 else 8}.2f}" if ratio is not None else f"{'-':>8}"
        print(line)
    print()


def case_rows(values):
    """One row per case that has the module's value; a ratio per baseline that was measured."""
    rows = []
    for case in sorted(values):
        sides = values[case]
        if "module" not in sides:
            continue
        row = {"case": case}
        for side in SIDES:
            row[side] = sides.get(side)
        for side, key in BASELINES:
            base = sides.get(side)
            row[key] = sides["module"] / base if base else None
        rows.append(row)
    return rows


def rounded(value, digits=None):
    if value is None:
        return None
    return round(value, digits) if digits is not None else round(value)


def json_rows(rows, suffix):
    out = []
    for r in rows:
        entry = {"case": r["case"]}
        for side in SIDES:
            entry[f"{side}_{suffix}"] = rounded(r[side])
        for _, key in BASELINES:
            entry[key] = rounded(r[key], 3)
        out.append(entry)
    return out


def split_name(name):
    """"first_show_painted/module/manual_time" -> ("first_show_painted", "module"); a fixed
    iteration count ("save/module/iterations:2000/manual_time") is not part of the case."""
    parts = [p for p in name.split("/")
             if p != "manual_time" and not re.fullmatch(r"iterations:\d+", p)]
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
    rows = case_rows(times)
    print_table(rows, "ns")
    mem_rows = case_rows(memory)
    if mem_rows:
        print_table(mem_rows, "KiB")
    out = json_rows(rows, "ns")
    # Peak memory is not a time: its row has the fields in KiB instead.
    out += json_rows(mem_rows, "kib")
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
        if side in SIDES:
            counts.setdefault(case, {})[side] = total
    for side in SIDES:
        path = os.path.join(folder, f"process-{side}.out")
        if os.path.exists(path):
            counts.setdefault("process_load_init_show", {})[side] = callgrind_total(path)[1]
    rows = case_rows(counts)
    print_table(rows, "Ir")
    out = json_rows(rows, "ir")
    with open(target, "w") as f:
        json.dump(out, f, indent=2)
        f.write("\n")
    print(f"written to {target}")


# The calls that put data on the disk.
FLUSHES = ("fsync", "fdatasync", "sync_file_range", "syncfs", "sync", "msync")


def saves_in_trace(path):
    """System calls and flushes per save between the markers of bench_store_save."""
    saves = calls = flushes = 0
    inside = False
    with open(path, encoding="utf-8", errors="replace") as stream:
        for line in stream:
            if "connectmgr-bench-region-begin" in line:
                inside, saves = True, saves + 1
                continue
            if "connectmgr-bench-region-end" in line:
                inside = False
                continue
            match = re.match(r"(?:\d+\s+)?([a-z_0-9]+)\(", line)
            if inside and match:
                calls += 1
                flushes += match.group(1) in FLUSHES
    if saves == 0:
        raise SystemExit(f"no marked save in {path}")
    return calls / saves, flushes / saves


def syscalls_report(store_trace, twin_trace, target):
    store_calls, store_flushes = saves_in_trace(store_trace)
    twin_calls, twin_flushes = saves_in_trace(twin_trace)
    result = {
        "store": {"syscalls_per_save": round(store_calls, 2),
                  "flushes_per_save": round(store_flushes, 2)},
        "qsavefile": {"syscalls_per_save": round(twin_calls, 2),
                      "flushes_per_save": round(twin_flushes, 2)},
        "ratio_syscalls": round(store_calls / twin_calls, 2),
    }
    print()
    print(f"{'one save':<12}{'system calls':>14}{'flushes':>10}")
    print(f"{'store':<12}{store_calls:>14.1f}{store_flushes:>10.1f}")
    print(f"{'QSaveFile':<12}{twin_calls:>14.1f}{twin_flushes:>10.1f}")
    print(f"{'store/twin':<12}{result['ratio_syscalls']:>14.2f}")
    print()
    with open(target, "w", encoding="utf-8") as f:
        json.dump(result, f, indent=2, sort_keys=True)
        f.write("\n")
    print(f"written to {target}")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "syscalls":
        syscalls_report(sys.argv[2], sys.argv[3], sys.argv[4])
        return 0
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
