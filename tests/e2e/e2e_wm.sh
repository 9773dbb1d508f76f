#!/usr/bin/env bash
# End-to-end test of window placement under a window manager (twm), which
# frames every window once it is shown. On a 1280 x 1024 screen: the main
# window is centred with its frame; a trace window for 30 elements keeps to
# the screen with its stop line and scrolls its trace area; a small
# network's trace window stands 10 pixels from the screen's top and right
# edges and the results window 20, frames included, the first time shown.
#
# Usage and exit codes as e2e.sh; skipped (77) when twm or xwininfo is
# missing (Debian: twm x11-utils).
# shellcheck disable=SC2004,SC2046,SC2086,SC2119,SC2317

SCREEN_W=1280 SCREEN_H=1024
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

for tool in twm xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "e2e: skipped: '$tool' is not installed (Debian: twm x11-utils)"
    exit $SKIP
  fi
done

# xdotool reports a framed window's place shifted by its frame; xwininfo
# gives the client area's place on the screen.
window_position() {  # sets WX, WY, WW, WH of window $1
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || die "no geometry for window $1"
  WX=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p')
  WY=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p')
  WW=$(echo "$info" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p')
  WH=$(echo "$info" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p')
}

# ---- The network files, written byte by byte ---------------------------------

# One little-endian 32-bit word.
word() {
  local v=$1
  printf '%b' "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $(((v >> 8) & 255)) \
    $(((v >> 16) & 255)) $(((v >> 24) & 255)))"
}
# network_file <file> <ground> <contacts "n:x:y" ...> -- <elements "kind:in:out:volt-or-ohm" ...>
# Values are 10 or 100, each labelled with its digits.
network_file() {
  local file=$1 ground=$2 contacts=() elements=() c e n=0
  shift 2
  while [ "$1" != -- ]; do contacts+=("$1"); shift; done
  shift
  elements=("$@")
  {
    printf 'voltaro-circuit-dataV1.1'
    word "$ground"
    word ${#contacts[@]}
    word ${#elements[@]}
    word 0
    for c in "${contacts[@]}"; do
      IFS=: read -r num x y <<<"$c"
      word $((num | x << 8 | y << 20))
    done
    for e in "${elements[@]}"; do
      IFS=: read -r kind in out value <<<"$e"
      word $((kind | in << 8 | out << 16))
      word 0
      case $value in
        10) word $((0x40240000)); word $((0x3031)) ;;
        100) word $((0x40590000)); word $((0x303031)) ;;
        *) die "no value $value in network_file" ;;
      esac
      word 0
    done
  } >"$file"
  n=$(stat -c %s "$file")
  head -c $((1000 - n)) /dev/zero >>"$file"
}

# Thirty contacts round a rectangle, joined into one ring by a 10 V source
# (contact 1 to 2) and 29 resistors of 100 ohm; the ground on contact 1. Its
# matrix has 60 rows and 30 columns.
ring=()
for k in $(seq 1 12); do ring+=("$k:$((60 + 80 * (k - 1))):100"); done
for k in 13 14 15; do ring+=("$k:940:$((100 + 150 * (k - 12)))"); done
for k in $(seq 16 27); do ring+=("$k:$((940 - 80 * (k - 16))):700"); done
for k in 28 29 30; do ring+=("$k:60:$((700 - 150 * (k - 27)))"); done
ring_elements=("4:1:2:10")
for k in $(seq 2 30); do ring_elements+=("3:$k:$((k % 30 + 1)):100"); done
mkdir -p "$WORK/files"
network_file "$WORK/files/ring.vlt" 1 "${ring[@]}" -- "${ring_elements[@]}"
# A 10 V source and two 100 ohm resistors in a triangle.
network_file "$WORK/files/small.vlt" 1 "1:200:200" "2:200:500" "3:500:350" -- \
  "4:1:2:10" "3:2:3:100" "3:3:1:100"

# ---- Frames -------------------------------------------------------------------

# The outer rectangle of a window's frame, border included: sets FX FY FW FH.
frame_of() {
  local id=$1 parent info bw
  parent=$(xwininfo -children -id "$id" 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$parent" ] || die "no parent for window $id"
  if xwininfo -children -id "$id" | grep -q 'Parent window id: .*(the root window)'; then
    parent=$id
  fi
  info=$(xwininfo -id "$parent") || die "no geometry for window $parent"
  FX=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p')
  FY=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p')
  bw=$(echo "$info" | sed -n 's/.*Border width: *\([0-9]*\).*/\1/p')
  FW=$(($(echo "$info" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p') + 2 * bw))
  FH=$(($(echo "$info" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p') + 2 * bw))
}

# expect_frame <what> <window> <test>: waits until the window's frame
# passes the test (an arithmetic expression over FX FY FW FH), as the window
# manager and the program settle it, then fails if it never does.
expect_frame() {
  local what=$1 id=$2 test=$3 deadline=$((SECONDS + 10))
  while frame_of "$id"; ! (($test)); do
    if [ $SECONDS -ge $deadline ]; then
      die "$what: frame at $FX,$FY size ${FW}x$FH fails $test"
    fi
    sleep 0.1
  done
  log "$what: frame at $FX,$FY size ${FW}x$FH"
}

# ==== Start ====================================================================

start_x_server
log "X server on display $DISPLAY"
cat >"$WORK/twmrc" <<'EOF'
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
UsePPosition "on"
RandomPlacement
NoGrabServer
EOF
root_children() { xwininfo -root -children | sed -n 's/^ *\([0-9]*\) child.*/\1/p'; }
before=$(root_children)
timeout $((LIFETIME + 10)) twm -display "$DISPLAY" -f "$WORK/twmrc" >"$WORK/twm.log" 2>&1 &
WM_PID=$!
trap 'kill $WM_PID 2>/dev/null; cleanup' EXIT
# twm makes windows of its own once it manages the screen.
deadline=$((SECONDS + 15))
while [ "$(root_children)" -le "$before" ]; do
  kill -0 $WM_PID 2>/dev/null || die "twm did not start: $(tail -n 3 "$WORK/twm.log")"
  [ $SECONDS -lt $deadline ] || die "twm did not take the screen within 15 s"
  sleep 0.1
done

start_program
alive "at start"

# ==== 1. The main window =========================================================
log "1. the main window is centred with its frame"
expect_frame "main window" "$MAIN" \
  "FW > $MAIN_W && FH > $MAIN_H && FX == (1280 - FW) / 2 && FY == (1024 - FH) / 2"
# Its client area has moved with the frame.
window_position "$MAIN"
MX=$WX MY=$WY

# ==== 2. Thirty elements in the trace ===========================================
log "2. the trace of 30 elements keeps to the screen and scrolls"

use_file_dialog $OPEN_X "Open" "$WORK/files/ring.vlt"
wait_caption "Voltaro:ring.vlt"
act "equations to be ticked" $((MX + 1040)) $((MY + 568)) 97 17 -- mousemove $(at 1048 576) click 1
click_main 1088 776
wait_window TRACE '^debugging$'
expect_frame "trace window, 30 elements" "$TRACE" \
  "FX == 0 && FW == 1280 && FY == 10 && FY + FH <= 1024"
window_position "$TRACE"
TX=$WX TY=$WY TW=$WW TH=$WH
settle $TX $TY $TW $TH
grab "$WORK/stop.png" $((TX + 8)) $((TY + 920)) 300 25
has_text "$WORK/stop.png" 0 0 300 25 || die "the trace window's stop line shows nothing"

# The wheel over the trace area scrolls down to the last row, over the
# horizontal scroll bar to the right-hand sides; at the end it goes no
# further.
AREA="$((TX + 8)) $((TY + 16)) $((TW - 20)) 881"
grab "$WORK/area-0.png" $AREA
xdo mousemove $((TX + 400)) $((TY + 400))
sleep 0.1
act "the trace area to scroll down" $AREA -- click --repeat 20 --delay 30 5
xdo mousemove $((TX + 400)) $((TY + 16 + 881 - 6))
sleep 0.1
act "the trace area to scroll right" $AREA -- click --repeat 20 --delay 30 5
settle $AREA
grab "$WORK/area-1.png" $AREA
xdo click --repeat 5 --delay 30 5
settle $AREA
grab "$WORK/area-2.png" $AREA
assert_same_picture "$WORK/area-1.png" "$WORK/area-2.png" "the trace area scrolled past its end"
window_shot "$TRACE" "$OUT/e2e-wm-trace-scrolled.png"
grab "$WORK/stop-2.png" $((TX + 8)) $((TY + 920)) 300 25
assert_same_picture "$WORK/stop.png" "$WORK/stop-2.png" "the stop line moved with the trace area"

xdo mousemove $((TX + 400)) $((TY + 400))
timeout 10 xdotool windowfocus --sync "$TRACE" || log "(the trace window did not report its focus)"
xdo key Escape
deadline=$((SECONDS + 20))
while visible '^debugging$'; do
  [ $SECONDS -lt $deadline ] || die "Esc did not close the trace window"
  sleep 0.1
done
settle $(STATUS)

# ==== 3. A small network: trace and results =====================================
log "3. a small network's trace and results windows stand by their frames"

use_file_dialog $OPEN_X "Open" "$WORK/files/small.vlt"
wait_caption "Voltaro:small.vlt"
click_main 1088 776
wait_window TRACE '^debugging$'
expect_frame "trace window, 3 elements" "$TRACE" \
  "FW == 3 * 60 + 200 && FX + FW == 1280 - 10 && FY == 10"
xdo mousemove $((FX + 100)) $((FY + 300))
timeout 10 xdotool windowfocus --sync "$TRACE" || log "(the trace window did not report its focus)"
xdo key Escape
deadline=$((SECONDS + 20))
while visible '^debugging$'; do
  [ $SECONDS -lt $deadline ] || die "Esc did not close the trace window"
  sleep 0.1
done
settle $(STATUS)
click_main 1088 736
wait_window RESULTS '^results$'
expect_frame "results window" "$RESULTS" "FW > 782 && FX + FW == 1280 - 20 && FY == 20"
window_shot "$RESULTS" "$OUT/e2e-wm-results.png"
alive "at the end"
log "passed"
