#!/usr/bin/env python3
"""Writes the soldier kinds: assets/data/Soldiers.json (kinds and their level rows),
assets/data/SoldierTemplates.json (class, role, range, body size, strike delay and weapon per kind) and
assets/text/BonusCounter.json (who deals double damage to whom), all in kind order.

Designers tune the table and the rules below and rerun:  python3 tools/make_soldiers.py
Then rerun tools/make_campaign.py, which sizes the enemy armies from these stats.
"""

import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
LEVEL_ROWS = 15  # cards keep merging in the barrack, so lists run well past the field's level 9

# A merge turns two level-L cards into one level-(L+1) card; the new squad should be worth a bit
# more than the two it replaces. Squad power = soldiers x hp x max(armor, 1) x attack / speedAttack.
MERGE_GAIN = 2.1
# Soldiers never get weaker per head when their squad grows (1 -> 3 would otherwise halve them).
MIN_SOLDIER_GAIN = 1.08

# Squad sizes per level; both reach 9 by level 9, the level bound of a merge on the field.
SQUAD_SIZES = {
    "fast": [1, 3, 3, 5, 5, 7, 7, 9, 9],
    "slow": [1, 1, 3, 3, 5, 5, 7, 7, 9],
}

# Template settings by role: body size (collider radius, and a melee fighter's reach) and crowd
# radius; by range: seconds from the start of a strike to the blow or the shot.
BODY_SIZES = {"Infantry": 0.25, "Priest": 0.25, "Cavalry": 0.35, "Machine": 0.4}
AGENT_RADII = {"Infantry": 0.15, "Priest": 0.15, "Cavalry": 0.2, "Machine": 0.25}
STRIKE_DELAYS = {"Melee": 0.5, "Ranged": 0.4}

# One entry per kind, in kind order. Kind 0 is the starting soldier; kind 1's level-1 stats arm the
# tower defenders. Stats are level 1; `hp_share` is how much of each level's gain goes to health
# (the rest to attack). Speeds and ranges stay fixed per kind; melee kinds have range 0 (their
# reach is their body size). Counters: target kind -> extra damage
# as a multiple of a blow (1 = double damage).
KINDS = [
    dict(name="Swordsman", color="Green", unlock=1, cls="MeleeTroop", role="Infantry", range_attack="Melee",
         sizes="fast", hp=100, attack=10, armor=0, speed_attack=1.0, speed_move=2.6, reach=0, blast=0,
         hp_share=0.5,
         prefs={"Nearest": 70, "MeleeInfantry": 20, "LeastHealth": 10},
         counters={2: 1, 4: 1},
         info="Sturdy foot soldier with sword and buckler. Holds the line and cuts down spearmen."),
    dict(name="Archer", color="Green", unlock=2, cls="RangedTroop", role="Infantry", range_attack="Ranged",
         weapon="WeaponTarget", sizes="fast", hp=60, attack=9, armor=0, speed_attack=1.3, speed_move=2.4, reach=7, blast=0,
         hp_share=0.4,
         prefs={"Ranged": 35, "LeastHealth": 35, "Nearest": 30},
         counters={0: 1, 2: 1},
         info="Shoots from behind the line and picks off the wounded. Fragile up close."),
    dict(name="Spearman", color="Green", unlock=5, cls="MeleeTroop", role="Infantry", range_attack="Melee",
         sizes="fast", hp=110, attack=9, armor=0, speed_attack=1.1, speed_move=2.4, reach=0, blast=0,
         hp_share=0.5,
         prefs={"MeleeCavalry": 45, "RangedCavalry": 20, "Nearest": 35},
         counters={5: 2, 7: 1, 10: 1, 12: 2},
         info="A wall of spears. Seeks out riders and stops a cavalry charge cold."),
    dict(name="Shield Bearer", color="Blue", unlock=9, cls="MeleeTroop", role="Infantry", range_attack="Melee",
         sizes="fast", hp=200, attack=9, armor=1.6, speed_attack=1.2, speed_move=2.0, reach=0, blast=0,
         hp_share=0.6,
         prefs={"Nearest": 60, "RangedInfantry": 25, "Melee": 15},
         counters={1: 1, 4: 1},
         info="Heavy tower shield that shrugs off blows. Advances on archers and crossbowmen."),
    dict(name="Crossbowman", color="Blue", unlock=13, cls="RangedTroop", role="Infantry", range_attack="Ranged",
         weapon="LineWeapon", sizes="fast", hp=80, attack=24, armor=0, speed_attack=2.0, speed_move=2.2, reach=8.5, blast=0,
         hp_share=0.4,
         prefs={"Melee": 35, "MeleeCavalry": 25, "Nearest": 40},
         counters={3: 1, 10: 1},
         info="Slow to reload, but each bolt punches through shields and plate."),
    dict(name="Lancer", color="Blue", unlock=17, cls="MeleeTroop", role="Cavalry", range_attack="Melee",
         sizes="fast", hp=170, attack=15, armor=1.2, speed_attack=1.2, speed_move=3.8, reach=0, blast=0,
         hp_share=0.5,
         prefs={"Ranged": 40, "Priest": 25, "RangedInfantry": 15, "Nearest": 20},
         counters={1: 1, 6: 1, 8: 1},
         info="Fast rider that sweeps around the flank to hunt archers, priests and siege engines."),
    dict(name="Catapult", color="Blue", unlock=22, cls="RangedTroop", role="Machine", range_attack="Ranged",
         weapon="WeaponExplosion", sizes="slow", hp=220, attack=28, armor=1.5, speed_attack=3.2, speed_move=1.5, reach=10, blast=1.5,
         hp_share=0.4,
         prefs={"Nearest": 40, "Spread": 30, "MeleeInfantry": 30},
         counters={2: 1, 3: 1},
         info="Hurls stones into packed ranks from long range. Helpless when riders reach it."),
    dict(name="Horse Archer", color="Violet", unlock=27, cls="RangedTroop", role="Cavalry", range_attack="Ranged",
         weapon="WeaponTarget", sizes="fast", hp=200, attack=22, armor=1.2, speed_attack=1.3, speed_move=3.6, reach=6.5, blast=0,
         hp_share=0.45,
         prefs={"Priest": 25, "RangedInfantry": 25, "LeastHealth": 25, "Nearest": 25},
         counters={2: 1, 9: 1},
         info="Shoots from the saddle and outruns any foot soldier. Deadly against slow spear blocks."),
    dict(name="Priest", color="Violet", unlock=32, cls="Priest", role="Priest", range_attack="Ranged",
         sizes="slow", hp=140, attack=4, armor=0, speed_attack=3.5, speed_move=2.2, reach=6, blast=0,
         hp_share=0.8,
         prefs={"MeleeCavalry": 35, "Melee": 35, "Nearest": 30},
         counters={9: 1, 13: 1},
         info="Does no harm, but turns an enemy soldier to your side with every prayer."),
    dict(name="Fire Mage", color="Violet", unlock=37, cls="Wizard", role="Infantry", range_attack="Ranged",
         weapon="FallWeapon", sizes="fast", hp=110, attack=26, armor=0, speed_attack=2.4, speed_move=2.1, reach=7.5, blast=1.2,
         hp_share=0.4,
         prefs={"MeleeInfantry": 45, "Nearest": 35, "Melee": 20},
         counters={0: 1, 3: 1},
         info="Calls down fire that burns every soldier near the target. Best against tight infantry."),
    dict(name="Knight", color="Violet", unlock=42, cls="MeleeTroop", role="Cavalry", range_attack="Melee",
         sizes="fast", hp=240, attack=17, armor=1.5, speed_attack=1.2, speed_move=3.4, reach=0, blast=0,
         hp_share=0.5,
         prefs={"Ranged": 35, "Priest": 30, "Spread": 15, "Nearest": 20},
         counters={1: 1, 4: 1, 8: 1, 9: 1},
         info="Armoured rider who charges through the line to reach archers, mages and priests."),
    dict(name="Ballista", color="Yellow", unlock=47, cls="RangedTroop", role="Machine", range_attack="Ranged",
         weapon="LineWeapon", sizes="slow", hp=300, attack=70, armor=1.5, speed_attack=3.0, speed_move=1.4, reach=10, blast=0.6,
         hp_share=0.4,
         prefs={"MeleeCavalry": 40, "Nearest": 40, "Spread": 20},
         counters={6: 1, 10: 1, 12: 1},
         info="Giant crossbow whose bolts skewer knights, elephants and enemy engines."),
    dict(name="War Elephant", color="Yellow", unlock=53, cls="MeleeTroop", role="Cavalry", range_attack="Melee",
         sizes="slow", hp=420, attack=24, armor=1.8, speed_attack=1.8, speed_move=1.9, reach=0, blast=0,
         hp_share=0.55,
         prefs={"Nearest": 50, "MeleeInfantry": 30, "RangedInfantry": 20},
         counters={0: 1, 1: 1, 3: 1},
         info="A living battering ram that tramples infantry. Keep spearmen away from it."),
    dict(name="Archmage", color="Yellow", unlock=58, cls="Wizard", role="Infantry", range_attack="Ranged",
         weapon="ContainerWeapon", sizes="slow", hp=160, attack=45, armor=0, speed_attack=2.8, speed_move=2.0, reach=8.5, blast=2.0,
         hp_share=0.4,
         prefs={"Nearest": 30, "MeleeInfantry": 30, "RangedInfantry": 20, "Spread": 20},
         counters={0: 1, 2: 1, 3: 1, 5: 1},
         info="Master of storms. Each spell strikes a wide circle of the enemy army."),
]


def three_digits(x):
    """Rounds to three significant digits so the tables stay readable."""
    if x == 0:
        return 0
    digits = 2 - int(math.floor(math.log10(abs(x))))
    value = round(x, digits)
    return int(value) if value == int(value) else value


def squad_sizes(kind):
    sizes = SQUAD_SIZES[kind["sizes"]]
    return [sizes[min(i, len(sizes) - 1)] for i in range(LEVEL_ROWS)]


def level_rows(kind):
    sizes = squad_sizes(kind)
    hp, attack = float(kind["hp"]), float(kind["attack"])
    rows = []
    for i, amount in enumerate(sizes):
        if i > 0:
            per_head = max(MIN_SOLDIER_GAIN, MERGE_GAIN * sizes[i - 1] / amount)
            hp *= per_head ** kind["hp_share"]
            attack *= per_head ** (1 - kind["hp_share"])
        rows.append(dict(level=i + 1, amount=amount, hp=three_digits(hp), attack=three_digits(attack),
                         armor=kind["armor"], speedAttack=kind["speed_attack"], speedMove=kind["speed_move"],
                         range=kind["reach"], blastRadius=kind["blast"]))
    return rows


def soldiers_json():
    kinds = []
    for index, kind in enumerate(KINDS):
        kinds.append(dict(
            ID=index, name=kind["name"], LevelUnlock=kind["unlock"], ColorSoldier=kind["color"], info=kind["info"],
            priorityAttacks=[dict(typePriorityAttack=t, probability=w) for t, w in kind["prefs"].items()],
            levels=level_rows(kind)))
    return dict(soldiers=kinds)


def template(kind):
    row = dict(className=kind["cls"], role=kind["role"], rangeAttack=kind["range_attack"],
               sizeCharacter=BODY_SIZES[kind["role"]], timeAttack=STRIKE_DELAYS[kind["range_attack"]],
               agentRadius=AGENT_RADII[kind["role"]])
    if "weapon" in kind:
        row["weapon"] = kind["weapon"]
    return row


def templates_json():
    return dict(templates=[template(k) for k in KINDS])


def check_kinds():
    """Range 0 marks a melee fighter, whose reach comes from its body size; anything else would be
    treated as ranged by every rule keyed on range."""
    for kind in KINDS:
        if kind["range_attack"] == "Melee" and kind["reach"] != 0:
            raise SystemExit(f"{kind['name']}: a melee kind needs reach 0, not {kind['reach']}")
        if kind["range_attack"] == "Ranged" and kind["cls"] != "Priest" and "weapon" not in kind:
            raise SystemExit(f"{kind['name']}: a ranged kind needs a weapon")


def counters_json():
    return [dict(ID=i, Counter=",".join(f"{t}-{c}" for t, c in sorted(k["counters"].items())))
            for i, k in enumerate(KINDS)]


def write_json(path, value, compact_keys=(), compact_top=False):
    """Pretty JSON with the innermost records (level rows, preferences) kept on one line each."""
    if compact_top:  # an array of small records, one per line
        text = "[\n" + ",\n".join("  " + json.dumps(v, ensure_ascii=False) for v in value) + "\n]"
        path.write_text(text + "\n", encoding="utf-8")
        return
    text = json.dumps(value, indent=2, ensure_ascii=False)
    for key in compact_keys:
        text = compact_records(text, key)
    path.write_text(text + "\n", encoding="utf-8")


def compact_records(text, key):
    out, lines, i = [], text.split("\n"), 0
    while i < len(lines):
        line = lines[i]
        out.append(line)
        if line.strip() == f'"{key}": [':
            indent = len(line) - len(line.lstrip())
            i += 1
            while lines[i].strip() not in ("]", "],"):
                start = i
                depth = 0
                while True:
                    depth += lines[i].count("{") - lines[i].count("}")
                    if depth == 0:
                        break
                    i += 1
                record = " ".join(l.strip() for l in lines[start:i + 1]).replace("{ ", "{").replace(" }", "}")
                out.append(" " * (indent + 2) + record)
                i += 1
            out.append(lines[i])
        i += 1
    return "\n".join(out)


def report():
    ref = None
    print(f"{'kind':<14}{'colour':<8}{'unlock':>6}  power per level (x swordsman level 1)")
    for kind in KINDS:
        powers = [r["amount"] * r["hp"] * max(r["armor"], 1) * r["attack"] / r["speedAttack"] for r in level_rows(kind)]
        ref = ref or powers[0]
        shown = " ".join(f"{p / ref:.3g}" for p in powers[:9])
        print(f"{kind['name']:<14}{kind['color']:<8}{kind['unlock']:>6}  {shown} ...")


def main():
    check_kinds()
    write_json(ROOT / "assets/data/Soldiers.json", soldiers_json(), ("priorityAttacks", "levels"))
    write_json(ROOT / "assets/data/SoldierTemplates.json", templates_json(), ("templates",))
    write_json(ROOT / "assets/text/BonusCounter.json", counters_json(), compact_top=True)
    report()


if __name__ == "__main__":
    main()
