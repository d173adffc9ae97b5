#!/bin/sh
# Runs controls_demo in a real SDL window on a private Xvfb display and saves
# what the window shows as a PNG file.
#   usage: screenshot.sh DEMO OUT.png     exit 77: Xvfb is not available here
demo=$1
out=$2
command -v Xvfb >/dev/null 2>&1 || exit 77
d=90
while [ -e /tmp/.X$d-lock ] || [ -e /tmp/.X11-unix/X$d ]; do
  d=$((d + 1))
  [ $d -gt 160 ] && exit 77
done
Xvfb :$d -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
i=0
while [ ! -e /tmp/.X11-unix/X$d ]; do
  kill -0 $pid 2>/dev/null || exit 77
  i=$((i + 1))
  [ $i -gt 100 ] && exit 77
  sleep 0.05
done
here=$(dirname "$0")
DISPLAY=:$d SDL_VIDEODRIVER=x11 VX_BACKEND=sdl LSAN_OPTIONS=suppressions=$here/lsan.supp \
  "$demo" --screenshot "$out" || exit 1
[ -s "$out" ]
