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
