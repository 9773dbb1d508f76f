#!/usr/bin/env bash
# End-to-end test of Ctrl+E with the SVG picture and the worked solutions:
# each chosen through the export dialog's file types (a bare name gets the
# type's extension), written as "exported: name" says, and the same bytes
# that --svg and --solution write for the same file without a display.
#
# Usage: e2e_solution.sh --program <voltaro> --dump <network_dump> --out <folder>
#                        --help-page <shipped help page> [--help-url <address>]
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
# shellcheck disable=SC2046,SC2086,SC2317

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

# shellcheck source=tests/e2e/network_files.sh
source "$(dirname "$0")/network_files.sh"

# The document without a display, as a user would write it.
write_alone() {  # option file out
  env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$WORK/runtime" "$PROGRAM" "$1" "$2" "$3" ||
    die "$1 $2 $3 failed"
}

# Ctrl+E, the dialog's file type `filters_down` places below PNG, a bare
# name; waits for the file.
export_as() {  # filters_down bare-path extension
  local down=$1 path=$2 extension=$3 i
  timeout 10 xdotool windowfocus --sync "$MAIN" >/dev/null 2>&1
  xdo key ctrl+e
  wait_window EXPORT '^export$'
  timeout 10 xdotool windowfocus --sync "$EXPORT" >/dev/null 2>&1
  window_position "$EXPORT"
  # The dialog lies over the main window: the screen shows it.
  MAIN='' settle "$WX" "$WY" "$WW" "$WH"
  # From the name field the next field is the list of file types; the
  # arrow keys step through it.
  xdo key Tab
  xdo key Home
  for ((i = 0; i < down; i++)); do xdo key Down; done
  xdo key shift+Tab
  xdo key ctrl+a
  xdo type --delay 30 "$path"
  MAIN='' settle "$WX" "$WY" "$WW" "$WH"
  xdo key Return
  local deadline=$((SECONDS + 15))
  while [ ! -s "$path.$extension" ] || visible '^export$'; do
    [ $SECONDS -lt $deadline ] || die "the export dialog wrote no $path.$extension"
    sleep 0.1
  done
  close_stray_popups
}

start_x_server
log "X server on display $DISPLAY"
mkdir -p "$WORK/files" "$WORK/runtime" "$WORK/alone"
chmod 700 "$WORK/runtime"
network_file "$WORK/files/net.vlt"
xdo mousemove 5 5  # away from the drawing area, where the pointer leaves marks
start_program "$WORK/files/net.vlt"
wait_caption "Voltaro:net.vlt"

# The dialog's types: PNG, netlist, SVG, worked solution as HTML, as PDF.
for entry in "2 svg --svg" "3 html --solution" "4 pdf --solution"; do
  set -- $entry
  down=$1 extension=$2 option=$3
  log "Ctrl+E as .$extension, chosen among the dialog's file types"
  export_as "$down" "$WORK/files/exported-$extension" "$extension"
  grab "$WORK/status.png" $(STATUS)
  has_text "$WORK/status.png" 0 0 1025 25 || die "no status text after exporting .$extension"
  write_alone "$option" "$WORK/files/net.vlt" "$WORK/alone/net.$extension"
  cmp -s "$WORK/files/exported-$extension.$extension" "$WORK/alone/net.$extension" ||
    die "the exported .$extension differs from what $option writes for the same file"
done

if command -v xmllint >/dev/null 2>&1; then
  xmllint --noout "$WORK/files/exported-html.html" || die "the exported page is not well-formed"
fi
if command -v pdftotext >/dev/null 2>&1; then
  pdftotext "$WORK/files/exported-pdf.pdf" "$WORK/pdf.txt" || die "pdftotext cannot read the exported PDF"
  for line in 'contact 1: I1 + I4 = 0' 'loop of element 1: 4700·I1 + 1000·I3 = -12'; do
    grep -qF "$line" "$WORK/pdf.txt" || die "the exported PDF has no line '$line'"
  done
fi
wait_caption "Voltaro:net.vlt"  # the exports leave the network file's name alone
alive "after the exports"

log "passed"
