#!/usr/bin/env python3
"""Plays many battles through the interface in one `play --headless` process and reports its memory.

The script (written to the work folder) presses fight, waits for the end screen (won or lost), lets
it stand, presses next (the win and lose screens' next buttons share a point) and goes on, N times.
The process's resident memory is read from /proc when the dumps after battle 10 and battle N appear.

  tools/soak_play.py [--battles 200] [--binary build/squadforge] [--work DIR]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ARMY = ["1_12_9_24_0", "2_12_9_23_0", "3_13_9_25_0", "4_10_9_22_0", "5_11_9_26_0", "6_3_6_17_0"]
NEXT_AT = [270, 265]  # both end screens' next button on the 540 x 960 headless screen


def environment():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    env["SDL_AUDIODRIVER"] = "dummy"
    return env


def prefs(binary, folder, *args):
    subprocess.run([binary, "prefs", "--save-dir", folder] + list(args), env=environment(), check=True,
                   capture_output=True)


def resident_mb(pid):
    with open(f"/proc/{pid}/status", encoding="utf-8") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def script(battles, work):
    steps = [{"op": "waitFor", "scene": "Game", "seconds": 30}, {"op": "wait", "seconds": 0.5}]
    for battle in range(1, battles + 1):
        steps += [
            {"op": "tap", "on": "UIManager.PressedFightBtn"},
            {"op": "waitFor", "visible": "Star0", "seconds": 300},
            {"op": "wait", "seconds": 1.5},
            {"op": "tap", "at": NEXT_AT},
            {"op": "wait", "seconds": 1},
            {"op": "waitFor", "visible": "UIManager.PressedFightBtn", "seconds": 5},
        ]
        if battle in (10, battles):
            steps += [{"op": "dump", "out": os.path.join(work, f"battle{battle}.json")},
                      {"op": "wait", "seconds": 30 if battle == battles else 2}]
    return steps


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--battles", type=int, default=200)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "squadforge"))
    parser.add_argument("--work", default=None)
    args = parser.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="soak_play.")
    save = os.path.join(work, "save")
    shutil.rmtree(save, ignore_errors=True)
    subprocess.run([args.binary, "sim", "--save-dir", save, "--frames", "1"], env=environment(), check=True,
                   capture_output=True)
    prefs(args.binary, save, "set", "LevelPlay", "3", "--type", "int", "--protected")
    prefs(args.binary, save, "set", "ActiveTutorial", "1,1,1", "--type", "int-array")
    prefs(args.binary, save, "set", "ActiveUnlockSoldier", ",".join(["1"] * 14), "--type", "int-array")
    prefs(args.binary, save, "set", "HaveRate", "1", "--type", "int")
    prefs(args.binary, save, "set", "DisposeSolider", ",".join(ARMY), "--type", "string-array")
    script_file = os.path.join(work, "soak.json")
    with open(script_file, "w", encoding="utf-8") as f:
        json.dump(script(args.battles, work), f)

    began = time.monotonic()
    proc = subprocess.Popen([args.binary, "play", "--headless", "--save-dir", save, "--script", script_file,
                             "--seed", "5", "--ads", "empty"], env=environment(), stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, "play.err"), "w"))
    memory = {}
    pending = [10, args.battles]
    while proc.poll() is None and pending:
        if os.path.exists(os.path.join(work, f"battle{pending[0]}.json")):
            memory[pending[0]] = resident_mb(proc.pid)
            pending.pop(0)
        time.sleep(0.01)
    status = proc.wait()
    seconds = time.monotonic() - began
    final = {}
    last = os.path.join(work, f"battle{args.battles}.json")
    if os.path.exists(last):
        with open(last, encoding="utf-8") as f:
            final = json.load(f)["prefs"]
    print(f"soak_play: {args.battles} battles in {seconds:.0f} s, exit {status}; level now "
          f"{final.get('LevelPlay')}, gold {final.get('Gold')}")
    for battle, mb in sorted(memory.items()):
        print(f"soak_play: battle {battle}: resident memory {mb:.1f} MB")
    if 10 in memory and args.battles in memory:
        print(f"soak_play: {memory[args.battles] - memory[10]:+.1f} MB from battle 10 to battle {args.battles}")
    return 0 if status == 0 and len(memory) == 2 else 1


if __name__ == "__main__":
    sys.exit(main())
