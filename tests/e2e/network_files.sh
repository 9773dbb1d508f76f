# Network files written byte by byte, and pictures of them rendered without
# a display, for the scenarios that start the program with a file.
# shellcheck shell=bash disable=SC2046,SC2086

byte() { printf '%b' "\\x$(printf %02x $(($1 & 255)))"; }
word() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
contact() { word $(($1 | $2 << 8 | $3 << 20)); }
element() {  # kind ctIn ctOut value-bytes label
  byte "$1"; byte "$2"; byte "$3"; byte 0
  printf '%b%s' "$4" "$5"
  head -c $((8 - ${#5})) /dev/zero
}

# A 12 V source, 4K7, a wire and 1K in one loop with the ground on contact 4
# (contacts 1..4 at the corners of a rectangle); with `diagonal`, a fifth
# element, 2K2 from contact 1 across to contact 3. The gui tests build the
# same loop for the worked solution's fixture (tests/fixtures/solution/net.md).
network_file() {  # file [diagonal]
  local count=4
  [ "${2:-}" = diagonal ] && count=5
  {
    printf 'voltaro-circuit-dataV1.1'
    word 4; word 4; word $count; word 0
    contact 1 200 200; contact 2 300 200; contact 3 300 400; contact 4 200 400
    element 3 1 2 '\x00\x00\x00\x00\x00\x5c\xb2\x40' 4K7  # 4700.0
    element 2 2 3 '\x00\x00\x00\x00\x00\x00\x00\x00' ''
    element 3 3 4 '\x00\x00\x00\x00\x00\x40\x8f\x40' 1K   # 1000.0
    element 4 1 4 '\x00\x00\x00\x00\x00\x00\x28\x40' 12   # 12.0
    if [ $count = 5 ]; then
      element 3 1 3 '\x00\x00\x00\x00\x00\x30\xa1\x40' 2K2  # 2200.0
      head -c 844 /dev/zero
    else
      head -c 864 /dev/zero
    fi
  } >"$1"
}

# Renders a file with --png (and any further options, such as --results),
# as a user would without any display.
render() {
  env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$WORK/runtime" "$PROGRAM" --png "$@" ||
    die "--png $* failed"
}
