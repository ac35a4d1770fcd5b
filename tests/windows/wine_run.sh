#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, for the tests (CMake's cross-compiling
# emulator) and by hand: in a Wine prefix of the tests' own (VRK_WINE_PREFIX, by default
# ~/.cache/vrk-windows/wine-tests), quiet, with the compiler's runtime DLLs and the
# folders of VRK_WINE_PATH (the cross-built Qt's bin) on the DLL search path.
#   wine_run.sh --init          makes the prefix once
#   wine_run.sh PROGRAM ARGS    runs PROGRAM
set -euo pipefail
export WINEPREFIX=${VRK_WINE_PREFIX:-$HOME/.cache/vrk-windows/wine-tests}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs in a new prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

windows_path() {
    echo "Z:${1//\//\\}"
}
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
search="$(windows_path "$runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"
IFS=: read -r -a extra <<<"${VRK_WINE_PATH:-}"
for folder in "${extra[@]}"; do
    [ -n "$folder" ] && search="$search;$(windows_path "$folder")"
done
export WINEPATH="$search"

if [ "${1:-}" = --init ]; then
    source "$(dirname "$0")/wine_prefix.sh"
    vrk_wine_prefix "$WINEPREFIX"
    exit 0
fi
exec wine "$@"
