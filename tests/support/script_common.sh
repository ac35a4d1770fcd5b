# shellcheck shell=bash
# Sourced by the shell tests (bash, set -euo pipefail): a work folder and the processes
# started into `pids` (or named by a *.pid file in the work folder) are removed and
# stopped at exit; fail reports and ends the test (after the test's own on_fail, where
# it defines one); free_port names a free loopback port; wait_until waits for an event;
# start_dataserver starts a data server and prints its address.

work=$(mktemp -d)
pids=()
cleanup() {
    local pid file
    # Servers started inside $(...) are known only by their pid files.
    for file in "$work"/*.pid; do
        [ -f "$file" ] && pids+=("$(cat "$file")")
    done
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if declare -F on_fail >/dev/null; then
        on_fail || true
    fi
    exit 1
}

# Seconds a test waits for what must happen (a line, a file, an answer, a window): enough
# for a sanitizer build on a busy 2-core machine. A passing test never waits that long.
event_deadline=60
export VRK_EVENT_DEADLINE=$event_deadline # for the tests' Python parts

# wait_until COMMAND [ARG...]: runs the command every 0.1 s until it succeeds (0) or the
# deadline passes (1).
wait_until() {
    local end=$((SECONDS + event_deadline))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# server_announced_or_ended OUT PID: the data server's output names its address, or its
# process has ended.
server_announced_or_ended() {
    grep -q '^listening on ' "$1" || ! kill -0 "$2" 2>/dev/null
}

# start_dataserver [--quiet] LOG COMMAND [OPTION...]: runs COMMAND with its options and
# --listen on a free loopback port from the root folder (so it finds nothing by a relative
# path), its output in LOG.out and LOG.err (with --quiet its request log, on the error
# output, goes nowhere: under load it would fill the disk) and its pid in LOG.pid; waits
# for its "listening on" line and prints the address it names (http://HOST:PORT).
start_dataserver() {
    local errors_to=""
    if [ "$1" = --quiet ]; then
        errors_to=/dev/null
        shift
    fi
    local log=$1
    shift
    (cd / && exec "$@" --listen 127.0.0.1:0) >"$log.out" 2>"${errors_to:-$log.err}" &
    local pid=$!
    echo "$pid" >"$log.pid"
    wait_until server_announced_or_ended "$log.out" "$pid" || true
    local url
    # A Windows server under Wine ends its lines with CR LF.
    url=$(sed -n 's/^listening on //p' "$log.out" | tr -d '\r' | head -n 1)
    [ -n "$url" ] || { cat "$log.out" "$log.err" >&2 2>/dev/null || true; fail "server $1 announced no address within $event_deadline s"; }
    echo "$url"
}
