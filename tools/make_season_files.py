#!/usr/bin/env python3
"""Writes the season files the data server publishes, data/season-2019-20/liga<N>.txt.

Format: one record per line, six fields joined by "|":
    matchday | kick-off DDMMYYHHMM | home position | away position | home goals | away goals
Positions are catalogue positions (0-based) in the program's team lists; the server
joins the lines with ";" into the season text of one league.

1. Bundesliga, 2. Bundesliga and 3. Liga come from the openfootball results of
2019/2020 (public domain, CC0). The five Regionalligen get a generated double
round-robin schedule without results: it is not the official schedule.

Usage: tools/make_season_files.py [OPENFOOTBALL_DIR] [OUTPUT_DIR]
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


def main():
    source = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT.parent / "shared" / "data" / "season-2019-20"
    target = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "data" / "season-2019-20"
    names = team_lists()
    target.mkdir(parents=True, exist_ok=True)
    for league in range(8):
        if league < 3:
            lines = real_league(source / f"de.{league + 1}.json", names[league])
        else:
            lines = generated_league(sum(1 for name in names[league] if name))
        out = target / f"liga{league + 1}.txt"
        out.write_text("".join(line + "\n" for line in lines), encoding="ascii", newline="\n")
        print(f"{out.relative_to(ROOT) if out.is_relative_to(ROOT) else out}: {len(lines)} records")
    return 0


if __name__ == "__main__":
    sys.exit(main())
