#!/usr/bin/env bash
# End-to-end test of undo: draws a few wires, erases one and brings it back
# with Ctrl+Z, clears the drawing (answering the question about the unsaved
# drawing with Cancel, then Discard) and brings it back too, each time the
# same picture pixel for pixel; then closes the window with the network
# unsaved, answers the question with Cancel and finds the program running.
#
# Usage: as e2e.sh, with --close-window <helper that closes a window as a
# window manager does>; skipped (77) without it.
# shellcheck disable=SC2046,SC2086,SC2119,SC2317

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

if [ -z "$CLOSE_WINDOW" ]; then
  echo "e2e: skipped: no close_window helper (Debian: libx11-dev)"
  exit $SKIP
fi
CLOSE_WINDOW=$(readlink -f "$CLOSE_WINDOW")

start_x_server
log "X server on display $DISPLAY"
start_program
settle $(DRAWING)

# ==== 1. Draw, erase, undo ====================================================
log "1. draw three wires, erase one, Ctrl+Z"

C1="200 200" C2="400 200" C3="400 400" C4="200 400"
edit_on
# Each wire starts on the end of the last, whose snap square shows only once
# the pointer comes back to it.
away() {
  xdo mousemove $(da 700 650)
  settle $(DRAWING)
}
pick_cell 1
drag $C1 $C2 new "the first wire"
away
drag $C2 $C3 snaps "the second wire"
away
drag $C3 $C4 snaps "the third wire"
wait_caption "Voltaro*"
away  # off every contact and element: no marker stays in the view
grab "$WORK/drawn.png" $(DRAWING)

pick_cell 0
drag $C2 $C3 snaps "the eraser"
away
grab "$WORK/erased.png" $(DRAWING)
assert_pictures_differ "$WORK/drawn.png" "$WORK/erased.png" "the eraser left the drawing as it was"

timeout 10 xdotool windowfocus --sync "$MAIN" || log "(the main window did not report its focus)"
act "Ctrl+Z to bring the wire back" $(DRAWING) -- key ctrl+z
settle $(DRAWING)
grab "$WORK/undone.png" $(DRAWING)
assert_same_picture "$WORK/drawn.png" "$WORK/undone.png" "Ctrl+Z did not restore the drawing"
grab "$WORK/status-undone.png" $(STATUS)
has_text "$WORK/status-undone.png" 0 0 300 25 || die "no status text after Ctrl+Z"
alive "after Ctrl+Z"

# ==== 2. Clear, undo ==========================================================
log "2. clear asks first: Cancel keeps the drawing, Discard clears it; Ctrl+Z"

# The question and the cleared main window share the title "Voltaro".
question() {
  xdo mousemove $(at 1088 624) click 1
  wait_window QUESTION '^Voltaro$'
  timeout 10 xdotool windowfocus --sync "$QUESTION" || log "(the question did not report its focus)"
}
question
xdo key Escape
wait_gone '^Voltaro$' "the question stayed open after Escape"
wait_caption "Voltaro*"
grab "$WORK/not-cleared.png" $(DRAWING)
assert_same_picture "$WORK/drawn.png" "$WORK/not-cleared.png" "Cancel in the question cleared the drawing"

question
# From Save, the default, to Discard.
xdo key Tab space
wait_caption "Voltaro"
settle $(DRAWING)
grab "$WORK/cleared.png" $(DRAWING)
[ "$(pixels_differing "$WORK/drawn.png" "$WORK/cleared.png")" != 0 ] ||
  die "Discard in the question did not clear the drawing"
timeout 10 xdotool windowfocus --sync "$MAIN" || log "(the main window did not report its focus)"
act "Ctrl+Z to bring the drawing back" $(DRAWING) -- key ctrl+z
settle $(DRAWING)
grab "$WORK/unclear.png" $(DRAWING)
assert_same_picture "$WORK/drawn.png" "$WORK/unclear.png" "Ctrl+Z after clear did not restore the drawing"
wait_caption "Voltaro*"

# ==== 3. Close with unsaved changes, Cancel ======================================
log "3. close the window with the network unsaved, answer Cancel"

"$CLOSE_WINDOW" "$MAIN" || die "could not ask the main window to close"
wait_window QUESTION '^Voltaro$'
window_shot "$QUESTION" "$OUT/e2e-close-question.png"
timeout 10 xdotool windowfocus --sync "$QUESTION" || log "(the question did not report its focus)"
xdo key Escape
wait_gone '^Voltaro$' "the question stayed open after Escape"
sleep 0.5
alive "after Cancel"
visible '^Voltaro\*$' || die "the main window is gone after Cancel"
grab "$WORK/kept.png" $(DRAWING)
assert_same_picture "$WORK/drawn.png" "$WORK/kept.png" "Cancel changed the drawing"

log "passed; the question: $OUT/e2e-close-question.png"
exit 0
