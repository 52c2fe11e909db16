#!/usr/bin/env bash
# Two builds of the game, each playing level 0 headless from a fresh install,
# run alternately (so both meet the same machine) on one core:
#
#   bench/autoplay_compare.sh OLD_TUMBLO NEW_TUMBLO [RUNS] [CORE]
#
# Prints, per build, the median and range of game seconds per processor
# second (user + system, as GNU time reads them for the whole process, at
# its 10 ms resolution) and of the peak resident size. Each build plays its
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
for ((k = 0; k < runs; ++k)); do
  # Alternate which goes first.
  if ((k % 2)); then order="new old"; else order="old new"; fi
  for which in $order; do
    bin=$old
    [[ $which == new ]] && bin=$new
    data="$dir/data-$which-$k"
    /usr/bin/time -f "%U %S %M" -o "$dir/t" taskset -c "$core" "$bin" --headless --autoplay --levels 1 --quiet \
      --data-dir "$data" --summary-json "$dir/summary.json" >/dev/null
    read -r user sys peak <"$dir/t"
    game=$(grep -o '"gameSeconds": *[0-9.]*' "$dir/summary.json" | grep -o '[0-9.]*$')
    echo "$which $(echo "$game / ($user + $sys)" | bc -l) $peak" >>"$dir/all"
  done
done
# The median and range of one column of one build's runs.
summary() {
  grep "^$1 " "$dir/all" | awk -v c="$2" -v s="$3" '{ print $c / s }' | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.1f (%.1f-%.1f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
for which in old new; do
  echo "$which: game s per cpu s $(summary "$which" 2 1), peak MB $(summary "$which" 3 1024), $runs runs"
done
