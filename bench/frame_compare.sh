#!/usr/bin/env bash
# Two builds of tumblo_bench, each timing a whole frame against a packed loop
# of virtual calls (BM_FrameVsPackedVirtualLoop, at 10,000 and 100,000
# behaviours), run alternately on one core so both meet the same machine:
#
#   bench/frame_compare.sh OLD_BENCH NEW_BENCH [RUNS] [CORE]
#
# Each run is 5 repetitions; per build and size it prints each run's median
# `ratio` and the lowest and highest repetition, with the load average.
set -euo pipefail
old=${1:?old tumblo_bench}
new=${2:?new tumblo_bench}
runs=${3:-3}
core=${4:-0}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# One build's run: 5 repetitions into its own CSV.
run() {  # which bin round
  echo "run $3 $1: load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
  taskset -c "$core" "$2" --benchmark_filter='BM_FrameVsPackedVirtualLoop' \
    --benchmark_repetitions=5 --benchmark_format=csv 2>/dev/null >"$dir/$1.$3.csv"
}
# shellcheck source=bench/alternate.sh
source "$(dirname "$0")/alternate.sh"
alternate "$runs" "$old" "$new" run
# The ratio is the last column of the CSV; only the repetitions' own rows.
for which in old new; do
  for n in 10000 100000; do
    cat "$dir/$which".*.csv | grep "^\"BM_FrameVsPackedVirtualLoop/$n\"," |
      awk -F, '{ print $NF }' | sort -g | awk -v w="$which" -v n="$n" '
        { r[NR] = $1 } END { printf "%s %6d: repetitions %.2f-%.2f\n", w, n, r[1], r[NR] }'
    medians=""
    for ((k = 0; k < runs; ++k)); do
      m=$(grep "^\"BM_FrameVsPackedVirtualLoop/${n}_median\"," "$dir/$which.$k.csv" | awk -F, '{ print $NF }')
      medians+=" $(printf '%.2f' "$m")"
    done
    echo "$which $(printf '%6d' "$n"): run medians$medians"
  done
done
