# Installs the Debian packages the given names list, only those missing.
# Sourced by scripts/test and scripts/run.
vrk_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

VRK_BUILD_PACKAGES=(
    build-essential g++ cmake ninja-build ccache pkg-config
    qt6-base-dev libgl-dev
    # Qt's own dialogs and buttons in German.
    qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    libboost-dev
    # The placements a team can really still reach: GLPK's integer programming.
    libglpk-dev
    # The data server's compressed answers: gzip and Brotli.
    zlib1g-dev libbrotli-dev
    # The gzip coder beside zlib, compared in the server bench.
    libdeflate-dev
    # The tests' HTTP client.
    libcpp-httplib-dev
    libevent-dev
    libgif-dev
    fonts-liberation
    # The crest letters are outlined in DejaVu Sans Bold when the program is built.
    fonts-dejavu-core
    python3
)

# Only the tests need these: a real proxy for the proxy paths.
VRK_TEST_PACKAGES=(
    tinyproxy
    # The shipped cache configuration in front of the server.
    nginx-light
    wrk
    poppler-utils
    chromium
    # Checks the web host's pages.
    tidy
    # The package test: dpkg-shlibdeps, icon sizes, desktop entry and AppStream checks,
    # lintian.
    dpkg-dev file desktop-file-utils appstream lintian
    # The screen reader test: the program under Xvfb on an accessibility bus of its own.
    xvfb dbus-daemon at-spi2-core python3-pyatspi xdotool
    # The on-demand server test looks for its processes and its port.
    procps iproute2
)

# The fuzz targets: clang with libFuzzer and the sanitizer runtimes.
VRK_FUZZ_PACKAGES=(
    clang-14
    libclang-rt-14-dev
)

# The Windows build (scripts/windows): the cross compiler, Qt's source package and its
# German translation, the installer, and Wine with Xvfb to test it all.
VRK_WINDOWS_PACKAGES=(
    mingw-w64 dpkg-dev libz-mingw-w64-dev libbrotli-dev
    qt6-base-dev qt6-translations-l10n
    libgtest-dev libboost-dev
    nsis zip
    wine wine64 xvfb x11-utils openbox xdotool imagemagick fonts-liberation fonts-dejavu-core
    faketime
)
