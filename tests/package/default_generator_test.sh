#!/usr/bin/env bash
# Configures the tree as a packager does, with CMake's default generator and nothing
# else named, and builds the program's desktop library: its generated sources must find
# their folders without Ninja's help.
# Usage: default_generator_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")

# shellcheck source=../support/script_common.sh
source "$(dirname "$0")/../support/script_common.sh"

env -u CMAKE_GENERATOR cmake -S "$source_dir" -B "$work/build" -DVRK_BUILD_TESTS=OFF \
    -DVRK_BUILD_BENCH=OFF -DVRK_BUILD_SERVER=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; fail "configure"; }
grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$work/build/CMakeCache.txt" ||
    fail "not configured with the default generator"
cmake --build "$work/build" --target vrk_desktop -j "$(nproc)" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log" >&2; fail "build"; }
[ -s "$work/build/src/generated/crest_outlines.cpp" ] || fail "no crest outlines written"
echo "default generator: vrk_desktop built"
