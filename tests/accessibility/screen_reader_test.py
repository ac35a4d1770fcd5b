#!/usr/bin/python3
"""The main window as a screen reader meets it: over the AT-SPI accessibility bus.

Starts the data server with the shipped season, an X server (Xvfb) and the program with
accessibility on, then walks the program's accessible tree through pyatspi, as Orca
walks it, and ticks the statistics window's "rechnerisch exakt" through its action. It runs itself in a D-Bus session and accessibility bus of its own:
    python3 screen_reader_test.py VRK DATASERVER SEASON_DIR [--count]
With --count it only prints the number of accessible objects of the main window.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

# The program's application name, which it carries on the bus.
APPLICATION = "VRK1920"

# Seconds to wait for what must happen (a line, a window, an object on the bus): enough for
# a sanitizer build on a busy 2-core machine, as in the other tests (support/waits.h).
DEADLINE_S = 60


def wait_for(condition, step=0.1):
    """The condition's first true value, asked every step seconds; None at the deadline."""
    deadline = time.monotonic() + DEADLINE_S
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value or None
        time.sleep(step)


def show_log(title, path):
    """A helper's log on a failed wait, so the cause shows in the test's output."""
    try:
        text = open(path, errors="replace").read()
    except OSError:
        return
    print(f"--- {title} ({path}):\n{text[-6000:] or '(empty)'}")


def start_server(server, season, work):
    log = open(os.path.join(work, "server.out"), "w+")
    errors = os.path.join(work, "server.err")
    process = subprocess.Popen([server, "--data", season, "--listen", "127.0.0.1:0"],
                               stdout=log, stderr=open(errors, "w"))

    def announced_or_ended():
        log.seek(0)
        return re.search(r"^listening on (\S+)", log.read(), re.M) or process.poll() is not None
    found = wait_for(announced_or_ended)
    if not isinstance(found, re.Match):
        process.kill()
        print(f"FAIL: the data server did not start within {DEADLINE_S} s")
        show_log("the data server's standard error", errors)
        sys.exit(1)
    return process, found.group(1)


def start_display(work):
    for number in range(90, 140):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and \
                not os.path.exists(f"/tmp/.X{number}-lock"):
            break
    display = f":{number}"
    errors = os.path.join(work, "xvfb.err")
    process = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                               stdout=subprocess.DEVNULL, stderr=open(errors, "w"))
    if wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}") or process.poll() is not None) \
            and process.poll() is None:
        return process, display
    process.kill()
    print(f"FAIL: Xvfb did not start within {DEADLINE_S} s")
    show_log("Xvfb's standard error", errors)
    sys.exit(1)


def find_program(name):
    """The program's main window once it shows a table row."""
    import pyatspi  # after DISPLAY is set: the bus is found through the display
    deadline = time.monotonic() + DEADLINE_S
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                frames = [app.getChildAtIndex(k) for k in range(app.childCount)]
                for frame in frames:
                    if frame is not None and any(
                            n.startswith("Platz 1:") for n, _ in walk(frame)):
                        return frame
        time.sleep(0.2)
    return None


def descendants(node, showing_only=True):
    """The objects below `node`, depth first, as a screen reader reads them: what is not
    on the screen is skipped with everything inside it."""
    import pyatspi
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        if showing_only and not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        yield child
        yield from descendants(child, showing_only)


def walk(node, showing_only=True):
    """The names and roles of the objects below `node` (descendants)."""
    return ((child.name or "", child.getRoleName()) for child in descendants(node, showing_only))


def own_session():
    """Runs this script again inside a D-Bus session of its own, whose accessibility bus
    lives in a private runtime folder, so parallel runs do not meet."""
    runtime = tempfile.mkdtemp()
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, VRK_OWN_A11Y_SESSION="1")
    try:
        return subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv,
                              env=env, stderr=subprocess.DEVNULL).returncode
    finally:
        subprocess.run(["rm", "-rf", runtime])


def main():
    if os.environ.get("VRK_OWN_A11Y_SESSION") != "1":
        return own_session()
    program, server, season = (os.path.abspath(a) for a in sys.argv[1:4])
    count_only = "--count" in sys.argv[4:]
    work = tempfile.mkdtemp()
    server_process, url = start_server(server, season, work)
    xvfb, display = start_display(work)
    os.environ["DISPLAY"] = display
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               VRK_DATA_SERVER=url, LANG="C.UTF-8")
    vrk = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                           stderr=open(os.path.join(work, "vrk.err"), "w"))
    try:
        frame = find_program(APPLICATION)
        if frame is None:
            print(f"FAIL: the main window did not appear on the accessibility bus within "
                  f"{DEADLINE_S} s")
            show_log("the program's standard error", os.path.join(work, "vrk.err"))
            show_log("the data server's standard error", os.path.join(work, "server.err"))
            return 1
        objects = list(walk(frame))
        if count_only:
            print(f"{len(list(walk(frame, False)))} objects, {len(objects)} of them showing")
            return 0
        statistics = check_statistics(frame, display)
        # The match lines and result boxes are made when the matchday panel first opens:
        # open it as a keyboard user does, with Esc, and read the window again.
        objects = open_panel(frame, display) or objects
        if "--list" in sys.argv[4:]:
            for name, role in objects:
                print(f"{role}: {name!r}")
        return check(objects) | statistics
    finally:
        vrk.kill()
        vrk.wait()
        xvfb.kill()
        xvfb.wait()
        server_process.kill()
        server_process.wait()
        subprocess.run(["rm", "-rf", work])


def open_panel(frame, display):
    """The window's objects once the panel shows its matches; None when it did not open."""
    env = dict(os.environ, DISPLAY=display)
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "VRK 19/20"],
                           env=env, capture_output=True, text=True).stdout.split()
    if not found:
        return None
    subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], env=env, check=False)
    subprocess.run(["xdotool", "key", "--window", found[0], "Escape"], env=env, check=False)
    pattern = re.compile(r"^\w\w +\d\d\.\d\d\.\d\d \d\d:\d\d +.+ +- +.+$")
    # Read until the match lines are there and two readings in a row agree: what the check
    # reads no longer changes as the panel moves in.
    last = []

    def settled():
        nonlocal last
        objects = list(walk(frame))
        done = objects == last and sum(1 for name, _ in objects if pattern.match(name)) >= 9
        last = objects
        return objects if done else None
    return wait_for(settled)


def find(node, name, role):
    """The first showing object below `node` with the name and role, depth first."""
    return next((child for child in descendants(node)
                 if child.name == name and child.getRoleName() == role), None)


def check_statistics(frame, display):
    """The statistics window's check box "rechnerisch exakt" as a screen reader meets it:
    read with its role, enabled once the window has read the season, and ticked by its
    own action; then the window is closed with Esc. The window opens modally, so it is
    opened by a click where the bus places "Statistiken...", not by the button's action
    (whose reply would wait for the window to close)."""
    import pyatspi
    env = dict(os.environ, DISPLAY=display)
    button = find(frame, "Statistiken...", "push button")
    if button is None:
        print("FAIL: no button 'Statistiken...' on the bus")
        return 1
    place = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(place.x + place.width // 2),
                    str(place.y + place.height // 2), "click", "1"], env=env, check=False)
    app = frame.parent

    def statistics_windows():
        windows = [app.getChildAtIndex(k) for k in range(app.childCount)]
        return [w for w in windows if w is not None and (w.name or "").startswith("Statistiken")]

    def statistics_box():
        for window in statistics_windows():
            box = find(window, "rechnerisch exakt", "check box")
            if box is not None and box.getState().contains(pyatspi.STATE_ENABLED):
                return box
        return None
    box = wait_for(statistics_box)
    if box is None:
        print(f"FAIL: no enabled check box 'rechnerisch exakt' in a statistics window within "
              f"{DEADLINE_S} s")
        return 1
    failure = None
    action = box.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if box.getState().contains(pyatspi.STATE_CHECKED):
        failure = "'rechnerisch exakt' is ticked by default"
    elif "Toggle" not in names:
        failure = f"'rechnerisch exakt' offers no toggle: {names}"
    else:
        action.doAction(names.index("Toggle"))
        if not wait_for(lambda: box.getState().contains(pyatspi.STATE_CHECKED)):
            failure = "'rechnerisch exakt' was not ticked by its action"
    subprocess.run(["xdotool", "key", "Escape"], env=env, check=False)
    if not wait_for(lambda: not statistics_windows()):
        failure = failure or f"the statistics window did not close on Esc within {DEADLINE_S} s"
    if failure:
        print("FAIL:", failure)
        return 1
    print("'rechnerisch exakt' read as a check box and ticked through its action")
    return 0


def check(objects):
    failures = []
    names = [name for name, _ in objects]
    # The 1. Bundesliga after its last matchday: eighteen rows, each read once, in full.
    rows = [name for name in names if re.match(r"Platz \d+: ", name)]
    if len(rows) != 18 or len(set(rows)) != 18:
        failures.append(f"{len(rows)} table rows read for {len(set(rows))} teams")
    first = ("Platz 1: Bayern München, 34 Spiele, 82 Punkte, Tordifferenz 68, 26 Siege, "
             "4 Unentschieden, 4 Niederlagen, 100 zu 32 Tore")
    if first not in rows:
        failures.append(f"the first row does not read {first!r}: {rows[:1]}")
    # Its nine matches, each one line, with the two result boxes named after the teams.
    lines = [name for name in names
             if re.match(r"^\w\w +\d\d\.\d\d\.\d\d \d\d:\d\d +.+ +- +.+$", name)]
    if len(lines) != 9 or len(set(lines)) != 9:
        failures.append(f"{len(lines)} match lines read for {len(set(lines))} matches")
    for box in ("Tore VfL Wolfsburg (Heim)", "Tore Bayern München (Gast)"):
        if names.count(box) != 1:
            failures.append(f"result box {box!r} read {names.count(box)} times")
    # No number read again on its own, no punctuation, nothing nameless to stumble on.
    fragments = [name for name in names if re.fullmatch(r"\s*(-?\d+|[:*-])\s*", name)]
    if fragments:
        failures.append(f"fragments read aloud: {fragments[:20]}")
    nameless = [role for name, role in objects
                if not name.strip() and role in {"label", "image", "icon", "separator"}]
    if nameless:
        failures.append(f"{len(nameless)} nameless labels and pictures: {nameless[:20]}")
    for button in ("Tabelle drucken...", "Spieltag drucken...", "Tabelle mit Spieltag drucken...",
                   "Statistiken...", "HTML-Export..."):
        if names.count(button) != 1:
            failures.append(f"button {button!r} read {names.count(button)} times")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(objects)} accessible objects shown in the main window")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
