#!/usr/bin/env bash
# Cold start: from exec to the first frame of the main menu written as a
# picture (`frostrail --screenshot` of one frame), ten runs, each on a fresh
# data folder, rendered offscreen (or under Xvfb with --xvfb). Prints every
# run and the median.
#   bench/cold-start.sh [--xvfb] [build dir, default build/release]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
xvfb=0
if [ "${1:-}" = "--xvfb" ]; then
  xvfb=1
  shift
fi
build="${1:-$root/build/release}"
game="$build/app/frostrail"
[ -x "$game" ] || { echo "cold-start: no $game (build first)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null
if [ "$xvfb" = 1 ]; then
  command -v xvfb-run >/dev/null || { echo "cold-start: xvfb-run is not installed" >&2; exit 2; }
  launch=(xvfb-run -a "$game")
else
  export SDL_VIDEODRIVER=offscreen
  launch=("$game")
fi

times=()
for i in $(seq 1 10); do
  data="$work/data-$i"
  start=$(date +%s.%N)
  "${launch[@]}" --data-dir "$data" --screenshot "$work/menu-$i.png" --frames 1 >/dev/null 2>&1
  end=$(date +%s.%N)
  [ -s "$work/menu-$i.png" ] || { echo "cold-start: run $i wrote no picture" >&2; exit 1; }
  t=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}')
  times+=("$t")
  echo "run $i: $t s"
done
median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print (a[5] + a[6]) / 2}')
printf 'exec to first menu frame: median %.3f s of 10 fresh starts\n' "$median"
