#!/usr/bin/env bash
# End-to-end test of a circuit error's reason and of the results tooltips:
# draws a source shorted by three wires, calculates, and finds the reason in
# the status line and the wires in red on screen; replaces a wire by a
# resistor, which ends the mark; calculates again and rests the pointer on
# the resistor until its tooltip window shows.
#
# Usage: e2e_reasons.sh --program <voltaro> --dump <network_dump> --out <folder>
#                       --help-page <shipped help page> [--help-url <configured address>]
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
# shellcheck disable=SC2046,SC2086,SC2317,SC2119

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

command -v xwininfo >/dev/null || { echo "e2e: skipped: 'xwininfo' is not installed (x11-utils)"; exit $SKIP; }

# The colour of one pixel of a picture as #RRGGBB.
pixel() {  # file x y
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | sed -n 's/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p' |
    tr a-f A-F
}
expect_pixel() {  # file x y colour what
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || die "$5: pixel $2,$3 is $got, expected $4"
}

# Top-level windows that are mapped and viewable.
viewable_windows() {
  local w
  for w in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"
  done
}

away() {
  xdo mousemove $(da 700 650)
  sleep 0.1
}

start_x_server
log "X server on display $DISPLAY"
start_program
settle $(DRAWING)

log "1. a source shorted by three wires"
C1="200 400" C2="200 200" C3="400 200" C4="400 400"
edit_on
pick_cell 3
type_value 376 5
drag $C1 $C2 new "the voltage source"   # element 1
pick_cell 1
drag $C2 $C3 snaps "the top wire"       # element 2
away                                    # so that the next start is a move of its own
drag $C3 $C4 snaps "the right wire"     # element 3
away
drag $C4 $C1 snaps "the bottom wire"    # element 4, its end snaps onto contact 1
xdo mousemove $(da 700 650)
settle $(DRAWING)

log "2. calculate: the reason in the status line, the culprits in red"
act "the status line after calculate" $(STATUS) -- mousemove $(at 1088 776) click 1
settle $(DRAWING)
grab "$WORK/status-error.png" $(STATUS)
# "circuit error: voltage source 1 is shorted by wires 2, 3, 4" reaches well
# past where a bare "circuit error" ends.
has_text "$WORK/status-error.png" 250 0 150 25 || die "the status line gives no reason"
grab "$WORK/marked.png" $(DRAWING)
expect_pixel "$WORK/marked.png" 300 200 "#FF0000" "the top wire is not red"
expect_pixel "$WORK/marked.png" 400 300 "#FF0000" "the right wire is not red"
expect_pixel "$WORK/marked.png" 300 400 "#FF0000" "the bottom wire is not red"
expect_pixel "$WORK/marked.png" 200 250 "#FF0000" "the source's lead is not red"
cp "$WORK/marked.png" "$OUT/e2e-reasons-marked.png"

log "3. a resistor replaces the right wire: the mark goes"
pick_cell 2
type_value 312 1K
drag $C3 $C4 snaps "the resistor"
xdo mousemove $(da 700 650)
settle $(DRAWING)
grab "$WORK/unmarked.png" $(DRAWING)
expect_pixel "$WORK/unmarked.png" 300 200 "#000000" "the top wire stayed red"
expect_pixel "$WORK/unmarked.png" 300 400 "#000000" "the bottom wire stayed red"
expect_pixel "$WORK/unmarked.png" 200 250 "#000000" "the source stayed red"
expect_pixel "$WORK/unmarked.png" 400 250 "#000000" "the resistor's lead is not black"

log "4. calculate again, edit off, and rest the pointer on the resistor"
act "the status line after calculate" $(STATUS) -- mousemove $(at 1088 776) click 1
grab "$WORK/status-ok.png" $(STATUS)
has_text "$WORK/status-ok.png" 300 0 400 25 || die "calculate did not report a valid circuit"
act "the edit button to come up" $((MX + 824)) $((MY + 8)) 89 33 -- \
  mousemove $(at $EDIT_X 24) click 1
xdo mousemove $(da 700 650)
settle $(DRAWING)
grab "$WORK/before-tip.png" $(DRAWING)
before=$(viewable_windows | sort)
# The tooltip shows only for the active window.
timeout 10 xdotool windowfocus --sync "$MAIN" >/dev/null 2>&1
xdo mousemove $(da 398 296)
sleep 0.1
xdo mousemove $(da 400 300)
TIP=''
deadline=$((SECONDS + 15))
while [ -z "$TIP" ]; do
  [ $SECONDS -lt $deadline ] || die "no tooltip window appeared over the resistor"
  sleep 0.2
  TIP=$(comm -13 <(echo "$before") <(viewable_windows | sort) | head -n 1)
done
window_position "$TIP"
log "tooltip $TIP at $WX,$WY, ${WW}x$WH"
read -r px py <<<"$(da 400 300)"
if [ "$WX" -lt $((px - 50)) ] || [ "$WX" -gt $((px + 50)) ] || [ "$WY" -lt "$py" ] ||
  [ "$WY" -gt $((py + 60)) ]; then
  die "the tooltip stands at $WX,$WY, not by the pointer at $px,$py"
fi
# Several lines: the element, its current, its voltage and its power.
[ "$WH" -ge 50 ] || die "the tooltip is only $WH pixels high"
timeout 20 import -silent -window "$TIP" "$WORK/tooltip.png" || die "no picture of the tooltip"
has_text "$WORK/tooltip.png" 0 0 "$WW" "$WH" || die "the tooltip shows no text"
cp "$WORK/tooltip.png" "$OUT/e2e-reasons-tooltip.png"

log "5. the pointer leaves: the tooltip goes and leaves no trace"
xdo mousemove $(da 700 650)
deadline=$((SECONDS + 15))
while viewable_windows | grep -qx "$TIP"; do
  [ $SECONDS -lt $deadline ] || die "the tooltip stayed after the pointer left"
  sleep 0.2
done
settle $(DRAWING)
grab "$WORK/after-tip.png" $(DRAWING)
assert_same_picture "$WORK/before-tip.png" "$WORK/after-tip.png" "the tooltip left a trace"
alive "at the end"
log "passed"
