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
  python3 - "$1" "$2" "$core" "$dir/data-$1-$3" >>"$dir/all" <<'PY'
import os, subprocess, sys
which, binary, core, data = sys.argv[1:]
child = subprocess.Popen(["taskset", "-c", core, binary, "--headless", "--autoplay", "--max-game-seconds", "0.02",
                          "--quiet", "--data-dir", data], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, _, usage = os.wait4(child.pid, 0)  # this child's own use, not all children's
print(which, (usage.ru_utime + usage.ru_stime) * 1000.0, usage.ru_maxrss)
PY
}
# shellcheck source=bench/alternate.sh
source "$(dirname "$0")/alternate.sh"
alternate "$runs" "$old" "$new" run
summary() {  # which column scale
  grep "^$1 " "$dir/all" | awk -v c="$2" -v s="$3" '{ print $c / s }' | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.1f (%.1f-%.1f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
for which in old new; do
  echo "$which: launch cpu ms $(summary "$which" 2 1), peak MB $(summary "$which" 3 1024), $runs runs"
done
