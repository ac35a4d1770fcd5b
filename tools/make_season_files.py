#!/usr/bin/env python3
"""Writes the season files the data server publishes, data/season-2019-20/liga<N>.txt.

Format: one record per line, six fields joined by "|":
    matchday | kick-off DDMMYYHHMM | home position | away position | home goals | away goals
Positions are catalogue positions (0-based) in the program's team lists; the server
joins the lines with ";" into the season text of one league.

1. Bundesliga, 2. Bundesliga and 3. Liga come from the openfootball results of
2019/2020 (public domain, CC0). Regionalliga Nord, Nordost, West and Südwest come from
the gathered fixtures and results (REGIONALLIGA_DIR/liga4.txt .. liga7.txt, already in
this format, see the SOURCES.md beside them); they are checked against the catalogue
and written again. Regionalliga Bayern has no public 2019/20 fixture list: it gets a
generated double round-robin schedule without results, not the official one.

Usage: tools/make_season_files.py [OPENFOOTBALL_DIR] [OUTPUT_DIR] [REGIONALLIGA_DIR]
Re-running it on the same input writes the same files.
"""

import datetime
import json
import os
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CATALOGUE = ROOT / "src" / "core" / "season" / "catalogue.cpp"


def team_lists():
    """The team name lists exactly as the program compiles them."""
    text = CATALOGUE.read_text(encoding="utf-8")
    block = re.search(r"TeamNameList = \{(.*?)\};", text, re.S).group(1)
    return [entry.split(",") for entry in re.findall(r'"([^"]*)"', block)]


def kick_off(date, time):
    return date.strftime("%d%m%y") + time.replace(":", "")


def real_league(path, names):
    matches = json.loads(path.read_text(encoding="utf-8"))["matches"]
    position = {name: k for k, name in enumerate(names) if name}
    lines = []
    for match in matches:
        day = int(match["round"].split()[-1])
        date = datetime.date.fromisoformat(match["date"])
        home, away = position[match["team1"]], position[match["team2"]]
        goals = match.get("score", {}).get("ft")
        home_goals, away_goals = (str(goals[0]), str(goals[1])) if goals else ("", "")
        lines.append((day, f"{day}|{kick_off(date, match['time'])}|{home}|{away}|{home_goals}|{away_goals}"))
    # Records of one matchday must follow each other; keep the source order inside a day.
    lines.sort(key=lambda item: item[0])
    return [line for _, line in lines]


def league_shape(team_count):
    """Matches per matchday and matchdays: with an odd count one team rests each day."""
    if team_count % 2:
        return team_count // 2, 2 * team_count
    return team_count // 2, 2 * team_count - 2


def gathered_league(path, team_count):
    """A season file of the gathered Regionalliga data, checked line by line.

    Nothing is corrected here: a line that does not fit the league stops the tool, so
    the shipped file is the gathered one or none."""
    per_day, day_count = league_shape(team_count)
    text = path.read_text(encoding="ascii")
    if "\r" in text:
        raise SystemExit(f"{path}: CR line ends")
    days = {}
    lines = []
    for number, line in enumerate(text.splitlines(), start=1):
        where = f"{path}:{number}"
        fields = line.split("|")
        if len(fields) != 6:
            raise SystemExit(f"{where}: {len(fields)} fields instead of 6")
        day, kick, home, away, home_goals, away_goals = fields
        if not day.isdigit() or not 1 <= int(day) <= day_count:
            raise SystemExit(f"{where}: matchday {day!r} outside 1..{day_count}")
        try:
            if len(kick) != 10 or not kick.isdigit():
                raise ValueError
            datetime.datetime.strptime(kick, "%d%m%y%H%M")
        except ValueError:
            raise SystemExit(f"{where}: kick-off {kick!r} is no DDMMYYHHMM")
        if not (home.isdigit() and away.isdigit()) or int(home) == int(away) or \
                max(int(home), int(away)) >= team_count:
            raise SystemExit(f"{where}: teams {home!r}, {away!r} not two of 0..{team_count - 1}")
        if (home_goals == "") != (away_goals == "") or \
                not all(goals == "" or goals.isdigit() for goals in (home_goals, away_goals)):
            raise SystemExit(f"{where}: goals {home_goals!r}:{away_goals!r}")
        teams = days.setdefault(int(day), [])
        if int(home) in teams or int(away) in teams:
            raise SystemExit(f"{where}: a team plays twice on matchday {day}")
        teams += [int(home), int(away)]
        lines.append((int(day), line))
    for day in range(1, day_count + 1):
        if len(days.get(day, [])) != 2 * per_day:
            raise SystemExit(f"{path}: matchday {day} has {len(days.get(day, [])) // 2} matches, "
                             f"not {per_day}")
    lines.sort(key=lambda item: item[0])
    return [line for _, line in lines]


def matchday_dates(count):
    """Saturdays from late July 2019, weekly, with a winter break from mid-December."""
    day = datetime.date(2019, 7, 27)
    dates = []
    while len(dates) < count:
        if not (datetime.date(2019, 12, 15) <= day < datetime.date(2020, 2, 1)):
            dates.append(day)
        day += datetime.timedelta(days=7)
    return dates


def generated_league(team_count):
    """Double round robin by the circle method; with an odd count one team rests."""
    teams = list(range(team_count))
    if team_count % 2:
        teams.append(None)
    size = len(teams)
    first_half = []
    for round_index in range(size - 1):
        pairs = []
        for k in range(size // 2):
            a, b = teams[k], teams[size - 1 - k]
            if a is None or b is None:
                continue
            # Alternate home rights so no team plays at home every week.
            pairs.append((a, b) if (round_index + k) % 2 == 0 else (b, a))
        first_half.append(pairs)
        teams = [teams[0]] + [teams[-1]] + teams[1:-1]
    rounds = first_half + [[(b, a) for a, b in pairs] for pairs in first_half]
    dates = matchday_dates(len(rounds))
    lines = []
    for day, (pairs, date) in enumerate(zip(rounds, dates), start=1):
        for home, away in pairs:
            lines.append(f"{day}|{kick_off(date, '14:00')}|{home}|{away}||")
    return lines


# Leagues whose fixtures and results were gathered from public sources (liga4..liga7).
GATHERED = range(3, 7)


def main():
    shared = ROOT.parent / "shared" / "data"
    source = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else shared / "season-2019-20"
    target = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "data" / "season-2019-20"
    regional = pathlib.Path(sys.argv[3]) if len(sys.argv) > 3 else shared / "regionalliga-2019-20"
    names = team_lists()
    # All eight are read and checked before the first is written: a faulty source leaves
    # the folder as it was.
    seasons = []
    for league in range(8):
        team_count = sum(1 for name in names[league] if name)
        if league < 3:
            seasons.append(real_league(source / f"de.{league + 1}.json", names[league]))
        elif league in GATHERED:
            seasons.append(gathered_league(regional / f"liga{league + 1}.txt", team_count))
        else:
            seasons.append(generated_league(team_count))
    target.mkdir(parents=True, exist_ok=True)
    for league, lines in enumerate(seasons):
        out = target / f"liga{league + 1}.txt"
        out.write_text("".join(line + "\n" for line in lines), encoding="ascii", newline="\n")
        print(f"{out.relative_to(ROOT) if out.is_relative_to(ROOT) else out}: {len(lines)} records")
    return 0


if __name__ == "__main__":
    sys.exit(main())
