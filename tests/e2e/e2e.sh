#!/usr/bin/env bash
# End-to-end test of the real program. It starts Voltaro under an X server of
# its own and drives it only from outside, as a person would, with xdotool:
# draws a network, calculates, saves and reopens it through the file dialog,
# steps through the trace, shows the results, asks for help, and feeds it
# damaged files. What it sees it checks by the window captions, by
# screenshots and by decoding the saved file with our own reader.
#
# Usage: e2e.sh --program <voltaro> --dump <network_dump> --out <folder>
#               --help-page <shipped help page> [--help-url <configured address>]
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
#
# Positions and screen parts travel as several words on purpose ("x y w h"),
# and cleanup runs from a trap.
# shellcheck disable=SC2046,SC2086,SC2317

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

if [ -z "$CLOSE_WINDOW" ]; then
  echo "e2e: skipped: no close_window helper (Debian: libx11-dev)"
  exit $SKIP
fi

# ==== Start ====================================================================

start_x_server
log "X server on display $DISPLAY"
start_program

settle $(DRAWING)
grab "$WORK/empty.png" $(DRAWING)

# ==== 1. Typical use ===========================================================
log "1. draw a network as a person would, calculate, values"

# Points of the drawing area: contacts 1..4 at the corners of a rectangle.
C1="200 200" C2="300 200" C3="300 400" C4="200 400"

edit_on
pick_cell 2
type_value 312 4K7  # the focus has moved to the resistor value box
drag $C1 $C2 new "the 4K7 resistor"            # element 1, 100 pixels to the right
pick_cell 1
drag $C2 $C3 snaps "the wire"                  # element 2
pick_cell 2
type_value 312 1K replace
drag $C3 $C4 snaps "the 1K resistor"           # element 3
pick_cell 3
type_value 376 12
drag $C4 $C1 snaps "the voltage source"        # element 4, its end snaps onto contact 1
pick_ground_tool
act "the snap square on contact 4" $(DRAWING) -- mousemove $(da 203 396)
sleep 0.1
act "the ground on contact 4" $(DRAWING) -- click 1
# Off every contact and element, so that no marker stays in the view.
xdo mousemove $(da 700 650)
settle $(DRAWING)
grab "$WORK/drawn.png" $(DRAWING)

act "the status line after calculate" $(STATUS) -- mousemove $(at 1088 776) click 1
grab "$WORK/status-ok.png" $(STATUS)
# "circuit OK, press VALUES button ..." reaches far to the right; the short
# "circuit error" does not.
has_text "$WORK/status-ok.png" 300 0 400 25 || die "calculate did not report a valid circuit"
visible '^results$' && die "the results window shows before values was pressed"
click_main 1088 736
wait_window RESULTS '^results$'
settle $(STATUS)
grab "$WORK/status-values.png" $(STATUS)
has_text "$WORK/status-values.png" 0 0 1025 25 && die "values did not empty the status line"
window_shot "$RESULTS" "$WORK/results-1.png"
# The currents (column at 290) and potentials (column at 610) of the first
# four rows, the rules of their cells left out.
has_text "$WORK/results-1.png" 292 38 134 76 || die "values showed no currents"
has_text "$WORK/results-1.png" 612 38 112 76 || die "values showed no potentials"
alive "after values"
# Closed again, so that the results shown later are of the later values.
"$CLOSE_WINDOW" "$RESULTS" || die "could not ask the results window to close"
wait_gone '^results$' "the results window stayed open when asked to close"
RESULTS=

# ==== 2. Save through the dialog, check the file ==================================
log "2. save through the file dialog and decode the file"

use_file_dialog $SAVE_X "Save As" "$WORK/files/net.vlt"
wait_caption "Voltaro:net.vlt"
decode "$WORK/files/net.vlt" >"$WORK/net.txt"
diff -u "$E2E_DIR/drawn_network.txt" "$WORK/net.txt" >&2 ||
  die "the saved file does not hold the network that was drawn"

# ==== 3. Clear, open again =====================================================
log "3. clear, then open the saved file"

act "clear to empty the drawing" $(DRAWING) -- mousemove $(at 1088 624) click 1
wait_caption "Voltaro"
settle $(DRAWING)
grab "$WORK/cleared.png" $(DRAWING)
assert_same_picture "$WORK/empty.png" "$WORK/cleared.png" "clear did not leave the bare grid"

use_file_dialog $OPEN_X "Open" "$WORK/files/net.vlt"
wait_caption "Voltaro:net.vlt"
settle $(DRAWING)
grab "$WORK/reopened.png" $(DRAWING)
assert_same_picture "$WORK/drawn.png" "$WORK/reopened.png" "the reopened network looks different"

# ==== 4. Step trace ============================================================
log "4. trace both phases: space steps, Esc ends the loops"

act "circuits to be ticked" $((MX + 1040)) $((MY + 544)) 97 17 -- mousemove $(at 1048 552) click 1
act "equations to be ticked" $((MX + 1040)) $((MY + 568)) 97 17 -- mousemove $(at 1048 576) click 1
click_main 1088 776
wait_window TRACE '^debugging$'
window_position "$TRACE"
TX=$WX TY=$WY TW=$WW TH=$WH
# The trace area (at 8, 16), as wide as the window less 20.
TRACE_AREA="$((TX + 8)) $((TY + 16)) $((TW - 20)) 300"
trace_picture() { grab "$1" $TRACE_AREA; }
# Loop pictures head their rows with "nr" (right edge at 40); matrices with
# I1 (right edge at 60), and nothing left of it.
is_loop_picture() { has_text "$1" 16 2 25 16 && ! has_text "$1" 44 2 17 16; }
is_matrix_picture() { ! has_text "$1" 16 2 25 16 && has_text "$1" 44 2 17 16; }

deadline=$((SECONDS + 20))
while trace_picture "$WORK/trace-1.png"; ! is_loop_picture "$WORK/trace-1.png"; do
  [ $SECONDS -lt $deadline ] || die "the trace shows no loop row"
  sleep 0.1
done
timeout 10 xdotool windowfocus --sync "$TRACE" || log "(the trace window did not report its focus)"
act "space to show the next loop" $TRACE_AREA -- key space
settle $TRACE_AREA
trace_picture "$WORK/trace-2.png"
window_shot "$TRACE" "$OUT/e2e-trace-loops.png"
is_loop_picture "$WORK/trace-2.png" || die "after space the trace shows no loop rows"
# Row 1 stays, row 2 (the band at y 50..74) is new.
[ "$(pixels_differing "$WORK/trace-1.png" "$WORK/trace-2.png" $((TW - 20))x25+0+25)" = 0 ] ||
  die "space changed the first loop row"
assert_pictures_differ "$WORK/trace-1.png" "$WORK/trace-2.png" "space did not add a second loop row" \
  $((TW - 20))x25+0+50

# Esc hides the window and ends the loop phase; the elimination shows it anew.
watch_structure "$TRACE"
xdo key Escape
deadline=$((SECONDS + 20))
while :; do
  if visible '^debugging$'; then
    trace_picture "$WORK/trace-3.png"
    is_matrix_picture "$WORK/trace-3.png" && break
    is_loop_picture "$WORK/trace-3.png" && has_text "$WORK/trace-3.png" 16 77 25 18 &&
      die "Esc did not end the loop phase: a third loop row appeared"
  fi
  [ $SECONDS -lt $deadline ] || die "the elimination was not traced after Esc"
  sleep 0.1
done
# The window's own structure events: hidden by Esc, then shown anew. xev
# may write them down a little after the window shows.
deadline=$((SECONDS + 10))
until case " $(structure_events)" in *" UnmapNotify "*"MapNotify "*) true ;; *) false ;; esac do
  [ $SECONDS -lt $deadline ] ||
    die "Esc did not close the trace window before the elimination showed it (events: $(structure_events))"
  sleep 0.05
done
stop_watching
window_shot "$TRACE" "$OUT/e2e-trace.png"

# Space through the elimination until the calculation finishes. Two
# pictures in a row may look alike, so a space that shows no change is
# followed by another after a while; a spare one does no harm.
TRACE_WINDOW="$TX $TY $TW $TH"
changes=0 spaces=0 stepping_deadline=$((SECONDS + 90))
while visible '^debugging$'; do
  [ $SECONDS -lt $stepping_deadline ] || die "the elimination trace does not end within 90 s"
  before=$(region_hash $TRACE_WINDOW)
  timeout 10 xdotool windowfocus --sync "$TRACE" >/dev/null 2>&1
  xdo key space
  spaces=$((spaces + 1))
  deadline=$((SECONDS + 5))
  while visible '^debugging$'; do
    if [ "$(region_hash $TRACE_WINDOW)" != "$before" ]; then
      changes=$((changes + 1))
      break
    fi
    [ $SECONDS -lt $deadline ] || break
    sleep 0.05
  done
done
TRACE=  # hidden now
[ $changes -ge 2 ] || die "space stepped through only $changes elimination pictures"
log "   $spaces spaces stepped through $changes changes of the elimination picture"
deadline=$((SECONDS + 20))
while grab "$WORK/status-traced.png" $(STATUS);
  [ "$(pixels_differing "$WORK/status-ok.png" "$WORK/status-traced.png")" != 0 ]; do
  [ $SECONDS -lt $deadline ] || die "the traced calculation did not report a valid circuit"
  sleep 0.1
done
window_shot "$MAIN" "$OUT/e2e-main.png"
alive "after the traced calculation"

# ==== 5. Values and help ======================================================
log "5. values, help"

act "values to empty the status line" $(STATUS) -- mousemove $(at 1088 736) click 1
wait_window RESULTS '^results$'
window_shot "$RESULTS" "$OUT/e2e-results.png"
assert_same_picture "$WORK/results-1.png" "$OUT/e2e-results.png" \
  "the results of the traced calculation differ from the first ones"

click_main $HELP_X 24
deadline=$((SECONDS + 20))
until [ -s "$WORK/opened.txt" ]; do
  [ $SECONDS -lt $deadline ] || die "help did not ask the desktop to open the help page"
  sleep 0.1
done
address=$(head -n 1 "$WORK/opened.txt")
log "   help opened $address"
case $address in *"#help") ;; *) die "the help address '$address' does not end in #help" ;; esac
if [ -n "$HELP_URL" ]; then
  [ "$address" = "$HELP_URL" ] || die "help opened '$address', configured is '$HELP_URL'"
else
  [ "${address#file://}" != "$address" ] || die "help opened '$address', not the shipped page"
  page=${address#file://}
  page=${page%#help}
  page=$(printf '%b' "${page//%/\\x}")  # %XX escapes
  cmp -s "$page" "$HELP_PAGE" || die "help opened '$address', which is not the shipped help page"
fi

# ==== 6. Damaged input ==========================================================
log "6. open damaged files: the network stays"

{ printf 'V'; tail -c +2 "$WORK/files/net.vlt"; } >"$WORK/files/bad-signature.vlt"
head -c 999 "$WORK/files/net.vlt" >"$WORK/files/short.vlt"

use_file_dialog $OPEN_X "Open" "$WORK/files/bad-signature.vlt"
wait_caption "Voltaro:bad-signature.vlt"
settle $(STATUS)
grab "$WORK/status-bad.png" $(STATUS)
has_text "$WORK/status-bad.png" 0 0 1025 25 || die "no message for a wrong signature"
grab "$WORK/after-bad.png" $(DRAWING)
assert_same_picture "$WORK/drawn.png" "$WORK/after-bad.png" "a file with a wrong signature changed the drawing"
alive "after a wrong signature"

use_file_dialog $OPEN_X "Open" "$WORK/files/short.vlt"
wait_caption "Voltaro:short.vlt"
settle $(STATUS)
grab "$WORK/status-short.png" $(STATUS)
has_text "$WORK/status-short.png" 0 0 1025 25 || die "no message for a short file"
assert_pictures_differ "$WORK/status-bad.png" "$WORK/status-short.png" \
  "a short file and a wrong signature give the same message"
grab "$WORK/after-short.png" $(DRAWING)
assert_same_picture "$WORK/drawn.png" "$WORK/after-short.png" "a 999-byte file changed the drawing"
alive "after a 999-byte file"

# The network itself is unchanged: saved again, it is the same file.
use_file_dialog $SAVE_X "Save As" "$WORK/files/again.vlt"
wait_caption "Voltaro:again.vlt"
decode "$WORK/files/again.vlt" >"$WORK/again.txt"
diff -u "$WORK/net.txt" "$WORK/again.txt" >&2 || die "the damaged files changed the network"
alive "at the end"

log "passed; screenshots: $OUT/e2e-main.png $OUT/e2e-results.png $OUT/e2e-trace.png"
exit 0
