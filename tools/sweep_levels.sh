#!/usr/bin/env bash
# Fights every campaign level headless with a set of army families and counts, per family, the
# wins, losses, timeouts and crashes. Every battle ends in a win or a loss, so a timeout means a
# stall. Slow (hours on one core): not part of `make test`.
#
#   tools/sweep_levels.sh -o OUT_DIR [-b BINARY] [-j JOBS] [-l FIRST-LAST] [-s FIRST-LAST]
#                         [-t MAX_SECONDS] [-f FAMILIES] [-d DATA_DIR] [-r]
#
#   -o  output folder: results.csv (family, level, seed, result, seconds, then the level kind,
#       the soldiers left on each side and the wall seconds), summary.md, families.tsv and runs/
#       with each battle's JSON and error output
#   -b  the squadforge binary (default: build/squadforge of this checkout)
#   -j  battles at once (default: the number of cores)
#   -l  campaign levels (default 1-120)      -s  seeds (default 1-3)
#   -t  game seconds before a battle counts as a timeout (default 300)
#   -f  family names or patterns, comma-separated (default all; `-f list` prints them):
#       kindKK-L5 / kindKK-L9 a full grid of kind KK at that level (capped at the kind's highest),
#       ranged-L*, mixed-L* the ranged kinds (priests aside), all kinds in turn over the grid, and
#       priest-L* the priest kinds when there are several (with one, its kindKK family is that army)
#   -d  assets folder, passed on to the binary (default: the binary's own)
#   -r  resume: keep the battles already in OUT_DIR/runs (same binary and options assumed)
#
# Exits 1 when a battle timed out or crashed, 2 on bad usage.
set -u

here="$(cd "$(dirname "$0")" && pwd)"
binary="$here/../build/squadforge"
out="" jobs=$(nproc) levels=1-120 seeds=1-3 max_seconds=300 filter='*' data_dir="" resume=0
usage() { sed -n '5,23p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while getopts "o:b:j:l:s:t:f:d:rh" opt; do
    case $opt in
        o) out=$OPTARG ;; b) binary=$OPTARG ;; j) jobs=$OPTARG ;; l) levels=$OPTARG ;;
        s) seeds=$OPTARG ;; t) max_seconds=$OPTARG ;; f) filter=$OPTARG ;; d) data_dir=$OPTARG ;;
        r) resume=1 ;; *) usage ;;
    esac
done
command -v python3 >/dev/null || { echo "$0: needs python3" >&2; exit 2; }
range() {  # "A-B" or "A" -> the numbers, one a line
    [[ $1 =~ ^([0-9]+)(-([0-9]+))?$ ]] || { echo "$0: bad range '$1'" >&2; exit 2; }
    seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[3]:-${BASH_REMATCH[1]}}"
}
level_list=$(range "$levels") || exit 2
seed_list=$(range "$seeds") || exit 2
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "$0: -j takes a positive number" >&2; exit 2; }

if [[ $filter == list ]]; then
    python3 "$here/sweep_report.py" families "${data_dir:-$here/../assets}" | cut -f1,3
    exit 0
fi
families=$(python3 "$here/sweep_report.py" families "${data_dir:-$here/../assets}" "$filter") || exit 2
[[ -n $families ]] || { echo "$0: no family matches '$filter'" >&2; exit 2; }
[[ -n $out ]] || usage
[[ -x $binary ]] || { echo "$0: '$binary' is not an executable squadforge" >&2; exit 2; }
binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"
[[ -n $data_dir ]] && data_dir="$(cd "$data_dir" && pwd)"

mkdir -p "$out/runs" || exit 2
out="$(cd "$out" && pwd)"
[[ $resume == 1 ]] || rm -rf "${out:?}/runs"/* "$out/results.csv" "$out/summary.md"
printf '%s\n' "$families" >"$out/families.tsv"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One battle in a fresh save folder; prints its CSV row and keeps it in runs/FAMILY/LEVEL-SEED.row.
run_one() {  # family level seed
    local family=$1 level=$2 seed=$3
    local base="$out/runs/$family/$level-$seed" save="$scratch/$family-$level-$seed"
    [[ -s $base.row ]] && { cat "$base.row"; return; }
    local cards extra=()
    cards=$(awk -F'\t' -v f="$family" '$1 == f { print $2 }' "$out/families.tsv")
    [[ -n $data_dir ]] && extra=(--data-dir "$data_dir")
    mkdir -p "$save" "$(dirname "$base")"
    local start=$(date +%s%N)
    "$binary" sim --save-dir "$save" "${extra[@]}" --level "$level" --seed "$seed" --army "$cards" \
        --max-seconds "$max_seconds" --json >"$base.json" 2>"$base.err"
    local status=$?
    local wall=$((($(date +%s%N) - start) / 100000000))  # tenths of a second
    rm -rf "$save"
    [[ -s $base.err ]] || rm -f "$base.err"
    python3 "$here/sweep_report.py" row "$family" "$level" "$seed" "$status" "$((wall / 10)).$((wall % 10))" \
        "$base.json" >"$base.row.tmp" && mv "$base.row.tmp" "$base.row" && cat "$base.row"
}
export -f run_one
export binary out scratch here data_dir max_seconds

started=$(date +%s)
# Levels outermost so the slow, late levels of every family spread over the whole run.
for level in $level_list; do
    for seed in $seed_list; do
        while IFS=$'\t' read -r family _ _; do
            echo "$family $level $seed"
        done <<<"$families"
    done
done >"$scratch/jobs"
total=$(wc -l <"$scratch/jobs")
echo "sweep: $total battles, $jobs at once, binary $binary" >&2
xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1" "$2"' <"$scratch/jobs"

{
    echo "family,level,seed,result,seconds,kind,player_left,enemy_left,wall"
    while read -r family level seed; do
        row="$out/runs/$family/$level-$seed.row"
        if [[ -s $row ]]; then cat "$row"; else echo "$family,$level,$seed,crash,,,,,"; fi
    done <"$scratch/jobs"
} >"$out/results.csv"
elapsed=$(($(date +%s) - started))
python3 "$here/sweep_report.py" report "$out/results.csv" "$out/families.tsv" "$out/summary.md"
status=$?
wall="$((elapsed / 3600))h $((elapsed / 60 % 60))m $((elapsed % 60))s"
printf '\n%s battles (levels %s, seeds %s, --max-seconds %s) in %s wall with -j %s; binary %s\n' \
    "$total" "$levels" "$seeds" "$max_seconds" "$wall" "$jobs" "$binary" | tee -a "$out/summary.md"
exit $status
