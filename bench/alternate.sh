# Sourced by the compare scripts: runs `STEP WHICH BINARY ROUND` for each of
# RUNS rounds, the old and the new build in turn, swapping which goes first
# every round, so both meet the same machine.
#
#   alternate RUNS OLD NEW STEP
alternate() {
  local runs=$1 old=$2 new=$3 step=$4 k which order
  for ((k = 0; k < runs; ++k)); do
    if ((k % 2)); then order="new old"; else order="old new"; fi
    for which in $order; do
      if [[ $which == new ]]; then "$step" new "$new" "$k"; else "$step" old "$old" "$k"; fi
    done
  done
}

# Runs a command pinned to a core and prints its own processor time in
# milliseconds (user + system, from wait4: microseconds, where GNU time reads
# 10 ms steps), its peak resident size in KB and its wall time in
# milliseconds (start to exit, on the steady clock). Its output is dropped; a
# command that does not exit with 0 fails, unless --any-exit comes first
# (a run stopped on purpose by a bound exits with 1).
#
#   child_usage [--any-exit] CORE COMMAND...
child_usage() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, time
args = sys.argv[1:]
any_exit = args[0] == "--any-exit"
if any_exit:
    args = args[1:]
core, command = args[0], args[1:]
begun = time.monotonic()
child = subprocess.Popen(["taskset", "-c", core] + command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)  # this child's own use, not all children's
wall = (time.monotonic() - begun) * 1000.0
if not os.WIFEXITED(status) or (status != 0 and not any_exit):
    sys.exit("command failed: " + " ".join(command))
print((usage.ru_utime + usage.ru_stime) * 1000.0, usage.ru_maxrss, wall)
PY
}

# The median and range of one column of one build's rows of a table,
# divided by a scale.
#
#   summary TABLE WHICH COLUMN SCALE
summary() {
  grep "^$2 " "$1" | awk -v c="$3" -v s="$4" '{ print $c / s }' | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.1f (%.1f-%.1f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
