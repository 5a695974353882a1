# Sourced: starts a virtual X server of 1024 x 768 at 24 bits (or the screen
# given, as in 1280x1024x24) on a free display for the GL windows, exports
# DISPLAY and a private XDG_RUNTIME_DIR, and stops the server when the
# sourcing shell exits.
start_xvfb() {
  local screen=${1:-1024x768x24}
  local n=99
  while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
  Xvfb ":${n}" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  XVFB_RUNTIME=$(mktemp -d)
  chmod 0700 "$XVFB_RUNTIME"
  trap 'kill "$XVFB_PID" 2>/dev/null || true; rm -rf "$XVFB_RUNTIME"' EXIT
  local tries=0
  until [ -e "/tmp/.X11-unix/X${n}" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "The virtual X server on :${n} did not start."
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":${n}"
  export XDG_RUNTIME_DIR="$XVFB_RUNTIME"
}
