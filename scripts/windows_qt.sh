# Qt for Windows, cross-built once from Debian's own source package of the installed Qt
# (the same version as the host tools it is built with) and kept in a cache folder named
# by that version and by this file, so a changed configuration builds anew.
# Sourced by scripts/windows; needs the packages of VRK_WINDOWS_PACKAGES.

vrk_windows_cache() {
    echo "${VRK_WINDOWS_CACHE:-$HOME/.cache/vrk-windows}"
}

vrk_qt_version() {
    dpkg-query -W -f='${Version}' qt6-base-dev
}

# The folder the cross-built Qt is installed to.
vrk_qt_prefix() {
    local recipe
    recipe=$(cat "${BASH_SOURCE[0]}" "$VRK_ROOT/cmake/MinGW64Toolchain.cmake" | sha256sum | cut -c1-10)
    echo "$(vrk_windows_cache)/qt-$(vrk_qt_version)-$recipe"
}

# Debian's archive serves source packages too, from the same address as the binaries.
vrk_enable_deb_src() {
    if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
        return 0
    fi
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -n '/^Types:.*\bdeb\b/,/^$/p' /etc/apt/sources.list.d/debian.sources |
            sed 's/^Types:.*/Types: deb-src/' | $sudo tee /etc/apt/sources.list.d/vrk-deb-src.sources >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            $sudo tee /etc/apt/sources.list.d/vrk-deb-src.list >/dev/null
    fi
    $sudo apt-get update -qq
}

vrk_build_windows_qt() {
    local prefix
    prefix=$(vrk_qt_prefix)
    if [ -f "$prefix/.complete" ]; then
        echo "Qt for Windows: $prefix (cached)"
        return 0
    fi
    local version work
    version=$(vrk_qt_version)
    work="$(vrk_windows_cache)/qt-build-$version"
    echo "Qt for Windows: building $version into $prefix"
    rm -rf "$prefix"
    # An unpacked source from an interrupted build is taken again (a fresh machine has
    # no work folder, and find would fail the script under pipefail).
    local source=""
    if [ -d "$work" ]; then
        source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    fi
    if [ -z "$source" ]; then
        vrk_enable_deb_src
        rm -rf "$work"
        mkdir -p "$work"
        # apt-get source checks the signed .dsc against the archive's keys.
        (cd "$work" && apt-get source -qq "qt6-base=$version" >/dev/null)
        source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    fi
    [ -n "$source" ] || { echo "no qt6-base source unpacked in $work" >&2; return 1; }

    # Only what the program links: Core, Gui, Widgets, Network with Schannel,
    # PrintSupport, the windows platform plugin and the windowsvista style, the image
    # formats it reads (PNG built in, GIF and ICO plugins); third-party code bundled.
    # Debian's repacked source lacks the tablet header, so no tablet events; without
    # Direct2D, DirectWrite must go too, or PrintSupport links its engine. OpenGL stays:
    # the windows platform plugin of 6.4 does not compile without it (it links the
    # system's opengl32.dll, nothing is shipped for it).
    # A configuration from before is taken anew; its objects are reused where unchanged.
    rm -f "$work/build/CMakeCache.txt"
    cmake -S "$source" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$VRK_ROOT/cmake/MinGW64Toolchain.cmake" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF -DFEATURE_directwrite3=OFF \
        -DFEATURE_openssl=OFF -DFEATURE_schannel=ON -DFEATURE_gssapi=OFF \
        -DFEATURE_brotli=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF \
        -DFEATURE_jpeg=OFF -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
    [ -n "${VRK_QT_CONFIGURE_ONLY:-}" ] && return 0
    cmake --build "$work/build" --parallel "$(nproc)"
    cmake --install "$work/build"
    touch "$prefix/.complete"
    rm -rf "$work"
}
