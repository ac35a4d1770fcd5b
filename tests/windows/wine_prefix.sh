# shellcheck shell=bash
# vrk_wine_prefix DIR: makes a 64-bit Wine prefix in DIR once (one made by this same file
# is kept, one made by an earlier version of it is made anew), with the faces the program
# asks for on Windows replaced by their metric twins from Debian (fonts-liberation,
# fonts-dejavu-core), so the program lays out and prints under Wine as on Windows, and
# with ClearType on, as Windows 10 and 11 have it: Wine's unsmoothed text loses whole
# glyphs of the 8-point face (its capital "I").
vrk_wine_prefix() {
    local prefix=$1 recipe
    recipe=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)
    [ "$(cat "$prefix/.vrk-complete" 2>/dev/null || true)" = "$recipe" ] && return 0
    rm -rf "$prefix"
    WINEPREFIX=$prefix WINEARCH=win64 wineboot --init >/dev/null 2>&1
    local key='HKCU\Software\Wine\Fonts\Replacements'
    local pair
    for pair in "Arial=Liberation Sans" "Courier New=Liberation Mono" \
        "Times New Roman=Liberation Serif" "Verdana=DejaVu Sans" \
        "MS Sans Serif=Liberation Sans" "Microsoft Sans Serif=Liberation Sans"; do
        WINEPREFIX=$prefix wine reg add "$key" /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}" /f \
            >/dev/null 2>&1
    done
    local desktop='HKCU\Control Panel\Desktop' setting name type value
    for setting in "FontSmoothing REG_SZ 2" "FontSmoothingType REG_DWORD 2" \
        "FontSmoothingGamma REG_DWORD 1400" "FontSmoothingOrientation REG_DWORD 1"; do
        read -r name type value <<<"$setting"
        WINEPREFIX=$prefix wine reg add "$desktop" /v "$name" /t "$type" /d "$value" /f \
            >/dev/null 2>&1
    done
    WINEPREFIX=$prefix wineserver -w
    echo "$recipe" >"$prefix/.vrk-complete"
}
