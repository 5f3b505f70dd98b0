"""Writes a generator's files under assets/, or with --check only lists the ones out of date."""
import os
import sys


def write_or_check(outputs, assets, tool):
    check = "--check" in sys.argv[1:]
    stale = []
    for path, data in sorted(outputs.items()):
        full = os.path.join(assets, path)
        if check:
            try:
                with open(full, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
    if stale:
        print(f"out of date (run tools/{tool}):", *stale, sep="\n  ")
        return 1
    return 0
