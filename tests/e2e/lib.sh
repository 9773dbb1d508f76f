# Shared by the end-to-end scenarios (e2e*.sh): arguments, an X server of
# the scenario's own, the program under it, and ways to drive and look at it.
# Each scenario sources this file, calls start_x_server and start_program,
# then drives the program.
# shellcheck shell=bash disable=SC2046,SC2086,SC2317

set -u -o pipefail

SKIP=77
PROGRAM='' DUMP='' OUT='' HELP_PAGE='' HELP_URL='' CLOSE_WINDOW=''
while [ $# -gt 0 ]; do
  case $1 in
    --program) PROGRAM=$2 ;;
    --dump) DUMP=$2 ;;
    --out) OUT=$2 ;;
    --help-page) HELP_PAGE=$2 ;;
    --help-url) HELP_URL=$2 ;;
    --close-window) CLOSE_WINDOW=$2 ;;
    *) echo "e2e: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
if [ -z "$PROGRAM" ] || [ -z "$DUMP" ] || [ -z "$OUT" ] || [ -z "$HELP_PAGE" ]; then
  echo "usage: e2e.sh --program P --dump D --out O --help-page H [--help-url U]" \
    "[--close-window C]" >&2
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
SCREEN_W=${SCREEN_W:-2800} SCREEN_H=${SCREEN_H:-1100}
# More Xvfb options a scenario needs (for example -noreset).
XVFB_OPTIONS=${XVFB_OPTIONS:-}

start_x_server() {
  local n first=$((100 + $$ % 400)) attempt
  for attempt in $(seq 0 39); do
    n=$((first + attempt))
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    timeout $((LIFETIME + 10)) Xvfb ":$n" -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp $XVFB_OPTIONS \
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

# wait_gone <title pattern> <complaint>: waits until no such window shows.
wait_gone() {
  local deadline=$((SECONDS + 20))
  while visible "$1"; do
    [ $SECONDS -lt $deadline ] || die "$2"
    sleep 0.1
  done
}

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

# Switches edit mode on with a click on the edit button, as a person would.
edit_on() {
  act "the edit button to go down" $((MX + 824)) $((MY + 8)) 89 33 -- \
    mousemove $(at $EDIT_X 24) click 1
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


# A network file written byte by byte: a 12 V source, 4K7, a wire and 1K in
# one loop with the ground on contact 4 (contacts 1..4 at the corners of a
# rectangle). The gui tests build the same network for the worked solution's
# fixture (tests/fixtures/solution/net.md).
byte() { printf '%b' "\\x$(printf %02x $(($1 & 255)))"; }
word() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
contact() { word $(($1 | $2 << 8 | $3 << 20)); }
element() {  # kind ctIn ctOut value-bytes label
  byte "$1"; byte "$2"; byte "$3"; byte 0
  printf '%b%s' "$4" "$5"
  head -c $((8 - ${#5})) /dev/zero
}
network_file() {
  {
    printf 'voltaro-circuit-dataV1.1'
    word 4; word 4; word 4; word 0
    contact 1 200 200; contact 2 300 200; contact 3 300 400; contact 4 200 400
    element 3 1 2 '\x00\x00\x00\x00\x00\x5c\xb2\x40' 4K7  # 4700.0
    element 2 2 3 '\x00\x00\x00\x00\x00\x00\x00\x00' ''
    element 3 3 4 '\x00\x00\x00\x00\x00\x40\x8f\x40' 1K   # 1000.0
    element 4 1 4 '\x00\x00\x00\x00\x00\x00\x28\x40' 12   # 12.0
    head -c 864 /dev/zero
  } >"$1"
}

# ==== The program ================================================================

# Starts the program (with the given arguments) in a clean environment of its
# own and waits for its main window: sets MAIN, MX, MY.
start_program() {
  # The help address goes to a stand-in for the desktop's opener.
  mkdir -p "$WORK/bin" "$WORK/cwd" "$WORK/runtime" "$WORK/config" "$WORK/cache" "$WORK/data" \
    "$WORK/files"
  chmod 700 "$WORK/runtime"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened.txt"\n' "$WORK" >"$WORK/bin/xdg-open"
  chmod +x "$WORK/bin/xdg-open"

  (
    cd "$WORK/cwd" || exit 1
    unset XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR \
      QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE DBUS_SESSION_BUS_ADDRESS BROWSER
    export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 PATH="$WORK/bin:$PATH" \
      XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" \
      XDG_CACHE_HOME="$WORK/cache" XDG_DATA_HOME="$WORK/data"
    exec timeout "$LIFETIME" "$PROGRAM" "$@"
  ) >"$WORK/app.log" 2>&1 &
  APP_PID=$!

  wait_window MAIN '^Voltaro(:.*)?$'
  window_position "$MAIN"
  MX=$WX MY=$WY
  log "main window $MAIN at $MX,$MY"
}
