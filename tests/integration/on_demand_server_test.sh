#!/usr/bin/env bash
# The program of a build tree (or an unpacked tree) with nothing listening at its built-in
# address: it starts the data server beside it, hidden, shows the season without a
# message, and the server ends by itself once idle. Two copies started at once (two users:
# each its own settings and cache) share one server. Nothing of ours is left afterwards.
# Usage: on_demand_server_test.sh BIN_FOLDER ADDRESS (the built-in http://HOST:PORT)
set -euo pipefail
bin=$(realpath "$1")
address=$2
hostport=${address#http://}
hostport=${hostport%/}
port=${hostport##*:}

# shellcheck source=../support/script_common.sh
source "$(dirname "$0")/../support/script_common.sh"

# A minute for every "should happen": a sanitizer build on a busy machine is slow.
deadline=60
# Long enough that a second start finds the first start's server still running.
idle=10

# Only the servers started for the built-in address: other tests run servers of this
# tree beside this one.
servers() { pgrep -f "^$bin/vrk-dataserver --listen $hostport " || true; }
listening() { ss -Hltn "sport = :$port" | grep -q .; }
on_fail() {
    for log in "$work"/*/cache/VRK1920/dataserver.log "$work"/*.log; do
        [ -f "$log" ] && { echo "--- $log" >&2; tail -n 30 "$log" >&2; }
    done
    pkill -f "^$bin/vrk-dataserver --listen $hostport " 2>/dev/null || true
}

[ -x "$bin/vrk" ] && [ -x "$bin/vrk-dataserver" ] || fail "no program and server in $bin"
[ -z "$(servers)" ] || fail "a server of this tree already runs on $hostport"
listening && fail "something already listens on port $port; this test needs it free"

# run_program NAME: the program as a user starts it, until its table is drawn (it ends
# after the first paint; a message box would hold it open until the deadline).
run_program() {
    local home="$work/$1"
    mkdir -p "$home"
    (cd / && env -u VRK_DATA_SERVER HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_CACHE_HOME="$home/cache" QT_QPA_PLATFORM=offscreen VRK_EXIT_AFTER_STARTUP=1 \
        VRK_DATASERVER_IDLE_EXIT=$idle timeout $((2 * deadline)) "$bin/vrk") \
        >"$work/$1.log" 2>&1
}

stored_leagues() {
    { find "$work/$1/config/VRK1920" -type f -name '19[0-7]' -size +1k 2>/dev/null || true; } |
        wc -l
}

# wait_until_gone: the server ends after $idle seconds without a request, and its port is
# free again.
wait_until_gone() {
    local waited=0
    while [ -n "$(servers)" ] || listening; do
        [ "$waited" -lt $((deadline * 10)) ] || fail "the server still runs $deadline s after its idle time"
        sleep 0.1
        waited=$((waited + 1))
    done
}

echo "-- first start, nothing listening"
started=$(date +%s%N)
run_program first || fail "the program did not show its table (exit $?): $(tail -n 5 "$work/first.log")"
first_ms=$((($(date +%s%N) - started) / 1000000))
[ "$(stored_leagues first)" -eq 8 ] || fail "$(stored_leagues first) of 8 leagues stored"
log="$work/first/cache/VRK1920/dataserver.log"
# The server writes its request log in batches.
requests=0
for _ in $(seq $((deadline * 10))); do
    requests=$(grep -c 'gd1920.php' "$log" || true)
    [ "$requests" -ge 8 ] && break
    sleep 0.1
done
[ "$requests" -ge 8 ] || fail "only $requests leagues were asked of the started server"

echo "-- second start, the server still running"
[ -n "$(servers)" ] || fail "the server ended before its idle time"
started=$(date +%s%N)
run_program again || fail "the second start failed: $(tail -n 5 "$work/again.log")"
again_ms=$((($(date +%s%N) - started) / 1000000))
[ "$(wc -l < <(servers))" -eq 1 ] || fail "a second server was started beside the running one"
echo "start to table: ${first_ms} ms starting the server, ${again_ms} ms with it running"

echo "-- the server ends when idle"
wait_until_gone
grep -q "idle for $idle s" "$log" || fail "the server did not say why it ended"

echo "-- two users at once"
run_program anna & anna=$!
run_program bernd & bernd=$!
wait "$anna" || fail "the first of two programs did not show its table"
wait "$bernd" || fail "the second of two programs did not show its table"
for user in anna bernd; do
    [ "$(stored_leagues $user)" -eq 8 ] || fail "$user: $(stored_leagues $user) of 8 leagues stored"
done
# One of them serves both; a second that lost the port ended at once.
[ "$(cat "$work"/{anna,bernd}/cache/VRK1920/dataserver.log 2>/dev/null | grep -c 'cannot listen')" -le 1 ] ||
    fail "more than one server lost the port"
[ "$(wc -l < <(servers))" -le 1 ] || fail "two servers run"
wait_until_gone
echo "on-demand server test: passed"
