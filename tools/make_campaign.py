#!/usr/bin/env python3
"""Writes the 100 campaign levels (assets/data/DataAllLevel.json) and the parameters of the
generated levels that follow them (assets/text/DataMapGeneration.json).

Deterministic: the same rules, seed and soldier stats give the same file. Enemy armies are sized
from assets/data/Soldiers.json, so rerun this after changing soldier stats:
    python3 tools/make_campaign.py
"""

import argparse
import json
import math
import pathlib
import random

ROOT = pathlib.Path(__file__).resolve().parent.parent
SEED = 7301
OUT = ROOT / "assets"
LEVELS = 100

# ---------------------------------------------------------------------------------------------
# Design rules. Strength is measured in "swordsman level 1" units (see squad_power).
# ---------------------------------------------------------------------------------------------

# The sensible player's army strength on arrival at level n, in the units of
# SimulatedPlayer::CardStrength (the `strength` column of `squadforge balance --player sensible`,
# fitted over levels 1-120): the gold the economy pays sets it, and the enemy follows it.
PLAYER_BASE, PLAYER_SCALE, PLAYER_POWER = 11.0, 0.131, 1.77


def player_strength(n):
    return PLAYER_BASE + PLAYER_SCALE * (n - 1) ** PLAYER_POWER


# Enemy strength per unit of the player's at anchor levels, straight lines between them and the last
# one held beyond (the two measures differ: the enemy's counts ranged and splash worth, and the
# player has its reinforcements). Measured: each anchor is where the sensible player wins about
# 70 % of its battles (85 % on levels 2-10), found by fighting its armies against campaigns of
# several strengths. Level 1 stays the first-play army's sure win.
ENEMY_PER_PLAYER = [(2, 1.1), (5, 1.3), (10, 1.2), (20, 1.25), (40, 1.3), (60, 1.3), (100, 1.25)]
LEVEL_ONE_STRENGTH = 0.9
ENEMY_SCALE = 1.0  # all of it at once, for trials: --set ENEMY_SCALE=1.2


def along(points, n):
    """Straight lines between (level, value) points, the end values held beyond them."""
    if n <= points[0][0]:
        return points[0][1]
    for (a, ya), (b, yb) in zip(points, points[1:]):
        if n <= b:
            return ya + (yb - ya) * (n - a) / (b - a)
    return points[-1][1]


# Per-level corrections on top of the curve, fitted from balance runs by tools/fit_levels.py: each
# level's own army lands anywhere on the steep slope from all wins to none, which no smooth curve
# can place. "factors" holds level -> factor on the enemy's strength (absent: 1), "generated" a
# factor on the difficulty degree of levels 101 on.
LEVEL_FACTORS = ROOT / "tools/level_factors.json"
CORRECTION = dict(generated=1.0, factors={}, decrease={})


def load_correction(path):
    if not path.exists():
        return dict(generated=1.0, factors={}, decrease={})
    table = json.loads(path.read_text(encoding="utf-8"))
    return dict(generated=table.get("generated", 1.0),
                factors={int(k): float(v) for k, v in table.get("factors", {}).items()},
                decrease={int(k): float(v) for k, v in table.get("decrease", {}).items()})


# Level 1 is the first-play army's sure win and follows the curve alone; every later level may carry
# a fitted factor.
FIRST_FITTED_LEVEL = 2


def level_factor(n):
    return CORRECTION["factors"].get(n, 1.0) if n >= FIRST_FITTED_LEVEL else 1.0


def decrease_factor(n):
    """A fitted factor on the record's health and attack, for levels whose army jumps: where one more
    card level triples a squad (a priest's count goes 1, 1, 3, 3, 5...), no strength factor lands
    between the two armies, so the smaller army is kept and made tougher instead."""
    return CORRECTION["decrease"].get(n, 1.0)


def obstacle_factor(n, kind_of_obstacle):
    if kind_of_obstacle == "tower":
        return along(TOWER_SPIKE, n)
    if kind_of_obstacle == "watch":
        return WATCH_TOWER_FACTOR
    return 1.0


def enemy_per_player(n):
    return ENEMY_SCALE * along(ENEMY_PER_PLAYER, n)


def target_strength(n):
    """Enemy strength of level n before the wave."""
    if n == 1:
        return LEVEL_ONE_STRENGTH
    return enemy_per_player(n) * player_strength(n)


# Within every ten levels: a breather after the tower, a build-up, the tower level last.
# The sensible player's wins fall from all to none over some 30 % of enemy strength, so the wave
# is kept shallow: a deeper one would push its crests to certain losses.
WAVE = {1: 0.94, 2: 0.98, 3: 1.0, 4: 1.02, 5: 1.04, 6: 0.98, 7: 1.02, 8: 1.04, 9: 1.06, 0: 1.0}

# The obstacle levels' own strength factors. A tower level is the spike of its ten, though a tower's
# army wins less than its strength says (it stands back while the tower is besieged), so the factor
# is high; it grows as the armies do. Watch towers help the enemy more than they count for.
TOWER_SPIKE = [(10, 1.45), (50, 1.55), (100, 1.5)]
WATCH_TOWER_FACTOR = 0.8


def squad_count(n):
    """Number of enemy squads: one on level 1, about sixteen by level 100."""
    return min(18, 1 + int((n - 1) ** 0.6))


# Level factors on enemy health and attack absorb what whole card levels cannot hit exactly.
DECREASE_MIN, DECREASE_MAX = 0.9, 1.1

# A kind joins enemy armies a level before the player can roll it, and is featured (given a
# squad for sure) for a few levels after that.
PREVIEW_LEVELS = 1
FEATURE_LEVELS = 3

# Worth of a squad beyond plain hp x damage: ranged soldiers fire from safety, splash hits several,
# and a priest's conversions are rated like three swordsman squads of the same level (rated as one,
# the priest's first levels were walls that no player passed).
RANGED_WORTH = 1.6
SPLASH_WORTH_PER_RADIUS = 1.0
PRIEST_WORTH = 3.0

# Obstacles. Every tenth level is a tower level; watch towers and barriers are sprinkled on the rest.
TOWER_EVERY = 10
TOWER_ARMY_SHARE = 0.7          # the army behind a tower is smaller; the tower makes up the rest
TOWER_DEFENDER_SHARE = 0.25     # defenders (kind 1 level 1 x ratio) are worth this share of the level
TOWER_HP_PER_ARMY_HP = 1.0      # tower health against the health of the army behind it: battles of 1.5-2.5 min
WATCH_TOWER_FROM = 6
WATCH_TOWER_CHANCE = 0.18
WATCH_TOWER_ARMY_SHARE = 0.85
WATCH_DEFENDER_SHARE = 0.08     # each of the two watch-tower defenders
WATCH_TOWER_HP_PER_ARMY_HP = 0.8
BARRIER_FROM = 3
BARRIER_CHANCE = 0.35
BARRIER_VARIANTS = 3


def tower_defenders(n):
    return max(2, min(6, 2 + n // 25))


# Enemy grid: row 0 is the row facing the player. Lines say where each kind of squad stands.
LINES = {
    "front": dict(rows=[0, 1], columns=[3, 2, 4, 1, 5, 0, 6]),
    "flank": dict(rows=[0, 1, 2], columns=[1, 5, 0, 6, 2, 4]),
    "middle": dict(rows=[2, 3], columns=[3, 2, 4, 1, 5, 0, 6]),
    "back": dict(rows=[4, 5, 6], columns=[3, 2, 4, 1, 5, 0, 6]),
}
# Share of the squads each line gets when it has kinds to field.
LINE_SHARE = {"front": 0.45, "middle": 0.3, "flank": 0.15, "back": 0.1}

# Levels whose records generated levels (101 on) draw from: late ones, no breathers.
RANDOM_LEVEL_FROM = 80
# Their enemy's health and attack grow by the difficulty degree, so its strength by its square. The
# records drawn were made for the armies of levels 80-100, weaker than the one a player brings past
# 100, so the degree counts from level 92 and level 101 already starts at 0.15; it grows by 0.019 a
# level (every fifth level holds), the pace at which the player's own armies keep winning about as
# often: 0.44 at level 120. Counted from 100 at twice the growth, 101-110 were too easy.
GENERATION = dict(LevelStart=92, Difficultdegree=0.076, Degreegrowth=0.019, Growthconstant=1.0)

# ---------------------------------------------------------------------------------------------


def load_kinds():
    soldiers = json.loads((ROOT / "assets/data/Soldiers.json").read_text(encoding="utf-8"))["soldiers"]
    templates = json.loads((ROOT / "assets/data/SoldierTemplates.json").read_text(encoding="utf-8"))["templates"]
    kinds = []
    for index, (soldier, template) in enumerate(zip(soldiers, templates)):
        kinds.append(dict(index=index, name=soldier["name"], unlock=soldier["LevelUnlock"],
                          levels=soldier["levels"], line=line_of(template), cls=template["className"]))
    return kinds


def line_of(template):
    if template["role"] in ("Machine", "Priest"):
        return "back"
    if template["role"] == "Cavalry":
        return "flank"
    return "middle" if template["rangeAttack"] == "Ranged" else "front"


def raw_power(row):
    return row["amount"] * row["hp"] * max(row["armor"], 1) * row["attack"] / row["speedAttack"]


def squad_power(kinds, kind, level):
    row = kind["levels"][level - 1]
    if kind["cls"] == "Priest":
        return PRIEST_WORTH * squad_power(kinds, kinds[0], level)
    power = raw_power(row) / raw_power(kinds[0]["levels"][0])
    if row["range"] > 1:
        power *= RANGED_WORTH
    return power * (1 + SPLASH_WORTH_PER_RADIUS * row["blastRadius"])


def army_hp(kinds, cards):
    return sum(kinds[c["kind"]]["levels"][c["level"] - 1]["amount"] * kinds[c["kind"]]["levels"][c["level"] - 1]["hp"]
               for c in cards)


def choose_kinds(rng, kinds, n, count):
    """Kinds of the squads: shares per line, featured newcomers first, the rest by lot."""
    pool = [k for k in kinds if k["unlock"] <= n + PREVIEW_LEVELS]
    featured = [k for k in pool if k["unlock"] - PREVIEW_LEVELS <= n < k["unlock"] + FEATURE_LEVELS]
    by_line = {line: [k for k in pool if k["line"] == line] for line in LINES}
    slots = {line: (round(LINE_SHARE[line] * count) if by_line[line] else 0) for line in LINES}
    slots["front"] = 0
    slots["front"] = max(1, count - sum(slots.values())) if count > 1 else 1
    while sum(slots.values()) > count:  # rounding can overshoot on small armies
        line = max((l for l in LINES if l != "front"), key=lambda l: slots[l])
        slots[line] -= 1
    chosen = []
    for kind in featured[:count]:
        if slots[kind["line"]] == 0:  # a newcomer always gets a squad, at the cost of the front
            slots["front"] -= 1
            slots[kind["line"]] += 1
        slots[kind["line"]] -= 1
        chosen.append(kind)
    for line, left in slots.items():
        for _ in range(left):
            candidates = by_line[line] or by_line["front"]
            # Newer kinds are fielded more often, so armies change as the campaign goes on.
            weights = [1 + k["unlock"] / 10 for k in candidates]
            chosen.append(rng.choices(candidates, weights)[0])
    return chosen


def size_army(kinds, chosen, target):
    """Raises the weakest squad one level at a time until the army nearly reaches the target."""
    levels = [1] * len(chosen)
    power = lambda i: squad_power(kinds, chosen[i], levels[i])
    while sum(power(i) for i in range(len(chosen))) < target / DECREASE_MAX:
        raisable = [i for i in range(len(chosen)) if levels[i] < len(chosen[i]["levels"])]
        if not raisable:
            break
        levels[min(raisable, key=power)] += 1
    return levels, sum(power(i) for i in range(len(chosen)))


def place(cards):
    """Cells on the enemy grid, each squad in its line, centre first; overflow goes to any free cell."""
    taken = set()
    for card in cards:
        line = LINES[card["line"]]
        cells = [r * 7 + c for r in line["rows"] for c in line["columns"]]
        cells += sorted(range(49), key=lambda cell: min(abs(cell // 7 - r) for r in line["rows"]))
        card["position"] = next(cell for cell in cells if cell not in taken)
        taken.add(card["position"])


def defender_ratio(kinds, strength_share, defenders):
    defender = squad_power(kinds, kinds[1], 1)
    # Health and attack both scale with the ratio, so worth grows with its square.
    return round(math.sqrt(strength_share / (defenders * defender)), 2)


def obstacle(rng, n, last):
    if n % TOWER_EVERY == 0:
        return "tower"
    if n >= WATCH_TOWER_FROM and last != "watch" and rng.random() < WATCH_TOWER_CHANCE:
        return "watch"
    if n >= BARRIER_FROM and rng.random() < BARRIER_CHANCE:
        return "barrier"
    return "plain"


def make_level(rng, kinds, n, kind_of_obstacle, barrier_turn):
    strength = target_strength(n) * WAVE[n % 10] * obstacle_factor(n, kind_of_obstacle) * level_factor(n)
    army_share = {"tower": TOWER_ARMY_SHARE, "watch": WATCH_TOWER_ARMY_SHARE}.get(kind_of_obstacle, 1.0)
    chosen = choose_kinds(rng, kinds, n, squad_count(n))
    levels, power = size_army(kinds, chosen, strength * army_share)
    factor = min(DECREASE_MAX, max(DECREASE_MIN, math.sqrt(strength * army_share / power)))
    toughness = round(factor, 2)
    if decrease_factor(n) != 1.0:
        toughness = round(toughness * decrease_factor(n), 4)
        factor *= decrease_factor(n)
    order = sorted(range(len(chosen)), key=lambda i: list(LINES).index(chosen[i]["line"]))
    cards = [dict(kind=chosen[i]["index"], level=levels[i], line=chosen[i]["line"]) for i in order]
    place(cards)
    record = dict(level=n, damageDecrease=toughness, hpDecrease=toughness, barrier=0, amountEnemy=0,
                  ratio=0, hpTower=0, hpWatchTower=0)
    hp = army_hp(kinds, cards) * factor
    if kind_of_obstacle == "tower":
        record["amountEnemy"] = tower_defenders(n)
        record["ratio"] = defender_ratio(kinds, strength * TOWER_DEFENDER_SHARE, record["amountEnemy"])
        record["hpTower"] = round(hp * TOWER_HP_PER_ARMY_HP, -1)
    elif kind_of_obstacle == "watch":
        record["ratio"] = defender_ratio(kinds, strength * WATCH_DEFENDER_SHARE, 1)
        record["hpWatchTower"] = round(hp * WATCH_TOWER_HP_PER_ARMY_HP, -1)
    elif kind_of_obstacle == "barrier":
        record["barrier"] = barrier_turn % BARRIER_VARIANTS + 1
    record["disposeSoliders"] = [
        dict(idDisposeSolider=i, idSolider=c["kind"], levelSolider=c["level"], position=c["position"], isLock=0)
        for i, c in enumerate(cards)]
    return record, power * factor * factor


def write_levels(levels):
    lines = ["{", '  "dataLevels": [']
    for i, level in enumerate(levels):
        head = {k: v for k, v in level.items() if k != "disposeSoliders"}
        lines.append("    {" + json.dumps(head)[1:-1] + ', "disposeSoliders": [')
        cards = [json.dumps(card) for card in level["disposeSoliders"]]
        lines.append(",\n".join("      " + card for card in cards))
        lines.append("    ]}" + ("," if i + 1 < len(levels) else ""))
    lines += ["  ]", "}"]
    (OUT / "data/DataAllLevel.json").write_text("\n".join(lines) + "\n", encoding="utf-8")


def main():
    global OUT, CORRECTION
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "assets",
                        help="assets folder to write into (default: this checkout's)")
    parser.add_argument("--set", action="append", default=[], metavar="NAME=VALUE",
                        help="try another value of a numeric input above, e.g. --set TOWER_ARMY_SHARE=0.8")
    parser.add_argument("--factors", type=pathlib.Path, default=LEVEL_FACTORS,
                        help="per-level correction table (default: tools/level_factors.json)")
    args = parser.parse_args()
    OUT = args.out
    CORRECTION = load_correction(args.factors)
    for item in args.set:
        name, _, value = item.partition("=")
        if not isinstance(globals().get(name), (int, float)):
            parser.error(f"--set {item}: no numeric input named {name}")
        globals()[name] = type(globals()[name])(float(value))
    rng = random.Random(SEED)
    kinds = load_kinds()
    levels, last, barriers = [], None, 0
    print("level  type     squads  army  target (army + defences)")
    for n in range(1, LEVELS + 1):
        kind_of_obstacle = obstacle(rng, n, last)
        record, power = make_level(rng, kinds, n, kind_of_obstacle, barriers)
        barriers += kind_of_obstacle == "barrier"
        last = kind_of_obstacle
        levels.append(record)
        print(f"{n:5}  {kind_of_obstacle:<8} {len(record['disposeSoliders']):6}  {power:6.1f}  "
              f"{target_strength(n) * WAVE[n % 10] * level_factor(n):6.1f}")
    write_levels(levels)
    random_levels = [i for i in range(RANDOM_LEVEL_FROM - 1, LEVELS) if WAVE[(i + 1) % 10] >= 1.0]
    generation = dict(GENERATION, RandomLevel=",".join(str(i) for i in random_levels))
    for name in ("Difficultdegree", "Degreegrowth"):
        generation[name] = round(GENERATION[name] * CORRECTION["generated"], 5)
    (OUT / "text/DataMapGeneration.json").write_text(json.dumps([generation], indent=2) + "\n",
                                                             encoding="utf-8")


if __name__ == "__main__":
    main()
