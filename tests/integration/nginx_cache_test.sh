#!/usr/bin/env bash
# The shipped nginx configuration in front of vrk-dataserver on loopback, as a deployment
# past one machine runs it: the program refreshes all eight leagues through the cache; a
# foreign agent gets the blocked marker even after the program's answer was cached; a
# changed season file reaches the program through the cache within its lifetime; no client
# gets a compressed answer it did not ask for, nor the program the blocked marker. Only the
# ports and the cache folder of the shipped files are changed; the TLS site is checked
# with nginx -t and a certificate made for the test.
# Usage: nginx_cache_test.sh DATASERVER PROGRAM
set -euo pipefail
server_program=$(realpath "$1")
program=$(realpath "$2")
source_dir=$(realpath "$(dirname "$0")/../..")
shipped="$source_dir/resources/nginx"

# shellcheck source=../support/script_common.sh
source "$source_dir/tests/support/script_common.sh"
on_fail() {
    [ -f "$work/server.err" ] && tail -n 20 "$work/server.err" >&2
    [ -f "$work/nginx/logs/error.log" ] && tail -n 20 "$work/nginx/logs/error.log" >&2
}

cp -r "$source_dir/data/season-2019-20" "$work/data"
origin=$(start_dataserver "$work/server" "$server_program" --data "$work/data")
origin=${origin#http://}
# It answers before its compressed forms exist; the checks below are of the forms.
wait_until grep -q "compressed forms made" "$work/server.err" ||
    fail "the server made no compressed forms within $event_deadline s"

# nginx as the current user with every path in the work folder.
prefix="$work/nginx"
mkdir -p "$prefix/logs" "$prefix/tmp" "$prefix/cache" "$prefix/conf/snippets"
sed -e "s|/var/cache/nginx/vrk1920|$prefix/cache|" -e "s|server 127.0.0.1:8019;|server $origin;|" \
    "$shipped/vrk1920-http.conf" >"$prefix/conf/vrk1920-http.conf"
grep -q "server $origin;" "$prefix/conf/vrk1920-http.conf" || fail "origin line not found"
cp "$shipped/vrk1920-proxy.conf" "$prefix/conf/snippets/"
port=$(free_port)
user=""
[ "$(id -u)" = 0 ] && user="user $(id -un);"
common="$user
daemon off;
pid $prefix/nginx.pid;
error_log $prefix/logs/error.log;
events { worker_connections 1024; }"
# The log names the codings each client accepted: the program's are asked with below.
paths="client_body_temp_path $prefix/tmp; proxy_temp_path $prefix/tmp;
    fastcgi_temp_path $prefix/tmp; uwsgi_temp_path $prefix/tmp; scgi_temp_path $prefix/tmp;
    log_format codings '\$request|\$http_accept_encoding';
    access_log $prefix/logs/access.log codings;"
cat >"$prefix/conf/nginx.conf" <<CONF
$common
http {
    $paths
    include $prefix/conf/vrk1920-http.conf;
    server {
        listen 127.0.0.1:$port;
        include $prefix/conf/snippets/vrk1920-proxy.conf;
    }
}
CONF

# The TLS site as shipped parses, with a certificate of the test's own.
if command -v openssl >/dev/null; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost \
        -keyout "$prefix/conf/site.key" -out "$prefix/conf/site.pem" 2>/dev/null
    sed -e "s|/etc/ssl/certs/vrk1920.pem|$prefix/conf/site.pem|" \
        -e "s|/etc/ssl/private/vrk1920.key|$prefix/conf/site.key|" \
        -e "s|listen 80;|listen 127.0.0.1:$(free_port);|" -e "/listen \[::\]/d" \
        -e "s|listen 443 ssl http2;|listen 127.0.0.1:$(free_port) ssl http2;|" \
        -e "s|include snippets/|include $prefix/conf/snippets/|" \
        "$shipped/vrk1920-site.conf" >"$prefix/conf/site.conf"
    cat >"$prefix/conf/site-test.conf" <<CONF
$common
http {
    $paths
    include $prefix/conf/vrk1920-http.conf;
    include $prefix/conf/site.conf;
}
CONF
    nginx -t -p "$prefix" -c "$prefix/conf/site-test.conf" -e "$prefix/logs/error.log" \
        >"$work/nginx-t.log" 2>&1 || { cat "$work/nginx-t.log" >&2; fail "nginx -t on the TLS site"; }
fi

nginx -p "$prefix" -c "$prefix/conf/nginx.conf" -e "$prefix/logs/error.log" &
pids+=($!)
wait_until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" \
    2>/dev/null || fail "nginx accepted no connection within $event_deadline s"

# The program, offscreen with a fresh configuration, downloads all eight leagues through
# the cache.
mkdir -p "$work/home" "$work/config"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
    VRK_EXIT_AFTER_STARTUP=1 VRK_DATA_SERVER="http://127.0.0.1:$port" \
    timeout "$event_deadline" "$program" >"$work/vrk.log" 2>&1 ||
    { cat "$work/vrk.log" >&2; fail "the program"; }
# The server writes its log in batches, at least once a second.
wait_until grep -q "gd1920.php?l=8&ui=-1 season " "$work/server.err" || true
for liga in 1 2 3 4 5 6 7 8; do
    grep -q "gd1920.php?l=$liga&ui=-1 season " "$work/server.err" ||
        fail "league $liga did not reach the origin through nginx"
    grep -q "GET /vrk/ud/gd1920.php?l=$liga&ui=-1 " "$prefix/logs/access.log" ||
        fail "league $liga did not go through nginx"
done
for key in 190 191 192 193 194 195 196 197; do
    [ -s "$work/config/VRK1920/$key" ] || fail "the program stored no league $key"
done

program_codings=$(sed -n 's/^GET \/vrk\/ud\/gd1920.php?l=1&ui=-1 HTTP\/1.1|//p' \
    "$prefix/logs/access.log" | head -n 1)
case "$program_codings" in *gzip*) ;; *) fail "the program asked without gzip: '$program_codings'" ;; esac

python3 - "$port" "$work/data/liga1.txt" "$program_codings" <<'PY' || fail "cache behaviour"
import gzip, os, sys, time, urllib.request
port, season_file, program_codings = sys.argv[1], sys.argv[2], sys.argv[3]
deadline_s = float(os.environ["VRK_EVENT_DEADLINE"])
toggle = lambda data: bytes(b ^ 0x80 for b in data)
program = toggle(b"VRK1920-").decode("latin-1") + "cache-test"
path = "/vrk/ud/gd1920.php?l=1&ui=-1"

def fetch(target, agent, accept=None):
    headers = {"User-Agent": agent}
    if accept is not None:
        headers["Accept-Encoding"] = accept
    request = urllib.request.Request(f"http://127.0.0.1:{port}{target}", headers=headers)
    # urllib names "identity" unless told otherwise; without the header nothing is named.
    if accept is None:
        request.remove_header("Accept-encoding")
    with urllib.request.urlopen(request, timeout=deadline_s) as answer:
        return answer.read(), answer.headers

def get(agent, accept=None):
    body, headers = fetch(path, agent, accept)
    assert headers.get("Content-Encoding") is None, (agent, accept, headers.get("Content-Encoding"))
    return toggle(body).decode("cp1252"), headers.get("X-Cache-Status")

# The program's answer is in the cache (the program's own request put it there, asking
# with the codings Qt's client names by itself) ...
body, headers = fetch(path, program, program_codings)
assert headers.get("X-Cache-Status") == "HIT", headers.get("X-Cache-Status")
assert headers.get("Content-Encoding") == "gzip", headers.get("Content-Encoding")
season = toggle(gzip.decompress(body)).decode("cp1252")
assert "<>" in season, season[:60]
# ... and every other agent still gets the blocked marker, from a cache entry of its own.
for agent in ["Mozilla/5.0", "", "VRK1920-not-coded", program[:7]]:
    text, _ = get(agent)
    assert text == "Hn4&yk7Lc", (agent, text[:60])
# A client naming no coding: an entry of its own, the plain bytes.
season_plain, status = get(program)
assert season_plain == season and status == "MISS", status
season_again, status = get(program)
assert season_again == season and status == "HIT", status

# Compressed for whoever names gzip, and a client that names no coding, or excludes gzip,
# never gets it, whatever the cache holds.
body, headers = fetch(path, program, "gzip, deflate")
assert headers.get("Content-Encoding") == "gzip", dict(headers)
assert "Accept-Encoding" in headers.get("Vary", ""), headers.get("Vary")
assert toggle(gzip.decompress(body)).decode("cp1252") == season
for accept in [None, "identity", "gzip;q=0", "gzip; q=0.0, deflate", "*", "deflate", "br;q=0"]:
    text, _ = get(program, accept)
    assert text == season, (accept, text[:60])
# No compressed blocked marker for the program either: foreign agents asking with codings
# keep their own entries.
for agent in ["Mozilla/5.0", program[:7]]:
    body, headers = fetch(path, agent, "gzip, deflate, br")
    if headers.get("Content-Encoding") == "gzip":
        body = gzip.decompress(body)
    assert toggle(body).decode("cp1252") == "Hn4&yk7Lc", (agent, body[:60])
for accept in ["gzip, deflate", None]:
    body, headers = fetch(path, program, accept)
    if headers.get("Content-Encoding") == "gzip":
        body = gzip.decompress(body)
    assert toggle(body).decode("cp1252") == season, (accept, body[:60])
# A page: Brotli for a browser, the plain page for a client without codings.
page, headers = fetch("/", "Mozilla/5.0", "gzip, deflate, br")
assert headers.get("Content-Encoding") == "br", headers.get("Content-Encoding")
for accept in [None, "gzip;q=0, br;q=0"]:
    page, headers = fetch("/", "Mozilla/5.0", accept)
    assert headers.get("Content-Encoding") is None and page.startswith(b"<!DOCTYPE html>"), accept
page, headers = fetch("/", "Mozilla/5.0", "gzip")
assert headers.get("Content-Encoding") == "gzip" and gzip.decompress(page).startswith(b"<!DOCTYPE")

# A changed season file: the cache serves the old answer until its lifetime is over, then
# the new one, within the lifetime (10 s) and the origin's look at the folder (0.5 s; far
# slower in a sanitized build on a busy machine, hence the tests' deadline on top).
lines = open(season_file, encoding="utf-8").read().splitlines()
first = lines[0].split("|")
first[4], first[5] = "7", "7"   # a result the real season never had
lines[0] = "|".join(first)
open(season_file, "w", encoding="utf-8").write("\n".join(lines) + "\n")
changed_at = time.monotonic()
while True:
    text, status = get(program)
    if text != season:
        break
    if time.monotonic() - changed_at > 10 + deadline_s:
        sys.exit(f"the changed season did not come through the cache within {10 + deadline_s:.0f} s")
    time.sleep(0.2)
waited = time.monotonic() - changed_at
assert "|".join(first) in text, text[:200]
print(f"changed season through the cache after {waited:.1f} s")
PY
echo "nginx cache test passed"
