#!/usr/bin/env python3
"""Writes the economy tables (assets/data/Economy.json): roll prices, gold per won level, roll offers.

    python3 tools/make_economy.py
"""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent

# The player starts with 2400 gold: enough for the first six rolls, leaving some over.
ROLL_PRICES = [100, 150, 200, 300, 400, 600, 800, 1100, 1500, 2000]

# Gold for winning campaign level k (k = 1 .. 99); early on a win pays for about the next roll.
# Levels above 100 pay 6300..6499 by their own rule, so the table climbs towards that.
WIN_LEVELS = 99


def win_gold(k):
    return int(round((700 + 55 * (k - 1)) / 10.0)) * 10


# Offer i gives a card of level i + 1. A level-(i+1) card equals two level-i cards, so each offer
# costs a little over twice the one before, and pays for it with better rarity chances.
# Chances in percent: common (Green), rare (Blue), epic (Violet), legend (Yellow).
OFFERS = [
    (70, 22, 7, 1, 2000),
    (60, 27, 10, 3, 4500),
    (50, 30, 15, 5, 10000),
    (40, 32, 20, 8, 22000),
    (30, 33, 25, 12, 48000),
    (20, 32, 30, 18, 100000),
]


def main():
    for offer in OFFERS:
        assert sum(offer[:4]) == 100, offer
    offers = [dict(common=c, rare=r, epic=e, legend=l, gold=g) for c, r, e, l, g in OFFERS]
    lines = [
        "{",
        f'  "goldRollCard": {json.dumps(ROLL_PRICES)},',
        f'  "goldWinLevel": {json.dumps([win_gold(k) for k in range(1, WIN_LEVELS + 1)])},',
        '  "probabilityRollCards": [',
        ",\n".join("    " + json.dumps(o) for o in offers),
        "  ]",
        "}",
    ]
    (ROOT / "assets/data/Economy.json").write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
