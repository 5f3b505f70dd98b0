#!/usr/bin/env python3
"""Writes the screen templates (assets/Screens/<ID>.json), their animator controllers and clips
(assets/Screens/anim/), the sprites they draw with (assets/Screens/sprites/), the menu's
cross-promotion panel (assets/templates/ui/CrossPromoPanel.json, XPromoVideoPlayer.json) and the
terms and rate popups in the same style (assets/templates/popups/).

    tools/make_screens.py          write the files
    tools/make_screens.py --check  exit 1 when a checked-in file differs from what this writes
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # the check runs from the test suite; keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens import game, generated, lose, menu, popups, sprites, win, xpromo  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def dump(value):
    return (json.dumps(value, indent=1) + "\n").encode()


def outputs():
    files = {}
    for screen in (menu, game, win, lose):
        files[f"Screens/{screen.ID}.json"] = dump(screen.template())
        for name, (controller, clips) in screen.animations().items():
            files[f"Screens/anim/{name}.controller.json"] = dump(controller)
            files.update({path: dump(clip) for path, clip in clips.items()})
    files.update(sprites.files())
    files.update(xpromo.files(dump))
    files.update({path: dump(t) for path, t in popups.templates().items()})
    return files


def main():
    return generated.write_or_check(outputs(), ASSETS, "make_screens.py")


if __name__ == "__main__":
    sys.exit(main())
