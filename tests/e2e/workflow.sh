#!/usr/bin/env bash
# As a new user would: type a short Japanese text, save it as RTF, reopen it from the recent
# files, export PDF and HTML, and check what the files hold. Runs inside dbus-run-session.
APP="$1"
source "$(dirname "$0")/xsession.sh"
start_x
start_atspi
OUT="$WORK/out"
mkdir -p "$OUT"

"$APP" >"$WORK/app.log" 2>&1 &
APID=$!
first=$(wait_window "名称未設定0" 15) || fail "no first window"
focus "$first"
INTENDED="吾輩は猫である。名前はまだ無い。"
xdotool type --delay 150 "$INTENDED"
sleep 0.3
# xdotool types Japanese by remapping a key per character, which can drop a character on a
# busy machine; what counts from here on is the text the document really holds.
TYPED=$(accessible_text "本文")
/usr/bin/python3 -c 'import difflib,sys; sys.exit(difflib.SequenceMatcher(None, sys.argv[1], sys.argv[2]).ratio() < 0.8)' \
  "$INTENDED" "$TYPED" || fail "typed '$INTENDED' but the document holds '$TYPED'"

# A second window keeps the menus at hand once the first closes after its save.
xdotool key ctrl+n
second=$(wait_window "名称未設定1" 5) || fail "新規 opened no window"
focus "$first"
xdotool key ctrl+s
answer_file_dialog "$OUT/neko.rtf" "保存"
wait_gone "名称未設定0" 5 || fail "the saved window stayed open"
wait_file "$OUT/neko.rtf"
head -c 5 "$OUT/neko.rtf" | grep -q '{\\rtf' || fail "neko.rtf is not RTF"

# Reopen from the recent files, through the menu as a screen reader user would.
focus "$second"
press "neko"
reopened=$(wait_window "Inkwrite" 5) || fail "the recent entry opened no window"
focus "$reopened"

press_async "PDFとして書き出す..."
answer_file_dialog "$OUT/neko.pdf" "PDFとして書き出す"
wait_file "$OUT/neko.pdf"
pdftotext "$OUT/neko.pdf" - | tr -d '\n ' | grep -qF "$TYPED" || fail "the PDF lacks the text"
[ -n "${E2E_KEEP:-}" ] && pdftoppm -png -r 80 -f 1 -l 1 "$OUT/neko.pdf" "$E2E_KEEP/neko-page"

focus "$reopened"
xdotool key ctrl+s
answer_file_dialog "$OUT/neko.html" "保存"
wait_file "$OUT/neko.html"
grep -qF "$TYPED" "$OUT/neko.html" || fail "the HTML lacks the text"
grep -qi "<!doctype html>" "$OUT/neko.html" || fail "neko.html is not HTML"

# Quit from the remaining, unchanged window: no question, preferences written.
focus "$second"
xdotool key ctrl+q
for _ in $(seq 50); do kill -0 "$APID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APID" 2>/dev/null && fail "the program did not quit"
APID=""
/usr/bin/python3 - "$HOME/.local/share/Inkwrite/Inkwrite2.json" <<'PY' || fail "recent files not kept"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
assert d["RecentOpenTitleArray"] == ["neko"], d["RecentOpenTitleArray"]
assert d["RecentOpenFileArray"][0].endswith("neko.html"), d["RecentOpenFileArray"]
PY
