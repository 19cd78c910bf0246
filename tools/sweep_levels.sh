#!/usr/bin/env bash
# Fights every campaign level headless twice, with the first-play army and with a full grid of
# strong squads, and prints one line per run. Fails when a run crashes or prints anything but one
# JSON object. Slow: not part of `make test`.
#
#   tools/sweep_levels.sh BUILD_DIR [FIRST_LEVEL [LAST_LEVEL]]
#
# SWEEP_JOBS runs that many battles at once (default: the number of cores); SWEEP_SEED picks the seed.
set -u

if [[ $# -lt 1 || ! -x "$1/squadforge" ]]; then
    echo "usage: $0 BUILD_DIR [FIRST_LEVEL [LAST_LEVEL]]  (BUILD_DIR must hold a built squadforge)" >&2
    exit 2
fi
binary="$(cd "$1" && pwd)/squadforge"
first=${2:-1}
last=${3:-120}
jobs=${SWEEP_JOBS:-$(nproc)}
seed=${SWEEP_SEED:-5}
command -v python3 >/dev/null || { echo "$0: needs python3 to read the JSON" >&2; exit 2; }

# 25 squads of level 9 on the five front rows, cycling through every soldier kind.
strong=""
for i in $(seq 0 24); do
    strong+="${strong:+,}${i}_$((i % 14))_9_${i}_0"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_one() {  # level army-name
    local level=$1 name=$2 save="$work/save-$1-$2" out="$work/out-$1-$2" army=()
    mkdir -p "$save"
    [[ $name == strong ]] && army=(--army "$strong")
    local start=$(date +%s.%N)
    "$binary" sim --save-dir "$save" --seed "$seed" --level "$level" "${army[@]}" --json \
        >"$out.json" 2>"$out.err"
    local status=$?
    python3 - "$level" "$name" "$status" "$start" "$out.json" "$out.err" >"$out.line" <<'PY'
import json, sys, time
level, name, status, start, out, err = sys.argv[1:]
wall = time.time() - float(start)
text = open(out).read()
try:
    o = json.loads(text)
    assert isinstance(o, dict) and text.count("\n") == 1
except Exception:
    o = None
if status != "0" or o is None:
    tail = open(err).read().strip().splitlines()[-3:]
    print(f"level {level:>3} {name:<9} CRASH  exit {status}; {' | '.join(tail) or text[:200]!r}")
    sys.exit(1)
print(f"level {level:>3} {name:<9} {o['kind']:<11} {o['result']:<7} {o['battleSeconds']:7.1f} s game "
      f"{wall:6.1f} s wall  player {o['player']['left']}/{o['player']['start']} "
      f"enemy {o['enemy']['left']}/{o['enemy']['start']}")
PY
}
export -f run_one
export binary strong seed work

for level in $(seq "$first" "$last"); do
    printf '%s first-play\n%s strong\n' "$level" "$level"
done | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1"'

failed=0
for level in $(seq "$first" "$last"); do
    for name in first-play strong; do
        line="$work/out-$level-$name.line"
        if [[ -s $line ]]; then cat "$line"; else echo "level $level $name CRASH (no result)"; fi
        grep -q CRASH "$line" 2>/dev/null || [[ ! -s $line ]] && failed=$((failed + 1))
    done
done
echo "summary:"
for name in first-play strong; do
    lines=$(cat "$work"/out-*-"$name".line 2>/dev/null)
    printf '  %-10s win %3d  lose %3d  timeout %3d  crash %3d\n' "$name" \
        "$(grep -c ' win ' <<<"$lines")" "$(grep -c ' lose ' <<<"$lines")" \
        "$(grep -c ' timeout ' <<<"$lines")" "$(grep -c CRASH <<<"$lines")"
done
[[ $failed -eq 0 ]]
