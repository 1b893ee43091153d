#!/usr/bin/env bash
# Two windows, the window menu and a recent-files entry, used with real mouse clicks and keys.
APP="$1"
source "$(dirname "$0")/xsession.sh"
start_x

memo="$HOME/Desktop/memo.txt"
printf '%s' "買い物メモ" >"$memo"
mkdir -p "$HOME/.local/share/Inkwrite"
/usr/bin/python3 - "$HOME/.local/share/Inkwrite/Inkwrite2.json" "$memo" <<'PY'
import json, sys
json.dump({"OpenNewWindowFlag": True, "FindFlag": False, "sysFontName": "Noto Sans CJK JP",
           "sysFontSize": 14, "selectVoice": "Kyoko", "sysPaperType": "A4 縦", "sysWindowWidth": 909,
           "zoomValue": 1.0, "sysFontColor": "#000000", "printerSetupStr": "",
           "RecentOpenFile": sys.argv[2], "RecentOpenTitle": "memo", "ClipBordTexts": ""},
          open(sys.argv[1], "w", encoding="utf-8"), ensure_ascii=False)
PY

"$APP" >"$WORK/app.log" 2>&1 &
APID=$!
w0=$(wait_window "名称未設定0" 15) || fail "no first window"
focus "$w0"
xdotool key ctrl+n
w1=$(wait_window "名称未設定1" 5) || fail "Ctrl+N opened no window"
focus "$w1"

# click_menu CAPTION_X: a real click on the menu bar of the focused window, x in pixels.
click_menu() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + 10)) click 1
  sleep 0.5
}

# ウインドウ menu: the last entry is this window, the one above it the first window.
click_menu "$w1" 338
xdotool key Up Up Return
sleep 0.5
[ "$(xdotool getwindowfocus)" = "$w0" ] || fail "the window menu did not bring 名称未設定0 forward"

# ファイル > 最近使ったファイルを開く > memo
click_menu "$w0" 33
[ -n "${E2E_KEEP:-}" ] && import -window root "$E2E_KEEP/file-menu.png"
xdotool key Down Down Down Right Return
memoWin=$(wait_window "Inkwrite" 5) || fail "the recent entry opened no window"

# The recent opener marks the text changed: quitting asks, 保存しない discards and quits.
focus "$memoWin"
xdotool key ctrl+q
wait_window "Inkwrite" 5 >/dev/null || fail "no question at quit"
sleep 0.3
xdotool key Tab space
for _ in $(seq 50); do kill -0 "$APID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APID" 2>/dev/null && fail "the program did not quit"
APID=""
grep -q '"RecentOpenTitle":"memo"' "$HOME/.local/share/Inkwrite/Inkwrite2.json" || fail "recent files lost"
