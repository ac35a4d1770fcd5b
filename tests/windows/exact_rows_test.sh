#!/usr/bin/env bash
# The statistics window's exact rows on Windows, under Wine, as a user reaches them: the
# program and the data server from the Windows ZIP, the server giving the 3. Liga as it
# stood after matchday 28 (the later results removed), the program's clock at 1 June 2020
# (libfaketime: under Wine every process reads the time itself). The user opens
# "Statistiken...", picks the 3. Liga and FC Carl Zeiss Jena, sees the described boxes
# reach row 1 at matchday 38, clicks "rechnerisch exakt", and sees them end at row 5: no
# outcome puts Jena higher than 5th. The choice is stored.
# Usage: exact_rows_test.sh ZIP [SCREENSHOT.png]
set -euo pipefail
zip_file=$(realpath "$1")
screenshot_out=${2:-}

# shellcheck source=../support/script_common.sh
source "$(dirname "$0")/../support/script_common.sh"
# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"

faketime_lib=$(find /usr/lib -name libfaketime.so.1 -path '*faketime*' | head -n 1)
[ -n "$faketime_lib" ] || fail "no libfaketime (Debian package faketime)"

on_fail() {
    [ -f "$work/vrk.err" ] && tail -n 20 "$work/vrk.err" >&2
    [ -f "$work/server.err" ] && tail -n 20 "$work/server.err" >&2
    wineserver -k 2>/dev/null || true
}
vrk_wine_session
appdata="$WINEPREFIX/drive_c/users/$wine_user/AppData/Roaming/VRK1920"

unzip -q "$zip_file" -d "$work/zip"
app=$(find "$work/zip" -mindepth 1 -maxdepth 1 -type d | head -n 1)
shipped="$app/share/vrk1920/season-2019-20"
[ -f "$shipped/liga3.txt" ] || fail "no season in $zip_file"
cp -r "$shipped" "$work/season"
awk -F'|' 'BEGIN { OFS = "|" } $1 > 28 { $5 = ""; $6 = "" } { print }' \
    "$shipped/liga3.txt" >"$work/season/liga3.txt"

echo "-- the data server with the 3. Liga after matchday 28"
url=$(start_dataserver "$work/server" wine "$app/vrk-dataserver.exe" \
    --data "$(winepath -w "$work/season" 2>/dev/null)")

echo "-- the program on 1 June 2020"
(cd "$work" && VRK_DATA_SERVER=$url LD_PRELOAD=$faketime_lib FAKETIME="@2020-06-01 10:00:00" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 exec wine "$app/vrk.exe") >"$work/vrk.out" 2>"$work/vrk.err" &
program=$!
pids+=("$program")
# first_window NAME: the first visible window whose name matches, if there is one.
first_window() {
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && echo "$id"
}
all_stored() { [ "$({ find "$appdata" -type f -name '19[0-7]' 2>/dev/null || true; } | wc -l)" -eq 8 ]; }
wait_until first_window '^VRK 19/20 v' >/dev/null || fail "no main window within $event_deadline s"
wait_until all_stored || fail "the eight leagues were not stored within $event_deadline s"
window=$(first_window '^VRK 19/20 v')

echo "-- Statistiken..."
# The window's fixed layout (twips / 15): the right-hand column at x 456, 121 wide;
# "Statistiken..." below "Tabelle drucken..." (top 465), at top 489, 22 high.
xdotool windowactivate --sync "$window" mousemove --window "$window" 516 500 click 1
wait_until first_window '^Statistiken ' >/dev/null || fail "no statistics window within $event_deadline s"
stats=$(first_window '^Statistiken ')

# colour X Y: the colour of the statistics window's pixel, from its last picture.
colour() { convert "$work/stats.png" -crop "1x1+$1+$2" txt:- | grep -o '#[0-9A-F]\{6\}'; }
picture() { import -window "$stats" "$work/stats.png" 2>/dev/null; }
# The chart's cells in the window's fixed layout: matchday 38 at x 585 and matchday 28
# (played, never boxed) at x 428; row 1 at y 14 and row 5 at y 62. A cell of 38 in a
# row is boxed when its colour differs from that of 28 in the same row.
boxed() { [ "$(colour 585 "$1")" != "$(colour 428 "$1")" ]; }

# stored KEY=VALUE: the settings file holds the line (it is the Windows one, with CR LF).
stored() { tr -d '\r' <"$appdata/VRK1920.ini" 2>/dev/null | grep -qx "$1"; }

# The lists are enabled once the window has read the season; a search by keyboard in
# the opened list picks the same entry however often it is repeated. A team picked by
# hand is stored as the league's favourite: Jena is team 5 of the 3. Liga (league 2).
pick_jena() {
    xdotool windowactivate --sync "$stats" mousemove --window "$stats" 100 282 click 1 \
        sleep 0.3 type --delay 50 '3. L'
    xdotool key --clearmodifiers Return
    xdotool windowactivate --sync "$stats" mousemove --window "$stats" 250 282 click 1 \
        sleep 0.3 type --delay 50 'FC Carl'
    xdotool key --clearmodifiers Return
    sleep 0.3
    stored 'fav2=5' && picture && boxed 14 && boxed 62
}
wait_until pick_jena || fail "the described boxes of Jena did not show within $event_deadline s"
cp "$work/stats.png" "$work/described.png"

echo "-- rechnerisch exakt"
# The check box at x 360, top 272, 21 high.
xdotool windowactivate --sync "$stats" mousemove --window "$stats" 368 282 click 1
exact_rows() { picture && ! boxed 14 && boxed 62; }
wait_until exact_rows || fail "the exact rows of Jena did not show within $event_deadline s"
[ -n "$screenshot_out" ] && cp "$work/stats.png" "$screenshot_out"
stored 'exakt=1' || fail "the choice was not stored: $(cat "$appdata/VRK1920.ini")"

echo "-- closed"
# The statistics window first: while it is open it takes the keys.
xdotool windowactivate --sync "$stats" key --clearmodifiers alt+F4
stats_closed() { ! first_window '^Statistiken ' >/dev/null; }
wait_until stats_closed || fail "the statistics window did not close on Alt+F4"
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
program_ended() { ! kill -0 "$program" 2>/dev/null; }
wait_until program_ended || fail "the program did not end on Alt+F4 within $event_deadline s"
echo "exact rows under Wine: passed"
