#!/usr/bin/env bash
# The data server's systemd units: both pass systemd-analyze verify, the service keeps its
# hardening (systemd-analyze security, offline), and the server answers through a socket
# that systemd-socket-activate hands over the way systemd does.
# Usage: service_test.sh DATASERVER
set -euo pipefail
server=$(realpath "$1")
units=$(realpath "$(dirname "$0")/../../resources/systemd")
data=$(realpath "$(dirname "$0")/../../data/season-2019-20")

# shellcheck source=../support/script_common.sh
source "$(dirname "$0")/../support/script_common.sh"

# The units as installed, the program at its place in this build. The manual pages are
# checked by the package test, not here.
cp "$units"/vrk-dataserver.socket "$units"/vrk-dataserver.service "$work/"
sed -i "s|^ExecStart=/usr/bin/vrk-dataserver|ExecStart=$server --data $data|" \
    "$work/vrk-dataserver.service"
grep -q "^ExecStart=$server" "$work/vrk-dataserver.service" || fail "ExecStart not found"
systemd-analyze verify --man=no "$work/vrk-dataserver.socket" "$work/vrk-dataserver.service" \
    || fail "systemd-analyze verify"

# "SAFE" starts below 2.0 on systemd's scale of 0 (safest) to 10.
security=$(systemd-analyze security --offline=true --threshold=20 \
    "$work/vrk-dataserver.service" 2>&1) || { echo "$security" >&2; fail "exposure above 2.0"; }
echo "$security" | tail -n 1

grep -qx "ListenStream=127.0.0.1:8019" "$units/vrk-dataserver.socket" || fail "socket address"
grep -qx "DynamicUser=yes" "$units/vrk-dataserver.service" || fail "own dynamic user"
grep -qx "ProtectSystem=strict" "$units/vrk-dataserver.service" || fail "read-only system"

# Handed a socket as systemd hands it (LISTEN_PID, LISTEN_FDS, LISTEN_FDNAMES).
port=$(free_port)
systemd-socket-activate --listen="127.0.0.1:$port" --fdname=http \
    "$server" --data "$data" >"$work/out" 2>"$work/err" &
pids+=($!)
python3 - "$port" <<'PY' || { cat "$work/err" >&2; fail "no season through the handed-over socket"; }
import os, sys, time, urllib.request
port = sys.argv[1]
agent = bytes(b ^ 0x80 for b in b"VRK1920-service-test").decode("latin-1")
request = urllib.request.Request(f"http://127.0.0.1:{port}/vrk/ud/gd1920.php?l=1&ui=0",
                                 headers={"User-Agent": agent})
# Refused until systemd-socket-activate listens.
deadline_s = float(os.environ["VRK_EVENT_DEADLINE"])
deadline = time.monotonic() + deadline_s
while True:
    try:
        body = urllib.request.urlopen(request, timeout=deadline_s).read()
        break
    except OSError as error:
        if time.monotonic() > deadline:
            sys.exit(f"no answer within {deadline_s:.0f} s: {error}")
        time.sleep(0.1)
text = bytes(b ^ 0x80 for b in body).decode("cp1252")
if "<>" not in text or len(text) < 1000:
    sys.exit("not a season answer: " + text[:80])
PY
grep -q "listening on http://127.0.0.1:$port" "$work/out" || fail "announcement: $(cat "$work/out")"
echo "season served through a socket from systemd-socket-activate on port $port"
