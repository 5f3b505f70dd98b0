"""The win screen: header, rating stars, the counted-up score, the new-best badge, replay and tap on."""
from . import anim, sprites, style
from .ui import (button, fill, group, icon, image, label, obj, panel, pill, rect, rgba, safe_area, screen_root,
                 shadowed, text, touch_area)

ID = "WinScreen"
HEADER_Y, RATING_Y, SCORE_Y = -320, -680, -1150
# (x, y, size) of the three star slots, left to right; the middle one sits higher and larger.
SLOTS = [(-200, -30, 170), (0, 10, 220), (200, -30, 170)]
RATINGS = [("Perfect", "PERFECT!", style.PERFECT, 3), ("Great", "GREAT!", style.GREAT, 2),
           ("Good", "GOOD", style.GOOD, 1)]
# The stars pop in turn while the score counts up (0.7 s to 1.9 s), the grade lands as it ends.
STAR_TIMES = [1.0, 1.3, 1.6]
LABEL_TIME, BEST_TIME, END_TIME = 1.9, 2.2, 2.7


def _stars(colour, count):
    return [icon(f"Star{i + 1}", rect(pos=(x, y), size=(s, s)), "star", colour)
            for i, (x, y, s) in enumerate(SLOTS[:count])]


def _rating():
    # The grade lands on a ribbon of its colour, stamped in after the last star.
    roots = [obj(name, fill(), children=_stars(colour, count) + [
        pill("Label", rect(pos=(0, -200), size=(600, 130)), colour, children=[
            label("Text", fill(40, 0, 40, 0), caption, 84, style.INK, fit=(30, 84)),
        ]),
    ]) for name, caption, colour, count in RATINGS]
    return obj("Rating", rect((0.5, 1), pos=(0, RATING_Y), size=(700, 420)), group(), children=[
        icon("Glow", rect(pos=(0, 0), size=(760, 760)), "glow", rgba(1, 0.85, 0.4, 0.35)),
        obj("Slots", fill(), children=_stars(style.EMPTY_STAR, 3)),
        *roots,
    ])


def template():
    fields = {
        "_blocksVisibility": True,
        "_screenOutAnimationName": "WinOut",
        "_screenSkipAnimationName": "WinSkip",
        "_scoreLabel": "@SafeArea/Score/Value:CountIntUp",
        "_showNextScreenOnDismissed": True,
        # The next level is built behind the menu, and the menu's start arms the car.
        "_backToMenuOnDismissed": True,
        "_perfectScoreElements": ["@SafeArea/Rating/Perfect"],
        "_greatScoreElements": ["@SafeArea/Rating/Great"],
        "_goodScoreElements": ["@SafeArea/Rating/Good"],
        "_highscoreObjects": ["@SafeArea/Score/NewBest"],
        "_canShowAdOnDismiss": True,
    }
    children = [
        obj("Veil", fill(), image(style.DIM)),
        # Confetti and fireworks fly over the veil and behind the texts.
        obj("Celebration", fill()),
        safe_area([
            # First, so the buttons drawn after it take their own presses.
            obj("TouchArea", fill(), touch_area(), button("@:WinScreen", "WinScreen.OnNextScreenWithSkipGuard")),
            obj("Header", rect((0.5, 1), pos=(0, HEADER_Y), size=(1000, 200)), group(), children=[
                shadowed("Title", fill(), "LEVEL COMPLETE!", 92, style.GOLD, offset=6),
            ]),
            _rating(),
            panel("Score", rect((0.5, 1), pos=(0, SCORE_Y), size=(720, 300)), style.PANEL, 60, group(), children=[
                label("Caption", rect((0.5, 1), pos=(0, -55), size=(600, 70)), "SCORE", 46, rgba(1, 1, 1, 0.7)),
                obj("Value", rect((0.5, 0), pos=(0, 110), size=(680, 170)),
                    text("0", 140, fit=(40, 140)),
                    {"type": "CountIntUp", "fields": {"_from": 0, "_to": 0, "_duration": 1.2}}),
                pill("NewBest", rect((1, 1), pos=(-60, 10), size=(330, 84)), style.GOLD, active=False, children=[
                    icon("Crown", rect((0, 0.5), pos=(62, 3), size=(56, 56)), "crown", style.INK),
                    label("Label", fill(95, 0, 20, 0), "NEW BEST!", 40, style.INK),
                ]),
            ]),
            # The hint is also the moving-on button: unlike the screen-wide touch area it still
            # works after a rate prompt on this screen has closed.
            obj("Hint", rect((0.5, 0), pos=(0, 400), size=(900, 100)), group(), touch_area(),
                button("@:WinScreen", "WinScreen.OnNextScreen"), children=[
                label("Label", fill(), "TAP TO CONTINUE", 60, rgba(1, 1, 1, 0.92)),
            ]),
            pill("ReplayButton", rect((0.5, 0), pos=(0, 190), size=(380, 120)), style.BACKING, group(), touch_area(),
                 button("@:WinScreen", "WinScreen.Replay"), children=[
                     icon("Icon", rect((0, 0.5), pos=(85, 0), size=(80, 80)), "replay"),
                     label("Label", fill(120, 0, 30, 0), "REPLAY", 50),
                 ]),
        ]),
    ]
    root = screen_root(ID, ID, fields, anim.controller_path(ID), children)
    root["components"].append({"type": "Celebration", "fields": {
        "_container": "@Celebration:RectTransform", "_fireworksGate": "@SafeArea/Score/NewBest",
        "_pieceCount": 150, "_colors": [style.GOLD, style.GREAT, style.GOOD, style.RETRY, style.STAGES[2], [1, 1, 1, 1]],
        "_sparkSprite": sprites.path("disc")}})
    return root


def _final_pose(at):
    """Every keyed channel at its end value, from `at` on."""
    tracks = [anim.track("Veil", "color.a", [(at, style.DIM[3])], "Image"),
              anim.alpha("SafeArea/Header", [(at, 1)]), *anim.scale("SafeArea/Header", [(at, 1)]),
              anim.alpha("SafeArea/Rating", [(at, 1)]),
              anim.alpha("SafeArea/Score", [(at, 1)]), anim.move("SafeArea/Score", "y", [(at, SCORE_Y)]),
              *anim.scale("SafeArea/Score/NewBest", [(at, 1)]),
              anim.alpha("SafeArea/Hint", [(at, 1)]),
              anim.alpha("SafeArea/ReplayButton", [(at, 1)]), *anim.scale("SafeArea/ReplayButton", [(at, 1)])]
    for name, _, _, count in RATINGS:
        for i in range(count):
            tracks += anim.scale(f"SafeArea/Rating/{name}/Star{i + 1}", [(at, 1)])
        tracks += anim.scale(f"SafeArea/Rating/{name}/Label", [(at, 1)])
    return tracks


def animations():
    tracks = [
        anim.track("Veil", "color.a", [(0, 0), (0.3, style.DIM[3])], "Image"),
        anim.alpha("SafeArea/Header", [(0, 0), (0.1, 0), (0.3, 1)]),
        *anim.pop("SafeArea/Header", 0.1, 0.45, 1.15, 0.4),
        anim.alpha("SafeArea/Rating", [(0, 0), (0.35, 0), (0.6, 1)]),
        anim.alpha("SafeArea/Score", [(0, 0), (0.5, 0), (0.75, 1)]),
        anim.move("SafeArea/Score", "y", [(0, SCORE_Y - 60), (0.5, SCORE_Y - 60), (0.8, SCORE_Y)]),
        *anim.pop("SafeArea/Score/NewBest", BEST_TIME, 0.35, 1.25),
        anim.alpha("SafeArea/Hint", [(0, 0), (BEST_TIME, 0), (BEST_TIME + 0.3, 1)]),
        anim.alpha("SafeArea/ReplayButton", [(0, 0), (BEST_TIME, 0), (BEST_TIME + 0.3, 1)]),
        *anim.pop("SafeArea/ReplayButton", BEST_TIME, 0.3, 1.1, 0.6),
    ]
    for name, _, _, count in RATINGS:
        for i in range(count):
            tracks += anim.pop(f"SafeArea/Rating/{name}/Star{i + 1}", STAR_TIMES[i], 0.3, 1.3)
        # Stamped: from large down past its size, then settling.
        tracks += anim.scale(f"SafeArea/Rating/{name}/Label", [(0, 0), (LABEL_TIME - 0.01, 0), (LABEL_TIME, 2.4),
                                                               (LABEL_TIME + 0.16, 0.88), (LABEL_TIME + 0.3, 1)])
    win_in = anim.clip(END_TIME, tracks, [(0, "InSfx"), (0.7, "StartCountUpAnimation"),
                                          (LABEL_TIME, "PlayOutcomeSfx"), (LABEL_TIME, "Confetti"),
                                          (BEST_TIME, "Fireworks"), (END_TIME, "AnimationFinished")])
    # The skip reaches the final look at once; ending with AnimationFinished keeps a due rate
    # prompt coming when the presentation was skipped from the replay button.
    win_skip = anim.clip(0.1, _final_pose(0), [(0.1, "AnimationFinished")])
    win_out = anim.clip(0.4, [
        anim.alpha("", [(0, 1), (0.4, 0)]),
        *anim.scale("SafeArea/Header", [(0, 1), (0.4, 1.2)]),
        anim.move("SafeArea/Score", "y", [(0, SCORE_Y), (0.4, SCORE_Y + 80)]),
    ], [(0, "OutSfx"), (0.4, "ScreenDismissed")])
    hint = anim.clip(1.2, [*anim.scale("SafeArea/Hint/Label", [(0, 1), (0.6, 1.08), (1.2, 1)])], loop=True)
    return {ID: anim.controller(ID, [("Base", "WinIn", {"WinIn": win_in, "WinSkip": win_skip, "WinOut": win_out}),
                                     ("Hint", "HintPulse", {"HintPulse": hint})])}
