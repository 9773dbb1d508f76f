#!/usr/bin/env bash
# End-to-end test of the program started with a file, as a file manager
# starts it: the window opens the file (caption, drawing), its drawing is
# the picture `--png` renders without a display, Ctrl+E exports the same
# picture through the export dialog, a damaged file leaves the empty
# drawing, and Qt's own options reach Qt while a file name that is no UTF-8
# reaches the file (its caption shows it as a file manager does).
#
# Usage: e2e_cli.sh --program <voltaro> --dump <network_dump> --out <folder>
#                   --help-page <shipped help page> [--help-url <address>]
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
# shellcheck disable=SC2046,SC2086,SC2317

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

# shellcheck source=tests/e2e/network_files.sh
source "$(dirname "$0")/network_files.sh"

start_program_with() {  # file caption
  xdo mousemove 5 5  # away from the drawing area, where the pointer leaves marks
  start_program "$1"
  wait_caption "$2"
  settle $(DRAWING)
}

start_x_server
log "X server on display $DISPLAY"
mkdir -p "$WORK/files" "$WORK/runtime"
chmod 700 "$WORK/runtime"
network_file "$WORK/files/net.vlt"
decode "$WORK/files/net.vlt" >"$WORK/net.txt"
grep -q '^ground 4' "$WORK/net.txt" || die "the hand-made network file reads back wrong: $(cat "$WORK/net.txt")"
{ printf 'Voltaro-circuit-data'; head -c 980 /dev/zero; } >"$WORK/files/bad.vlt"
{ printf 'voltaro-circuit-dataV1.1'; head -c 976 /dev/zero; } >"$WORK/files/empty.vlt"

# ==== 1. Started with a network file ===========================================
log "1. voltaro net.vlt: caption, status, and the drawing --png renders"
start_program_with "$WORK/files/net.vlt" "Voltaro:net.vlt"
grab "$WORK/status.png" $(STATUS)
has_text "$WORK/status.png" 0 0 1025 25 || die "no status text after opening net.vlt"
grab "$WORK/shown.png" $(DRAWING)
render "$WORK/files/net.vlt" "$WORK/rendered.png"
assert_same_picture "$WORK/shown.png" "$WORK/rendered.png" "the window's drawing is not what --png renders"

# ==== 2. Ctrl+E exports the drawing ============================================
log "2. Ctrl+E with the focus in a value box, through the export dialog"
timeout 10 xdotool windowfocus --sync "$MAIN" >/dev/null 2>&1
click_main 1092 324  # the resistor value box takes the focus
xdo key ctrl+e
wait_window EXPORT '^export$'
timeout 10 xdotool windowfocus --sync "$EXPORT" >/dev/null 2>&1
window_position "$EXPORT"
# The dialog lies over the main window: the screen shows it, the main
# window's own contents (what settle looks at inside its bounds) do not.
MAIN='' settle "$WX" "$WY" "$WW" "$WH"
xdo key ctrl+a
xdo type --delay 30 "$WORK/files/exported"
MAIN='' settle "$WX" "$WY" "$WW" "$WH"
xdo key Return
deadline=$((SECONDS + 10))
while [ ! -s "$WORK/files/exported.png" ] || visible '^export$'; do
  [ $SECONDS -lt $deadline ] || die "the export dialog wrote no exported.png"
  sleep 0.1
done
close_stray_popups
assert_same_picture "$WORK/files/exported.png" "$WORK/rendered.png" "the exported picture is not the drawing"
wait_caption "Voltaro:net.vlt"  # the export leaves the network file's name alone
stop_program

# ==== 3. Started with a damaged file ===========================================
log "3. voltaro bad.vlt: its name in the caption, the empty drawing"
start_program_with "$WORK/files/bad.vlt" "Voltaro:bad.vlt"
grab "$WORK/damaged.png" $(DRAWING)
render "$WORK/files/empty.vlt" "$WORK/empty.png"
assert_same_picture "$WORK/damaged.png" "$WORK/empty.png" "a damaged file left more than the empty drawing"
grab "$WORK/status.png" $(STATUS)
has_text "$WORK/status.png" 0 0 1025 25 || die "no status text after a damaged file"

stop_program

# ==== 4. Qt's options, and a name in no encoding ===============================
log "4. voltaro -platform xcb -display \$DISPLAY caf\\351.vlt"
latin1_name=$(printf 'caf\351.vlt')
cp "$WORK/files/net.vlt" "$WORK/files/$latin1_name"
xdo mousemove 5 5
start_program -platform xcb -display "$DISPLAY" "$WORK/files/$latin1_name"
wait_caption "Voltaro:caf$(printf '\357\277\275').vlt"  # U+FFFD stands for the byte only on screen
settle $(DRAWING)
grab "$WORK/latin1.png" $(DRAWING)
assert_same_picture "$WORK/latin1.png" "$WORK/rendered.png" "the file with a Latin-1 name did not open"
stop_program

log "passed"
