#!/usr/bin/env bash
# The fixed cost of launching: two builds of the game, each launching
# headless from a fresh install and stopping at its first frame (an
# autoplay bounded at 0.02 game seconds), run alternately on one core:
#
#   bench/launch_compare.sh OLD_TUMBLO NEW_TUMBLO [RUNS] [CORE]
#
# Prints, per build, the median and range of the processor time (user +
# system, from the child's own resource usage, in microseconds: a launch takes
# tens of milliseconds, below GNU time's resolution) and of the peak
# resident size.
set -euo pipefail
old=${1:?old tumblo binary}
new=${2:?new tumblo binary}
runs=${3:-20}
core=${4:-0}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# One build's launch: processor ms and peak KB, appended to the table.
run() {  # which bin round
  echo "$1 $(child_usage --any-exit "$core" "$2" --headless --autoplay --max-game-seconds 0.02 --quiet \
    --data-dir "$dir/data-$1-$3")" >>"$dir/all"
}
# shellcheck source=bench/alternate.sh
source "$(dirname "$0")/alternate.sh"
alternate "$runs" "$old" "$new" run
for which in old new; do
  echo "$which: launch cpu ms $(summary "$dir/all" "$which" 2 1), peak MB $(summary "$dir/all" "$which" 3 1024), $runs runs"
done
