#!/bin/sh
# Runs grid_demo with its exercise in a real SDL window (through the
# controls demo's Xvfb script) and checks what the gestures did.
#   usage: screenshot.sh DEMO OUT.png     exit 77: Xvfb is not available here
here=$(dirname "$0")
log=$(mktemp)
wrapper=$(mktemp)
trap 'rm -f "$log" "$wrapper"' EXIT
printf '#!/bin/sh\nexec "%s" --exercise "$@" > "%s"\n' "$1" "$log" > "$wrapper"
chmod +x "$wrapper"
sh "$here/../controls_demo/screenshot.sh" "$wrapper" "$2" || exit $?
cat "$log"
grep -q 'Product width 180, column 2 "Stock", row 4 "Chai tea"' "$log"
