#!/usr/bin/env bash
# Whole-process timings of the real "Snow_Scene", headless on a fast clock:
# start-up to the first frames (first run bakes the navigation mesh, later runs
# load it from the cache), and how many times faster than real time a long run
# plays.
#   bench/headless_speed.sh [build dir, default build/release] [game seconds, default 600]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
seconds="${2:-600}"
game="$build/app/frostrail"
[ -x "$game" ] || { echo "headless_speed: no $game (build first)" >&2; exit 2; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export ALSOFT_DRIVERS=null

run() {  # prints the wall seconds of one run
  local start end
  start=$(date +%s.%N)
  "$game" --headless --fast --scene Snow_Scene --data-dir "$data" --seconds "$1" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN {print b - a}'
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

cold=$(run 0.05)
warm=$( (for _ in 1 2 3 4 5; do run 0.05; done) | median)
long=$( (for _ in 1 2 3; do run "$seconds"; done) | median)
printf 'start-up to first frames: %.3f s baking the navigation mesh, %.3f s from the cache (median of 5)\n' "$cold" "$warm"
awk -v s="$seconds" -v l="$long" -v w="$warm" 'BEGIN {
  printf "%s s of game time: %.2f s wall (median of 3), %.0fx real time; %.0fx without start-up\n", s, l, s / l, s / (l - w)
}'
