#!/usr/bin/env python3
"""Runs the performance figures side by side with their anchors and prints one table.

    bench/figures.py BUILD_DIR [--runs N] [--wrk-seconds S] [--rounds N] [--engines]
                     [--server-only | --desktop-only | --codings-only] [--callgrind]

Start-up and memory: the program and bench/bare_window.cpp as processes, offscreen, with
VRK_EXIT_AFTER_STARTUP=1, alternating, medians. Result entry, statistics and refresh:
the Google Benchmark program vrk_desktop_bench. Data server: wrk, 600 trickling
connections and 10,000 idle keep-alive connections (tests/support/load_probe.cpp)
against vrk-dataserver and against nginx serving the same answer bytes as static files,
case by case, each server started afresh with the descriptor limit raised; the wrk
figures alternate the servers --rounds times and give the median of the per-round ratios
with their spread. Compression: the bytes on the wire of a refresh and of a live-table
view with and without it, and the gzip season answer beside nginx with gzip_static and
with gzip on, the plain one beside nginx with its access log off and on. --engines
adds the libevent prototype (bench/engines/libevent_server.cpp) for the engine
comparison, with one event loop and with one per core; its rows do not decide the exit
code. --callgrind adds the instructions of one start-up of the program and of the bare
window, counted by valgrind's callgrind, which repeats exactly on a busy machine.
"""

import argparse
import contextlib
import json
import os
import pwd
import re
import resource
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import gzip as gzip_module
import urllib.request
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "data" / "season-2019-20"
# The agent the server accepts: text starting "VRK1920-", every byte's high bit toggled.
AGENT = bytes(b ^ 0x80 for b in b"VRK1920-bench")
SEASON_PATH = "/vrk/ud/gd1920.php"
# The table of the 1. Bundesliga after the current matchday, and with a favourite (the
# team of logo id 222).
LIVE_PATH = "/live/tabelle?liga=1"
LIVE_FAVOURITE_PATH = "/live/tabelle.html?liga=1&spieltag=20&favorit=222"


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


@contextlib.contextmanager
def startup_environment(build):
    """The environment of a measured start-up: offscreen, a settings file of its own
    holding all eight leagues, no network steps."""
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
        yield env
        text = ini.read_text(encoding="utf-8")
        if "autodl=0" not in text or "autoup=0" not in text:
            sys.exit("the start-up options were not kept off")
    finally:
        shutil.rmtree(config, ignore_errors=True)


def startup_programs(build):
    # "text": the bare window with one line in the program's font, which pays what any
    # window showing text pays first (the font database, a face, its first glyphs).
    return {"vrk": [str(build / "bin" / "vrk")],
            "bare": [str(build / "bench" / "vrk_bare_window")],
            "text": [str(build / "bench" / "vrk_bare_window"), "--text"]}


def startup_and_memory(build, runs):
    with startup_environment(build) as env:
        programs = startup_programs(build)
        times = {name: [] for name in programs}
        memory = {name: [] for name in programs}
        for name, command in programs.items():  # warm the file cache
            timed_process(command, env)
        for _ in range(runs):
            for name, command in programs.items():
                elapsed, peak = timed_process(command, env)
                times[name].append(elapsed)
                memory[name].append(peak)
    return ({n: statistics.median(v) for n, v in times.items()},
            {n: statistics.median(v) for n, v in memory.items()})


def startup_instructions(build):
    """Instructions of one start-up of each program, counted by callgrind (after a run
    that has written the identification, as every later start finds it)."""
    counts = {}
    with startup_environment(build) as env:
        programs = startup_programs(build)
        timed_process(programs["vrk"], env)
        with tempfile.TemporaryDirectory(prefix="vrk-bench-callgrind-") as folder:
            for name, command in programs.items():
                out = Path(folder) / f"{name}.out"
                log = subprocess.run(["valgrind", "--tool=callgrind",
                                      f"--callgrind-out-file={out}", *command], env=env,
                                     check=True, capture_output=True, text=True).stderr
                collected = re.search(r"Collected : (\d+)", log)
                if not collected:
                    sys.exit(f"callgrind counted nothing for {name}:\n{log}")
                counts[name] = int(collected.group(1))
    return counts


def google_benchmarks(build, program, repetitions):
    """The medians of a Google Benchmark program's runs in ms, with their JSON entries."""
    out = subprocess.run(
        [str(build / "bench" / program), "--benchmark_format=json",
         f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    result = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("error_occurred"):
            sys.exit(f"{entry['name']}: {entry.get('error_message')}")
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
            result[entry["run_name"]] = (entry["real_time"] * scale, entry)
    return result


def desktop_benchmarks(build):
    return {name: ms for name, (ms, _) in google_benchmarks(build, "vrk_desktop_bench", 5).items()}


def raise_descriptor_limit():
    """In the child before exec: 10,000 connections need more descriptors than 1024."""
    _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def start_listening(command):
    """A server that prints "listening on http://HOST:PORT" first; the process and port."""
    server = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True, preexec_fn=raise_descriptor_limit)
    line = server.stdout.readline()
    match = re.search(r":(\d+)$", line.strip())
    if not match:
        server.kill()
        sys.exit(f"{command[0]} did not start")
    return server, int(match.group(1))


def fetch(port, path):
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}")
    # http.client sends header text as Latin-1, so these are the raw bytes.
    request.add_header("User-Agent", AGENT.decode("latin-1"))
    with urllib.request.urlopen(request, timeout=5) as answer:
        return answer.read(), answer.headers.get("Content-Type")


def wrk(port, seconds, path, accept_encoding=None):
    """Requests per second and the 99th percentile latency in ms."""
    extra = [b"-H", b"Accept-Encoding: " + accept_encoding.encode()] if accept_encoding else []
    out = subprocess.run(
        [b"wrk", b"-t2", b"-c100", f"-d{seconds}s".encode(), b"--latency", b"-H",
         b"User-Agent: " + AGENT, *extra, f"http://127.0.0.1:{port}{path}".encode()],
        check=True, capture_output=True).stdout.decode("latin-1")
    if "Non-2xx" in out or "Socket errors" in out:
        print(out, file=sys.stderr)
    rate = re.search(r"Requests/sec:\s+([\d.]+)", out)
    p99 = re.search(r"^\s*99%\s+([\d.]+)(us|ms|s)\s*$", out, re.MULTILINE)
    if not rate or not p99:
        sys.exit("wrk printed no rate or latency:\n" + out)
    return float(rate.group(1)), float(p99.group(1)) * {"us": 1e-3, "ms": 1.0,
                                                        "s": 1e3}[p99.group(2)]


def wire_bytes(port, path, accept_encoding=None, agent=AGENT):
    """The whole answer as it crosses the wire (status line, header and body) to a request
    like the program's or a browser's, and its Content-Encoding."""
    request = (b"GET " + path.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " +
               agent + b"\r\nConnection: close\r\n")
    if accept_encoding:
        request += b"Accept-Encoding: " + accept_encoding.encode() + b"\r\n"
    with socket.create_connection(("127.0.0.1", port), timeout=5) as connection:
        connection.sendall(request + b"\r\n")
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    head = answer.split(b"\r\n\r\n", 1)[0].decode("latin-1")
    coding = re.search(r"^Content-Encoding: *(\S+)", head, re.MULTILINE | re.IGNORECASE)
    return len(answer), coding.group(1) if coding else None


def wait_for_compressed_forms(port, deadline_s=60):
    """The server answers before its compressed forms exist; the figures compare it with
    them made, as it serves all day."""
    path = SEASON_PATH + "?l=1&ui=0"
    until = time.monotonic() + deadline_s
    while wire_bytes(port, path, "gzip")[1] != "gzip":
        if time.monotonic() > until:
            sys.exit(f"no gzip season answer within {deadline_s} s")
        time.sleep(0.02)


def first_answer_ms(command, port, path, agent=AGENT):
    """Milliseconds from starting a server to its first 200 answer to path (the process is
    stopped again)."""
    request = (b"GET " + path.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " +
               agent + b"\r\nConnection: close\r\n\r\n")
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            if process.poll() is not None:
                sys.exit(f"{command[0]} ended before answering")
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=5) as connection:
                    connection.sendall(request)
                    if connection.recv(12).startswith(b"HTTP/1.1 200"):
                        return (time.perf_counter() - start) * 1e3
            except OSError:
                pass
            if time.perf_counter() - start > 60:
                sys.exit(f"{command[0]} did not answer within 60 s")
            time.sleep(0.0005)
    finally:
        stop(process)


def nginx_start_command(root, port):
    """nginx serving the shipped season files at the season path, its configuration."""
    (root / "logs").mkdir(parents=True, exist_ok=True)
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
    server {{
        listen 127.0.0.1:{port};
        location = {SEASON_PATH} {{
            default_type "text/plain; charset=windows-1252";
            root {DATA};
            try_files /liga$arg_l.txt =404;
        }}
    }}
}}
""")
    return ["nginx", "-p", str(root), "-c", str(root / "nginx.conf"), "-e",
            str(root / "logs" / "error.log")]


def server_start_figures(build, runs, add, notes):
    """Start to first answer beside nginx on the same files, alternating; a reload after one
    typed result against a reload of every league; the compressed forms; the gzip coders."""
    path = SEASON_PATH + "?l=1&ui=0"
    ours, nginx = [], []
    root = Path(tempfile.mkdtemp(prefix="vrk-bench-start-"))
    try:
        for _ in range(runs):
            port = free_port()
            ours.append(first_answer_ms([str(build / "bin" / "vrk-dataserver"), "--data",
                                         str(DATA), "--listen", f"127.0.0.1:{port}"], port, path))
            port = free_port()
            nginx.append(first_answer_ms(nginx_start_command(root, port), port, path))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    ours_ms, nginx_ms = statistics.median(ours), statistics.median(nginx)
    add(f"Data server, start to first answer (process, median of {runs})", f"{ours_ms:.1f} ms",
        f"{nginx_ms:.1f} ms nginx", ours_ms / nginx_ms, "<= 2 x and < 30 ms",
        ours_ms <= 2 * nginx_ms and ours_ms < 30)

    bench = google_benchmarks(build, "vrk_server_bench", 3)
    one, every = bench["BM_Reload/1"][0], bench["BM_Reload/0"][0]
    add("Data server, reload after one typed result (with its forms)", f"{one:.1f} ms",
        f"{every:.1f} ms every league new", one / every, "<= 0.2 x", one <= every / 5)
    forms = bench["BM_AllCompressedForms"][0]
    add("Data server, every compressed form made (background, one thread)", f"{forms:.0f} ms",
        f"{ours_ms:.1f} ms to first answer", forms / ours_ms, "information", None,
        decides=False)
    zlib = bench["BM_GzipCoder/0"]
    for level in (6, 9, 12):
        coder = bench[f"BM_GzipCoder/{level}"]
        add(f"gzip of every body: libdeflate {level} against zlib 9",
            f"{coder[0]:.0f} ms, {coder[1]['gzip_bytes'] / 1e3:.1f} kB",
            f"{zlib[0]:.0f} ms, {zlib[1]['gzip_bytes'] / 1e3:.1f} kB",
            coder[1]["gzip_bytes"] / zlib[1]["gzip_bytes"], "information (size ratio)", None,
            decides=False)
    notes.append(f"Data server start, each run (ms): ours {[round(t, 1) for t in ours]}, "
                 f"nginx {[round(t, 1) for t in nginx]}; in-process start to first answer "
                 f"{bench['BM_StartToFirstAnswer'][0]:.2f} ms")


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class ListeningServer:
    """vrk-dataserver or another engine with its command line."""

    def __init__(self, label, command):
        self.label = label
        self.command = command
        self.process = None

    def start(self):
        self.process, port = start_listening(self.command)
        wait_for_compressed_forms(port)
        return port

    def pids(self):
        return [self.process.pid]

    def stop(self):
        stop(self.process)


class Nginx:
    """nginx serving the server's answer bytes as static files; with gzip "static" the
    same files pre-compressed beside them (gzip_static on), with "fly" compressing each
    answer itself (gzip on, its default level); with log its access log on, buffered as
    the data server's request log is."""

    def __init__(self, root, answers, content_type, gzip=None, log=False):
        self.root = root
        self.process = None
        self.gzip = gzip
        self.log = log
        self.label = "nginx" + (f", gzip {gzip}" if gzip else "") + (", access log" if log else "")
        season = root / "html" / "season"
        if not season.exists():
            season.mkdir(parents=True)
            for league, body in answers.items():
                (season / f"{league}.txt").write_bytes(body)
                # As gzip -9 -n writes them.
                (season / f"{league}.txt.gz").write_bytes(
                    gzip_module.compress(body, compresslevel=9, mtime=0))
            (root / "logs").mkdir()
        self.content_type = content_type

    def start(self):
        root = self.root
        port = free_port()
        # Workers as the current user: as root nginx would switch them to "nobody".
        user = f"user {pwd.getpwuid(os.geteuid()).pw_name};" if os.geteuid() == 0 else ""
        _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        if hard == resource.RLIM_INFINITY:
            hard = 65536
        access_log = (f"access_log {root}/logs/access.log combined buffer=64k flush=1s;"
                      if self.log else "access_log off;")
        gzip = {None: "", "static": "gzip_static on; gzip_vary on;",
                "fly": "gzip on; gzip_types *; gzip_vary on;"}[self.gzip]
        (root / "nginx.conf").write_text(f"""
{user}
worker_processes auto;
worker_rlimit_nofile {hard};
daemon off;
pid {root}/nginx.pid;
error_log {root}/logs/error.log;
events {{ worker_connections 20000; }}
http {{
    {access_log}
    {gzip}
    client_body_temp_path {root}/tmp;
    proxy_temp_path {root}/tmp;
    fastcgi_temp_path {root}/tmp;
    uwsgi_temp_path {root}/tmp;
    scgi_temp_path {root}/tmp;
    server {{
        listen 127.0.0.1:{port} backlog=1024;
        root {root}/html;
        location = {SEASON_PATH} {{
            default_type "{self.content_type}";
            try_files /season/$arg_l.txt =404;
        }}
    }}
}}
""")
        self.process = subprocess.Popen(
            ["nginx", "-p", str(root), "-c", str(root / "nginx.conf"), "-e",
             str(root / "logs" / "error.log")], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=raise_descriptor_limit)
        expected = (root / "html" / "season" / "1.txt").read_bytes()
        for _ in range(50):
            try:
                if fetch(port, SEASON_PATH + "?l=1&ui=0")[0] == expected and self.pids():
                    break
            except OSError:
                pass
            time.sleep(0.1)
        else:
            sys.exit("nginx did not serve the answer")
        coding = wire_bytes(port, SEASON_PATH + "?l=1&ui=0", "gzip")[1]
        if coding != ("gzip" if self.gzip else None):
            sys.exit(f"{self.label}: Content-Encoding {coding}")
        return port

    def pids(self):
        """The worker processes: they hold the connections."""
        master = self.process.pid
        children = Path(f"/proc/{master}/task/{master}/children").read_text().split()
        return [int(pid) for pid in children]

    def stop(self):
        stop(self.process)


def probe(build, mode, port, *options):
    out = subprocess.run([str(build / "tests" / "vrk_load_probe"), mode, "--port", str(port),
                          *map(str, options)], check=True, capture_output=True,
                         text=True, preexec_fn=raise_descriptor_limit).stdout
    return json.loads(out)


TRICKLERS = 600
TRICKLE_REQUESTS = 100
IDLERS = 10000
IDLE_HOLD_S = 2


# What Qt's client names by itself at the least (Debian's Qt names br and zstd as well;
# the season answer has a gzip form only), and what browsers name.
PROGRAM_CODINGS = "gzip, deflate"
BROWSER_CODINGS = "gzip, deflate, br"
LIVE_PAGE_PATH = "/live/tabelle.html?liga=1"


def alternate(runs, rounds, seconds, path):
    """wrk against each (server, Accept-Encoding) of runs, one after the other, rounds
    times, the order reversed every other round so that a drift of the machine's load
    falls on both sides; each server started afresh. {label: [(rate, p99), ...]}."""
    measured = {label: [] for label, _, _ in runs}
    for round_ in range(rounds):
        for label, server, accept in (runs if round_ % 2 == 0 else runs[::-1]):
            port = server.start()
            try:
                measured[label].append(wrk(port, seconds, path, accept))
            finally:
                server.stop()
            time.sleep(0.5)
    return measured


def ratio_spread(ours, anchor, index):
    """Median, lowest and highest of the per-round ratios ours / anchor."""
    ratios = [o[index] / a[index] for o, a in zip(ours, anchor)]
    return statistics.median(ratios), min(ratios), max(ratios)


def median_of(runs, index):
    return statistics.median(run[index] for run in runs)


def data_server_figures(build, seconds, engines, rounds):
    """wrk, trickle and idle figures of nginx and each engine, case by case, each engine
    started afresh for each case."""
    path = SEASON_PATH + "?l=1&ui=0"
    dataserver = [str(build / "bin" / "vrk-dataserver"), "--data", str(DATA), "--listen",
                  "127.0.0.1:0"]
    setup, port = start_listening(dataserver)
    answers = {}
    try:
        for league in range(1, 9):
            body, content_type = fetch(port, f"{SEASON_PATH}?l={league}&ui=0")
            if len(body) < 1000:
                sys.exit(f"league {league}: no season answer ({body[:40]!r})")
            answers[league] = body
    finally:
        stop(setup)

    root = Path(tempfile.mkdtemp(prefix="vrk-bench-nginx-"))
    servers = [Nginx(root, answers, content_type),
               ListeningServer("vrk-dataserver", dataserver)]
    if engines:
        # One loop as the server would run, and one per core as nginx runs here.
        for loops in (1, os.cpu_count()):
            label = "libevent prototype" + (f", {loops} loops" if loops > 1 else "")
            servers.append(ListeningServer(label, [
                str(build / "bench" / "vrk_libevent_server"), "--data", str(DATA),
                "--listen", "127.0.0.1:0", "--loops", str(loops)]))
    cases = {
        "trickle": lambda server, port: probe(build, "trickle", port, "--connections",
                                              TRICKLERS, "--requests", TRICKLE_REQUESTS),
        "idle": lambda server, port: probe(
            build, "idle", port, "--connections", IDLERS, "--hold-s", IDLE_HOLD_S,
            "--setup-s", 20, *[word for pid in server.pids() for word in ("--pid", pid)]),
    }
    results = {server.label: {} for server in servers}
    try:
        # Live fragments, beside the static season answer of the same server: the bare
        # table of a league (built when the folder is read) and a favourite's variant
        # (built once, then from the bounded cache).
        ours = servers[1]
        port = ours.start()
        try:
            for case, live_path in (("live", LIVE_PATH), ("live favourite", LIVE_FAVOURITE_PATH)):
                body, _ = fetch(port, live_path)
                if b"<table" not in body:
                    sys.exit(f"{live_path}: no live table ({body[:60]!r})")
                results[ours.label][case] = wrk(port, seconds, live_path)
        finally:
            ours.stop()
        time.sleep(1)
        # The plain season answer, alternating with nginx: one run says little on a
        # shared machine.
        measured = alternate([(server.label, server, None) for server in servers], rounds,
                             seconds, path)
        for server in servers:
            runs = measured[server.label]
            results[server.label]["wrk"] = (median_of(runs, 0), median_of(runs, 1))
            results[server.label]["wrk ratio"] = (ratio_spread(runs, measured["nginx"], 0),
                                                 ratio_spread(runs, measured["nginx"], 1))
        for case, measure in cases.items():
            for server in servers:
                port = server.start()
                try:
                    results[server.label][case] = measure(server, port)
                finally:
                    server.stop()
                # Let the closed connections of one run leave the kernel's tables.
                time.sleep(1)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return results


def data_server_rows(results, label, add):
    """The four data server rows of one engine beside nginx."""
    ours, anchor = results[label], results["nginx"]
    prefix = "" if label == "vrk-dataserver" else f"[{label}] "
    rate, nginx_rate = ours["wrk"][0], anchor["wrk"][0]
    (rate_ratio, low, high), (p99_ratio, p99_low, p99_high) = ours["wrk ratio"]
    add(prefix + "Data server, requests/s (wrk -t2 -c100, median of rounds)", f"{rate:.0f}/s",
        f"{nginx_rate:.0f}/s nginx", rate_ratio, f">= 1.0 x (spread {low:.2f}-{high:.2f})",
        rate_ratio >= 1.0)
    p99, nginx_p99 = ours["wrk"][1], anchor["wrk"][1]
    add(prefix + "Data server, p99 latency (wrk -t2 -c100, median of rounds)", f"{p99:.2f} ms",
        f"{nginx_p99:.2f} ms nginx", p99_ratio, f"<= 2 x (spread {p99_low:.2f}-{p99_high:.2f})",
        p99_ratio <= 2)

    for case, what in (("live", "Live table fragment"),
                       ("live favourite", "Live table page with a favourite")):
        if case not in ours:
            continue
        live_rate, live_p99 = ours[case]
        add(f"{what}, requests/s (wrk -t2 -c100)", f"{live_rate:.0f}/s",
            f"{rate:.0f}/s season answer", live_rate / rate, ">= 0.5 x", live_rate >= 0.5 * rate)
        add(f"{what}, p99 latency (wrk -t2 -c100)", f"{live_p99:.2f} ms",
            f"{p99:.2f} ms season answer", live_p99 / p99, "<= 2 x", live_p99 <= 2 * p99)

    def share(trickle):
        return 100.0 * trickle["answered_in_time"] / trickle["requests"]

    trickle, nginx_trickle = ours["trickle"], anchor["trickle"]
    add(prefix + f"{TRICKLERS} trickling connections: season requests answered within 1 s",
        f"{trickle['answered_in_time']} of {trickle['requests']} ({share(trickle):.0f} %)",
        f"{share(nginx_trickle):.0f} % nginx", share(trickle) / max(share(nginx_trickle), 1),
        ">= 99 %", share(trickle) >= 99)
    idle, nginx_idle = ours["idle"], anchor["idle"]
    held = idle["open_after_hold"] >= 0.99 * IDLERS and idle["fresh_answered"]
    rss = idle["rss_kib"] / 1024
    nginx_rss = nginx_idle["rss_kib"] / 1024
    add(prefix + f"{IDLERS:,} idle keep-alive connections: server RSS",
        f"{rss:.1f} MiB, {idle['open_after_hold']} held",
        f"{nginx_rss:.1f} MiB nginx workers, {nginx_idle['open_after_hold']} held",
        rss / nginx_rss, "< 64 MiB, all held", held and rss < 64)


def coding_figures(build, seconds, rounds, add, notes):
    """Bytes on the wire with and without compression, and the compressed and the plain
    season answer beside nginx serving the same bytes: pre-compressed (gzip_static),
    compressing itself (gzip on), and with its access log on."""
    dataserver = ListeningServer("vrk-dataserver", [
        str(build / "bin" / "vrk-dataserver"), "--data", str(DATA), "--listen",
        "127.0.0.1:0"])
    port = dataserver.start()
    answers = {}
    try:
        plain = coded = 0
        for league in range(1, 9):
            path = f"{SEASON_PATH}?l={league}&ui=0"
            answers[league], content_type = fetch(port, path)
            plain += wire_bytes(port, path)[0]
            size, coding = wire_bytes(port, path, PROGRAM_CODINGS)
            if coding != "gzip":
                sys.exit(f"league {league}: not compressed ({coding})")
            coded += size
        add("Bytes on the wire, refresh of all 8 leagues (answers with header)", f"{coded:,} B",
            f"{plain:,} B uncompressed", coded / plain, "<= 0.33 x", coded * 3 <= plain)
        browser = b"Mozilla/5.0"
        for path, what in ((LIVE_PAGE_PATH, "live-table page (iframe)"),
                           (LIVE_PATH, "live-table fragment")):
            plain_view = wire_bytes(port, path, None, browser)[0]
            brotli_view, coding = wire_bytes(port, path, BROWSER_CODINGS, browser)
            gzip_view = wire_bytes(port, path, "gzip", browser)[0]
            add(f"Bytes of one {what} view, HTML", f"{brotli_view:,} B {coding}",
                f"{plain_view:,} B uncompressed", brotli_view / plain_view, "information",
                None, decides=False)
            notes.append(f"{what}: {gzip_view:,} B with gzip; the pictures it names are "
                         f"kept by browsers for a day")
    finally:
        dataserver.stop()

    root = Path(tempfile.mkdtemp(prefix="vrk-bench-nginx-"))
    try:
        plain_nginx = Nginx(root, answers, content_type)
        logging_nginx = Nginx(root, answers, content_type, log=True)
        static_nginx = Nginx(root, answers, content_type, gzip="static")
        fly_nginx = Nginx(root, answers, content_type, gzip="fly")
        path = SEASON_PATH + "?l=1&ui=0"
        measured = alternate([
            ("ours gzip", dataserver, "gzip"),
            (static_nginx.label, static_nginx, "gzip"),
            (fly_nginx.label, fly_nginx, "gzip"),
            ("ours plain", dataserver, None),
            (plain_nginx.label, plain_nginx, None),
            (logging_nginx.label, logging_nginx, None),
        ], rounds, seconds, path)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for ours, anchor, what in (("ours gzip", static_nginx.label, "season answer with gzip"),
                               ("ours gzip", fly_nginx.label, "season answer with gzip"),
                               ("ours plain", plain_nginx.label, "plain season answer"),
                               ("ours plain", logging_nginx.label, "plain season answer")):
        rate, low, high = ratio_spread(measured[ours], measured[anchor], 0)
        add(f"Data server, {what}, requests/s (median of {rounds})",
            f"{median_of(measured[ours], 0):.0f}/s",
            f"{median_of(measured[anchor], 0):.0f}/s {anchor}", rate,
            f">= 1.0 x (spread {low:.2f}-{high:.2f})", rate >= 1.0)
        p99, low, high = ratio_spread(measured[ours], measured[anchor], 1)
        add(f"Data server, {what}, p99 latency (median of {rounds})",
            f"{median_of(measured[ours], 1):.2f} ms",
            f"{median_of(measured[anchor], 1):.2f} ms {anchor}", p99,
            f"<= 2 x (spread {low:.2f}-{high:.2f})", p99 <= 2)


def data_server_notes(results):
    notes = []
    for label, result in results.items():
        trickle, idle = result["trickle"], result["idle"]
        latency = {key: "-" if value is None else value
                   for key, value in trickle["latency_ms"].items()}
        notes.append(
            f"{label}: trickle {trickle['established']} of {trickle['connections']} "
            f"connected, {trickle['answered']} answered at all (p50 {latency['p50']} ms, "
            f"p99 {latency['p99']} ms), {trickle['cuts']} trickling connections cut in "
            f"{trickle['window_s']} s; idle {idle['answered']} of {idle['connections']} "
            f"answered in {idle['setup_s']} s, {idle['open_after_hold']} open after "
            f"{IDLE_HOLD_S} s, a fresh request "
            f"{'answered' if idle['fresh_answered'] else 'NOT answered'}")
    return notes


# Instructions of one start-up before the work on the start-up (docs/performance.md).
STARTUP_INSTRUCTIONS_BEFORE = 231_000_000


def desktop_figures(build, runs, callgrind, add, notes):
    if callgrind:
        counts = startup_instructions(build)
        goal = STARTUP_INSTRUCTIONS_BEFORE / 2
        add("Start-up instructions (callgrind, one start)", f"{counts['vrk'] / 1e6:.1f} M",
            f"{counts['bare'] / 1e6:.1f} M bare window", counts["vrk"] / counts["bare"],
            f"goal < {goal / 1e6:.1f} M", counts["vrk"] < goal, decides=False)
        add("Start-up instructions against a window showing text",
            f"{counts['vrk'] / 1e6:.1f} M", f"{counts['text'] / 1e6:.1f} M text window",
            counts["vrk"] / counts["text"], "information", None, decides=False)
    times, memory = startup_and_memory(build, runs)
    # Anchored on the window showing one line of text: what is left above the empty
    # window is the cost of showing text at all, which the program cannot avoid. The
    # budgets guard against regressions; the empty window stays as information.
    ratio = times["vrk"] / times["text"]
    add("Start-up to first table (process, median)", f"{times['vrk'] * 1e3:.0f} ms",
        f"{times['text'] * 1e3:.0f} ms text window", ratio, "<= 2.0 x", ratio <= 2.0)
    ratio = memory["vrk"] / memory["text"]
    add("Peak resident memory after start-up", f"{memory['vrk'] / 1024:.1f} MiB",
        f"{memory['text'] / 1024:.1f} MiB text window", ratio, "<= 1.35 x", ratio <= 1.35)
    add("Start-up against the empty window", f"{times['vrk'] * 1e3:.0f} ms",
        f"{times['bare'] * 1e3:.0f} ms bare window", times["vrk"] / times["bare"],
        "information", None, decides=False)
    add("Peak memory against the empty window", f"{memory['vrk'] / 1024:.1f} MiB",
        f"{memory['bare'] / 1024:.1f} MiB bare window", memory["vrk"] / memory["bare"],
        "information", None, decides=False)

    bench = desktop_benchmarks(build)
    # From the key press to the painted window, each inside one 60 Hz frame.
    frame = 16.0
    for name, figure in [("BM_SwitchLeague", "Switching the league (key to paint)"),
                         ("BM_SwitchMatchday", "Switching the matchday (key to paint)"),
                         ("BM_PanelTick", "One tick of the matchday panel (tick to paint)"),
                         ("BM_FirstPanelTick", "First panel tick, match lines made (Esc to paint)"),
                         ("BM_StatisticsTeamWhileExact",
                          "Statistics, exact rows on: another team (key to paint)"),
                         ("BM_StatisticsTickExact",
                          "Statistics, exact rows ticked (key to paint)"),
                         ("BM_StatisticsExactArrives",
                          "Statistics, exact rows arriving (to paint)")]:
        value = next(v for k, v in bench.items() if k == name or k.startswith(name + "/"))
        add(figure, f"{value:.2f} ms", f"{frame:.0f} ms frame", value / frame,
            f"< {frame:.0f} ms", value < frame)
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


def placements_figures(build, add, notes):
    """The exact placements over the three complete leagues: one sweep, its counters."""
    out = subprocess.run([str(build / "bench" / "vrk_placements_bench"), "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    entry = json.loads(out)["benchmarks"][0]
    if entry.get("error_occurred"):
        sys.exit(f"{entry['name']}: {entry.get('error_message')}")
    median, worst = entry["chart_median_ms"], entry["chart_worst_ms"]
    league = entry["league_worst_ms"]
    add("Exact placements, one chart (median, 3 leagues)", f"{median:.1f} ms", "100 ms budget",
        median / 100, "<= 100 ms", median <= 100)
    add("Exact placements, one chart (slowest)", f"{worst:.0f} ms", "1000 ms budget",
        worst / 1000, "<= 1 s", worst <= 1000)
    add("Exact placements, whole league (slowest matchday)", f"{league / 1e3:.2f} s",
        "10 s budget", league / 1e4, "<= 10 s", league <= 1e4)
    notes.append(f"Exact placements: slowest instance {entry['instance_worst_ms']:.0f} ms "
                 f"({entry['label']}); {entry['unproven']:.0f} of {entry['columns']:.0f} "
                 f"columns not proven in time; the chart's rule draws "
                 f"{entry['wrong_boxes_percent']:.1f} % of its boxes where no outcome puts "
                 f"the team, in {entry['wrong_columns_percent']:.1f} % of its columns")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=Path)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--wrk-seconds", type=int, default=10)
    parser.add_argument("--engines", action="store_true",
                        help="also the libevent prototype (bench/engines), for the engine "
                             "comparison; its rows do not decide the exit code")
    parser.add_argument("--server-only", action="store_true",
                        help="only the data server figures")
    parser.add_argument("--desktop-only", action="store_true",
                        help="only the desktop program's figures")
    parser.add_argument("--rounds", type=int, default=5,
                        help="wrk runs of each server, alternating, for the ratios beside "
                             "nginx (median and spread)")
    parser.add_argument("--codings-only", action="store_true",
                        help="of the data server figures only the bytes on the wire and the "
                             "compressed and plain season answer beside nginx")
    parser.add_argument("--callgrind", action="store_true",
                        help="also count the instructions of one start-up with valgrind's "
                             "callgrind (a goal, not deciding the exit code)")
    args = parser.parse_args()
    if args.server_only and args.desktop_only:
        parser.error("--server-only and --desktop-only exclude each other")
    build = args.build.resolve()

    rows = []  # figure, ours, anchor, ratio, budget text, verdict, decides the exit code

    def add(figure, ours, anchor, ratio, budget, passed, decides=True):
        rows.append((figure, ours, anchor, f"{ratio:.2f}", budget,
                     "-" if passed is None else "ok" if passed else "MISSED", decides))

    notes = []
    if not args.server_only and not args.codings_only:
        desktop_figures(build, args.runs, args.callgrind, add, notes)
        placements_figures(build, add, notes)

    if not args.desktop_only and not args.codings_only:
        results = data_server_figures(build, args.wrk_seconds, args.engines, args.rounds)
        for label in results:
            if label != "nginx":
                data_server_rows(results, label,
                                 lambda *row: add(*row, decides=label == "vrk-dataserver"))
        notes += data_server_notes(results)
    if not args.desktop_only:
        server_start_figures(build, args.runs, add, notes)
        coding_figures(build, args.wrk_seconds, args.rounds, add, notes)

    header = ("figure", "ours", "anchor", "ratio", "budget", "verdict")
    table = [row[:6] for row in rows]
    widths = [max(len(str(r[i])) for r in table + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in table:
        print(line(row))
    print()
    for note in notes:
        print(note)
    return 0 if all(r[5] == "ok" for r in rows if r[6]) else 1


if __name__ == "__main__":
    sys.exit(main())
