#!/usr/bin/env bash
# Time from process start to the first window shown, and resident memory at that moment.
# Runs the editor several times under a private Xvfb with a fresh HOME and prints the figures.
set -euo pipefail
APP="$1"
RUNS="${RUNS:-7}"
source "$(dirname "$0")/../../tests/e2e/xsession.sh"
start_x

times=()
for i in $(seq "$RUNS"); do
  rm -rf "$HOME/.local"
  t0=$(date +%s%N)
  "$APP" >/dev/null 2>&1 &
  APID=$!
  while ! xdotool search --onlyvisible --name "^名称未設定0\$" >/dev/null 2>&1; do sleep 0.005; done
  t1=$(date +%s%N)
  rss=$(awk '/VmRSS/ {print $2}' /proc/$APID/status)
  kill -9 "$APID"; wait "$APID" 2>/dev/null || true; APID=""
  ms=$(( (t1 - t0) / 1000000 ))
  times+=("$ms")
  printf 'run %d: first window after %d ms, resident %d KiB\n' "$i" "$ms" "$rss"
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(( (RUNS + 1) / 2 ))p")
echo "startup median: ${median} ms to first window (${RUNS} runs; xdotool polling adds a few ms)"
