#!/usr/bin/env bash
# The scenarios' own helpers (lib.sh) under a failing tool: a check built on
# a helper must fail when the helper cannot look (a broken or missing
# screenshot, no X server), never read that as an answer. Each case is a
# scenario of a few lines that must end with the given exit code; the cases
# that must pass show that the helpers still answer when they can look.
#
# Usage and exit codes as e2e.sh (the program itself is not started).
# shellcheck disable=SC2016

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

convert -size 20x10 xc:white "$WORK/white.png" || die "convert cannot make pictures"
convert -size 20x10 xc:white -fill black -draw 'rectangle 2 2 5 5' "$WORK/text.png" ||
  die "convert cannot make pictures"
printf 'not a picture' >"$WORK/broken.png"

# scenario <expected exit code> <what> <lines run after sourcing lib.sh>
failures=0
scenario() {
  local want=$1 what=$2 body=$3 got
  (
    cd "$WORK" || exit 3
    exec bash -c "source '$E2E_DIR/lib.sh' \"\$@\"; $body"$'\n'"exit 0" scenario "${ARGS[@]}"
  ) >"$WORK/case.log" 2>&1
  got=$?
  if [ "$got" != "$want" ]; then
    log "FAIL: $what: exit $got, expected $want"
    sed 's/^/    /' "$WORK/case.log"
    failures=$((failures + 1))
  fi
}
ARGS=(--program "$PROGRAM" --dump "$DUMP" --out "$WORK" --help-page "$HELP_PAGE")
# No X server at all: what a dead or never started one looks like.
NO_X='export DISPLAY=:65000;'

log "a broken or missing screenshot fails the check"
scenario 1 "must differ, one picture broken" \
  '[ "$(pixels_differing white.png broken.png)" != 0 ] || die "alike"'
scenario 1 "must differ, one picture missing" \
  'assert_pictures_differ white.png missing.png "alike"'
scenario 1 "must be alike, pictures of different sizes" \
  'convert -size 30x10 xc:white wide.png; assert_same_picture white.png wide.png "differ"'
scenario 1 "no text expected, picture broken" \
  'has_text broken.png 0 0 5 5 && die "text"'
scenario 1 "no text expected, picture missing" \
  '! has_text missing.png 0 0 5 5 || die "text"'
scenario 1 "darkest value of a part outside the picture" \
  'v=$(darkest white.png 40 40 5 5); echo "$v"'

log "no X server fails the check"
scenario 1 "a region at rest" "$NO_X"' settle 0 0 10 10'
scenario 1 "a window gone" "$NO_X"' wait_gone "^results$" "still there"'
scenario 1 "no stray window" "$NO_X"' MAIN=1 close_stray_popups'

log "a part of the screen not painted yet is not at rest"
scenario 1 "settle on the bare root" 'start_x_server; settle 0 0 20 20'

log "a caret blinking is at rest, a region changing on is not"
# region_hash runs in a subshell: the count of pictures taken lives in a file.
PICTURES='region_hash() { local n; n=$(($(cat count 2>/dev/null || echo 0) + 1)); echo $n >count; '
scenario 0 "a caret blinking in a line" "$PICTURES"' echo $((n % 2)); }; settle 0 0 10 10'
# Each pause counts as 5 s, so the 20 s wait ends after a few pictures.
scenario 1 "a picture never seen twice" \
  "$PICTURES"' echo $n; }; sleep() { SECONDS=$((SECONDS + 5)); }; settle 0 0 10 10'

log "the helpers answer when they can look"
scenario 0 "pictures alike" 'assert_same_picture white.png white.png "differ"'
scenario 0 "pictures differ" 'assert_pictures_differ white.png text.png "alike"'
scenario 0 "pictures differ only outside a part" \
  '[ "$(pixels_differing white.png text.png 10x10+10+0)" = 0 ] || die "differ"'
scenario 0 "text where it is" 'has_text text.png 0 0 10 10 || die "no text"'
scenario 0 "no text where there is none" '! has_text text.png 10 0 10 10 || die "text"'

[ $failures = 0 ] || die "$failures helper cases went wrong"
log "passed"
exit 0
