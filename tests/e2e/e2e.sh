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
set -u -o pipefail

SKIP=77
PROGRAM='' DUMP='' OUT='' HELP_PAGE='' HELP_URL=''
while [ $# -gt 0 ]; do
  case $1 in
    --program) PROGRAM=$2 ;;
    --dump) DUMP=$2 ;;
    --out) OUT=$2 ;;
    --help-page) HELP_PAGE=$2 ;;
    --help-url) HELP_URL=$2 ;;
    *) echo "e2e: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
if [ -z "$PROGRAM" ] || [ -z "$DUMP" ] || [ -z "$OUT" ] || [ -z "$HELP_PAGE" ]; then
  echo "usage: e2e.sh --program P --dump D --out O --help-page H [--help-url U]" >&2
  exit 2
fi

for tool in Xvfb xdotool import identify compare xev md5sum timeout; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "e2e: skipped: '$tool' is not installed (Debian: xvfb xdotool imagemagick x11-utils)"
    exit $SKIP
  fi
done
PROGRAM=$(readlink -f "$PROGRAM") DUMP=$(readlink -f "$DUMP") OUT=$(readlink -f "$OUT")
HELP_PAGE=$(readlink -f "$HELP_PAGE")

rm -f "$OUT/e2e-failure.png"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/voltaro-e2e.XXXXXX") || exit 1
XVFB_PID='' APP_PID='' XEV_PID='' WATCHDOG_PID=''
# Nothing may outlive the test, even when it is killed outright: the X
# server and the program each run under a time limit of their own.
LIFETIME=280

log() { echo "e2e: [${SECONDS}s] $*"; }

cleanup() {
  trap - EXIT INT TERM
  for pid in $XEV_PID $APP_PID $XVFB_PID $WATCHDOG_PID; do
    kill "$pid" 2>/dev/null
  done
  for pid in $XEV_PID $APP_PID $XVFB_PID; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'echo "e2e: FAIL: interrupted, or out of its 240 s" >&2; exit 1' INT TERM

die() {
  echo "e2e: FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    timeout 20 import -silent -window root "$OUT/e2e-failure.png" 2>/dev/null &&
      echo "e2e: the screen at the failure: $OUT/e2e-failure.png" >&2
  fi
  if [ -s "$WORK/app.log" ]; then
    echo "e2e: the program's output:" >&2
    tail -n 20 "$WORK/app.log" >&2
  fi
  exit 1
}

# A clear message instead of a hung test: the whole run has a deadline. The
# watchdog keeps no output open (a reader would wait for it) and takes its
# sleep along when it is stopped.
(
  exec >/dev/null 2>&1
  trap 'kill $sleeper; exit 0' TERM
  sleep 240 &
  sleeper=$!
  wait $sleeper
  kill -TERM $$
) &
WATCHDOG_PID=$!

# ---- X server of our own --------------------------------------------------

# Wide enough that the results and trace windows, which the program puts at
# the screen's right edge, never cover the main window in the middle.
SCREEN_W=2800 SCREEN_H=1100

start_x_server() {
  local n first=$((100 + $$ % 400)) attempt
  for attempt in $(seq 0 39); do
    n=$((first + attempt))
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    timeout $((LIFETIME + 10)) Xvfb ":$n" -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp \
      >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local deadline=$((SECONDS + 15))
    while [ $SECONDS -lt $deadline ]; do
      if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi  # taken meanwhile: next one
      if [ -S "/tmp/.X11-unix/X$n" ]; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  done
  die "could not start Xvfb on a free display"
}

# ---- Driving and looking ------------------------------------------------------

# xdotool, never hanging.
xdo() { timeout 20 xdotool "$@" || die "xdotool $* failed or hung"; }

# The screen part x y w h as import arguments: taken from the main window
# when it lies inside it (twice as fast as from the whole screen), which
# still shows whatever covers it.
crop_of() {
  if [ -n "$MAIN" ] && [ "$1" -ge "$MX" ] && [ "$2" -ge "$MY" ] &&
    [ $(($1 + $3)) -le $((MX + MAIN_W)) ] && [ $(($2 + $4)) -le $((MY + MAIN_H)) ]; then
    echo "-window $MAIN -crop ${3}x${4}+$(($1 - MX))+$(($2 - MY))"
  elif [ -n "${TRACE:-}" ] && [ "$1" -ge "$TX" ] && [ "$2" -ge "$TY" ] &&
    [ $(($1 + $3)) -le $((TX + TW)) ] && [ $(($2 + $4)) -le $((TY + TH)) ]; then
    echo "-window $TRACE -crop ${3}x${4}+$(($1 - TX))+$(($2 - TY))"
  else
    echo "-window root -crop ${3}x${4}+${1}+${2}"
  fi
}
# Saves a part of the screen: file x y w h.
grab() {
  timeout 20 import -silent $(crop_of "$2" "$3" "$4" "$5") +repage "$1" ||
    die "could not take a screenshot"
}
region_hash() {
  timeout 20 import -silent $(crop_of "$@") +repage rgb:- 2>/dev/null | md5sum
}

# Waits until the region x y w h no longer has the picture hash $6.
wait_change() {
  local what=$1 x=$2 y=$3 w=$4 h=$5 before=$6 deadline=$((SECONDS + 20))
  while [ "$(region_hash "$x" "$y" "$w" "$h")" = "$before" ]; do
    [ $SECONDS -lt $deadline ] || die "timed out after 20 s waiting for $what"
    sleep 0.05
  done
}

# Runs the xdotool command and waits until the region shows its effect; this
# keeps every step in order however slowly the program gets to the events.
# Usage: act <what> x y w h -- <xdotool arguments>
act() {
  local what=$1 x=$2 y=$3 w=$4 h=$5
  shift 6
  local before
  before=$(region_hash "$x" "$y" "$w" "$h")
  xdo "$@"
  wait_change "$what" "$x" "$y" "$w" "$h" "$before"
}

# Waits until a region stops changing (two equal pictures 0.2 s apart).
settle() {
  local x=$1 y=$2 w=$3 h=$4 deadline=$((SECONDS + 20)) a b
  a=$(region_hash "$x" "$y" "$w" "$h")
  while :; do
    sleep 0.2
    b=$(region_hash "$x" "$y" "$w" "$h")
    [ "$a" = "$b" ] && return 0
    [ $SECONDS -lt $deadline ] || die "the screen did not come to rest"
    a=$b
  done
}

# Number of differing pixels between two pictures of the same size, or
# between the same part (WxH+X+Y) of each.
pixels_differing() {
  local a=$1 b=$2 n
  if [ $# -gt 2 ]; then a="$1[$3]" b="$2[$3]"; fi
  n=$(compare -metric AE "$a" "$b" null: 2>&1) || true
  echo "${n%% *}"
}
assert_same_picture() {
  local n
  n=$(pixels_differing "$1" "$2")
  [ "$n" = 0 ] || die "$3 ($n pixels differ: $(basename "$1") vs $(basename "$2"))"
}

# The darkest grey value (0..65535) in part of a picture: text is dark, the
# drawing area, the trace and the window background are light.
darkest() {
  identify -format '%[min]' "$1[${4}x${5}+${2}+${3}]" 2>/dev/null || die "cannot read $1"
}
has_text() { [ "$(darkest "$@")" -lt 20000 ]; }

# wait_window <variable> <title pattern>: the visible window's id.
wait_window() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "$2" 2>/dev/null | head -n 1)
  [ -n "$id" ] || die "window '$2' did not appear within 30 s"
  printf -v "$1" '%s' "$id"
}
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

wait_caption() {
  local want=$1 got deadline=$((SECONDS + 20))
  while got=$(timeout 10 xdotool getwindowname "$MAIN"); [ "$got" != "$want" ]; do
    [ $SECONDS -lt $deadline ] || die "caption is '$got', expected '$want'"
    sleep 0.1
  done
}

alive() { kill -0 "$APP_PID" 2>/dev/null || die "the program is no longer running ($1)"; }

window_position() {  # sets WX, WY, WW, WH of window $1
  local geo
  geo=$(timeout 10 xdotool getwindowgeometry --shell "$1") || die "no geometry for window $1"
  WX=$(echo "$geo" | sed -n 's/^X=//p')
  WY=$(echo "$geo" | sed -n 's/^Y=//p')
  WW=$(echo "$geo" | sed -n 's/^WIDTH=//p')
  WH=$(echo "$geo" | sed -n 's/^HEIGHT=//p')
}

# A screenshot of a whole window once it has come to rest: window file.
window_shot() {
  window_position "$1"
  settle "$WX" "$WY" "$WW" "$WH"
  timeout 20 import -silent -window "$1" "$2" || die "no screenshot of window $1"
}

# ---- The main window's controls (client coordinates) --------------------------

MAIN='' MX='' MY='' MAIN_W=1154 MAIN_H=862
# Screen position of a point of the main window.
at() { echo "$((MX + $1)) $((MY + $2))"; }
# Screen position of a point of the drawing area (PaintBox1 at 16, 48).
da() { echo "$((MX + 16 + $1)) $((MY + 48 + $2))"; }
DRAWING() { echo "$((MX + 16)) $((MY + 48)) 1001 761"; }
STATUS() { echo "$((MX + 16)) $((MY + 824)) 1025 25"; }

click_main() {  # x y of a control's centre in client coordinates
  xdo mousemove $(at "$1" "$2")
  sleep 0.1
  xdo click 1
}

# Palette cells: PaintBox2 at 1040, 72, four cells of 50; the ground cell at
# 1040, 440.
PALETTE() { echo "$((MX + 1040)) $((MY + 72)) 100 200"; }
pick_cell() {  # cell 0 eraser, 1 wire, 2 resistor, 3 voltage source
  xdo mousemove $(at 1090 $((72 + 50 * $1 + 25)))
  sleep 0.1
  act "the palette to mark cell $1" $(PALETTE) -- click 1
}
pick_ground_tool() {
  xdo mousemove $(at 1090 465)
  sleep 0.1
  act "the ground cell to be marked" $((MX + 1040)) $((MY + 440)) 100 50 -- click 1
}

# Types into the focused value box at client y (Redit 312, Eedit 376);
# `replace` empties it first.
type_value() {
  local y=$1 text=$2 how=${3:-}
  timeout 10 xdotool windowfocus --sync "$MAIN" >/dev/null 2>&1
  if [ "$how" = replace ]; then
    act "the value box to be emptied" $((MX + 1040)) $((MY + y)) 105 24 -- \
      key --delay 30 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  fi
  act "'$text' in the value box" $((MX + 1040)) $((MY + y)) 105 24 -- type --delay 40 "$text"
}

# Draws one element with the selected tool: press at (x1, y1), move on in two
# steps, release at (x2, y2); all in drawing-area coordinates. `snaps` says
# whether the start lies on a contact (its snap square then shows first).
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 snaps=$5 what=$6
  local mx=$(((x1 + 3 * x2) / 4)) my=$(((y1 + 3 * y2) / 4))
  if [ "$snaps" = snaps ]; then
    act "the snap square on the start of $what" $(DRAWING) -- mousemove $(da "$x1" "$y1")
  else
    xdo mousemove $(da "$x1" "$y1")
  fi
  sleep 0.1
  xdo mousedown 1
  sleep 0.1
  act "$what to follow the pointer" $(DRAWING) -- mousemove $(da "$mx" "$my")
  sleep 0.1
  act "$what to reach its end" $(DRAWING) -- mousemove $(da "$x2" "$y2")
  sleep 0.1
  act "$what to be registered" $(DRAWING) -- mouseup 1
}

# Runs a file dialog of the program: clicks the button, types the path into
# the dialog's file name field and confirms with Return.
use_file_dialog() {  # button-x title path
  local button_x=$1 title=$2 path=$3 dialog
  click_main "$button_x" 24
  wait_window dialog "^$title\$"
  window_position "$dialog"
  # The dialog and the room below it, where its completion list opens.
  local around="$WX $WY $WW $((WH + 200))"
  timeout 10 xdotool windowfocus --sync "$dialog" || log "(the dialog did not report its focus)"
  settle $around
  # The field may still hold the last name: select it to type over it.
  xdo key ctrl+a
  xdo type --delay 30 "$path"
  # The folders are listed in the background, and a listing that arrives
  # after the dialog has closed would still open the completion list. An
  # existing file shows in that list: wait for it.
  if [ "$title" = Open ]; then
    local deadline=$((SECONDS + 10))
    until [ -n "$(other_windows "$dialog")" ]; do
      [ $SECONDS -lt $deadline ] || { log "(no completion list for $path)"; break; }
      sleep 0.1
    done
  fi
  settle $around
  xdo key Return
  # A completion list over the field may take the first Return.
  for _ in 1 2 3; do
    local deadline=$((SECONDS + 5))
    while visible "^$title\$"; do
      [ $SECONDS -lt $deadline ] || break
      sleep 0.1
    done
    if ! visible "^$title\$"; then
      close_stray_popups
      return 0
    fi
    log "(the '$title' dialog is still open: Return again)"
    xdo key Return
  done
  die "the '$title' dialog did not take the path $path"
}
OPEN_X=664 SAVE_X=764 EDIT_X=868 HELP_X=972

# After a file dialog only the program's own windows may be left: a
# completion list of the dialog left on screen would take the next click.
other_windows() {  # visible windows of the program besides its own three and $1
  local w
  for w in $(xdotool search --onlyvisible --class voltaro 2>/dev/null); do
    case " $MAIN ${RESULTS:-} ${TRACE:-} ${1:-} " in *" $w "*) ;; *) echo "$w" ;; esac
  done
}
close_stray_popups() {
  local w
  sleep 0.3
  for w in $(other_windows); do
    die "window $w '$(xdotool getwindowname "$w")' stayed on screen after the file dialog"
  done
}

decode() {  # file -> text
  local size
  size=$(stat -c %s "$1") || die "no file $1"
  [ "$size" = 1000 ] || die "$1 has $size bytes, not 1000"
  "$DUMP" "$1" || die "our reader refuses $1"
}

# ==== Start ====================================================================

start_x_server
log "X server on display $DISPLAY"

# The help address goes to a stand-in for the desktop's opener.
mkdir -p "$WORK/bin" "$WORK/cwd" "$WORK/runtime" "$WORK/config" "$WORK/cache" "$WORK/data" \
  "$WORK/files"
chmod 700 "$WORK/runtime"
cat >"$WORK/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$WORK/opened.txt"
EOF
chmod +x "$WORK/bin/xdg-open"

(
  cd "$WORK/cwd" || exit 1
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR \
    QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE DBUS_SESSION_BUS_ADDRESS BROWSER
  export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 PATH="$WORK/bin:$PATH" \
    XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" \
    XDG_CACHE_HOME="$WORK/cache" XDG_DATA_HOME="$WORK/data"
  exec timeout "$LIFETIME" "$PROGRAM"
) >"$WORK/app.log" 2>&1 &
APP_PID=$!

wait_window MAIN '^Voltaro$'
window_position "$MAIN"
MX=$WX MY=$WY
log "main window $MAIN at $MX,$MY"
settle $(DRAWING)
grab "$WORK/empty.png" $(DRAWING)

# ==== 1. Typical use ===========================================================
log "1. draw a network as a person would, calculate, values"

# Points of the drawing area: contacts 1..4 at the corners of a rectangle.
C1="200 200" C2="300 200" C3="300 400" C4="200 400"

act "the edit button to go down" $((MX + 824)) $((MY + 8)) 89 33 -- \
  mousemove $(at $EDIT_X 24) click 1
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
alive "after values"

# ==== 2. Save through the dialog, check the file ==================================
log "2. save through the file dialog and decode the file"

use_file_dialog $SAVE_X "Save As" "$WORK/files/net.vlt"
wait_caption "Voltaro:net.vlt"
decode "$WORK/files/net.vlt" >"$WORK/net.txt"
cat >"$WORK/expected.txt" <<'EOF'
version V1.1
ground 4
contact 1 at 200 200
contact 2 at 300 200
contact 3 at 300 400
contact 4 at 200 400
element 1 kind 3 ctIn 1 ctOut 2 value 4700 text "4K7"
element 2 kind 2 ctIn 2 ctOut 3 value 0 text ""
element 3 kind 3 ctIn 3 ctOut 4 value 1000 text "1K"
element 4 kind 4 ctIn 4 ctOut 1 value 12 text "12"
EOF
diff -u "$WORK/expected.txt" "$WORK/net.txt" >&2 ||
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
sleep 0.2
trace_picture "$WORK/trace-2.png"
window_shot "$TRACE" "$OUT/e2e-trace-loops.png"
is_loop_picture "$WORK/trace-2.png" || die "after space the trace shows no loop rows"
# Row 1 stays, row 2 (the band at y 50..74) is new.
[ "$(pixels_differing "$WORK/trace-1.png" "$WORK/trace-2.png" $((TW - 20))x25+0+25)" = 0 ] ||
  die "space changed the first loop row"
[ "$(pixels_differing "$WORK/trace-1.png" "$WORK/trace-2.png" $((TW - 20))x25+0+50)" != 0 ] ||
  die "space did not add a second loop row"

# Esc hides the window and ends the loop phase; the elimination shows it anew.
stdbuf -oL xev -id "$TRACE" -event structure >"$WORK/xev.log" 2>&1 &
XEV_PID=$!
sleep 0.5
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
sleep 0.3
# The window's own structure events: hidden by Esc, then shown anew.
events=$(grep -o '^[A-Za-z]*Notify' "$WORK/xev.log" | grep -E '^(Unmap|Map)Notify' | tr '\n' ' ')
case " $events" in
  *" UnmapNotify "*"MapNotify "*) ;;
  *) die "Esc did not close the trace window before the elimination showed it (events: $events)" ;;
esac
kill "$XEV_PID" 2>/dev/null
wait "$XEV_PID" 2>/dev/null
XEV_PID=
window_shot "$TRACE" "$OUT/e2e-trace.png"

# Space through the elimination until the calculation finishes. Two
# pictures in a row may look alike, so a space that shows no change is
# followed by another after a while; a spare one does no harm.
TRACE_WINDOW="$TX $TY $TW $TH"
changes=0 spaces=0
while visible '^debugging$'; do
  [ $spaces -lt 80 ] || die "the elimination trace does not end"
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
visible '^results$' || die "values did not show the results window"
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
[ "$(pixels_differing "$WORK/status-bad.png" "$WORK/status-short.png")" != 0 ] ||
  die "a short file and a wrong signature give the same message"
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
