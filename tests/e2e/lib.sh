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

for tool in Xvfb xdotool import identify compare xev xprop md5sum timeout; do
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
# More processes of a scenario's own, ended with the others.
EXTRA_PIDS=''
# The time limits nest: every wait below gives up within 30 s, the watchdog
# ends the scenario after E2E_SECONDS with a message, the X server and the
# program end by themselves a little later even when the scenario is killed
# outright, and CTest's TIMEOUT (tests/e2e/CMakeLists.txt) lies beyond all.
E2E_SECONDS=${E2E_SECONDS:-400}  # more on a slow or busy machine
LIFETIME=$((E2E_SECONDS + 40))
# This folder: the scenarios' shared fixtures lie beside lib.sh.
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

log() { echo "e2e: [${SECONDS}s] $*"; }

cleanup() {
  trap - EXIT INT TERM
  for pid in $XEV_PID $APP_PID $EXTRA_PIDS $XVFB_PID $WATCHDOG_PID; do
    kill "$pid" 2>/dev/null
  done
  for pid in $XEV_PID $APP_PID $EXTRA_PIDS $XVFB_PID; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'echo "e2e: FAIL: interrupted, or out of its $E2E_SECONDS s" >&2; exit 1' INT TERM
# A helper that fails inside $(...) runs in a subshell, where exit would end
# only that subshell and its caller would go on with an empty answer: die
# there tells the scenario itself, which then fails (see die).
trap 'exit 1' USR1

die() {
  echo "e2e: FAIL: $*" >&2
  if [ "$BASHPID" != "$$" ]; then
    kill -USR1 $$
    exit 1
  fi
  if [ -n "${DISPLAY:-}" ]; then
    timeout 60 import -silent -window root "$OUT/e2e-failure.png" 2>/dev/null &&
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
  sleep $E2E_SECONDS &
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

# Xvfb picks a free display itself and names it once it takes connections:
# a display checked first and taken afterwards could meanwhile be another
# scenario's. A black root: a window not painted yet shows black (settle).
start_x_server() {
  : >"$WORK/display"
  timeout $((LIFETIME + 10)) Xvfb -displayfd 3 -br -screen 0 "${SCREEN_W}x${SCREEN_H}x24" \
    -nolisten tcp $XVFB_OPTIONS 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local deadline=$((SECONDS + 15)) n
  # read succeeds once the whole line, with its newline, is there.
  until IFS= read -r n <"$WORK/display"; do
    kill -0 "$XVFB_PID" 2>/dev/null || die "Xvfb did not start: $(tail -n 3 "$WORK/xvfb.log")"
    [ $SECONDS -lt $deadline ] || die "Xvfb named no display within 15 s"
    sleep 0.1
  done
  export DISPLAY=":$n"
}

# ---- Driving and looking ------------------------------------------------------

# xdotool, never hanging.
xdo() { timeout 20 xdotool "$@" || die "xdotool $* failed or hung"; }

# Window ids that `xdotool search` finds, nothing when none matches; a search
# that fails (no X server, a hang) fails the scenario rather than read as
# "no such window". One retry: a window that vanishes during the search
# makes it fail once.
find_windows() {
  local found rc
  for _ in 1 2; do
    found=$(timeout 20 xdotool search "$@" 2>"$WORK/search.err")
    rc=$?
    if [ $rc = 0 ] || { [ $rc = 1 ] && [ ! -s "$WORK/search.err" ]; }; then
      [ -z "$found" ] || echo "$found"
      return 0
    fi
  done
  die "xdotool search $* failed: $(head -c 200 "$WORK/search.err")"
}

# The screen part x y w h as import arguments. Always from the root window:
# a window's own image shows black where a dialog or another window lies
# over it under a window manager, and a window's remembered geometry goes
# stale when the program resizes it.
crop_of() {
  echo "-window root -crop ${3}x${4}+${1}+${2}"
}
# Saves a part of the screen: file x y w h.
grab() {
  timeout 20 import -silent $(crop_of "$2" "$3" "$4" "$5") +repage "$1" ||
    die "could not take a screenshot"
}
region_hash() {
  local hash
  hash=$(timeout 20 import -silent $(crop_of "$@") +repage -depth 8 rgb:- | md5sum) ||
    die "could not take a screenshot of $*"
  echo "${hash%% *}"
}

# Waits until the region x y w h no longer has the picture hash $6.
wait_change() {
  local what=$1 x=$2 y=$3 w=$4 h=$5 before=$6 deadline=$((SECONDS + 20)) now
  while now=$(region_hash "$x" "$y" "$w" "$h"); [ "$now" = "$before" ]; do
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

# Waits until a region has been painted and stops changing: two equal
# pictures 0.2 s apart, or a picture equal to the one before last. The second
# is a text caret blinking in a focused line: when taking a picture lasts
# about half its period (a loaded machine), every two pictures in a row
# differ and the region would never count as at rest. On the server's black
# root a window not painted yet is all black, which no part of the program's
# windows is.
settle() {
  local x=$1 y=$2 w=$3 h=$4 deadline=$((SECONDS + 20)) a b c='' unpainted
  unpainted=$(head -c $((w * h * 3)) /dev/zero | md5sum)
  unpainted=${unpainted%% *}
  a=$(region_hash "$x" "$y" "$w" "$h")
  while :; do
    sleep 0.2
    b=$(region_hash "$x" "$y" "$w" "$h")
    if [ "$b" != "$unpainted" ] && { [ "$a" = "$b" ] || [ "$c" = "$b" ]; }; then
      return 0
    fi
    [ $SECONDS -lt $deadline ] || die "the screen was not painted or did not come to rest"
    c=$a a=$b
  done
}

# Number of differing pixels between two pictures of the same size, or
# between the same part (WxH+X+Y) of each. compare answers 0 (alike) or 1
# (different); anything else, or no number (a missing or broken picture),
# fails the scenario instead of counting as a difference. Of pictures of
# different sizes compare measures only the overlap: that fails too.
pixels_differing() {
  local a=$1 b=$2 n rc size_a size_b
  if [ $# -gt 2 ]; then a="$1[$3]" b="$2[$3]"; fi
  n=$(identify -format '%wx%h ' "$a" "$b" 2>&1) || die "cannot read $a or $b: $n"
  read -r size_a size_b <<<"$n"
  [ "$size_a" = "$size_b" ] || die "$a and $b differ in size ($n)"
  n=$(compare -metric AE "$a" "$b" null: 2>&1)
  rc=$?
  [ $rc -le 1 ] && [[ ${n%% *} =~ ^[0-9]+$ ]] || die "cannot compare $a with $b: $n"
  echo "${n%% *}"
}
assert_same_picture() {
  local n
  n=$(pixels_differing "$1" "$2")
  [ "$n" = 0 ] || die "$3 ($n pixels differ: $(basename "$1") vs $(basename "$2"))"
}
# assert_pictures_differ a b <complaint> [WxH+X+Y]
assert_pictures_differ() {
  local n
  n=$(pixels_differing "$1" "$2" ${4:-})
  [ "$n" != 0 ] || die "$3 ($(basename "$1") and $(basename "$2") are alike)"
}

# The darkest grey value (0..65535) in part of a picture: text is dark, the
# drawing area, the trace and the window background are light.
darkest() {
  local v
  v=$(identify -format '%[min]' "$1[${4}x${5}+${2}+${3}]" 2>&1)
  [ $? = 0 ] && [[ $v =~ ^[0-9]+(\.[0-9]*)?$ ]] || die "cannot read part of $1: $v"
  echo "${v%%.*}"
}
has_text() {
  local v
  v=$(darkest "$@")
  [ "$v" -lt 20000 ]
}

# wait_window <variable> <title pattern>: the visible window's id.
wait_window() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "$2" 2>/dev/null | head -n 1)
  [ -n "$id" ] || die "window '$2' did not appear within 30 s"
  printf -v "$1" '%s' "$id"
}
visible() { [ -n "$(find_windows --onlyvisible --name "$1")" ]; }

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
  while got=$(timeout 10 xdotool getwindowname "$MAIN") || die "no caption of window $MAIN"
    [ "$got" != "$want" ]; do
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

# Records the structure events (map, unmap, ...) of window $1 in
# $WORK/xev.log, from the moment this returns: xev is known to listen once
# it reports a property set after its start.
watch_structure() {
  stdbuf -oL xev -id "$1" -event structure -event property >"$WORK/xev.log" 2>&1 &
  XEV_PID=$!
  local deadline=$((SECONDS + 20))
  until grep -q '_VOLTARO_E2E_LISTENING' "$WORK/xev.log"; do
    kill -0 "$XEV_PID" 2>/dev/null || die "xev ended: $(head -c 200 "$WORK/xev.log")"
    [ $SECONDS -lt $deadline ] || die "xev did not listen to window $1 within 20 s"
    timeout 10 xprop -id "$1" -f _VOLTARO_E2E_LISTENING 8s -set _VOLTARO_E2E_LISTENING yes ||
      die "xprop could not mark window $1"
    sleep 0.05
  done
}
# The structure events recorded so far, in order, on one line.
structure_events() {
  grep -o '^[A-Za-z]*Notify' "$WORK/xev.log" | grep -E '^(Unmap|Map)Notify' | tr '\n' ' '
}
stop_watching() {
  kill "$XEV_PID" 2>/dev/null
  wait "$XEV_PID" 2>/dev/null
  XEV_PID=
}

# ---- The main window's controls (client coordinates) --------------------------

# Client coordinates are logical pixels: each is SCALE screen pixels (a
# scenario on a scaled desktop sets SCALE before start_program).
SCALE=${SCALE:-1}
MAIN='' MX='' MY='' MAIN_W=1154 MAIN_H=862
# Screen position of a point of the main window.
at() { echo "$((MX + SCALE * $1)) $((MY + SCALE * $2))"; }
# Screen position of a point of the drawing area (PaintBox1 at 16, 48).
da() { at $((16 + $1)) $((48 + $2)); }
# A part of the main window, x y w h, as a screen part.
part() { echo "$((MX + SCALE * $1)) $((MY + SCALE * $2)) $((SCALE * $3)) $((SCALE * $4))"; }
# The same for a part of the drawing area.
drawing_part() { part $((16 + $1)) $((48 + $2)) "$3" "$4"; }
DRAWING() { part 16 48 1001 761; }
STATUS() { part 16 824 1025 25; }

click_main() {  # x y of a control's centre in client coordinates
  xdo mousemove $(at "$1" "$2")
  sleep 0.1
  xdo click 1
}

# Switches edit mode on with a click on the edit button, as a person would.
edit_on() {
  act "the edit button to go down" $(part 824 8 89 33) -- mousemove $(at $EDIT_X 24) click 1
}

# Palette cells: PaintBox2 at 1040, 72, four cells of 50; the ground cell at
# 1040, 440.
PALETTE() { part 1040 72 100 200; }
pick_cell() {  # cell 0 eraser, 1 wire, 2 resistor, 3 voltage source
  xdo mousemove $(at 1090 $((72 + 50 * $1 + 25)))
  sleep 0.1
  act "the palette to mark cell $1" $(PALETTE) -- click 1
}
pick_ground_tool() {
  xdo mousemove $(at 1090 465)
  sleep 0.1
  act "the ground cell to be marked" $(part 1040 440 100 50) -- click 1
}

# Types into the focused value box at client y (Redit 312, Eedit 376);
# `replace` empties it first.
type_value() {
  local y=$1 text=$2 how=${3:-}
  timeout 10 xdotool windowfocus --sync "$MAIN" >/dev/null 2>&1
  if [ "$how" = replace ]; then
    act "the value box to be emptied" $(part 1040 "$y" 105 24) -- \
      key --delay 30 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  fi
  act "'$text' in the value box" $(part 1040 "$y" 105 24) -- type --delay 40 "$text"
}

# The drawing area round two points (drawing coordinates), 40 pixels more on
# every side: the steps of a drag watch only where the element is drawn,
# which at 200 % is a quarter of the time of a shot of the whole area.
around() {
  local l=$(($1 < $3 ? $1 : $3)) t=$(($2 < $4 ? $2 : $4))
  local r=$(($1 > $3 ? $1 : $3)) b=$(($2 > $4 ? $2 : $4))
  l=$((l > 40 ? l - 40 : 0)) t=$((t > 40 ? t - 40 : 0))
  r=$((r + 40 < 1001 ? r + 40 : 1001)) b=$((b + 40 < 761 ? b + 40 : 761))
  drawing_part $l $t $((r - l)) $((b - t))
}

# Draws one element with the selected tool: press at (x1, y1), move on in two
# steps, release at (x2, y2); all in drawing-area coordinates. `snaps` says
# whether the start lies on a contact (its snap square then shows first).
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 snaps=$5 what=$6
  local mx=$(((x1 + 3 * x2) / 4)) my=$(((y1 + 3 * y2) / 4)) area
  area=$(around "$x1" "$y1" "$x2" "$y2")
  if [ "$snaps" = snaps ]; then
    act "the snap square on the start of $what" $area -- mousemove $(da "$x1" "$y1")
  else
    xdo mousemove $(da "$x1" "$y1")
  fi
  sleep 0.1
  xdo mousedown 1
  sleep 0.1
  act "$what to follow the pointer" $area -- mousemove $(da "$mx" "$my")
  sleep 0.1
  act "$what to reach its end" $area -- mousemove $(da "$x2" "$y2")
  sleep 0.1
  act "$what to be registered" $area -- mouseup 1
}

# Runs a file dialog of the program: clicks the button (or types its key,
# as ctrl+s), types the path into the dialog's file name field and confirms
# with Return.
use_file_dialog() {  # button-x|key title path
  local button_x=$1 title=$2 path=$3 dialog
  case $button_x in
    ctrl+*)
      timeout 10 xdotool windowfocus --sync "$MAIN" >/dev/null 2>&1
      xdo key "$button_x"
      ;;
    *) click_main "$button_x" 24 ;;
  esac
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
  for w in $(find_windows --onlyvisible --class voltaro); do
    case " $MAIN ${RESULTS:-} ${TRACE:-} ${1:-} " in *" $w "*) ;; *) echo "$w" ;; esac
  done
}
close_stray_popups() {
  local left deadline=$((SECONDS + 5))
  while left=$(other_windows); [ -n "$left" ]; do
    [ $SECONDS -lt $deadline ] ||
      die "window(s) $left stayed on screen after the file dialog"
    sleep 0.1
  done
}

decode() {  # file -> text
  local size
  size=$(stat -c %s "$1") || die "no file $1"
  [ "$size" = 1000 ] || die "$1 has $size bytes, not 1000"
  "$DUMP" "$1" || die "our reader refuses $1"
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
      QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE BROWSER
    # A scenario with a session bus of its own (for a screen reader's
    # accessibility bus) keeps it; none other reaches the program.
    [ -n "${KEEP_SESSION_BUS:-}" ] || unset DBUS_SESSION_BUS_ADDRESS
    export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 PATH="$WORK/bin:$PATH" \
      XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" \
      XDG_CACHE_HOME="$WORK/cache" XDG_DATA_HOME="$WORK/data"
    exec timeout "$LIFETIME" "$PROGRAM" "$@"
  ) >"$WORK/app.log" 2>&1 &
  APP_PID=$!

  wait_window MAIN '^Voltaro(:.*)?$'
  window_position "$MAIN"
  MX=$WX MY=$WY MAIN_W=$((SCALE * 1154)) MAIN_H=$((SCALE * 862))
  log "main window $MAIN at $MX,$MY"
}

# Ends the program and waits until its windows are gone, so that a program
# started next is not mistaken for it.
stop_program() {
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=''
  wait_gone '^Voltaro' "the program's windows stayed after it ended"
}
