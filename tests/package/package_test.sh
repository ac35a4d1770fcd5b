#!/usr/bin/env bash
# Builds the Debian package from the finished build tree, unpacks it into a temporary
# root and runs what it holds from there: the data server without --data (so it must find
# the unpacked season beside itself) and the program offscreen against that server.
# Usage: package_test.sh BUILD_DIR REFERENCE_SERVER CPACK APP_ID
set -euo pipefail
build=$(realpath "$1")
reference_server=$(realpath "$2")
source_data=$(realpath "$(dirname "$0")/../../data/season-2019-20")
cpack_command=${3:-cpack}
app_id=${4:?the application id}

# shellcheck source=../support/script_common.sh
source "$(dirname "$0")/../support/script_common.sh"

# The package, written aside so a package in build/ is left alone.
"$cpack_command" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/out/vrk1920_*.deb)
[ -f "${debs[0]}" ] || fail "no vrk1920_*.deb written"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = vrk1920 ] || fail "package name"

# What a distribution asks of a package: no lintian error and no warning.
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian"; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# dpkg-shlibdeps ran: the Qt and C libraries are named, besides the fixed entries.
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g')
for needed in libc6 libstdc++6 libqt6widgets6 libqt6network6 libqt6printsupport6 \
    fonts-liberation qt6-qpa-plugins qt6-translations-l10n; do
    grep -qx "$needed" <<<"$names" || fail "Depends lacks $needed"
done

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
expected=(
    /usr/bin/vrk
    /usr/bin/vrk-dataserver
    /usr/bin/vrk-results
    /usr/share/applications/$app_id.desktop
    /usr/share/metainfo/$app_id.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/$app_id.svg
    /usr/share/vrk1920/season-2019-20/version.txt
    /usr/share/vrk1920/season-2019-20/news.txt
    /usr/share/vrk1920/season-2019-20/LICENSE-CC0.md
    /usr/lib/systemd/system/vrk-dataserver.socket
    /usr/lib/systemd/system/vrk-dataserver.service
    /usr/share/vrk1920/web/i/n.gif
    /usr/share/vrk1920/web/i/p.gif
    /usr/share/vrk1920/web/i/m.gif
    /usr/share/vrk1920/web/i/vrk1920.png
    /usr/share/vrk1920/web/i/t/a/222.gif
)
for liga in 1 2 3 4 5 6 7 8; do
    expected+=("/usr/share/vrk1920/season-2019-20/liga$liga.txt")
done
for size in 16 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
expected+=(
    /usr/share/doc/vrk1920/copyright
    /usr/share/doc/vrk1920/changelog.gz
    /usr/share/man/man1/vrk.1.gz
    /usr/share/man/man1/vrk-dataserver.1.gz
    /usr/share/man/man1/vrk-results.1.gz
)
for path in "${expected[@]}"; do
    grep -qx "$path" "$work/contents" || fail "package lacks $path"
done

# The maintainer scripts enable and start the server's socket on installation and take
# it away on removal.
dpkg-deb -e "$deb" "$work/control"
for script in postinst prerm postrm; do
    [ -x "$work/control/$script" ] || fail "package lacks an executable $script"
    sh -n "$work/control/$script" || fail "$script is no shell script"
done
grep -q "deb-systemd-helper enable 'vrk-dataserver.socket'" "$work/control/postinst" ||
    fail "postinst does not enable the socket"
grep -q "deb-systemd-invoke start 'vrk-dataserver.socket'" "$work/control/postinst" ||
    fail "postinst does not start the socket"
grep -q "deb-systemd-invoke stop 'vrk-dataserver.service' 'vrk-dataserver.socket'" \
    "$work/control/prerm" || fail "prerm does not stop the server"

root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"

# Each PNG icon is the size its folder names.
for size in 16 32 48 64 128 256; do
    file "$share/icons/hicolor/${size}x${size}/apps/$app_id.png" |
        grep -q "PNG image data, $size x $size" || fail "icon ${size}x$size"
done
# The changelog's newest entry is the package's version.
version=$(dpkg-deb -f "$deb" Version)
zcat "$share/doc/vrk1920/changelog.gz" | head -n 1 | grep -qF "vrk1920 ($version)" ||
    fail "the changelog does not start with version $version"
# The maintainer is the deployment's (deployment.cmake), "Name <address>", and the
# changelog and copyright file name the same; no address reserved for examples.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
echo "Maintainer: $maintainer"
[[ $maintainer =~ ^[^\<\>@]+\ \<[^\<\>@\ ]+@[^\<\>@\ ]+\>$ ]] || fail "maintainer '$maintainer'"
case $maintainer in
*example.org* | *example.com*) fail "the maintainer '$maintainer' names an example domain" ;;
esac
zcat "$share/doc/vrk1920/changelog.gz" | grep -qF -- " -- $maintainer  " ||
    fail "the changelog names another maintainer"
grep -qxF "Upstream-Contact: $maintainer" "$share/doc/vrk1920/copyright" ||
    fail "the copyright file names another contact"
# One licence everywhere: the copyright file, AppStream and the source's LICENSE.
grep -qx "License: GPL-3.0+" "$share/doc/vrk1920/copyright" || fail "copyright file licence"
grep -qx "  <project_license>GPL-3.0-or-later</project_license>" \
    "$share/metainfo/$app_id.metainfo.xml" || fail "AppStream licence"
case $app_id in
org.example.* | com.example.*) fail "the application id $app_id is on an example domain" ;;
esac

desktop="$share/applications/$app_id.desktop"
grep -qx 'Name=VRK 19/20' "$desktop" || fail "desktop entry name"
grep -qx 'Exec=vrk' "$desktop" || fail "desktop entry command"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry icon"
grep -Eq '^Categories=(.*;)?Sports;' "$desktop" || fail "desktop entry category"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" >"$work/as.log" 2>&1 ||
        { cat "$work/as.log" >&2; fail "appstreamcli validate"; }
fi

for program in "$root/usr/bin/vrk" "$root/usr/bin/vrk-dataserver"; do
    if ldd "$program" | grep -q 'not found'; then
        ldd "$program" >&2
        fail "unresolved libraries of $program"
    fi
done

# A news line only the unpacked tree holds shows which folder the server reads.
marker="Ausgepackt $$ $RANDOM"
printf '%s\n' "$marker" >"$share/vrk1920/season-2019-20/news.txt"

unpacked_url=$(start_dataserver "$work/unpacked" "$root/usr/bin/vrk-dataserver")
reference_url=$(start_dataserver "$work/reference" "$reference_server" \
    --data "$source_data")

# The unpacked server answers each league as the build tree's server answers it from the
# source data, and its news line is the unpacked one.
python3 - "$unpacked_url" "$reference_url" "$marker" <<'PY' || fail "answers of the unpacked server"
import os, sys, urllib.request
unpacked, reference, marker = sys.argv[1:]
deadline_s = float(os.environ["VRK_EVENT_DEADLINE"])
# The program's agent starts with "VRK1920-" with the high bit of every byte toggled.
agent = bytes(b ^ 0x80 for b in b"VRK1920-").decode("latin-1") + "package-test"
def get(base, path):
    request = urllib.request.Request(base + path, headers={"User-Agent": agent})
    with urllib.request.urlopen(request, timeout=deadline_s) as answer:
        return answer.status, answer.read()
for liga in range(1, 9):
    status, body = get(unpacked, f"/vrk/ud/gd1920.php?l={liga}&ui=0")
    assert status == 200 and len(body) > 1000, (liga, status, len(body))
    assert body == get(reference, f"/vrk/ud/gd1920.php?l={liga}&ui=0")[1], liga
status, news = get(unpacked, "/vrk/ud/news1920.php")
news = bytes(b ^ 0x80 for b in news).decode("cp1252")
assert status == 200 and news.startswith(marker), news
# The web host: the installed pictures, and the homepage built from the unpacked season.
for path, kind in (("/i/t/a/222.gif", "image/gif"), ("/i/vrk1920.png", "image/png")):
    request = urllib.request.Request(unpacked + path)
    with urllib.request.urlopen(request, timeout=deadline_s) as answer:
        assert answer.status == 200 and answer.headers["Content-Type"] == kind, path
        assert answer.read() == get(reference, path)[1], path
status, page = get(unpacked, "/")
assert status == 200 and marker in page.decode("utf-8"), "homepage"
PY

# The program starts from the unpacked tree, away from the source tree, downloads every
# league from the unpacked server and, told so, ends once its window shows them.
mkdir -p "$work/home" "$work/config"
status=0
(cd / && HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
    VRK_EXIT_AFTER_STARTUP=1 VRK_DATA_SERVER="$unpacked_url" \
    timeout "$event_deadline" "$root/usr/bin/vrk") >"$work/vrk.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat "$work/vrk.log" >&2
    fail "the program ended with $status"
fi
# The server writes its log in batches, at least once a second.
wait_until grep -q "gd1920.php?l=8&ui=0 season " "$work/unpacked.err" || true
for liga in 1 2 3 4 5 6 7 8; do
    grep -q "gd1920.php?l=$liga&ui=0 season " "$work/unpacked.err" ||
        { cat "$work/unpacked.err" >&2; fail "the program did not download league $liga"; }
done
[ -s "$work/config/VRK1920.ini" ] || fail "the program wrote no settings"
echo "package test passed: $(basename "$deb")"
