#!/usr/bin/env bash
# The real "Snow_Scene" played in a 1280x720 window under Xvfb on Mesa's
# software renderer (llvmpipe, LP_NUM_THREADS=8 unless set), render scale 100:
# peak memory (max RSS) of the whole process and the frame times Mesa's own
# HUD dumps (GALLIUM_HUD=frametime), median of several runs. The game runs on
# its stepped clock (--fast: 1/60 s of game time a frame, as many frames as
# the machine draws), so the frame cap does not hide the frame's cost and
# every run plays the same frames.
#   bench/window_run.sh [build dir, default build/release] [runs, default 3] [seconds, default 25]
# Starts its own Xvfb on a free display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-3}"
seconds="${3:-25}"
game="$build/app/frostrail"
[ -x "$game" ] || { echo "window_run: no $game (build first)" >&2; exit 2; }
# The X server and GNU time are only for this measurement: installed on demand.
"$root/scripts/setup" xvfb time

work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# -displayfd picks a free display and tells us which.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"
[ "$display" != ":" ] || { echo "window_run: Xvfb did not start" >&2; exit 1; }

export DISPLAY="$display" SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null
export LP_NUM_THREADS="${LP_NUM_THREADS:-8}"
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# A first run bakes the navigation mesh into the data folder's cache (a peak of
# its own, once per installation); the measured runs start from that cache, as
# every later run of a player does.
/usr/bin/time -f '%M' -o "$work/time0" "$game" --fast --scene Snow_Scene --data-dir "$work/data0" --seconds 1 \
  >/dev/null 2>&1
: > "$work/rss"
: > "$work/frames"
for i in $(seq "$runs"); do
  hud="$work/hud$i"
  mkdir -p "$hud" "$work/data$i"
  cp -r "$work/data0/cache" "$work/data$i/" 2>/dev/null || true
  GALLIUM_HUD=frametime GALLIUM_HUD_DUMP_DIR="$hud" /usr/bin/time -f '%M' -o "$work/time$i" \
    "$game" --fast --scene Snow_Scene --data-dir "$work/data$i" --seconds "$seconds" >/dev/null 2>&1
  tail -n1 "$work/time$i" >> "$work/rss"
  # The first second is start-up (shader compiles, first uploads).
  dump="$(ls "$hud"/frametime* 2>/dev/null | head -n1)"
  if [ -n "$dump" ]; then
    tail -n +60 "$dump" | sort -g > "$work/sorted$i"
    awk '{a[NR]=$1} END {if (NR) {q = int(NR * 0.99); if (q < 1) q = 1; printf "%s %s\n", a[int((NR+1)/2)], a[q]}}' \
      "$work/sorted$i" >> "$work/frames"
  fi
done
rss=$(median < "$work/rss")
awk -v r="$(tail -n1 "$work/time0")" \
  'BEGIN {printf "first run, baking the navigation mesh: %.1f MB max RSS\n", r / 1024}'
awk -v r="$rss" -v n="$runs" -v s="$seconds" \
  'BEGIN {printf "peak memory of a windowed run of %s s of play: %.1f MB max RSS (median of %s)\n", s, r / 1024, n}'
if [ -s "$work/frames" ]; then
  med=$(cut -d' ' -f1 "$work/frames" | median)
  p99=$(cut -d' ' -f2 "$work/frames" | median)
  printf 'Mesa frame time: median %.2f ms, p99 %.2f ms (median of %s runs)\n' "$med" "$p99" "$runs"
fi
