#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine: installed silently into a fresh
# prefix, the installed program started under Xvfb against a data server on loopback
# until all eight leagues are downloaded and stored and the main window shows the table
# of the 1. Bundesliga (its screenshot checked for the table's row colours), installed
# again over itself (an upgrade keeps the stored seasons), then uninstalled silently:
# the program's files, shortcuts and registration go, the settings and seasons stay.
# Usage: installer_test.sh SETUP.exe DATASERVER DATA_DIR APP_ID [SCREENSHOT.png]
set -euo pipefail
setup=$(realpath "$1")
dataserver=$(realpath "$2")
data=$(realpath "$3")
app_id=$4
screenshot_out=${5:-}

# shellcheck source=../support/script_common.sh
source "$(dirname "$0")/../support/script_common.sh"
# shellcheck source=wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
on_fail() {
    [ -f "$work/vrk.err" ] && tail -n 20 "$work/vrk.err" >&2
    [ -f "$work/server.err" ] && tail -n 20 "$work/server.err" >&2
    wineserver -k 2>/dev/null || true
}
cleanup_wine() {
    wineserver -k 2>/dev/null || true
    cleanup
}
trap cleanup_wine EXIT

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
wait_until xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start within $event_deadline s"
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
fi

vrk_wine_prefix "$WINEPREFIX"
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
profile="$WINEPREFIX/drive_c/users/$user"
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

echo "-- the installed program against a data server"
server=$(start_dataserver "$work/server" "$dataserver" --data "$data")
(cd "$instdir" && VRK_DATA_SERVER="$server" exec wine "$instdir/vrk.exe") \
    >"$work/vrk.out" 2>"$work/vrk.err" &
pids+=($!)
stored=0
for _ in $(seq 600); do
    stored=$({ find "$appdata" -type f -name '19[0-7]' 2>/dev/null || true; } | wc -l)
    [ "$stored" -eq 8 ] && break
    sleep 0.2
done
[ "$stored" -eq 8 ] || fail "$stored of 8 leagues stored in $appdata"
# The server writes its request log in batches, at least once a second.
season_requests() { grep -c 'gd1920.php' "$work/server.err" || true; }
all_requested() { [ "$(season_requests)" -ge 8 ]; }
wait_until all_requested || true
requests=$(season_requests)
[ "$requests" -ge 8 ] || fail "only $requests season requests reached the server"

main_window() { xdotool search --name '^VRK 19/20 v' 2>/dev/null | head -n 1 || true; }
main_window_shown() { [ -n "$(main_window)" ]; }
wait_until main_window_shown || fail "no main window within $event_deadline s"
window=$(main_window)
# The 1. Bundesliga's table rows as the table view colours them: the title place and
# the Champions League places (colours of this league alone), the plain grey and the
# relegation places. The table is drawn after the leagues are read: screenshots until it
# shows.
table_colours=("#FFEFAF" "#FFF9C4" "#E0E0E0" "#FFDDDD")
table_drawn() {
    import -window "$window" "$work/window.png" 2>/dev/null || return 1
    colours=$(convert "$work/window.png" -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}' | sort -u)
    local colour
    for colour in "${table_colours[@]}"; do
        grep -qx "$colour" <<<"$colours" || return 1
    done
    [ "$(wc -l <<<"$colours")" -gt 20 ]
}
wait_until table_drawn || true
for colour in "${table_colours[@]}"; do
    grep -qx "$colour" <<<"${colours:-}" || fail "the window lacks the table colour $colour"
done
[ "$(wc -l <<<"$colours")" -gt 20 ] || fail "the window looks empty"
[ -n "$screenshot_out" ] && cp "$work/window.png" "$screenshot_out"
# Closed as a user closes it; the stored seasons were written when they changed.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null || true
program_running() { pgrep -f 'VRK1920.vrk\.exe' >/dev/null; }
program_ended() { ! program_running; }
wait_until program_ended || true
if program_running; then
    echo "the program did not close on Alt+F4; ended" >&2
    wineserver -k
fi
wineserver -w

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
