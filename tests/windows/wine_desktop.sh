# shellcheck shell=bash
# vrk_wine_desktop: starts an X server of its own (Xvfb, 1280x1024) with a window manager
# (openbox) for the Windows programs under Wine, exports its DISPLAY and adds both
# processes to `pids` (script_common.sh), so they end with the test.
vrk_wine_desktop() {
    local display=":$((90 + RANDOM % 400))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    wait_until xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start within $event_deadline s"
    if command -v openbox >/dev/null; then
        openbox >/dev/null 2>&1 &
        pids+=($!)
    fi
}
