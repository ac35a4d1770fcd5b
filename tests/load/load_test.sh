#!/usr/bin/env bash
# vrk-dataserver under load on loopback: wrk with 100 connections against the season,
# version and news paths, while a client loop checks that every season answer is whole
# (the old text or the new one) as the season file is replaced in the middle of the run.
# Passes when wrk saw no errors, every answer was whole, and resident memory after the
# run is within 20 % of before.
# Usage: load_test.sh SERVER SOURCE_DATA [SECONDS]
set -euo pipefail
server=$(realpath "$1")
source_data=$(realpath "$2")
seconds=${3:-30}

# shellcheck source=../support/script_common.sh
source "$(dirname "$0")/../support/script_common.sh"

cp -r "$source_data" "$work/data"
url=$(start_dataserver --quiet "$work/server" "$server" --data "$work/data")
server_pid=$(cat "$work/server.pid")

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$server_pid/status"; }

# The program's agent: "VRK1920-..." with every byte's high bit toggled.
agent=$(python3 -c 'import sys; sys.stdout.buffer.write(bytes(b ^ 0x80 for b in b"VRK1920-1-100-00-00-00-00-00\xb0last"))')
export VRK_AGENT="$agent"
cat >"$work/paths.lua" <<'LUA'
local paths = {"/vrk/ud/gd1920.php?l=1&ui=-1", "/vrk/dl/fw1920.php?s=2", "/vrk/ud/news1920.php"}
local agent = os.getenv("VRK_AGENT")
local n = 0
request = function()
    n = n % #paths + 1
    return wrk.format("GET", paths[n], {["User-Agent"] = agent})
end
LUA

# A short run first brings every worker thread and answer into memory; what the long
# run adds after that would be a leak.
wrk -t2 -c100 -d2s -s "$work/paths.lua" "$url" >/dev/null 2>&1 || fail "warm-up"
before=$(rss)

# A changed season: the same records with the last one's result altered.
python3 - "$work/data/liga1.txt" "$work/liga1.new" <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().split(b"\n")
lines = [line for line in lines if line]
fields = lines[-1].split(b"|")
fields[4], fields[5] = b"9", b"9"
lines[-1] = b"|".join(fields)
open(sys.argv[2], "wb").write(b"\n".join(lines) + b"\n")
PY

wrk -t2 -c100 -d"${seconds}s" --latency -s "$work/paths.lua" "$url" >"$work/wrk.txt" 2>&1 &
wrk_pid=$!
pids+=("$wrk_pid")

# The checking client: every season answer decodes to the old or the new text.
python3 - "$url" "$work/data/liga1.txt" "$work/liga1.new" "$seconds" >"$work/check.txt" <<'PY' &
import os, sys, time, urllib.request
url, old_file, new_file, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
def season(path):
    return b";".join(line.rstrip(b"\r") for line in open(path, "rb").read().split(b"\n") if line)
expected = {season(old_file), season(new_file)}
agent = os.environb[b"VRK_AGENT"].decode("latin-1")
seen, torn, answers = set(), 0, 0
end = time.time() + seconds - 2
while time.time() < end:
    request = urllib.request.Request(url + "/vrk/ud/gd1920.php?l=1&ui=-1", headers={"User-Agent": agent})
    body = urllib.request.urlopen(request, timeout=float(os.environ["VRK_EVENT_DEADLINE"])).read()
    decoded = bytes(b ^ 0x80 if b != 0x80 else b for b in body)
    text = decoded.rsplit(b"<>", 1)[0]
    answers += 1
    if text in expected:
        seen.add(text)
    else:
        torn += 1
print(answers, torn, len(seen))
PY
check_pid=$!
pids+=("$check_pid")

sleep $((seconds / 2))
mv "$work/liga1.new" "$work/data/liga1.txt" # replaced in the middle of the run
wait "$wrk_pid" || fail "wrk"
wait "$check_pid" || fail "checking client"
after=$(rss)

cat "$work/wrk.txt"
read -r answers torn versions <"$work/check.txt"
echo "checking client: $answers answers, $torn torn, $versions texts seen"
echo "resident memory: ${before} kB before, ${after} kB after"

grep -q "Socket errors" "$work/wrk.txt" && fail "wrk reports socket errors"
grep -q "Non-2xx" "$work/wrk.txt" && fail "wrk reports failed requests"
[ "$torn" = 0 ] || fail "$torn answers were neither the old nor the new season"
[ "$versions" = 2 ] || fail "the replaced season was not served"
[ "$after" -le $((before * 12 / 10)) ] || fail "memory grew from $before kB to $after kB"
echo "load test passed"
