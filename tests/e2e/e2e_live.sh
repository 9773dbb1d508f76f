#!/usr/bin/env bash
# End-to-end test of the live results: the program opens a network given on
# its command line, the "live results" box is ticked with the pointer, and
# the drawing area then shows exactly what `--png FILE OUT --results`
# renders; erasing an element with the pointer brings the new network's
# picture; started again, the program still has the box ticked.
#
# Usage: e2e_live.sh --program <voltaro> --dump <network_dump> --out <folder>
#                    --help-page <shipped help page> [--help-url <address>]
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
# shellcheck disable=SC2046,SC2086,SC2317

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

# shellcheck source=tests/e2e/network_files.sh
source "$(dirname "$0")/network_files.sh"

LIVE_X=1048 LIVE_Y=672  # on the box of "live results"

start_x_server
log "X server on display $DISPLAY"
mkdir -p "$WORK/files" "$WORK/runtime"
chmod 700 "$WORK/runtime"
network_file "$WORK/files/net.vlt" diagonal
network_file "$WORK/files/erased.vlt"
decode "$WORK/files/net.vlt" >"$WORK/net.txt"
grep -q '^ground 4' "$WORK/net.txt" || die "the hand-made network file reads back wrong: $(cat "$WORK/net.txt")"
render "$WORK/files/net.vlt" "$WORK/net-results.png" --results
render "$WORK/files/erased.vlt" "$WORK/erased-results.png" --results

# ==== 1. Ticking the box ========================================================
log "1. voltaro net.vlt, then a click on 'live results'"
xdo mousemove 5 5  # away from the drawing area, where the pointer leaves marks
start_program "$WORK/files/net.vlt"
wait_caption "Voltaro:net.vlt"
settle $(DRAWING)
grab "$WORK/plain.png" $(DRAWING)
grab "$WORK/status-before.png" $(STATUS)
act "the annotations to appear" $(DRAWING) -- mousemove $(at $LIVE_X $LIVE_Y) click 1
xdo mousemove 5 5
settle $(DRAWING)
grab "$WORK/ticked.png" $(DRAWING)
assert_same_picture "$WORK/ticked.png" "$WORK/net-results.png" \
  "the drawing with the box ticked is not what --png --results renders"
grab "$WORK/status-after.png" $(STATUS)
assert_same_picture "$WORK/status-after.png" "$WORK/status-before.png" "ticking the box wrote to the status line"

# ==== 2. Erasing an element with the pointer ====================================
log "2. the diagonal 2K2 erased with the pointer"
edit_on
pick_cell 0
drag 200 200 300 400 snaps "the eraser"
# The next move over empty paper takes the pointer's marks away.
xdo mousemove $(da 900 700)
sleep 0.2
xdo mousemove 5 5
settle $(DRAWING)
grab "$WORK/erased.png" $(DRAWING)
assert_same_picture "$WORK/erased.png" "$WORK/erased-results.png" \
  "after the erasure the drawing is not the new network's --png --results picture"
stop_program

# ==== 3. The box is remembered ==================================================
log "3. started again: the box is still ticked"
# The program was stopped with the erasure unsaved: the recovery question
# it would ask at this start is not what this scenario looks at.
rm -rf "$WORK/data/voltaro/recovery"
start_program "$WORK/files/net.vlt"
wait_caption "Voltaro:net.vlt"
settle $(DRAWING)
grab "$WORK/again.png" $(DRAWING)
assert_same_picture "$WORK/again.png" "$WORK/net-results.png" \
  "started again, the drawing shows no live results"
act "the annotations to go" $(DRAWING) -- mousemove $(at $LIVE_X $LIVE_Y) click 1
xdo mousemove 5 5
settle $(DRAWING)
grab "$WORK/unticked.png" $(DRAWING)
assert_same_picture "$WORK/unticked.png" "$WORK/plain.png" "unticking did not leave the plain drawing"
stop_program

log "passed"
