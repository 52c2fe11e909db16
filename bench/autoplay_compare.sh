#!/usr/bin/env bash
# Two builds of the game, each playing level 0 headless from a fresh install,
# run alternately (so both meet the same machine) on one core:
#
#   bench/autoplay_compare.sh OLD_TUMBLO NEW_TUMBLO [RUNS] [CORE]
#
# LEVELS=N plays N completed levels instead of one (the run's fixed cost,
# launch and teardown, then weighs less against the driving).
#
# Prints, per build, the median and range of game seconds per processor
# second (user + system of the whole process, read by wait4 in
# microseconds), of game seconds per wall second (the whole process, spawn
# to exit) and of the peak resident size. Each build plays its
# own content, so the figure is per game second. The autoplay benchmark
# (BM_AutoplayLevelZero) measures one build against its own former wheel
# rays; this compares whole builds.
set -euo pipefail
old=${1:?old tumblo binary}
new=${2:?new tumblo binary}
runs=${3:-10}
core=${4:-0}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# One build's run from a fresh data folder: game seconds per processor
# second and peak size, appended to the table of all runs.
run() {  # which bin round
  local usage ms peak wall game
  usage=$(child_usage "$core" "$2" --headless --autoplay --levels "${LEVELS:-1}" --quiet \
    --data-dir "$dir/data-$1-$3" --summary-json "$dir/summary.json")
  read -r ms peak wall <<<"$usage"
  game=$(grep -o '"gameSeconds": *[0-9.]*' "$dir/summary.json" | grep -o '[0-9.]*$')
  echo "$1 $(echo "$game * 1000 / $ms" | bc -l) $peak $(echo "$game * 1000 / $wall" | bc -l)" >>"$dir/all"
}
# shellcheck source=bench/alternate.sh
source "$(dirname "$0")/alternate.sh"
alternate "$runs" "$old" "$new" run
for which in old new; do
  echo "$which: game s per cpu s $(summary "$dir/all" "$which" 2 1), per wall s $(summary "$dir/all" "$which" 4 1), peak MB $(summary "$dir/all" "$which" 3 1024), $runs runs"
done
