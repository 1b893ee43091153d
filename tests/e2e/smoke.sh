#!/usr/bin/env bash
# Start the editor with a fresh HOME, type Japanese and ASCII text, close the window through
# its save sheet, quit, and check the preferences file written at quit.
APP="$1"
source "$(dirname "$0")/xsession.sh"
start_x

"$APP" >"$WORK/app.log" 2>&1 &
APID=$!
win=$(wait_window "名称未設定0" 15) || fail "no window titled 名称未設定0"
focus "$win"
xdotool type --delay 150 "Hello 日本語の文章です。"
sleep 0.3

# Close: the sheet asks; Escape cancels and the window stays.
xdotool key ctrl+w
sheet=$(wait_window "Inkwrite" 5) || fail "closing a changed window asked nothing"
xdotool key Escape
wait_gone "Inkwrite" 5 || fail "the sheet stayed after cancel"
xdotool search --onlyvisible --name "^名称未設定0\$" >/dev/null || fail "cancel closed the window"

# Close again and choose 保存しない (the button after the default 保存).
focus "$win"
xdotool key ctrl+w
wait_window "Inkwrite" 5 >/dev/null || fail "no sheet on the second close"
xdotool key Tab space
wait_gone "名称未設定0" 5 || fail "the window did not close"
sleep 0.3
kill -0 "$APID" 2>/dev/null || fail "closing the last window quit the program"
[ -e "$HOME/.local/share/Inkwrite/Inkwrite2.json" ] && fail "preferences written before quit"

# With no window left, launching the program again opens a window in the running editor.
timeout 10 "$APP" >/dev/null 2>&1 || fail "the second launch did not hand over and end"
again=$(wait_window "名称未設定0" 10) || fail "the second launch opened no window"
focus "$again"
xdotool key ctrl+w
wait_gone "名称未設定0" 5 || fail "the unchanged window did not close"

# Quit the way the desktop asks a program to end.
kill -TERM "$APID"
for _ in $(seq 50); do kill -0 "$APID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APID" 2>/dev/null && fail "the program did not quit"
wait "$APID" || fail "exit status $?"
APID=""

prefs="$HOME/.local/share/Inkwrite/Inkwrite2.json"
[ -f "$prefs" ] || fail "no preferences file at quit"
python3 - "$prefs" <<'PY' || fail "preferences file is wrong"
import json, sys
raw = open(sys.argv[1], encoding="utf-8").read()
d = json.loads(raw)
keys = list(d)[:13]
assert keys == ["OpenNewWindowFlag", "FindFlag", "sysFontName", "sysFontSize", "selectVoice",
                "sysPaperType", "sysWindowWidth", "zoomValue", "sysFontColor", "printerSetupStr",
                "RecentOpenFile", "RecentOpenTitle", "ClipBordTexts"], keys
assert d["sysFontName"] == "ヒラギノ明朝 ProN" and d["sysFontSize"] == 14, d
assert "\n" not in raw and ": " not in raw
PY
