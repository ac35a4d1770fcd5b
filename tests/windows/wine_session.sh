# shellcheck shell=bash
# vrk_wine_session: for the tests that run the Windows program as a user does. A fresh
# Wine prefix in the work folder (script_common.sh), WINEPREFIX exported, on an X server
# of its own (Xvfb, 1280x1024) with a window manager (openbox); the prefix's user name in
# `wine_user`. At exit the prefix's Wine server ends before the work folder goes.
# shellcheck source=wine_prefix.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh"

vrk_wine_session() {
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT
    local display=":$((90 + RANDOM % 400))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    wait_until xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start within $event_deadline s"
    if command -v openbox >/dev/null; then
        openbox >/dev/null 2>&1 &
        pids+=($!)
    fi
    vrk_wine_prefix "$WINEPREFIX"
    wine_user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
}
