#!/bin/sh
# Runs grid_paint_demo with its exercise in a real SDL window (through the
# controls demo's Xvfb script) and checks what the clicks did: the orders
# sorted by a title, three of them selected.
#   usage: screenshot.sh DEMO OUT.png     exit 77: Xvfb is not available here
# Killed by INT or TERM, it passes the signal on to the Xvfb script, which
# takes its display and the demo down with it.
here=$(dirname "$0")
log=$(mktemp)
wrapper=$(mktemp)
child=
cleanup() {
  if [ -n "$child" ]; then
    kill -TERM $child 2>/dev/null
    wait $child 2>/dev/null
  fi
  rm -f "$log" "$wrapper"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
printf '#!/bin/sh\nexec "%s" --exercise "$@" > "%s"\n' "$1" "$log" > "$wrapper"
chmod +x "$wrapper"
sh "$here/../controls_demo/screenshot.sh" "$wrapper" "$2" &
child=$!
wait $child
status=$?
child=
[ $status -eq 0 ] || exit $status
cat "$log"
grep -q 'sorted by "Amount DESC", 3 orders selected' "$log"
