#!/usr/bin/env bash
# Frame time of the window front end on the software GL driver (Mesa's
# llvmpipe) drawing off screen, for the menu and level 0, at two window
# sizes and two driver thread counts, with the peak memory of each run.
#
# Each figure is a difference of two runs of the same script that differ
# only in how long they stay in the scene (1 s and 11 s on the fixed 60 Hz
# clock): start-up, loading and the way into the level cancel out, leaving
# the cost of 600 frames. The headless runner does the same two runs as the
# baseline, so the drawing's own share is the window's figure minus it.
# Runs alternate (window, headless, window, ...) so both meet the same load.
#
#   bench/frame_time.sh [build/app/tumblo]
set -euo pipefail
bin=${1:-build/app/tumblo}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

into_menu='wait 2.1
type PlayerName Ada
type PlayerAge 30
press ProfileAvatarSave
press LogoSave
wait 4
'
into_level="${into_menu}press Main_Menu_Buttons:start
press SelectFun
press Main_Menu_Buttons:mode1
press LevelSelect:0
wait-until Drive_convas 90
"

script() {  # scene seconds -> file
  local f="$work/$1-$2.txt"
  if [ "$1" = menu ]; then printf '%swait %s\n' "$into_menu" "$2" >"$f"; else printf '%swait %s\n' "$into_level" "$2" >"$f"; fi
  echo "$f"
}

# Prints "seconds peak_kb" of one run.
run() {  # mode scene seconds width height
  local data="$work/data-$RANDOM"
  local args=(--script "$(script "$2" "$3")" --data-dir "$data" --no-sound)
  if [ "$1" = window ]; then
    args+=(--window --width "$4" --height "$5" --screenshot "$work/shot.png" --frames 1)
  else
    args+=(--headless)
  fi
  local t0 t1
  t0=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/mem" "$bin" "${args[@]}" >/dev/null 2>&1
  t1=$(date +%s.%N)
  rm -rf "$data"
  echo "$(echo "$t1 - $t0" | bc) $(cat "$work/mem")"
}

printf '| scene | size | LP_NUM_THREADS | window ms/frame | headless ms/frame | drawing ms/frame | window fps | peak MB |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for scene in menu level; do
  for size in 1280x720 1920x1080; do
    w=${size%x*}
    h=${size#*x}
    for threads in 2 4; do
      export LP_NUM_THREADS=$threads
      read -r ws _ < <(run window "$scene" 1 "$w" "$h")
      read -r hs _ < <(run headless "$scene" 1 "$w" "$h")
      read -r wl wm < <(run window "$scene" 11 "$w" "$h")
      read -r hl _ < <(run headless "$scene" 11 "$w" "$h")
      win=$(echo "($wl - $ws) * 1000 / 600" | bc -l)
      head=$(echo "($hl - $hs) * 1000 / 600" | bc -l)
      printf '| %s | %s | %s | %.1f | %.2f | %.1f | %.0f | %d |\n' "$scene" "$size" "$threads" "$win" "$head" \
        "$(echo "$win - $head" | bc -l)" "$(echo "1000 / $win" | bc -l)" "$((wm / 1024))"
    done
  done
done
