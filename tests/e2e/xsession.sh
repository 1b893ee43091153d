# Shared by the end-to-end scripts: a private X server, HOME and runtime folder.
# Usage: source xsession.sh; start_x; ... ; stop_x (also on exit).
set -euo pipefail

WORK=$(mktemp -d /tmp/inkwrite-e2e.XXXXXX)
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME/Desktop" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
XPID=""
APID=""

start_x() {
  # A display number of our own, well away from :0 and any desktop the machine has.
  local n
  for n in $(seq 140 399); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  # -noreset: otherwise the server resets when the readiness probe disconnects, and a client
  # connecting in that moment is turned away.
  Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
  XPID=$!
  export DISPLAY=":$n"
  export QT_QPA_PLATFORM=xcb
  for _ in $(seq 100); do
    kill -0 "$XPID" 2>/dev/null || break
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat "$WORK/xvfb.log" >&2
  fail "the X server did not start on $DISPLAY"
}

stop_x() {
  [ -n "$APID" ] && kill -9 "$APID" 2>/dev/null || true
  [ -n "$XPID" ] && { kill "$XPID" 2>/dev/null; wait "$XPID" 2>/dev/null; } || true
  rm -rf "$WORK"
}
trap stop_x EXIT

fail() { echo "FAIL: $*" >&2; [ -n "$XPID" ] && ! kill -0 "$XPID" 2>/dev/null && { echo "(the X server had ended)" >&2; cat "$WORK/xvfb.log" >&2; }; [ -n "${E2E_KEEP:-}" ] && cp -r "$WORK" "$E2E_KEEP/e2e-fail" 2>/dev/null; [ -f "$WORK/app.log" ] && cat "$WORK/app.log" >&2; exit 1; }

# wait_window NAME [TIMEOUT_S] -> prints the window id of a visible window with that exact name
wait_window() {
  local name="$1" t="${2:-10}" id
  for _ in $(seq $((t * 10))); do
    id=$(xdotool search --onlyvisible --name "^${name}( — Inkwrite)?\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# wait_gone NAME [TIMEOUT_S]
wait_gone() {
  local name="$1" t="${2:-10}"
  for _ in $(seq $((t * 10))); do
    xdotool search --onlyvisible --name "^${name}( — Inkwrite)?\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Without a window manager nothing activates windows: focus them as a user's click would.
focus() { xdotool windowfocus --sync "$1"; sleep 0.2; }

# The accessibility bus, for scripts that find controls by name (needs a D-Bus session).
start_atspi() {
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  sleep 0.5
}
press() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi.py" press "$1" || fail "could not press $1"; }

# save_dialog PATH: answer the open file dialog with a full path.
answer_file_dialog() {
  local path="$1" id
  id=$(wait_window "$2" 10) || fail "no file dialog '$2'"
  focus "$id"
  xdotool key ctrl+a
  xdotool type --delay 10 "$path"
  xdotool key Return
  wait_gone "$2" 10 || fail "file dialog '$2' stayed open"
}
# For items that open a modal dialog: the press only returns once the dialog is answered.
press_async() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi.py" press "$1" >/dev/null 2>&1 & }
# wait_file PATH: the program writes after its dialog has gone; give it a moment.
wait_file() { for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.05; done; fail "$1 was not written"; }
# accessible_text NAME: what a text control holds, read as a screen reader reads it.
accessible_text() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi.py" text "$1"; }
