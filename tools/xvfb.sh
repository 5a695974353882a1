# Sourced: starts a virtual X server of 1024 x 768 at 24 bits (or the screen
# given, as in 1280x1024x24) on a free display for the GL windows, exports
# DISPLAY and a private XDG_RUNTIME_DIR, and stops the server when the
# sourcing shell exits. Two shells that start servers at once may pick the
# same display: the one whose server lost it takes the next.
start_xvfb() {
  local screen=${1:-1024x768x24}
  local n=99 attempts=0
  while :; do
    attempts=$((attempts + 1))
    if [ "$attempts" -gt 20 ]; then
      echo "No virtual X server could be started."
      return 1
    fi
    while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
    # It keeps running as it is when its last client goes: a test starting
    # in that moment would find it resetting and be turned away.
    Xvfb ":${n}" -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    local tries=0
    # The display is ours once its lock names our server.
    until [ -e "/tmp/.X11-unix/X${n}" ] && [ "$(tr -d ' ' < "/tmp/.X${n}-lock" 2>/dev/null)" = "$XVFB_PID" ]; do
      tries=$((tries + 1))
      if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
      if [ "$tries" -gt 100 ]; then
        echo "The virtual X server on :${n} did not start."
        kill "$XVFB_PID" 2>/dev/null || true
        return 1
      fi
      sleep 0.1
    done
    if kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
    n=$((n + 1))
  done
  XVFB_RUNTIME=$(mktemp -d)
  chmod 0700 "$XVFB_RUNTIME"
  trap 'kill "$XVFB_PID" 2>/dev/null || true; rm -rf "$XVFB_RUNTIME"' EXIT
  export DISPLAY=":${n}"
  export XDG_RUNTIME_DIR="$XVFB_RUNTIME"
}
