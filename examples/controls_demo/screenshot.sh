#!/bin/sh
# Runs controls_demo in a real SDL window on a private Xvfb display and saves
# what the window shows as a PNG file.
#   usage: screenshot.sh DEMO OUT.png     exit 77: Xvfb is not available here
# Xvfb and the demo go with the script however it ends: normally, on an
# error, or killed by INT or TERM (a test timeout, Ctrl+C).
demo=$1
out=$2
command -v Xvfb >/dev/null 2>&1 || exit 77
number=$(mktemp)
pid=
demo_pid=
cleanup() {
  [ -n "$demo_pid" ] && kill $demo_pid 2>/dev/null
  [ -n "$pid" ] && kill $pid 2>/dev/null && wait $pid 2>/dev/null
  rm -f "$number"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Xvfb picks a free display itself and writes its number to fd 3, so tests
# running side by side never share one.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
pid=$!
i=0
while [ ! -s "$number" ]; do
  kill -0 $pid 2>/dev/null || exit 77
  i=$((i + 1))
  [ $i -gt 200 ] && exit 77
  sleep 0.05
done
d=$(tr -d '[:space:]' < "$number")
here=$(dirname "$0")
# In the background and waited for, so that a signal reaches the traps at
# once rather than when the demo ends.
DISPLAY=:$d SDL_VIDEODRIVER=x11 VX_BACKEND=sdl LSAN_OPTIONS=suppressions=$here/lsan.supp \
  "$demo" --screenshot "$out" &
demo_pid=$!
wait $demo_pid || exit 1
demo_pid=
[ -s "$out" ]
