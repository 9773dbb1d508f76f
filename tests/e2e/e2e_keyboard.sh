#!/usr/bin/env bash
# End-to-end test of keyboard use: after one click that gives the drawing
# area the focus, the typical network is drawn with keys alone (Ctrl+D, the
# tool keys, values typed into the value boxes, arrows and Space), calculated
# with Ctrl+Enter and saved with Ctrl+S: the file must be exactly the one the
# pointer test saves. Then a screen reader's view through AT-SPI must name
# the controls, the palette cells and the drawing area's elements with their
# results, show the results table, and announce a new status message.
#
# Usage: as e2e.sh. Skipped (77) without dbus-run-session, at-spi2-core or
# python3-pyatspi.
# shellcheck disable=SC2046,SC2086,SC2317

# A session bus of our own, for the accessibility bus a screen reader uses.
if [ -z "${VOLTARO_E2E_SESSION:-}" ]; then
  if ! command -v dbus-run-session >/dev/null 2>&1 || [ ! -x /usr/libexec/at-spi-bus-launcher ] ||
    ! /usr/bin/python3 -c 'import pyatspi' >/dev/null 2>&1; then
    echo "e2e: skipped: no AT-SPI (Debian: dbus at-spi2-core python3-pyatspi)"
    exit 77
  fi
  export VOLTARO_E2E_SESSION=1
  exec timeout $((${E2E_SECONDS:-400} + 60)) dbus-run-session -- bash "$0" "$@"
fi

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
ATSPI_TREE="$E2E_DIR/atspi_tree.py"

start_x_server
log "X server on display $DISPLAY"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
EXTRA_PIDS=$!
export KEEP_SESSION_BUS=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program
settle $(DRAWING)

# ==== 1. Draw by keys ==========================================================
log "1. one click into the drawing area, then keys only"

# Clicked outside edit mode, the area only takes the focus; the cursor will
# start on the grid point nearest to this place, (500, 700).
xdo mousemove $(da 500 700)
sleep 0.1
xdo click 1
timeout 10 xdotool windowfocus --sync "$MAIN" >/dev/null 2>&1
keys() { xdo key --delay 40 "$@"; }
repeat() {  # n key
  local i
  for ((i = 0; i < $1; i++)); do echo "$2"; done
}

act "Ctrl+D to switch edit mode on" $((MX + 824)) $((MY + 8)) 89 33 -- key ctrl+d
# To contact 1's place (200, 200): 15 steps left, 25 up.
keys r
xdo type --delay 40 4K7
keys Return $(repeat 15 Left) $(repeat 25 Up)
keys space $(repeat 5 Right) space                    # element 1, to (300, 200)
keys w space $(repeat 10 Down) space                  # element 2, to (300, 400)
keys r
xdo type --delay 40 1K
keys Return space $(repeat 5 Left) space             # element 3, to (200, 400)
keys v
xdo type --delay 40 12
keys Return space $(repeat 10 Up) space               # element 4, back to contact 1
act "the ground on contact 4" $(DRAWING) -- key --delay 40 g $(repeat 10 Down) space
act "calculate by Ctrl+Enter" $(STATUS) -- key ctrl+Return
grab "$WORK/status-ok.png" $(STATUS)
has_text "$WORK/status-ok.png" 300 0 400 25 || die "Ctrl+Enter did not report a valid circuit"
alive "after drawing by keys"

# ==== 2. Save by keys ============================================================
log "2. save with Ctrl+S: the pointer test's file"

use_file_dialog ctrl+s "Save As" "$WORK/files/keys.vlt"
wait_caption "Voltaro:keys.vlt"
decode "$WORK/files/keys.vlt" >"$WORK/keys.txt"
diff -u "$E2E_DIR/drawn_network.txt" "$WORK/keys.txt" >&2 ||
  die "the file saved after drawing by keys is not the typical network"

# ==== 3. What a screen reader finds ===========================================
log "3. the controls and the network through AT-SPI"

ATSPI_EVENTS="$E2E_DIR/atspi_events.py"
timeout 10 xdotool windowfocus --sync "$MAIN" >/dev/null 2>&1
xdo key ctrl+r
wait_window RESULTS '^results$'
# Values emptied the status line; calculating again must be announced.
timeout 60 /usr/bin/python3 "$ATSPI_EVENTS" 8 >"$WORK/events.txt" 2>"$WORK/events.err" &
EXTRA_PIDS="$EXTRA_PIDS $!"
deadline=$((SECONDS + 20))
until grep -q '^ready$' "$WORK/events.txt"; do
  [ $SECONDS -lt $deadline ] || { cat "$WORK/events.err" >&2; die "the AT-SPI listener did not start"; }
  sleep 0.1
done
sleep 1  # the program learns of the new listener over the bus
timeout 10 xdotool windowfocus --sync "$MAIN" >/dev/null 2>&1
act "calculate again" $(STATUS) -- key ctrl+Return
deadline=$((SECONDS + 20))
until grep -qxF 'status bar|circuit OK, press VALUES button to show currents and voltages' \
  "$WORK/events.txt"; do
  [ $SECONDS -lt $deadline ] || { cat "$WORK/events.txt" >&2; die "the new status was not announced"; }
  sleep 0.2
done
deadline=$((SECONDS + 30))
until timeout 60 /usr/bin/python3 "$ATSPI_TREE" voltaro >"$WORK/tree.txt" 2>"$WORK/tree.err" &&
  grep -q '^table cell|4K7$' "$WORK/tree.txt"; do
  [ $SECONDS -lt $deadline ] || { cat "$WORK/tree.err" >&2; die "no AT-SPI tree with the results"; }
  sleep 1
done
log "   $(wc -l <"$WORK/tree.txt") accessible objects"
expect() {  # role name: an object of that role with exactly that name
  grep -qxF "$1|$2" "$WORK/tree.txt" || die "no $1 named '$2' (tree: $OUT/e2e-atspi-tree.txt)"
}
cp "$WORK/tree.txt" "$OUT/e2e-atspi-tree.txt"
for b in open save edit help; do expect "check box" "$b"; done  # they stay down
for b in clear calculate values; do expect "push button" "$b"; done
expect text "resistor value"
expect text voltage
expect "check box" circuits
expect "check box" equations
expect "check box" "live results"
for c in eraser wire resistor "voltage source"; do expect "radio button" "$c"; done
expect "check box" ground
expect "status bar" "circuit OK, press VALUES button to show currents and voltages"
# 12 V over 4K7 + 1K; contact 4 (the source's + end) is the ground.
expect image "resistor 1, 4K7, from contact 1 to contact 2, current 2.105mA from contact 2 to contact 1"
expect image "wire 2, from contact 2 to contact 3, current 2.105mA from contact 3 to contact 2"
expect image "voltage source 4, 12, from contact 4 to contact 1, current 2.105mA from contact 1 to contact 4"
expect image "contact 4, ground, potential 0V"
expect image "contact 2, potential -2.105V"
expect canvas "drawing area"
expect "table column header" current
expect "table cell" "2.105mA"
alive "at the end"

log "passed; the AT-SPI tree: $OUT/e2e-atspi-tree.txt"
exit 0
