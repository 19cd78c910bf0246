#!/usr/bin/env python3
"""Helper of tools/sweep_levels.sh: the army families, one CSV row per battle, and the summary.

  sweep_report.py families DATA_DIR [FILTER]   one line per army family: NAME<tab>CARDS<tab>WHAT
  sweep_report.py row FAMILY LEVEL SEED STATUS WALL OUT.json    one CSV row for one battle
  sweep_report.py report RESULTS.csv FAMILIES.tsv SUMMARY.md    the summary table; exit 1 on a
                                                               timeout or a crash
"""
import csv
import fnmatch
import json
import sys
from pathlib import Path

CELLS = 49  # the 7 x 7 grid
LEVELS = (5, 9)


def load_kinds(data_dir):
    """[(name, highest level, template)] in kind order."""
    data = Path(data_dir) / "data"
    soldiers = json.loads((data / "Soldiers.json").read_text())["soldiers"]
    templates = json.loads((data / "SoldierTemplates.json").read_text())["templates"]
    if len(soldiers) != len(templates):
        sys.exit(f"{data}: {len(soldiers)} soldiers but {len(templates)} templates")
    return [(s["name"], max(l["level"] for l in s["levels"]), t) for s, t in zip(soldiers, templates)]


def grid(kinds_by_cell, level, kinds):
    """Cards "bag_kind_level_cell_lock" for a full grid, the level capped at each kind's highest."""
    return ",".join(f"{c}_{k}_{min(level, kinds[k][1])}_{c}_0" for c, k in enumerate(kinds_by_cell))


def families(data_dir, pattern="*"):
    kinds = load_kinds(data_dir)
    ranged = [k for k, (_, _, t) in enumerate(kinds) if t["rangeAttack"] == "Ranged" and t["role"] != "Priest"]
    priest = [k for k, (_, _, t) in enumerate(kinds) if t["role"] == "Priest"]
    spread = lambda ks: [ks[c % len(ks)] for c in range(CELLS)]
    rows = []
    for level in LEVELS:
        for k, (name, _, _) in enumerate(kinds):
            alias = " (the all-priest army)" if priest == [k] else ""
            rows.append((f"kind{k:02d}-L{level}", grid(spread([k]), level, kinds), f"{CELLS} x {name}{alias}"))
    for level in LEVELS:
        rows.append((f"ranged-L{level}", grid(spread(ranged), level, kinds),
                     "ranged kinds " + " ".join(map(str, ranged))))
        if len(priest) > 1:  # one priest kind: its single-kind family is the all-priest army
            rows.append((f"priest-L{level}", grid(spread(priest), level, kinds),
                         "priest kinds " + " ".join(map(str, priest))))
        rows.append((f"mixed-L{level}", grid(spread(list(range(len(kinds)))), level, kinds),
                     f"kinds 0-{len(kinds) - 1} in turn"))
    for name, cards, what in rows:
        if any(fnmatch.fnmatch(name, p) for p in pattern.split(",")):
            print(f"{name}\t{cards}\t{what}")


def row(family, level, seed, status, wall, out):
    text = Path(out).read_text() if Path(out).exists() else ""
    try:
        o = json.loads(text)
        ok = status == "0" and isinstance(o, dict) and text.count("\n") == 1
    except ValueError:
        ok = False
    if not ok:  # a crash, an error or stray output: the run's .err file keeps the reason
        values = [family, level, seed, "crash", "", "", "", "", wall]
    else:
        values = [family, level, seed, o["result"], f"{o['battleSeconds']:.2f}", o["kind"],
                  o["player"]["left"], o["enemy"]["left"], wall]
    csv.writer(sys.stdout, lineterminator="\n").writerow(values)


def report(results, families_tsv, summary):
    order, what = [], {}
    for line in Path(families_tsv).read_text().splitlines():
        name, _, description = line.split("\t")
        order.append(name)
        what[name] = description
    with open(results, newline="") as f:
        runs = list(csv.DictReader(f))
    counts = {name: {"win": 0, "lose": 0, "timeout": 0, "crash": 0} for name in order}
    stuck = {"timeout": [], "crash": []}
    for r in runs:
        counts[r["family"]][r["result"]] += 1
        if r["result"] in stuck:
            stuck[r["result"]].append(r)

    out = ["| family | army | wins | losses | timeouts | crashes |", "|---|---|--:|--:|--:|--:|"]
    total = {"win": 0, "lose": 0, "timeout": 0, "crash": 0}
    for name in order:
        c = counts[name]
        out.append(f"| {name} | {what[name]} | {c['win']} | {c['lose']} | {c['timeout']} | {c['crash']} |")
        for key in total:
            total[key] += c[key]
    out.append(f"| all | {len(runs)} battles | {total['win']} | {total['lose']} | {total['timeout']} "
               f"| {total['crash']} |")
    for result, rows in stuck.items():
        plural = "crashes" if result == "crash" else result + "s"
        out += ["", f"{plural.capitalize()} ({len(rows)}), as family: level (level kind: seeds):"]
        by_family = {}
        for r in sorted(rows, key=lambda r: (order.index(r["family"]), int(r["level"]), int(r["seed"]))):
            levels = by_family.setdefault(r["family"], {})
            levels.setdefault((int(r["level"]), r["kind"] or "?"), []).append(r["seed"])
        for name, levels in by_family.items():
            items = [f"{level} ({kind}: {' '.join(seeds)})" for (level, kind), seeds in levels.items()]
            out.append(f"- {name}: {', '.join(items)}")
        if not rows:
            out.append("- none")
    Path(summary).write_text("\n".join(out) + "\n")
    print("\n".join(out))
    return 1 if stuck["timeout"] or stuck["crash"] else 0


if __name__ == "__main__":
    command, args = (sys.argv[1], sys.argv[2:]) if len(sys.argv) > 1 else ("", [])
    if command == "families" and len(args) in (1, 2):
        families(*args)
    elif command == "row" and len(args) == 6:
        row(*args)
    elif command == "report" and len(args) == 3:
        sys.exit(report(*args))
    else:
        sys.exit(__doc__)
