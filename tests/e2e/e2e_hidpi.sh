#!/usr/bin/env bash
# End-to-end test on a desktop scaled to 200 %, set up as the desktops do it:
# an X server with Xft.dpi 192 in its resources and no Qt variable. Voltaro
# must open at twice its size, draw sharply, and a network drawn with the
# pointer there must be the same file as at 100 %.
#
# Usage and exit codes as e2e.sh.
# shellcheck disable=SC2046,SC2086,SC2119,SC2317

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

if ! command -v xrdb >/dev/null 2>&1; then
  echo "e2e: skipped: 'xrdb' is not installed (Debian: x11-xserver-utils)"
  exit $SKIP
fi

# Without -noreset the server forgets its resources when the last client
# (xrdb) leaves.
SCREEN_W=2560 SCREEN_H=2048 XVFB_OPTIONS=-noreset
# Client coordinates are logical: each is two screen pixels.
SCALE=2
start_x_server
log "X server on display $DISPLAY"
desktop_scale() {  # dpi
  echo "Xft.dpi: $1" | timeout 20 xrdb -nocpp -merge - || die "xrdb could not set Xft.dpi $1"
}

# ==== 0. A fractional scale rounds to a whole one =============================
log "0. at 150 % the program opens at 200 %"

desktop_scale 144
start_program
window_position "$MAIN"
if [ "$WW" != 2308 ] || [ "$WH" != 1724 ]; then
  die "at 150 % the main window is ${WW}x${WH} screen pixels, expected 2308x1724"
fi
stop_program

desktop_scale 192
start_program

# A picture merely magnified is unchanged by halving and doubling it again;
# one drawn at the screen's resolution is not.
magnified() {
  convert "$1" -sample 50% -sample 200% "$WORK/resampled.png" || die "cannot resample $1"
  [ "$(pixels_differing "$1" "$WORK/resampled.png")" = 0 ]
}

# ==== 1. The main window at twice its size ===================================
log "1. the main window's client area"

window_position "$MAIN"
if [ "$WW" != "$MAIN_W" ] || [ "$WH" != "$MAIN_H" ]; then
  die "the main window is ${WW}x${WH} screen pixels, expected ${MAIN_W}x${MAIN_H}"
fi
settle $(DRAWING)

# ==== 2. The typical use with the pointer ======================================
log "2. draw the network of the main scenario, calculate, values"

C1="200 200" C2="300 200" C3="300 400" C4="200 400"
edit_on
pick_cell 2
type_value 312 4K7
drag $C1 $C2 new "the 4K7 resistor"
pick_cell 1
drag $C2 $C3 snaps "the wire"
pick_cell 2
type_value 312 1K replace
drag $C3 $C4 snaps "the 1K resistor"
pick_cell 3
type_value 376 12
drag $C4 $C1 snaps "the voltage source"
pick_ground_tool
act "the snap square on contact 4" $(around 200 400 200 400) -- mousemove $(da 203 396)
sleep 0.1
act "the ground on contact 4" $(around 200 400 200 400) -- click 1
xdo mousemove $(da 700 650)
settle $(around 200 200 300 400)

# The network's corner with the 4K7 label, its number and contact 1, and the
# palette: drawn at the screen's resolution, not magnified.
grab "$WORK/corner.png" $(drawing_part 196 160 120 60)
grab "$WORK/palette.png" $(PALETTE)
magnified "$WORK/corner.png" && die "the drawing is a magnified picture, not drawn at 200 %"
magnified "$WORK/palette.png" && die "the palette is a magnified picture, not drawn at 200 %"
# The wire (300,200)-(300,400), 2 logical pixels wide, covers columns 299
# and 300: 4 screen columns.
grab "$WORK/wire.png" $(drawing_part 296 330 8 6)
for column in $(seq 0 15); do
  dark=0
  has_text "$WORK/wire.png" "$column" 0 1 12 && dark=1
  want=0
  [ "$column" -ge 6 ] && [ "$column" -le 9 ] && want=1
  [ "$dark" = "$want" ] || die "the wire is not 4 screen columns wide at columns 6..9 (column $column)"
done

act "the status line after calculate" $(STATUS) -- mousemove $(at 1088 776) click 1
grab "$WORK/status-ok.png" $(STATUS)
has_text "$WORK/status-ok.png" $((SCALE * 300)) 0 $((SCALE * 400)) $((SCALE * 25)) ||
  die "calculate did not report a valid circuit"
click_main 1088 736
wait_window RESULTS '^results$'
window_position "$RESULTS"
log "   results window at $WX,$WY, ${WW}x${WH}"
if [ "$WW" != $((SCALE * 782)) ] || [ "$WH" != $((SCALE * 849)) ]; then
  die "the results window is ${WW}x${WH} screen pixels, expected $((SCALE * 782))x$((SCALE * 849))"
fi
if [ "$WX" -lt 0 ] || [ "$WY" -lt 0 ] || [ $((WX + WW)) -gt "$SCREEN_W" ] ||
  [ $((WY + WH)) -gt "$SCREEN_H" ]; then
  die "the results window does not fit the screen"
fi
window_shot "$RESULTS" "$OUT/e2e-hidpi-results.png"
magnified "$OUT/e2e-hidpi-results.png" && die "the results table is a magnified picture"

# ==== 3. The same file as at 100 % =============================================
log "3. save and compare with the main scenario's file"

xdo windowraise "$MAIN"
use_file_dialog $SAVE_X "Save As" "$WORK/files/net.vlt"
wait_caption "Voltaro:net.vlt"
decode "$WORK/files/net.vlt" >"$WORK/net.txt"
diff -u "$E2E_DIR/drawn_network.txt" "$WORK/net.txt" >&2 ||
  die "the network drawn at 200 % is not the file drawn at 100 %"
window_shot "$MAIN" "$OUT/e2e-hidpi-main.png"
alive "at the end"

log "passed; screenshots: $OUT/e2e-hidpi-main.png $OUT/e2e-hidpi-results.png"
exit 0
