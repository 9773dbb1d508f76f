#!/usr/bin/env bash
# End-to-end test of recovery after an unexpected end: draws two elements,
# kills the program with SIGKILL and starts it again under the same home:
# the question appears, Restore (its default, Return) brings the network
# back, which saves as the listing of the drawn network says. The same
# after a kill while a calculation waits in the step trace. After a normal
# close a new start asks nothing, and the same two elements drawn there save
# byte for byte like the restored network.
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
# Where the program keeps its recovery files (XDG_DATA_HOME is set by
# start_program).
RECOVERY="$WORK/data/voltaro/recovery"

# Kills the program outright, as a crash or a power cut would: no handler
# runs. APP_PID is the time limit around it, its parent.
kill_program() {
  local status pid=''
  for status in /proc/[0-9]*/status; do
    if [ "$(awk '/^PPid:/ { print $2 }' "$status" 2>/dev/null)" = "$APP_PID" ]; then
      pid=${status#/proc/}
      pid=${pid%/status}
    fi
  done
  [ -n "$pid" ] || die "the program's process was not found"
  kill -9 "$pid"
  wait "$APP_PID" 2>/dev/null
  APP_PID=''
}

# The program asks at start: both its main window and the question are
# named "Voltaro"; the main window is the one of its size. Sets MAIN, MX,
# MY and QUESTION.
find_question() {
  local deadline=$((SECONDS + 30)) w
  QUESTION=''
  while :; do
    for w in $(find_windows --onlyvisible --name '^Voltaro'); do
      window_position "$w"
      if [ "$WW" = "$MAIN_W" ] && [ "$WH" = "$MAIN_H" ]; then
        MAIN=$w MX=$WX MY=$WY
      else
        QUESTION=$w
      fi
    done
    [ -n "$QUESTION" ] && return 0
    [ $SECONDS -lt $deadline ] || die "no recovery question within 30 s"
    sleep 0.2
  done
}

# Answers the question with Return (Restore) and waits for the network.
restore_by_return() {
  timeout 10 xdotool windowfocus --sync "$QUESTION" || log "(the question did not report its focus)"
  xdo key Return
  local deadline=$((SECONDS + 20))
  while find_windows --onlyvisible --name '^Voltaro' | grep -qvx "$MAIN"; do
    [ $SECONDS -lt $deadline ] || die "the question stayed open after Return"
    sleep 0.1
  done
}

C1="200 200" C2="400 200" C3="400 400"
draw_two_elements() {
  edit_on
  pick_cell 2
  type_value 312 4K7
  drag $C1 $C2 new "the 4K7 resistor"
  pick_cell 3
  type_value 376 12
  drag $C2 $C3 snaps "the voltage source"
  xdo mousemove $(da 700 650)  # off every element: no marker stays
  settle $(DRAWING)
}
cat >"$WORK/expected.txt" <<'LISTING'
version V1.1
ground 0
contact 1 at 200 200
contact 2 at 400 200
contact 3 at 400 400
element 1 kind 3 ctIn 1 ctOut 2 value 4700 text "4K7"
element 2 kind 4 ctIn 2 ctOut 3 value 12 text "12"
LISTING

start_x_server
log "X server on display $DISPLAY"

# ==== 1. Draw two elements, kill ============================================
log "1. draw two elements, kill -9"
start_program
settle $(DRAWING)
draw_two_elements
wait_caption "Voltaro*"
grab "$WORK/drawn.png" $(DRAWING)
sleep 1.5  # on disk within a second of the change
kill_program

# ==== 2. Start again: the question; Restore ===================================
log "2. start again: the question, Restore"
start_program
find_question
# Shot from the screen, not from the main window under it: the part of a
# window that another covers reads black.
MAIN='' window_shot "$QUESTION" "$OUT/e2e-recovery-question.png"
has_text "$OUT/e2e-recovery-question.png" 0 0 "$WW" "$WH" || die "the question shows no text"
restore_by_return
wait_caption "Voltaro*"
settle $(DRAWING)
grab "$WORK/restored.png" $(DRAWING)
assert_same_picture "$WORK/drawn.png" "$WORK/restored.png" "the restored network looks different"
use_file_dialog $SAVE_X "Save As" "$WORK/files/restored.vlt"
wait_caption "Voltaro:restored.vlt"
decode "$WORK/files/restored.vlt" >"$WORK/restored.txt"
diff -u "$WORK/expected.txt" "$WORK/restored.txt" >&2 ||
  die "the restored network does not save as the drawn one"

# ==== 3. A change, then a kill while the trace waits ==============================
log "3. ground the network, calculate with the elimination traced, kill -9 in the pause"
edit_on
pick_ground_tool
act "the snap square on contact 1" $(DRAWING) -- mousemove $(da 203 196)
sleep 0.1
act "the ground on contact 1" $(DRAWING) -- click 1
wait_caption "Voltaro:restored.vlt*"
act "equations to be ticked" $(part 1040 568 97 17) -- mousemove $(at 1048 576) click 1
click_main 1088 776
wait_window TRACE '^debugging$'
sleep 1.5
alive "while the trace waits"
kill_program
TRACE=''

log "   start again: the question, Restore"
start_program
find_question
restore_by_return
wait_caption "Voltaro:restored.vlt*"
use_file_dialog $SAVE_X "Save As" "$WORK/files/grounded.vlt"
wait_caption "Voltaro:grounded.vlt"
decode "$WORK/files/grounded.vlt" >"$WORK/grounded.txt"
sed 's/^ground 0$/ground 1/' "$WORK/expected.txt" >"$WORK/expected-grounded.txt"
diff -u "$WORK/expected-grounded.txt" "$WORK/grounded.txt" >&2 ||
  die "the network restored after the kill in the trace does not save as the grounded one"

# ==== 4. A normal close; a new start asks nothing ==============================
log "4. close normally, start again: no question"
"$CLOSE_WINDOW" "$MAIN" || die "could not ask the main window to close"
wait "$APP_PID" || die "the program did not end normally after close (status $?)"
APP_PID=''
compgen -G "$RECOVERY/*.recovery" >/dev/null && die "a recovery file is left after a normal close: $(ls "$RECOVERY")"
start_program
sleep 2
[ "$(find_windows --onlyvisible --name '^Voltaro' | wc -l)" = 1 ] ||
  die "a question appeared after a normal close"
wait_caption "Voltaro"

log "   the same two elements drawn again save byte for byte like the restored network"
settle $(DRAWING)
draw_two_elements
use_file_dialog $SAVE_X "Save As" "$WORK/files/drawn.vlt"
wait_caption "Voltaro:drawn.vlt"
cmp "$WORK/files/drawn.vlt" "$WORK/files/restored.vlt" >&2 ||
  die "the restored network saves differently from the drawn one"

log "passed; the question: $OUT/e2e-recovery-question.png"
exit 0
