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

# Network files written byte by byte: a 12 V source, 4K7, a wire and 1K in
# one loop with the ground on contact 4 (contacts 1..4 at the corners of a
# rectangle); with `diagonal`, a fifth element, 2K2 from contact 1 across to
# contact 3.
byte() { printf '%b' "\\x$(printf %02x $(($1 & 255)))"; }
word() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
contact() { word $(($1 | $2 << 8 | $3 << 20)); }
element() {  # kind ctIn ctOut value-bytes label
  byte "$1"; byte "$2"; byte "$3"; byte 0
  printf '%b%s' "$4" "$5"
  head -c $((8 - ${#5})) /dev/zero
}
network_file() {  # file [diagonal]
  local count=4
  [ "${2:-}" = diagonal ] && count=5
  {
    printf 'voltaro-circuit-dataV1.1'
    word 4; word 4; word $count; word 0
    contact 1 200 200; contact 2 300 200; contact 3 300 400; contact 4 200 400
    element 3 1 2 '\x00\x00\x00\x00\x00\x5c\xb2\x40' 4K7  # 4700.0
    element 2 2 3 '\x00\x00\x00\x00\x00\x00\x00\x00' ''
    element 3 3 4 '\x00\x00\x00\x00\x00\x40\x8f\x40' 1K   # 1000.0
    element 4 1 4 '\x00\x00\x00\x00\x00\x00\x28\x40' 12   # 12.0
    if [ $count = 5 ]; then
      element 3 1 3 '\x00\x00\x00\x00\x00\x30\xa1\x40' 2K2  # 2200.0
      head -c 844 /dev/zero
    else
      head -c 864 /dev/zero
    fi
  } >"$1"
}

# Renders a file with --png --results, as a user would without any display.
render_results() {
  env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$WORK/runtime" "$PROGRAM" --png "$1" "$2" --results ||
    die "--png $1 $2 --results failed"
}

LIVE_X=1048 LIVE_Y=672  # on the box of "live results"

start_x_server
log "X server on display $DISPLAY"
mkdir -p "$WORK/files" "$WORK/runtime"
chmod 700 "$WORK/runtime"
network_file "$WORK/files/net.vlt" diagonal
network_file "$WORK/files/erased.vlt"
decode "$WORK/files/net.vlt" >"$WORK/net.txt"
grep -q '^ground 4' "$WORK/net.txt" || die "the hand-made network file reads back wrong: $(cat "$WORK/net.txt")"
render_results "$WORK/files/net.vlt" "$WORK/net-results.png"
render_results "$WORK/files/erased.vlt" "$WORK/erased-results.png"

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
