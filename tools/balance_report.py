#!/usr/bin/env python3
"""Reads a balance.csv: levels in the 40-95 % band, cliffs (below 40 % right after above 90 %) and
stalled battles, per player.
    python3 tools/balance_report.py /tmp/run/balance.csv
"""
import csv
import sys
from collections import defaultdict

rows = defaultdict(list)
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    for row in csv.DictReader(f):
        rows[row["player"]].append(row)
for player, levels in rows.items():
    rate = {int(r["level"]): float(r["winRate"]) for r in levels}
    inside = sum(0.4 <= w <= 0.95 for w in rate.values())
    cliffs = [n for n in rate if n - 1 in rate and rate[n] < 0.4 and rate[n - 1] > 0.9]
    low = [f"{n}:{rate[n]:.0%}" for n in sorted(rate) if rate[n] < 0.4]
    print(f"{player}: {len(rate)} levels, {inside} in 40-95 %, cliffs at {cliffs}, below 40 %: {low}")
    for r in levels:
        if int(r["tries"]) == 0:
            print(f"  campaign ended at level {r['level']}")
        if int(r["timeouts"]):
            print(f"  level {r['level']}: {r['timeouts']} stalled; army {r['army'].replace(' ', ',')}")
