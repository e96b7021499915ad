# Sourced by the test command: starts the servers the tests need on this
# machine only, and stops them again.
#   Xvfb on a free display -> DISPLAY
SERVICES_DIR=""
XVFB_PID=""

services_start() {
  SERVICES_DIR=$(mktemp -d /tmp/sp-services.XXXXXX)
  local d
  for d in $(seq 91 140); do
    [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ] && continue
    Xvfb :$d -screen 0 1280x1024x24 -nolisten tcp >"$SERVICES_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done
    if kill -0 $XVFB_PID 2>/dev/null; then export DISPLAY=:$d; break; fi
  done
  echo "services: Xvfb on ${DISPLAY:-none}" >&2
}

services_stop() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "$SERVICES_DIR" ] && rm -rf "$SERVICES_DIR"
  return 0
}
