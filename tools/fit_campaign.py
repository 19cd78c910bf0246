#!/usr/bin/env python3
"""Fits the per-level enemy-strength corrections (tools/level_factors.json) from a balance run.

    build/squadforge balance --player sensible --out /tmp/run
    python3 tools/fit_campaign.py /tmp/run/balance.csv
    python3 tools/make_campaign.py

One smooth curve cannot put every level in the band: the sensible player's wins fall from all to
none over about 30 % of enemy strength, and each level's own army (its kinds, their rounding to
whole card levels) lands it anywhere on that slope. So each level 3-100 carries a factor on its
enemy's strength, nudged towards the target win rate after every run: a level won too often is made
stronger, one lost too often weaker, by a step sized from that 30 % width and damped, because the
armies the player brings shift a little with every change to earlier levels. Levels inside the band
are left alone. Levels 101 on are drawn from records of levels 80-100 and scaled by the generation's
difficulty degree; the "generated" factor scales that degree from the band 101-120 as a whole.
"""

import argparse
import csv
import json
import pathlib
import statistics

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "tools/level_factors.json"

TARGET = 0.7            # win rate a level is moved towards
TOWER_TARGET = 0.55     # tower levels are the spikes of their ten
BAND = (0.45, 0.95)     # left alone inside (95 % is 19 of 20: a step from there overshoots)
TOWER_BAND = (0.45, 0.7)
# Wins fall from all to none over ~30 % of enemy strength, so a level's distance from the target
# is worth 0.3 x (rate - target) of strength; 100 % and 0 % say only "at least that far", so the
# step is taken a little larger (0.12 per 0.3 of win rate) and clamped.
GAIN = 0.4
STEP_MIN, STEP_MAX = 0.8, 1.12
FACTOR_MIN, FACTOR_MAX = 0.4, 2.5
FIRST_FITTED = 3        # levels 1-2 teach the game (and the power-replay test loses level 2): as designed
LAST_RECORD = 100       # levels past it are generated


def read_rates(path, player):
    rates = {}
    with open(path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            if row["player"] == player:
                rates[int(row["level"])] = (float(row["winRate"]), row["kind"], int(row["timeouts"]))
    return rates


def step(rate, tower):
    low, high = TOWER_BAND if tower else BAND
    if low <= rate <= high:
        return 1.0
    target = TOWER_TARGET if tower else TARGET
    return min(STEP_MAX, max(STEP_MIN, 1 + GAIN * (rate - target)))


def pick(latest, points, tower):
    """Factor for a level out of the band in the latest run (factor, win rate), from earlier runs of
    it: only those on the side the level must move to count (a level won too often needs a stronger
    enemy than it had). The one inside the band nearest the target, else the point between the
    latest and the nearest run on the far side of the band, else None (take a step)."""
    low, high = TOWER_BAND if tower else BAND
    target = TOWER_TARGET if tower else TARGET
    old, rate = latest
    if low <= rate <= high:
        return old
    harder = rate > high
    ahead = [p for p in points if (p[0] > old if harder else p[0] < old)]
    inside = [p for p in ahead if low <= p[1] <= high]
    if inside:
        return min(inside, key=lambda p: abs(p[1] - target))[0]
    far = [p for p in ahead if (p[1] < low if harder else p[1] > high)]
    if far:
        f, w = min(far, key=lambda p: abs(p[0] - old))
        return round(old * (f / old) ** ((rate - target) / (rate - w)), 3)
    return None


def load_table(path):
    if path.exists():
        return json.loads(path.read_text(encoding="utf-8"))
    return dict(about="", generated=1.0, factors={})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("csv", type=pathlib.Path, help="balance.csv of a run on the current data")
    parser.add_argument("--player", default="sensible")
    parser.add_argument("--table", type=pathlib.Path, default=TABLE)
    parser.add_argument("--dry-run", action="store_true", help="print the changes, write nothing")
    parser.add_argument("--history", nargs="*", default=[], metavar="CSV=TABLE",
                        help="earlier runs and the tables they were made with: a level is set from the run that "
                             "won it nearest the target, or between two that bracket it, before stepping")
    args = parser.parse_args()
    rates = read_rates(args.csv, args.player)
    history = {}
    for item in args.history:
        run_csv, _, run_table = item.partition("=")
        run_factors = load_table(pathlib.Path(run_table)).get("factors", {})
        for level, (rate, _kind, _t) in read_rates(run_csv, args.player).items():
            history.setdefault(level, []).append((float(run_factors.get(str(level), 1.0)), rate))
    if not rates:
        parser.error(f"{args.csv}: no rows for player {args.player}")
    table = load_table(args.table)
    factors = {int(k): v for k, v in table.get("factors", {}).items()}
    for level in range(FIRST_FITTED, LAST_RECORD + 1):
        if level not in rates:
            continue  # not reached: the player's campaign ended before it
        rate, kind, timeouts = rates[level]
        old = factors.get(level, 1.0)
        chosen = pick((old, rate), history.get(level, []), kind == "tower")
        if chosen is None:
            chosen = old * step(rate, kind == "tower")
        new = round(min(FACTOR_MAX, max(FACTOR_MIN, chosen)), 3)
        if new != old:
            print(f"level {level:3} {kind:<11} won {rate:5.0%}  factor {old:.3f} -> {new:.3f}")
        factors[level] = new
        if timeouts:
            print(f"level {level:3}: {timeouts} battles stalled")
    late = [rates[n][0] for n in rates if n > LAST_RECORD]
    generated = table.get("generated", 1.0)
    if late:
        median = statistics.median(late)
        s = step(median, False)
        # The degree scales health and attack, so the strength by about twice as much.
        new = round(max(0.0, generated * (1 + (s - 1) * 2)), 3) if s != 1 else generated
        if new != generated:
            print(f"levels {LAST_RECORD + 1}+ median won {median:5.0%}  degree factor {generated:.3f} -> {new:.3f}")
        generated = new
    table = dict(about=table.get("about") or (
        "Per-level factors on the enemy strength of levels 3-100 and on the difficulty degree of the "
        "generated levels, fitted by tools/fit_campaign.py from balance runs; read by make_campaign.py."),
        generated=generated,
        factors={str(k): v for k, v in sorted(factors.items()) if v != 1.0})
    if not args.dry_run:
        args.table.write_text(json.dumps(table, indent=1) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
