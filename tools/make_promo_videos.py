#!/usr/bin/env python3
"""Writes the cross-promotion videos (assets/Videos/<Game>.mp4) and their stills (<Game>.png)
from frames the game renders itself: each promoted game is shown as a level of this one in
another environment and car colour (the level number picks both), played by the autopilot and
captured with headless --screenshot runs, one run per frame, then encoded with ffmpeg.

    tools/make_promo_videos.py [--exe build/release/tumbleroo] [--jobs 4]

Needs the built game and the ffmpeg command-line tool. Each video must stay within 500 KB.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "Videos")
LIMIT = 500 * 1024
SIZE = 192                # the square the panel shows
WINDOW = (270, 480)       # the game's window for the captures; the square is cut from its middle
FPS = 15

# name, level whose environment and colours it shows, first second, seconds
GAMES = [
    ("MarbleMeadow", 7, 2.0, 3.0),
    ("DriftLagoon", 13, 2.0, 3.0),
]


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def seed_data(exe, folder, level):
    """A data folder whose player stands at `level` (the terms accepted, as a player would)."""
    run([exe, "--headless", "--accept-terms", "--data-dir", folder, "--frames", "1"])
    db = sqlite3.connect(os.path.join(folder, "preferences.db"))
    (value,) = db.execute("select value from preferences where key='pds'").fetchone()
    record = json.loads(value)
    record["lc"] = level
    db.execute("update preferences set value=? where key='pds'", (json.dumps(record, separators=(",", ":")),))
    db.commit()
    db.close()


def capture(exe, seed, frame_file, seconds):
    with tempfile.TemporaryDirectory() as data:
        shutil.copytree(seed, data, dirs_exist_ok=True)
        run([exe, "--headless", "--accept-terms", "--data-dir", data, "--autoplay", "--screenshot", frame_file,
             "--at", f"{seconds:.4f}", "--width", str(WINDOW[0]), "--height", str(WINDOW[1])])


def make(exe, jobs, name, level, start, seconds, work):
    seed = os.path.join(work, name + "-data")
    os.makedirs(seed)
    seed_data(exe, seed, level)
    frames = os.path.join(work, name)
    os.makedirs(frames)
    count = int(seconds * FPS)
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = [pool.submit(capture, exe, seed, os.path.join(frames, f"f{i:03d}.png"), start + i / FPS)
                   for i in range(count)]
        for f in futures:
            f.result()
    top = (WINDOW[1] - WINDOW[0]) // 2
    crop = f"crop={WINDOW[0]}:{WINDOW[0]}:0:{top},scale={SIZE}:{SIZE}"
    video = os.path.join(OUT, name + ".mp4")
    run(["ffmpeg", "-y", "-framerate", str(FPS), "-i", os.path.join(frames, "f%03d.png"), "-vf", crop,
         "-c:v", "libx264", "-preset", "veryslow", "-crf", "30", "-pix_fmt", "yuv420p", "-threads", "1",
         "-an", "-movflags", "+faststart", "-map_metadata", "-1", video])
    run(["ffmpeg", "-y", "-i", os.path.join(frames, "f000.png"), "-vf", crop, os.path.join(OUT, name + ".png")])
    size = os.path.getsize(video)
    print(f"{os.path.relpath(video, ROOT)}: {count} frames, {size // 1024} KB")
    return size <= LIMIT


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "release", "tumbleroo"))
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    if shutil.which("ffmpeg") is None:
        sys.exit("make_promo_videos: the ffmpeg tool is missing (scripts/setup.sh installs it)")
    os.makedirs(OUT, exist_ok=True)
    env_ok = True
    with tempfile.TemporaryDirectory() as work:
        for game in GAMES:
            env_ok &= make(os.path.abspath(args.exe), args.jobs, *game, work)
    if not env_ok:
        sys.exit(f"make_promo_videos: a video is over {LIMIT // 1024} KB")


if __name__ == "__main__":
    os.environ.setdefault("SDL_VIDEODRIVER", "offscreen")
    main()
