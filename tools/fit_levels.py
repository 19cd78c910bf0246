#!/usr/bin/env python3
"""Fits the per-level enemy factors (tools/level_factors.json) by probing: each level out of its band,
or whose campaign battle was lost, is fought again from the army the player brought to it, against
the same level made stronger or weaker by a few steps, over the run's own seeds; the step nearest
the target is kept.

    build/squadforge balance --player sensible --out /tmp/run
    python3 tools/fit_levels.py /tmp/run/balance.csv --binary build/squadforge
    python3 tools/make_campaign.py

Why this predicts the next run: a battle is decided by the level, the army and the seed alone, and
the probe fights the very battles `balance` fights (same seeds, same army). The army on arrival
depends on earlier levels only through their campaign battle (seed index 0): a win pays by the
level alone, so as long as that battle is still won the player arrives at every later level with the
same army. A step that keeps it won is therefore preferred; a level whose campaign battle was lost
shifts what follows, which the next run shows.

Levels 101 on are generated from the records of levels 80-100 with one difficulty degree; with
--generated the degree is probed instead, over all of them at once.
"""

import argparse
import concurrent.futures
import csv
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "tools/level_factors.json"

TARGET, TOWER_TARGET = 0.72, 0.55  # tower levels are the spikes of their ten
EARLY_TARGET, EARLY_UNTIL = 0.85, 10  # the first levels are gentler, for a player still learning
BAND, TOWER_BAND = (0.45, 0.95), (0.4, 0.8)
# A level goes from all wins to none over some 12-30 % of enemy strength: steps of 4-7 % find it.
HARDER = [1.04, 1.08, 1.13, 1.19, 1.26, 1.35]
EASIER = [0.96, 0.92, 0.87, 0.82, 0.76, 0.7]
# When even the hardest probe is won every time, the edge may be far off: the early levels' tiny
# armies needed their enemies several times stronger.
FAR_HARDER = [1.15, 1.35, 1.6, 1.9, 2.3]
DEGREE_STEPS = [0.85, 0.92, 1.0, 1.08, 1.16, 1.25]
NEAR = 0.12                        # from the target: near enough to stop probing
ROUNDS = 5
SEED_ZERO_LOST = 1.0               # the cost, in win rate, of a step that loses the campaign battle
KEEP_STEPS = [0.94, 0.97, 1.03]
# Level 1 is the first-play army's sure win (make_campaign.py); 101 on are generated.
FIRST_LEVEL, LAST_RECORD = 2, 100


def battle_seed(run_seed, level, index, attempt=0):
    """BalanceRun::BattleSeed: splitmix64 over the four numbers."""
    mask = (1 << 64) - 1
    x = (run_seed * 0x9E3779B97F4A7C15 + level * 1000003 + index * 1009 + attempt * 65537) & mask
    x = ((x ^ (x >> 30)) * 0xBF58476D1CE4E5B9) & mask
    x = ((x ^ (x >> 27)) * 0x94D049BB133111EB) & mask
    return (x ^ (x >> 31)) & 0x7FFFFFFFFFFF


def read_rows(path, player):
    with open(path, newline="", encoding="utf-8") as f:
        return {int(r["level"]): r for r in csv.DictReader(f) if r["player"] == player}


def load_table(path):
    return json.loads(path.read_text(encoding="utf-8"))


def band_of(kind, level):
    # A generated level's battles each draw their own record; the CSV's kind is only the first one's.
    if kind == "tower" and level <= LAST_RECORD:
        return TOWER_BAND, TOWER_TARGET
    return BAND, EARLY_TARGET if level <= EARLY_UNTIL else TARGET


def in_band(kind, level, rate):
    (low, high), _ = band_of(kind, level)
    return low <= rate <= high


EASY_FACTOR, EASY_DEGREE = 0.3, 0.01  # a campaign the sensible player wins at every first try


def winning_path(args, table, work):
    """balance.csv of a one-seed run on a campaign every level of which is won at once: the armies the
    player brings to each level while all its campaign battles are won."""
    folder = work / "easy"
    write_campaign(folder, dict(table, generated=EASY_DEGREE, decrease={},
                                factors={str(n): EASY_FACTOR for n in range(FIRST_LEVEL, LAST_RECORD + 1)}))
    last = max(args.levels)
    subprocess.run([str(args.binary), "balance", "--player", args.player, "--seeds", "1", "--seed", str(args.seed),
                    "--levels", f"1-{last}", "--data-dir", str(folder), "--out", str(work / "path"),
                    "--jobs", str(args.jobs)], check=True, stdout=subprocess.DEVNULL)
    rows = read_rows(work / "path/balance.csv", args.player)
    lost = [n for n, r in rows.items() if r["tries"] != "1"]
    if len(rows) < last or lost:
        sys.exit(f"the easy campaign was not won at every first try (levels {lost or 'missing'})")
    return rows


def write_campaign(folder, table):
    """A copy of the assets whose campaign make_campaign.py writes from `table`."""
    shutil.copytree(ROOT / "assets", folder)
    path = folder / "factors.json"
    path.write_text(json.dumps(table), encoding="utf-8")
    subprocess.run([sys.executable, str(ROOT / "tools/make_campaign.py"), "--out", str(folder), "--factors", str(path)],
                   check=True, stdout=subprocess.DEVNULL)


def make_assets(folder, table, scale_levels, scale_degree, scale_decrease):
    """A copy of the assets whose campaign has every fitted factor times `scale_levels`, every level's
    health and attack times `scale_decrease` and the generated degree times `scale_degree`."""
    levels = range(FIRST_LEVEL, LAST_RECORD + 1)
    factors = {n: float(table["factors"].get(str(n), 1.0)) for n in levels}
    decrease = {n: float(table.get("decrease", {}).get(str(n), 1.0)) for n in levels}
    write_campaign(folder, dict(table, generated=table.get("generated", 1.0) * scale_degree,
                                factors={str(n): f * scale_levels for n, f in factors.items()},
                                decrease={str(n): d * scale_decrease for n, d in decrease.items() if d * scale_decrease != 1.0}))


def fight(binary, work, assets, level, seed, army, max_seconds):
    save = tempfile.mkdtemp(dir=work)
    try:
        run = subprocess.run([str(binary), "balance", "--worker", "--save-dir", save, "--data-dir", str(assets),
                              "--level", str(level), "--seed", str(seed), "--army", army.replace(" ", ","),
                              "--max-seconds", str(max_seconds)], capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"level {level} seed {seed}: the worker ended with {run.returncode}: {run.stderr[-400:]}")
        return json.loads(run.stdout)["result"]
    finally:
        shutil.rmtree(save, ignore_errors=True)


class Prober:
    def __init__(self, args, table, work):
        self.args, self.table, self.work = args, table, work
        self.folders = {}
        self.pool = concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs)

    def assets(self, scale_levels, scale_degree=1.0, scale_decrease=1.0):
        key = (scale_levels, scale_degree, scale_decrease)
        if key not in self.folders:
            folder = self.work / f"assets-{scale_levels:g}-{scale_degree:g}-{scale_decrease:g}"
            make_assets(folder, self.table, scale_levels, scale_degree, scale_decrease)
            self.folders[key] = folder
        return self.folders[key]

    def submit(self, assets, level, army):
        """Futures of the level's battles on every seed of the run, seed index 0 first."""
        return [self.pool.submit(fight, self.args.binary, self.work, assets, level,
                                 battle_seed(self.args.seed, level, i), army, self.args.max_seconds)
                for i in range(self.args.seeds)]


def outcome(futures):
    results = [f.result() for f in futures]
    return sum(r == "win" for r in results) / len(results), results[0] == "win", results.count("timeout")


def choose(kind, level, points):
    """The probe (scale, win rate, campaign battle won) nearest the target; one outside the band
    counts as four times as far, and one that loses the campaign battle as SEED_ZERO_LOST farther."""
    (low, high), target = band_of(kind, level)
    def cost(p):
        scale, rate, kept = p
        out = max(low - rate, rate - high, 0)
        return abs(rate - target) + 4 * out + (0 if kept else SEED_ZERO_LOST)
    return min(points, key=cost)


def next_steps(kind, level, points):
    """Scales to probe next for a level, or none when it is done: beside the best when it loses the
    campaign battle, between the two neighbouring probes that bracket the target, else on past the
    last probe on the side the level must move."""
    if not points:
        return [1.0] + EASIER[:2] + HARDER[:2]
    if not any(kept for _, _, kept in points):  # an easier enemy is what lets it be won
        return [round(min(points)[0] * s, 4) for s in EASIER]
    best = choose(kind, level, points)
    target = band_of(kind, level)[1]
    if in_band(kind, level, best[1]):
        if not best[2]:  # the campaign battle lost: look beside it for a step that keeps it won
            return [round(best[0] * s, 4) for s in KEEP_STEPS]
        if abs(best[1] - target) <= NEAR:
            return []
    ordered = sorted(points)
    if best[2] and not in_band(kind, level, best[1]):
        # Won too often (or too rarely) with the campaign battle won, while the next probe towards the
        # target loses it: the step that does both may lie between them.
        harder = best[1] > target
        edge = (max if harder else min)(p for p in ordered if p[2] and (p[1] > target) == harder)
        i = ordered.index(edge) + (1 if harder else -1)
        other = ordered[i] if 0 <= i < len(ordered) else None
        if other is not None and not other[2] and max(edge[0], other[0]) / min(edge[0], other[0]) >= 1.012:
            a, b = sorted((edge[0], other[0]))
            return [round(a * (b / a) ** (k / 4), 4) for k in (1, 2, 3)]
    for (a, ra, _), (b, rb, _) in zip(ordered, ordered[1:]):
        if ra > target >= rb:
            if b / a < 1.012:
                return []
            return [round(a * (b / a) ** (i / 4), 4) for i in (1, 2, 3)]
    if ordered[-1][1] >= 0.999:
        return [round(ordered[-1][0] * s, 4) for s in FAR_HARDER]
    if ordered[-1][1] > target:
        return [round(ordered[-1][0] * s, 4) for s in HARDER]
    return [round(ordered[0][0] * s, 4) for s in EASIER]


def probe_assets(prober, args, scale):
    return prober.assets(1.0, 1.0, scale) if args.decrease else prober.assets(scale)


def fit_levels(args, rows, table, prober):
    points = {}
    for n in args.levels:
        row = rows.get(n) if FIRST_LEVEL <= n <= LAST_RECORD else None
        if row is None:
            continue
        if args.armies_only:
            points[n] = []  # the run's rates are of other data: every level starts from a probe
            continue
        rate = float(row["winRate"])
        if in_band(row["kind"], n, rate) and row["tries"] == "1" and not args.all:
            continue
        points[n] = [(1.0, rate, row["tries"] == "1")]
    print(f"probing {len(points)} levels", flush=True)
    for round_ in range(args.rounds):
        probes = {}
        for n in points:
            steps = [s for s in next_steps(rows[n]["kind"], n, points[n]) if s not in {p[0] for p in points[n]}]
            if steps:
                probes[n] = {s: prober.submit(probe_assets(prober, args, s), n, rows[n]["army"]) for s in steps}
        if not probes:
            break
        print(f"round {round_ + 1}: {len(probes)} levels", flush=True)
        for n, by_scale in probes.items():
            for scale, futures in by_scale.items():
                won, kept, stalls = outcome(futures)
                if stalls:
                    print(f"level {n:3}: x{scale:g} {stalls} battles stalled", flush=True)
                points[n].append((scale, won, kept and not stalls))
    factors = table.setdefault("decrease", {}) if args.decrease else table["factors"]
    for n, pts in points.items():
        scale, won, kept = choose(rows[n]["kind"], n, pts)
        old = float(factors.get(str(n), 1.0))
        line = " ".join(f"x{s:g}:{r:.0%}{'' if k else '*'}" for s, r, k in sorted(pts))
        print(f"level {n:3} {rows[n]['kind']:<11} {pts[0][1]:4.0%} -> {won:4.0%}  factor {old:.3f} -> "
              f"{old * scale:.3f}   {line}", flush=True)
        if scale != 1.0:
            # Unrounded: the campaign is then the very one the probe fought (a rounded factor can move
            # a record's health by a hundredth, and that is another battle).
            factors[str(n)] = old * scale


def fit_generated(args, rows, table, prober):
    late = {n: r for n, r in rows.items() if n > LAST_RECORD and n in args.levels}
    if not late:
        return
    probes = {s: {n: prober.submit(prober.assets(1.0, s), n, r["army"]) for n, r in late.items()}
              for s in DEGREE_STEPS}
    best = None
    for s, levels in probes.items():
        rates = {n: outcome(f) for n, f in levels.items()}
        inside = sum(in_band(late[n]["kind"], n, r[0]) for n, r in rates.items())
        kept = sum(r[1] for r in rates.values())
        stalls = sum(r[2] for r in rates.values())
        print(f"degree x{s:g}: {inside}/{len(late)} in band, campaign battles won {kept}/{len(late)}, "
              f"{stalls} stalls  " + " ".join(f"{n}:{r[0]:.0%}" for n, r in sorted(rates.items())), flush=True)
        # In band first, then no stalls, then the campaign battles won.
        if best is None or (inside, -stalls, kept) > best[0]:
            best = ((inside, -stalls, kept), s)
    table["generated"] = round(table.get("generated", 1.0) * best[1], 3)
    print(f"generated degree factor -> {table['generated']}")


GRID_FACTORS = [0.9, 0.95, 1.0, 1.05, 1.1]
GRID_DECREASES = [0.85, 0.9, 0.95, 1.0, 1.05, 1.1, 1.15, 1.2, 1.25]


def fit_grid(args, rows, table, prober):
    """For a level that neither knob alone puts in its band with its campaign battle won: every pair of
    a step of its strength (its army) and of its health and attack, the best pair kept."""
    futures = {(n, f, d): prober.submit(prober.assets(f, 1.0, d), n, rows[n]["army"])
               for n in args.levels if n in rows for f in GRID_FACTORS for d in GRID_DECREASES}
    points = {}
    for (n, f, d), fu in futures.items():
        won, kept, stalls = outcome(fu)
        points.setdefault(n, []).append(((f, d), won, kept and not stalls))
    for n, pts in points.items():
        (f, d), won, kept = choose(rows[n]["kind"], n, pts)
        line = " ".join(f"x{a:g}/{b:g}:{r:.0%}{'' if k else '*'}" for (a, b), r, k in sorted(pts))
        print(f"level {n:3} {rows[n]['kind']:<11} -> x{f:g} strength, x{d:g} health and attack: {won:.0%}"
              f"{'' if kept else ' (campaign battle lost)'}\n    {line}", flush=True)
        if f != 1.0:
            table["factors"][str(n)] = float(table["factors"].get(str(n), 1.0)) * f
        if d != 1.0:
            decrease = table.setdefault("decrease", {})
            decrease[str(n)] = float(decrease.get(str(n), 1.0)) * d


def parse_levels(text):
    levels = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        levels += range(int(first), int(last or first) + 1)
    return levels


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("csv", type=pathlib.Path, nargs="?",
                        help="balance.csv of a run on the current data; without it every level is probed "
                             "from the path on which every campaign battle is won")
    parser.add_argument("--binary", type=pathlib.Path, default=ROOT / "build/squadforge")
    parser.add_argument("--player", default="sensible")
    parser.add_argument("--levels", default=f"{FIRST_LEVEL}-{LAST_RECORD}", type=parse_levels,
                        help="A-B or A,B,C (past 100: --generated)")
    parser.add_argument("--generated", action="store_true", help="probe the generated levels' degree instead")
    parser.add_argument("--decrease", action="store_true",
                        help="probe each level's health and attack instead of its strength (for a level whose army "
                             "jumps past the band when a squad goes up a card level)")
    parser.add_argument("--grid", action="store_true",
                        help="probe every pair of a strength step and a health-and-attack step of each level")
    parser.add_argument("--rounds", type=int, default=ROUNDS)
    parser.add_argument("--all", action="store_true", help="probe levels inside the band too")
    parser.add_argument("--armies-only", action="store_true",
                        help="take only the armies from the CSV, not its rates: every level is probed, the "
                             "current factor too (for a run on other data, such as one where every level is won)")
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1, help="the run's --seed")
    parser.add_argument("--max-seconds", type=float, default=300)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--table", type=pathlib.Path, default=TABLE)
    parser.add_argument("--dry-run", action="store_true", help="print the choices, write nothing")
    args = parser.parse_args()
    table = load_table(args.table)
    with tempfile.TemporaryDirectory(prefix="fit-levels-") as work:
        if args.csv:
            rows = read_rows(args.csv, args.player)
            if not rows:
                parser.error(f"{args.csv}: no rows for player {args.player}")
        else:
            print("finding the path on which every campaign battle is won", flush=True)
            rows = winning_path(args, table, pathlib.Path(work))
            args.armies_only = True
        prober = Prober(args, table, pathlib.Path(work))
        fit = fit_generated if args.generated else fit_grid if args.grid else fit_levels
        fit(args, rows, table, prober)
        prober.pool.shutdown()
    if not args.dry_run:
        args.table.write_text(json.dumps(table, indent=1) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
