# Sourced by the test command: starts the servers the tests need on this
# machine only, and stops them again. Nothing here touches a system server.
#   Xvfb on a display it chooses    -> DISPLAY (no window manager)
#   a second Xvfb with openbox       -> SIZEPROBE_WM_DISPLAY (the desktop suites)
#   a session bus in our folder      -> DBUS_SESSION_BUS_ADDRESS
#   an Xvfb with xfwm4, one with i3  -> SIZEPROBE_XFWM4_DISPLAY, SIZEPROBE_I3_DISPLAY
#   one with fluxbox, one with mutter -> SIZEPROBE_FLUXBOX_DISPLAY, SIZEPROBE_MUTTER_DISPLAY
#   a private cupsd on loopback      -> CUPS_SERVER (127.0.0.1:port)
#     with a cups-pdf queue as its default printer
#                                    -> SIZEPROBE_TEST_QUEUE, SIZEPROBE_TEST_PDF_DIR,
#                                       SIZEPROBE_TEST_CUPS_LOG (its logs)
#     and a stopped queue           -> SIZEPROBE_TEST_STOPPED_QUEUE
#   a headless weston (Wayland), with Xwayland
#                                    -> SIZEPROBE_WAYLAND_RUNTIME_DIR, SIZEPROBE_WAYLAND_DISPLAY,
#                                       SIZEPROBE_XWAYLAND_DISPLAY (DISPLAY and
#                                       WAYLAND_DISPLAY stay as they were)
SERVICES_DIR=""
CUPSD_PID=""
CUPS_PDF_CONF=""
WM_PIDS=()  # the window managers and their servers
WESTON_PID=""
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

services_free_port() {
  local port
  for port in $(seq 46310 46400); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then
      echo $port
      return 0
    fi
  done
  return 1
}

services_start_xvfb() {
  xvfb_start "$SERVICES_DIR/xvfb.log" -screen 0 1280x1024x24 -nolisten tcp || unset DISPLAY
  echo "services: Xvfb on ${DISPLAY:-none}" >&2
}

# A display with a real window manager, as users have, on an Xvfb of its
# own: the manager (the command after the variable's and the program's
# names) from Debian with its default settings, its display exported as
# the variable once the manager names its check window. DISPLAY stays the
# bare one.
services_start_manager() {
  local variable=$1 name=$2 bare_display=${DISPLAY:-} bare_pid=$XVFB_PID
  shift 2
  command -v "$name" >/dev/null || { echo "services: no $name" >&2; return 0; }
  if xvfb_start "$SERVICES_DIR/xvfb-$name.log" -screen 0 1280x1024x24 -nolisten tcp; then
    WM_PIDS+=("$XVFB_PID")
    "$@" >"$SERVICES_DIR/$name.log" 2>&1 &
    WM_PIDS+=("$!")
    local up=""
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { up=1; break; }
      sleep 0.1
    done
    if [ -n "$up" ]; then
      export "$variable=$DISPLAY"
      echo "services: Xvfb with $name on $DISPLAY" >&2
    else
      echo "services: $name did not start (see $SERVICES_DIR/$name.log)" >&2
    fi
  else
    echo "services: the Xvfb for $name did not start" >&2
  fi
  XVFB_PID=$bare_pid
  if [ -n "$bare_display" ]; then export DISPLAY=$bare_display; else unset DISPLAY; fi
}

# A Wayland session as Debian's GNOME has one, without a screen: weston's
# headless backend (it runs as root too, where sway refuses), drawing with
# pixman so that screenshots have pixels, its debug protocols on for
# weston-screenshooter, in a runtime folder of its own. Xwayland serves X
# clients on a display weston picks and says in its log.
services_start_wayland() {
  command -v weston >/dev/null || { echo "services: no weston" >&2; return 0; }
  local runtime="$SERVICES_DIR/wayland" socket="sizeprobe-wayland-$$" xdisplay=""
  mkdir -p "$runtime" && chmod 700 "$runtime"
  XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --no-config --xwayland --debug \
    --socket="$socket" --width=1280 --height=1024 --idle-time=0 >"$SERVICES_DIR/weston.log" 2>&1 &
  WESTON_PID=$!
  for _ in $(seq 100); do
    xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$SERVICES_DIR/weston.log")
    [ -S "$runtime/$socket" ] && [ -n "$xdisplay" ] && break
    kill -0 "$WESTON_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -S "$runtime/$socket" ]; then
    echo "services: weston did not start (see its log)" >&2
    return 0
  fi
  export SIZEPROBE_WAYLAND_RUNTIME_DIR=$runtime SIZEPROBE_WAYLAND_DISPLAY=$socket
  [ -n "$xdisplay" ] && export SIZEPROBE_XWAYLAND_DISPLAY=$xdisplay
  echo "services: headless weston on $socket, Xwayland on ${xdisplay:-none}" >&2
}

# One session bus for the run, its socket in our folder: GTK programs
# would otherwise start a bus of their own on each display (dbus-launch's
# autolaunch), whose sockets outlive the run in /tmp.
BUS_PID=""
services_start_bus() {
  command -v dbus-daemon >/dev/null || { echo "services: no dbus-daemon" >&2; return 0; }
  mkdir -p "$SERVICES_DIR/dbus" && chmod 700 "$SERVICES_DIR/dbus"
  cat >"$SERVICES_DIR/dbus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$SERVICES_DIR/dbus</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  local address
  dbus-daemon --config-file="$SERVICES_DIR/dbus.conf" --nofork --print-address=3 \
    3>"$SERVICES_DIR/dbus.address" >"$SERVICES_DIR/dbus.log" 2>&1 &
  BUS_PID=$!
  for _ in $(seq 100); do
    address=$(head -n 1 "$SERVICES_DIR/dbus.address" 2>/dev/null)
    [ -n "$address" ] && break
    sleep 0.05
  done
  if [ -z "$address" ]; then
    echo "services: the session bus did not start (see $SERVICES_DIR/dbus.log)" >&2
    return 0
  fi
  export DBUS_SESSION_BUS_ADDRESS=$address
  echo "services: session bus at $address" >&2
}

# xfwm4 as Xfce runs it, with its settings service on a session bus of its
# own; i3 with a configuration of two lines (no bar, no first-run wizard).
services_start_more_managers() {
  # xfwm4's settings service comes on the run's session bus.
  services_start_manager SIZEPROBE_XFWM4_DISPLAY xfwm4 env NO_AT_BRIDGE=1 xfwm4 --sm-client-disable
  printf '# i3 config file (v4)\nfont pango:monospace 8\n' >"$SERVICES_DIR/i3.conf"
  services_start_manager SIZEPROBE_I3_DISPLAY i3 i3 -c "$SERVICES_DIR/i3.conf"
}

# fluxbox, and mutter (GNOME's window manager) as a GNOME session on X11
# runs it. mutter needs a session bus: the run's where it has one
# (BUS_PID), else one of its own, stopped with the managers.
services_start_fluxbox_and_mutter() {
  services_start_manager SIZEPROBE_FLUXBOX_DISPLAY fluxbox fluxbox
  local bus=${DBUS_SESSION_BUS_ADDRESS:-} out=""
  if [ -z "${BUS_PID:-}" ] && command -v dbus-daemon >/dev/null; then
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null) || out=""
    if [ -n "$out" ]; then
      bus=$(sed -n 1p <<<"$out")
      WM_PIDS+=("$(sed -n 2p <<<"$out")")
    fi
  fi
  services_start_manager SIZEPROBE_MUTTER_DISPLAY mutter \
    env NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS="$bus" mutter --x11 --sm-disable
}

# A cupsd of our own: its own configuration, spool, logs and port, started in
# the foreground of a background job so that stopping it is one kill.
# cups-pdf reads its configuration only from /etc/cups, so the queue's device
# URI cups-pdf:/<queue> selects a file of its own there, cups-pdf-<queue>.conf,
# named after this run's unique queue and removed again, that sends the PDFs
# and cups-pdf's log to our folder. cups-pdf runs only as root; without root no print queue is made.
services_start_cups() {
  command -v cupsd >/dev/null || { echo "services: no cupsd" >&2; return 0; }
  if [ "$(id -u)" -ne 0 ]; then
    echo "services: not root, so no cups-pdf queue (printing tests will be skipped)" >&2
    return 0
  fi
  local root="$SERVICES_DIR/cups" port queue
  port=$(services_free_port) || { echo "services: no free port for cupsd" >&2; return 0; }
  queue="sizeprobe-test-$$"
  mkdir -p "$root"/{etc,etc/ppd,etc/ssl,spool,tmp,cache,state,log,pdf,pdf-spool}
  chmod 755 "$SERVICES_DIR" "$root" "$root"/etc
  chmod 1777 "$root/tmp" "$root/pdf-spool"
  chmod 755 "$root/pdf"
  cat >"$root/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
ServerName 127.0.0.1
LogLevel warn
MaxLogSize 0
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
DefaultShared No
JobRetryLimit 0
MaxJobs 50
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$root/etc/cups-files.conf" <<CONF
ServerRoot $root/etc
RequestRoot $root/spool
TempDir $root/tmp
CacheDir $root/cache
StateDir $root/state
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
FileDevice No
User lp
Group lp
SystemGroup root
CONF
  CUPS_PDF_CONF="/etc/cups/cups-pdf-$queue.conf"
  [ -d /etc/cups ] && [ -w /etc/cups ] || { echo "services: /etc/cups is not writable" >&2; CUPS_PDF_CONF=""; return 0; }
  cat >"$CUPS_PDF_CONF" <<CONF
Out $root/pdf
Spool $root/pdf-spool
AnonDirName $root/pdf
UserPrefix
Label 0
Log $root/log
LogType 3
Grp root
UserUMask 0022
CONF
  cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" >"$root/log/cupsd.out" 2>&1 &
  CUPSD_PID=$!
  export CUPS_SERVER="127.0.0.1:$port"
  local ok=""
  for _ in $(seq 100); do
    if lpstat -r 2>/dev/null | grep -q 'is running'; then ok=1; break; fi
    kill -0 $CUPSD_PID 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$ok" ]; then
    echo "services: cupsd did not start (see $root/log)" >&2
    unset CUPS_SERVER
    return 0
  fi
  if lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$root/log/lpadmin.out" 2>&1 &&
     lpadmin -d "$queue" >>"$root/log/lpadmin.out" 2>&1; then
    # A second queue, stopped, for the failure the programs must report.
    if lpadmin -p "$queue-stopped" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
         >>"$root/log/lpadmin.out" 2>&1 && cupsdisable "$queue-stopped" >>"$root/log/lpadmin.out" 2>&1; then
      export SIZEPROBE_TEST_STOPPED_QUEUE="$queue-stopped"
    fi
    export SIZEPROBE_TEST_QUEUE="$queue"
    export SIZEPROBE_TEST_PDF_DIR="$root/pdf"
    export SIZEPROBE_TEST_CUPS_LOG="$root/log"
    echo "services: cupsd on $CUPS_SERVER, default queue $queue -> $root/pdf" >&2
  else
    echo "services: could not make the cups-pdf queue (see $root/log/lpadmin.out)" >&2
  fi
}

services_start() {
  SERVICES_DIR=$(mktemp -d /tmp/sp-services.XXXXXX)
  services_start_bus
  services_start_xvfb
  services_start_manager SIZEPROBE_WM_DISPLAY openbox openbox --sm-disable
  services_start_more_managers
  services_start_fluxbox_and_mutter
  services_start_wayland
  services_start_cups
}

# Safe under set -e: the servers' exit statuses (killed) are no failure.
services_stop() {
  if [ -n "$CUPSD_PID" ]; then kill "$CUPSD_PID" 2>/dev/null || true; wait "$CUPSD_PID" 2>/dev/null || true; fi
  if [ -n "$CUPS_PDF_CONF" ]; then rm -f "$CUPS_PDF_CONF"; fi
  if [ -n "$WESTON_PID" ]; then kill "$WESTON_PID" 2>/dev/null || true; fi
  local pid
  # A manager's own children first (a session bus and its daemon end with
  # the manager they run), then the manager and its server.
  for pid in "${WM_PIDS[@]}"; do
    pkill -P "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  if [ -n "$BUS_PID" ]; then kill "$BUS_PID" 2>/dev/null || true; fi
  # Each server removes its sockets and locks as it ends.
  for pid in "${WM_PIDS[@]}" $XVFB_PID $WESTON_PID $BUS_PID; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$SERVICES_DIR" ]; then rm -rf "$SERVICES_DIR"; fi
  if [ -n "$BUS_PID" ]; then unset DBUS_SESSION_BUS_ADDRESS; fi
  CUPSD_PID="" CUPS_PDF_CONF="" WESTON_PID="" XVFB_PID="" SERVICES_DIR="" BUS_PID="" WM_PIDS=()
  return 0
}
