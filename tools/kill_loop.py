#!/usr/bin/env python3
"""Kills scripted play at random moments and checks that the save it leaves is whole.

Each run copies one start save (level 5, a strong army, twins in the barrack), plays
tools/kill_loop.json on it headless (rolls, drags that merge, barrack merge, fights, pay, next,
settings) and sends SIGKILL at a random moment (seeded). Then, on the same folder:
  - `prefs dump` must start and print the save;
  - a short `play --headless` must start the game, and see the same state;
  - every card string parses and names a known kind, level and cell;
  - no bag id and no cell is held twice;
  - the gold is what the completed steps imply: the start gold, less the price of each roll
    counted (AmountRollCard), plus the pay of each level won (LevelPlay);
  - the cards hold what the rolls brought: merges keep the sum of 2^(level - 1), and each
    priced roll adds a level-1 card, so that sum grows by the rolls counted;
  - LevelPlay never goes back (not below the start, not lower after the restart);
  - the settings hold values the game writes.
Prints one line per run and a table at the end; exits 1 when any run was inconsistent.

  tools/kill_loop.py [--runs 100] [--seed 1] [--binary build/squadforge] [--work DIR] [--keep]
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCRIPT = os.path.join(HERE, "kill_loop.json")

START_LEVEL = 5
START_CARDS = ["1_0_1_3_0", "2_12_9_24_0", "3_12_9_23_0", "4_13_9_25_0", "5_10_9_22_0",
               "6_1_1_-1_0", "7_1_1_-1_0"]
KINDS = 14
PLAY_ARGS = ["--seed", "4", "--ads", "empty"]


def environment():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        env.pop(name, None)
    env["SDL_AUDIODRIVER"] = "dummy"
    env["LANG"] = "C"
    return env


def run(binary, args, timeout=120):
    return subprocess.run([binary] + args, env=environment(), capture_output=True, text=True,
                          timeout=timeout)


def must(result, what):
    if result.returncode != 0:
        raise SystemExit(f"kill_loop: {what} failed ({result.returncode}): {result.stderr.strip()[-400:]}")
    return result


def make_start_save(binary, folder):
    must(run(binary, ["sim", "--save-dir", folder, "--frames", "1"]), "the first-play save")
    sets = [
        ["LevelPlay", str(START_LEVEL), "--type", "int", "--protected"],
        ["ActiveTutorial", "1,1,1", "--type", "int-array"],
        ["ActiveUnlockSoldier", ",".join(["1"] * KINDS), "--type", "int-array"],
        ["HaveRate", "1", "--type", "int"],
        ["DisposeSolider", ",".join(START_CARDS), "--type", "string-array"],
    ]
    for args in sets:
        must(run(binary, ["prefs", "--save-dir", folder, "set"] + args), "prefs set " + args[0])
    return dump_prefs(binary, folder)


def dump_prefs(binary, folder):
    result = must(run(binary, ["prefs", "--save-dir", folder, "dump"]), "prefs dump")
    return json.loads(result.stdout)


def economy():
    with open(os.path.join(ROOT, "assets", "data", "Economy.json"), encoding="utf-8") as f:
        data = json.load(f)
    return data["goldRollCard"], data["goldWinLevel"]


def soldier_levels():
    """Levels per kind, from the design data."""
    with open(os.path.join(ROOT, "assets", "data", "Soldiers.json"), encoding="utf-8") as f:
        data = json.load(f)
    return [len(kind["levels"]) for kind in data["soldiers"]]


def parse_card(text):
    parts = text.split("_")
    if len(parts) != 5:
        return None
    try:
        return [int(p) for p in parts]
    except ValueError:
        return None


def card_mass(cards):
    return sum(2 ** (card[2] - 1) for card in cards)


def check(prefs, start, prices, wins, levels):
    """The problems of one save, as short texts; empty when the save is whole."""
    problems = []
    cards = []
    for text in prefs.get("DisposeSolider", []):
        card = parse_card(text)
        if card is None:
            problems.append(f"card {text!r} does not parse")
            continue
        bag, kind, level, cell, lock = card
        if not 0 <= kind < KINDS or level < 1 or (levels and level > levels[kind]) or not -1 <= cell <= 48:
            problems.append(f"card {text!r} names no kind, level or cell")
        if lock not in (0, 1):
            problems.append(f"card {text!r} has lock {lock}")
        cards.append(card)
    bags = [c[0] for c in cards]
    if len(set(bags)) != len(bags):
        problems.append("a bag id is held twice")
    cells = [c[3] for c in cards if c[3] >= 0]
    if len(set(cells)) != len(cells):
        problems.append("a cell is held twice")

    level = prefs.get("LevelPlay", 1)
    rolls = prefs.get("AmountRollCard", 0)
    start_level = start.get("LevelPlay", 1)
    start_rolls = start.get("AmountRollCard", 0)
    if level < start_level:
        problems.append(f"LevelPlay went back to {level}")
    if rolls < start_rolls:
        problems.append(f"AmountRollCard went back to {rolls}")
    expected = (start["Gold"] - sum(prices[start_rolls:rolls])
                + sum(wins[lv - 1] for lv in range(start_level, level)))
    if prefs.get("Gold") != expected:
        problems.append(f"gold {prefs.get('Gold')}, the steps imply {expected}")
    start_cards = [parse_card(t) for t in start["DisposeSolider"]]
    if card_mass(cards) != card_mass(start_cards) + (rolls - start_rolls):
        problems.append(f"the cards hold {card_mass(cards) - card_mass(start_cards)} rolls' worth, "
                        f"{rolls - start_rolls} rolls were paid")
    if prefs.get("Language") not in (0, 1, 2):
        problems.append(f"Language {prefs.get('Language')}")
    for key in ("Music", "SoundFx"):
        if prefs.get(key) not in (1, -1):
            problems.append(f"{key} {prefs.get(key)}")
    return problems, level, rolls


def kill_after(binary, folder, seconds):
    """Plays the loop and kills it after `seconds`; whether it was still running then."""
    proc = subprocess.Popen([binary, "play", "--headless", "--save-dir", folder, "--script", SCRIPT] +
                            PLAY_ARGS, env=environment(), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        proc.wait(timeout=seconds)
        return False, proc.returncode
    except subprocess.TimeoutExpired:
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        return True, None


def restart(binary, folder, scratch):
    """A short play on the folder: the game must start and reach the game scene."""
    script = os.path.join(scratch, "restart.json")
    dump = os.path.join(scratch, "restart-dump.json")
    with open(script, "w", encoding="utf-8") as f:
        json.dump([{"op": "waitFor", "scene": "Game", "seconds": 30}, {"op": "wait", "seconds": 0.5}], f)
    if os.path.exists(dump):
        os.remove(dump)
    result = run(binary, ["play", "--headless", "--save-dir", folder, "--script", script, "--dump", dump])
    if result.returncode != 0:
        return None, f"restart exited {result.returncode}: {result.stderr.strip()[-200:]}"
    with open(dump, encoding="utf-8") as f:
        return json.load(f)["prefs"], None


STEPS = ("roll", "merge", "fight", "pay", "next", "settings")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "squadforge"))
    parser.add_argument("--work", default=None, help="folder for the saves (default: a temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the saves of inconsistent runs")
    args = parser.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="kill_loop.")
    os.makedirs(work, exist_ok=True)
    template = os.path.join(work, "start")
    shutil.rmtree(template, ignore_errors=True)
    start = make_start_save(args.binary, template)
    prices, wins = economy()
    levels = soldier_levels()

    # One whole run, not killed, tells how long the loop takes and that it plays to its end.
    reference = os.path.join(work, "reference")
    shutil.rmtree(reference, ignore_errors=True)
    shutil.copytree(template, reference)
    began = time.monotonic()
    result = run(args.binary, ["play", "--headless", "--save-dir", reference, "--script", SCRIPT] + PLAY_ARGS)
    length = time.monotonic() - began
    if result.returncode != 0:
        raise SystemExit(f"kill_loop: the loop does not play to its end: {result.stderr.strip()[-400:]}")
    final = dump_prefs(args.binary, reference)
    problems, final_level, final_rolls = check(final, start, prices, wins, levels)
    if problems:
        raise SystemExit("kill_loop: the whole loop leaves an inconsistent save: " + "; ".join(problems))
    # The start-up alone (to the game scene) takes a good part of that; kills are drawn after most
    # of it, so that most of them land among the loop's steps.
    began = time.monotonic()
    restart(args.binary, reference, work)
    startup = min(time.monotonic() - began, length / 2)
    print(f"kill_loop: the whole loop takes {length:.2f} s (start-up {startup:.2f} s), ends on level "
          f"{final_level} after {final_rolls - start.get('AmountRollCard', 0)} rolls; {args.runs} runs, "
          f"seed {args.seed}")

    rng = random.Random(args.seed)
    rows = []
    print(f"{'run':>4} {'kill at':>8} {'killed':>6} {'level':>5} {'rolls':>5} {'cards':>5} {'gold':>6} "
          f"{'restart':>7}  result")
    for number in range(1, args.runs + 1):
        folder = os.path.join(work, f"run{number:03d}")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(template, folder)
        # Within the loop's length, so nearly every run is cut short somewhere.
        at = rng.uniform(startup * 0.8, length * 0.95)
        killed, status = kill_after(args.binary, folder, at)
        problems = []
        try:
            after = dump_prefs(args.binary, folder)
        except SystemExit as e:
            after = None
            problems.append(str(e))
        level = rolls = cards = gold = None
        restarted = "no"
        if after is not None:
            problems, level, rolls = check(after, start, prices, wins, levels)
            cards, gold = len(after.get("DisposeSolider", [])), after.get("Gold")
            seen, why = restart(args.binary, folder, work)
            if why:
                problems.append(why)
            else:
                restarted = "ok"
                for key in ("DisposeSolider", "Gold", "LevelPlay", "AmountRollCard", "Language", "Music",
                            "SoundFx"):
                    if seen.get(key) != after.get(key):
                        problems.append(f"after the restart {key} is {seen.get(key)!r}, was {after.get(key)!r}")
        if not killed and status != 0:
            problems.append(f"the loop exited {status} before the kill")
        rows.append({"killed": killed, "ok": not problems, "level": level})
        print(f"{number:>4} {at:>7.2f}s {'yes' if killed else 'ended':>6} {level!s:>5} {rolls!s:>5} "
              f"{cards!s:>5} {gold!s:>6} {restarted:>7}  " + ("consistent" if not problems else
                                                               "INCONSISTENT: " + "; ".join(problems)))
        sys.stdout.flush()
        if not problems or not args.keep:
            shutil.rmtree(folder, ignore_errors=True)

    consistent = sum(1 for r in rows if r["ok"])
    killed = sum(1 for r in rows if r["killed"])
    print()
    print("| runs | killed mid-run | ended before the kill | consistent | inconsistent | levels reached |")
    print("|---:|---:|---:|---:|---:|---|")
    reached = sorted({r["level"] for r in rows if r["level"] is not None})
    print(f"| {len(rows)} | {killed} | {len(rows) - killed} | {consistent} | {len(rows) - consistent} | "
          f"{', '.join(map(str, reached))} |")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if consistent == len(rows) else 1


if __name__ == "__main__":
    sys.exit(main())
