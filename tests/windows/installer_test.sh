#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine: installed silently into a fresh
# prefix with its defaults; the program started from its Start-menu entry with nothing
# else running and no server address given, so it starts the data server installed
# beside it, hidden, and shows the table of the 1. Bundesliga with all eight leagues
# stored, with no message and no console window (its screenshot checked for the table's
# row colours); "Tabelle drucken..." on a system without a printer says so; a second
# start finds the server still running; once idle the server ends and nothing listens.
# Then installed again over itself (an upgrade keeps the stored seasons) and uninstalled
# silently: the program's files, shortcuts and registration go, the settings and seasons
# stay.
# Usage: installer_test.sh SETUP.exe APP_ID [SCREENSHOT.png]
set -euo pipefail
setup=$(realpath "$1")
app_id=$2
screenshot_out=${3:-}

# shellcheck source=../support/script_common.sh
source "$(dirname "$0")/../support/script_common.sh"
# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"

on_fail() {
    [ -f "$work/vrk.err" ] && tail -n 20 "$work/vrk.err" >&2
    [ -n "${serverlog:-}" ] && [ -f "$serverlog" ] && tail -n 20 "$serverlog" >&2
    wineserver -k 2>/dev/null || true
}
vrk_wine_session
profile="$WINEPREFIX/drive_c/users/$wine_user"
instdir="$profile/AppData/Local/Programs/VRK1920"
appdata="$profile/AppData/Roaming/VRK1920"
uninstall_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app_id"

echo "-- silent install"
wine "$setup" /S
wineserver -w
[ -f "$instdir/vrk.exe" ] || fail "vrk.exe not installed per user in $instdir"
[ -f "$instdir/uninstall.exe" ] || fail "no uninstaller"
[ -f "$instdir/translations/qtbase_de.qm" ] || fail "no German Qt translation"
[ -f "$instdir/plugins/platforms/qwindows.dll" ] || fail "no platform plugin"
[ -f "$instdir/LICENSE.txt" ] || fail "no licence"
shortcut=$(find "$profile" -name 'VRK 19-20.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu entry"
[ -z "$(find "$profile" -path '*Desktop*' -name '*.lnk')" ] || fail "a desktop shortcut nobody asked for"
registration=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r')
for value in "DisplayName    REG_SZ    VRK 19/20" DisplayVersion Publisher DisplayIcon \
    EstimatedSize UninstallString QuietUninstallString; do
    grep -qF "$value" <<<"$registration" || fail "uninstall registration lacks $value: $registration"
done

echo "-- vrk-placements.exe beside the server"
# The exact placements through the installed GLPK build: the same lines as the Linux
# build's command on the installed season (3. Liga after matchday 28).
[ -f "$instdir/vrk-placements.exe" ] || fail "vrk-placements.exe not installed"
native_placements="${VRK_ROOT:-.}/build/bin/vrk-placements"
installed_season="$instdir/share/vrk1920/season-2019-20/liga3.txt"
[ -f "$installed_season" ] || fail "no season installed at $installed_season"
windows_lines=$(wine "$instdir/vrk-placements.exe" --league 3 --after 28 \
    "$(winepath -w "$installed_season")" 2>"$work/placements.err" | tr -d '\r') ||
    fail "vrk-placements.exe failed: $(cat "$work/placements.err")"
if [ -x "$native_placements" ]; then
    [ "$windows_lines" = "$("$native_placements" --league 3 --after 28 "$installed_season")" ] ||
        fail "vrk-placements.exe differs from the Linux build: $windows_lines"
fi
[ "$(wc -l <<<"$windows_lines")" -eq 20 ] || fail "not 20 teams: $windows_lines"

# A minute for everything that should happen: Wine on a busy machine is slow.
deadline=60
# The server's idle time, shortened from minutes: long enough for the second start to
# find it running.
idle=30
export VRK_DATASERVER_IDLE_EXIT=$idle
unset VRK_DATA_SERVER
port=8019
serverlog="$profile/AppData/Local/VRK1920/cache/dataserver.log"
servers() { pgrep -f 'VRK1920.vrk-dataserver\.exe' || true; }
listening() { ss -Hltn "sport = :$port" | grep -q .; }
[ -z "$(servers)" ] || fail "a data server already runs"
listening && fail "something already listens on port $port"

# Every visible top-level window's name, one per line.
window_names() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
        xdotool getwindowname "$id" 2>/dev/null || true
    done
}

# start_from_menu: as a user clicks the Start-menu entry; waits until the main window
# shows the 1. Bundesliga's table (its row colours on screen) and prints the window.
start_from_menu() {
    (cd "$profile" && exec wine start /unix "$shortcut") >>"$work/vrk.out" 2>>"$work/vrk.err"
    local window="" waited=0 colours=""
    while :; do
        [ "$waited" -lt $((deadline * 5)) ] || fail "no table on screen after $deadline s"
        sleep 0.2
        waited=$((waited + 1))
        [ -n "$window" ] || window=$(xdotool search --onlyvisible --name '^VRK 19/20 v' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] || continue
        import -window "$window" "$work/window.png" 2>/dev/null || continue
        colours=$(convert "$work/window.png" -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}' | sort -u)
        # The 1. Bundesliga's rows as the table view colours them: the title place and
        # the Champions League places (colours of this league alone), the plain grey
        # and the relegation places.
        local colour missing=0
        for colour in "#FFEFAF" "#FFF9C4" "#E0E0E0" "#FFDDDD"; do
            grep -qx "$colour" <<<"$colours" || missing=1
        done
        [ "$missing" = 0 ] && break
    done
    echo "$window"
}

close_program() {
    xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4 2>/dev/null || true
    for _ in $(seq $((deadline * 5))); do
        pgrep -f 'VRK1920.vrk\.exe' >/dev/null || break
        sleep 0.2
    done
    if pgrep -f 'VRK1920.vrk\.exe' >/dev/null; then
        echo "the program did not close on Alt+F4; ended" >&2
        wineserver -k
    fi
}

echo "-- first start from the Start menu, nothing running"
clicked=$(date +%s%N)
window=$(start_from_menu)
first_ms=$((($(date +%s%N) - clicked) / 1000000))
stored=$({ find "$appdata" -type f -name '19[0-7]' 2>/dev/null || true; } | wc -l)
[ "$stored" -eq 8 ] || fail "$stored of 8 leagues stored in $appdata"
[ -n "$(servers)" ] || fail "no data server was started"
listening || fail "the started server does not listen on port $port"
# Its request log, written in batches, holds the eight leagues' requests.
season_requests() { [ "$(grep -c 'gd1920.php' "$serverlog" 2>/dev/null || true)" -ge 8 ]; }
wait_until season_requests || fail "the started server's log lacks the leagues' requests"
names=$(window_names)
# A message box has the program's title alone; a console window names its program.
grep -qx 'VRK 19/20' <<<"$names" && fail "a message appeared: $names"
grep -qiE 'vrk-dataserver|conhost|console|cmd\.exe' <<<"$names" && fail "a console window opened: $names"
[ -n "$screenshot_out" ] && cp "$work/window.png" "$screenshot_out"
echo "click to table: ${first_ms} ms, starting the server"

echo "-- printing without a printer"
# "Tabelle drucken..." in the window's fixed layout (twips / 15): the right-hand column
# at x 456, 121 wide; the button's top 465, 22 high.
xdotool windowactivate --sync "$window" mousemove --window "$window" 516 476 click 1
message=""
for _ in $(seq $((deadline * 5))); do
    message=$(xdotool search --onlyvisible --name '^VRK 19/20$' 2>/dev/null | head -n 1 || true)
    [ -n "$message" ] && break
    sleep 0.2
done
[ -n "$message" ] || fail "printing without a printer said nothing"
import -window "$message" "$work/no-printer.png" 2>/dev/null || true
xdotool windowactivate --sync "$message" key --clearmodifiers Return 2>/dev/null || true
close_program "$window"

echo "-- second start, the server still running"
[ -n "$(servers)" ] || fail "the server ended before its idle time"
clicked=$(date +%s%N)
window=$(start_from_menu)
again_ms=$((($(date +%s%N) - clicked) / 1000000))
[ "$(wc -l < <(servers))" -eq 1 ] || fail "a second server was started"
echo "click to table: ${again_ms} ms with the server running"
close_program "$window"
wineserver -w

echo "-- the server ends when idle"
for _ in $(seq $(((deadline + idle) * 5))); do
    [ -z "$(servers)" ] && ! listening && break
    sleep 0.2
done
[ -z "$(servers)" ] || fail "the data server still runs after its idle time"
listening && fail "port $port still listens"
grep -q "idle for $idle s" "$serverlog" || fail "the server did not say why it ended"

echo "-- installed again over itself"
season=$(find "$appdata" -type f -name 190 | head -n 1)
before=$(md5sum <"$season")
wine "$setup" /S
wineserver -w
after=$(md5sum <"$season")
[ "$before" = "$after" ] || fail "the upgrade changed the stored seasons"

echo "-- silent uninstall"
wine "$instdir/uninstall.exe" /S
wineserver -w
uninstalled() { [ ! -e "$instdir" ]; }
wait_until uninstalled || true
[ ! -e "$instdir" ] || fail "files left in $instdir: $(find "$instdir" | head)"
[ -z "$(find "$profile" -name 'VRK 19-20*.lnk')" ] || fail "a shortcut is left"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall registration is left"
[ "$(find "$appdata" -type f -name '19[0-7]' | wc -l)" -eq 8 ] ||
    fail "uninstalling took the stored seasons"
echo "installer test: passed"
