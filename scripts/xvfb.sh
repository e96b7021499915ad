# Sourced: xvfb_start LOG [Xvfb options...] starts an Xvfb on a display the
# server itself chooses (-displayfd), so that two runs on one machine never
# take each other's display, and exports DISPLAY; XVFB_PID is its process.
# Fails (DISPLAY unset) when the server does not come up within ten seconds.
XVFB_PID=""

xvfb_start() {
  local log=$1 number="" fifo
  shift
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")
  mkfifo "$fifo" || return 1
  Xvfb -displayfd 3 "$@" 3>"$fifo" >"$log" 2>&1 &
  XVFB_PID=$!
  # The server writes the display's number, and a newline, once it listens.
  read -r -t 10 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
    return 1
  fi
  export DISPLAY=:$number
}
