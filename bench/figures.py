#!/usr/bin/env python3
"""Runs the performance figures side by side with their anchors and prints one table.

    bench/figures.py BUILD_DIR [--runs N] [--wrk-seconds S]

Start-up and memory: the program and bench/bare_window.cpp as processes, offscreen, with
VRK_EXIT_AFTER_STARTUP=1, alternating, medians. Result entry, statistics and refresh:
the Google Benchmark program vrk_desktop_bench. Data server: wrk against vrk-dataserver
and against nginx serving the same answer bytes as static files.
"""

import argparse
import json
import os
import pwd
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "data" / "season-2019-20"
# The agent the server accepts: text starting "VRK1920-", every byte's high bit toggled.
AGENT = bytes(b ^ 0x80 for b in b"VRK1920-bench")
SEASON_PATH = "/vrk/ud/gd1920.php"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def timed_process(command, env):
    """Wall time from start to exit in seconds, and the peak resident memory in KiB."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{command[0]} ended with {process.returncode}")
    return elapsed, usage.ru_maxrss


def startup_and_memory(build, runs):
    config = Path(tempfile.mkdtemp(prefix="vrk-bench-config-"))
    try:
        ini = config / "VRK1920.ini"
        subprocess.run([str(build / "tests" / "vrk_seed_store"), str(ini), "0"], check=True)
        # No network steps at start-up.
        text = ini.read_text(encoding="utf-8")
        text = text.replace("[Start]\n", "[Start]\nautodl=0\nautoup=0\n", 1)
        ini.write_text(text, encoding="utf-8")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=str(config),
                   VRK_EXIT_AFTER_STARTUP="1",
                   # Nothing listens there: a request would fail at once, not wait.
                   VRK_DATA_SERVER=f"http://127.0.0.1:{free_port()}")
        programs = {"vrk": [str(build / "src" / "vrk")],
                    "bare": [str(build / "bench" / "vrk_bare_window")]}
        times = {name: [] for name in programs}
        memory = {name: [] for name in programs}
        for name, command in programs.items():  # warm the file cache
            timed_process(command, env)
        for _ in range(runs):
            for name, command in programs.items():
                elapsed, peak = timed_process(command, env)
                times[name].append(elapsed)
                memory[name].append(peak)
        text = ini.read_text(encoding="utf-8")
        if "autodl=0" not in text or "autoup=0" not in text:
            sys.exit("the start-up options were not kept off")
        return ({n: statistics.median(v) for n, v in times.items()},
                {n: statistics.median(v) for n, v in memory.items()})
    finally:
        shutil.rmtree(config, ignore_errors=True)


def desktop_benchmarks(build):
    out = subprocess.run(
        [str(build / "bench" / "vrk_desktop_bench"), "--benchmark_format=json",
         "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    result = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("error_occurred"):
            sys.exit(f"{entry['name']}: {entry.get('error_message')}")
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
            result[entry["run_name"]] = entry["real_time"] * scale
    return result


def start_dataserver(build):
    server = subprocess.Popen(
        [str(build / "server" / "vrk-dataserver"), "--data", str(DATA), "--listen",
         "127.0.0.1:0"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = server.stdout.readline()
    match = re.search(r":(\d+)$", line.strip())
    if not match:
        server.kill()
        sys.exit("vrk-dataserver did not start")
    return server, int(match.group(1))


def fetch(port, path):
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}")
    # http.client sends header text as Latin-1, so these are the raw bytes.
    request.add_header("User-Agent", AGENT.decode("latin-1"))
    with urllib.request.urlopen(request, timeout=5) as answer:
        return answer.read(), answer.headers.get("Content-Type")


def wrk(port, seconds, path):
    out = subprocess.run(
        [b"wrk", b"-t2", b"-c100", f"-d{seconds}s".encode(), b"-H", b"User-Agent: " + AGENT,
         f"http://127.0.0.1:{port}{path}".encode()],
        check=True, capture_output=True).stdout.decode("latin-1")
    if "Non-2xx" in out or "Socket errors" in out:
        print(out, file=sys.stderr)
    match = re.search(r"Requests/sec:\s+([\d.]+)", out)
    if not match:
        sys.exit("wrk printed no rate:\n" + out)
    return float(match.group(1))


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def data_server_rates(build, seconds):
    """Requests per second of vrk-dataserver and of nginx with the same answer bytes."""
    path = SEASON_PATH + "?l=1&ui=0"
    server, port = start_dataserver(build)
    root = Path(tempfile.mkdtemp(prefix="vrk-bench-nginx-"))
    nginx = None
    try:
        season = root / "html" / "season"
        season.mkdir(parents=True)
        content_type = None
        for league in range(1, 9):
            body, content_type = fetch(port, f"{SEASON_PATH}?l={league}&ui=0")
            if len(body) < 1000:
                sys.exit(f"league {league}: no season answer ({body[:40]!r})")
            (season / f"{league}.txt").write_bytes(body)
        nginx_port = free_port()
        (root / "logs").mkdir()
        # Workers as the current user: as root nginx would switch them to "nobody".
        user = f"user {pwd.getpwuid(os.geteuid()).pw_name};" if os.geteuid() == 0 else ""
        (root / "nginx.conf").write_text(f"""
{user}
worker_processes auto;
daemon off;
pid {root}/nginx.pid;
error_log {root}/logs/error.log;
events {{ worker_connections 1024; }}
http {{
    access_log off;
    client_body_temp_path {root}/tmp;
    proxy_temp_path {root}/tmp;
    fastcgi_temp_path {root}/tmp;
    uwsgi_temp_path {root}/tmp;
    scgi_temp_path {root}/tmp;
    server {{
        listen 127.0.0.1:{nginx_port};
        root {root}/html;
        location = {SEASON_PATH} {{
            default_type "{content_type}";
            try_files /season/$arg_l.txt =404;
        }}
    }}
}}
""")
        nginx = subprocess.Popen(["nginx", "-p", str(root), "-c", str(root / "nginx.conf"),
                                  "-e", str(root / "logs" / "error.log")],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            try:
                if fetch(nginx_port, path)[0] == (season / "1.txt").read_bytes():
                    break
            except OSError:
                pass
            time.sleep(0.1)
        else:
            sys.exit("nginx did not serve the answer")
        ours = wrk(port, seconds, path)
        anchor = wrk(nginx_port, seconds, path)
        return ours, anchor
    finally:
        stop(server)
        if nginx is not None:
            stop(nginx)
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=Path)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--wrk-seconds", type=int, default=10)
    args = parser.parse_args()
    build = args.build.resolve()

    rows = []  # figure, ours, anchor, ratio, budget text, passed

    def add(figure, ours, anchor, ratio, budget, passed):
        rows.append((figure, ours, anchor, f"{ratio:.2f}", budget,
                     "ok" if passed else "MISSED"))

    times, memory = startup_and_memory(build, args.runs)
    ratio = times["vrk"] / times["bare"]
    add("Start-up to first table (process, median)", f"{times['vrk'] * 1e3:.0f} ms",
        f"{times['bare'] * 1e3:.0f} ms bare window", ratio, "<= 1.3 x", ratio <= 1.3)
    ratio = memory["vrk"] / memory["bare"]
    add("Peak resident memory after start-up", f"{memory['vrk'] / 1024:.1f} MiB",
        f"{memory['bare'] / 1024:.1f} MiB bare window", ratio, "<= 1.3 x", ratio <= 1.3)

    bench = desktop_benchmarks(build)
    notes = []
    for name, figure, budget in [("BM_ApplyResult", "Result entry (apply + redraw + save)", 5.0),
                                 ("BM_OpenStatisticsWindow", "Statistics window, first chart",
                                  30.0),
                                 ("BM_RefreshAllLeagues", "Refresh of all 8 leagues (loopback)",
                                  100.0)]:
        value = bench.get(name + "/file:1", bench.get(name))
        add(figure, f"{value:.2f} ms", f"{budget:.0f} ms budget", value / budget,
            f"< {budget:.0f} ms", value < budget)
        if name + "/file:0" in bench:
            notes.append(f"{figure}: {bench[name + '/file:0']:.2f} ms with the settings "
                         f"in memory instead of the file")

    ours, anchor = data_server_rates(build, args.wrk_seconds)
    ratio = ours / anchor
    add("Data server, requests/s (wrk -t2 -c100)", f"{ours:.0f}/s", f"{anchor:.0f}/s nginx",
        ratio, ">= 0.5 x", ratio >= 0.5)

    header = ("figure", "ours", "anchor", "ratio", "budget", "verdict")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))
    print()
    for note in notes:
        print(note)
    return 0 if all(r[5] == "ok" for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
