#!/usr/bin/env python3
"""Takes the README's pictures from the game itself: headless screenshots of the menu, a level
in each environment, a perfect stage, the win screen during its count-up, the lose screen, the
terms popup, and a tall and a wide frame. Writes docs/gallery/*.png and the gallery table in
README.md between its markers, so the pictures stay true to the game.

    tools/make_gallery.py [--game build/release/tumbleroo]
"""
import argparse
import concurrent.futures
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "docs", "gallery")
BEGIN, END = "<!-- gallery:begin (tools/make_gallery.py) -->", "<!-- gallery:end -->"

# (file, caption, level to start at, seconds, extra arguments). The level is seeded into the
# progress record; the autopilot plays it through the screens as a player would.
SHOTS = [
    ("menu", "The menu", 1, 1.5, []),
    ("palm-trees", "Level 1: palm trees", 1, 6.0, ["--autoplay"]),
    ("desert", "Level 3: desert", 3, 6.0, ["--autoplay"]),
    ("abstract-white", "Level 5: abstract white", 5, 6.0, ["--autoplay"]),
    ("school-desk", "Level 6: school desk", 6, 6.0, ["--autoplay"]),
    ("perfect-stage", "A perfect streak, with score pop-ups", 1, 12.0, ["--autoplay"]),
    # The autoplayed level 1 is won at 14.4 s; the count-up runs from 0.7 s after that.
    ("win-count-up", "The win screen counting up", 1, 16.0, ["--autoplay"]),
    ("win-grade", "The grade lands, with confetti", 1, 17.0, ["--autoplay"]),
    ("lose", "The lose screen", 1, 3.0, ["--press", "Start@10,Lost@60"]),
    ("terms", "The terms popup on the first start", 1, 2.0, ["--no-terms"]),
    ("tall-9x21", "A 9:21 phone with a notch (720 x 1680)", 6, 6.0,
     ["--autoplay", "--width", "720", "--height", "1680", "--safe-area", "notch"]),
    ("desktop", "The desktop window (1600 x 900)", 3, 6.0, ["--autoplay", "--width", "1600", "--height", "900"]),
]


def seed_level(data_dir, level):
    db = sqlite3.connect(os.path.join(data_dir, "preferences.db"))
    db.execute("CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID")
    record = '{"lc":%d,"ls":0,"la":0,"cl":0,"ir":false,"hs":0,"ta":0}' % level
    db.execute("INSERT INTO preferences VALUES ('pds', ?)", (record,))
    db.commit()
    db.close()


def take(game, shot):
    name, _, level, seconds, extra = shot
    with tempfile.TemporaryDirectory(prefix="tumbleroo-gallery-") as data:
        seed_level(data, level)
        terms = [] if "--no-terms" in extra else ["--accept-terms"]
        args = [a for a in extra if a != "--no-terms"]
        target = os.path.join(OUT, name + ".png")
        run = subprocess.run([game, "--headless", *terms, "--data-dir", data, "--screenshot", target,
                              "--at", str(seconds), *args], capture_output=True, text=True, timeout=300)
        if run.returncode != 0 or not os.path.exists(target):
            return f"{name}: the game failed ({run.returncode})\n{run.stdout[-2000:]}{run.stderr[-2000:]}"
    return None


def write_readme():
    path = os.path.join(ROOT, "README.md")
    with open(path) as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        return "README.md has no gallery markers"
    cells = [f'<td align="center"><img src="docs/gallery/{name}.png" width="{"360" if name == "desktop" else "200"}">'
             f"<br>{caption}</td>" for name, caption, *_ in SHOTS]
    rows = ["<tr>" + "".join(cells[i:i + 4]) + "</tr>" for i in range(0, len(cells), 4)]
    table = "\n".join(["<table>", *rows, "</table>"])
    start, end = text.index(BEGIN) + len(BEGIN), text.index(END)
    with open(path, "w") as f:
        f.write(text[:start] + "\n" + table + "\n" + text[end:])
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "tumbleroo"))
    options = parser.parse_args()
    if not os.access(options.game, os.X_OK):
        print(f"no game at {options.game} (scripts/build.sh release builds it)", file=sys.stderr)
        return 1
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        problems = [p for p in pool.map(lambda s: take(options.game, s), SHOTS) if p]
    problem = write_readme()
    if problem:
        problems.append(problem)
    for p in problems:
        print(p, file=sys.stderr)
    print(f"{len(SHOTS) - len(problems)} pictures in docs/gallery")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
