# shellcheck shell=bash
# vrk_wine_prefix DIR: makes a 64-bit Wine prefix in DIR once (a prefix made before is
# kept), with the faces the program asks for on Windows replaced by their metric twins
# from Debian (fonts-liberation, fonts-dejavu-core), so the program lays out and prints
# under Wine as on Windows, and with ClearType on, as Windows 10 and 11 have it: Wine's
# unsmoothed text loses whole glyphs of the 8-point face (its capital "I").
vrk_wine_prefix() {
    local prefix=$1
    [ -f "$prefix/.vrk-complete" ] && return 0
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
    touch "$prefix/.vrk-complete"
}
