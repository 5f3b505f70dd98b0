"""The lose screen: header, a broken star on a paint splat, "Score: {0}" and a big, friendly retry button."""
from . import anim, style
from .ui import button, fill, group, icon, image, label, obj, pill, rect, rgba, safe_area, screen_root, shadowed, touch_area

ART_Y = -760
SPLAT = rgba(0.62, 0.36, 1.0, 0.9)


def _turned(o, degrees):
    o["rotation"] = [0, 0, degrees]
    return o


def _art():
    """The level's paint, and the star it did not earn, broken in two."""
    return obj("Art", rect((0.5, 1), pos=(0, ART_Y), size=(460, 460)), group(), children=[
        icon("Splat", fill(), "splat", SPLAT),
        obj("Star", rect(size=(300, 300)), children=[
            _turned(icon("Left", rect(pos=(-14, -6), size=(300, 300)), "star_half_l", style.GOLD), 8),
            _turned(icon("Right", rect(pos=(14, -12), size=(300, 300)), "star_half_r", style.GOLD), -10),
        ]),
    ])

ID = "LoseScreen"


def template():
    fields = {
        "_blocksVisibility": True,
        "_screenOutAnimationName": "LoseOut",
        "_scoreLabel": "@SafeArea/Score:Text",
        "_showNextScreenOnDismissed": True,
        # A retry rebuilds the level and starts it as the screen leaves.
        "_backToMenuOnDismissed": False,
    }
    children = [
        obj("Veil", fill(), image(style.DIM)),
        safe_area([
            obj("Header", rect((0.5, 1), pos=(0, -330), size=(1000, 220)), group(), children=[
                shadowed("Title", rect((0.5, 1), pos=(0, -60), size=(1000, 130)), "SO CLOSE!", 110, style.RETRY),
                label("Subtitle", rect((0.5, 0), pos=(0, 20), size=(1000, 70)), "Give it another go", 46,
                      rgba(1, 1, 1, 0.75)),
            ]),
            _art(),
            label("Score", rect((0.5, 1), pos=(0, -1090), size=(900, 130)), "Score: {0}", 90, fit=(30, 90),
                  extra=[group()]),
            pill("RetryButton", rect((0.5, 0), pos=(0, 520), size=(640, 170)), style.GO, group(), touch_area(),
                 button("@:LoseScreen", "LoseScreen.OnNextScreen"), children=[
                     icon("Icon", rect((0, 0.5), pos=(120, 0), size=(100, 100)), "replay"),
                     label("Label", fill(170, 0, 40, 0), "TRY AGAIN", 70, fit=(30, 70)),
                 ]),
        ]),
    ]
    return screen_root(ID, ID, fields, anim.controller_path(ID), children)


def animations():
    lose_in = anim.clip(0.7, [
        anim.track("Veil", "color.a", [(0, 0), (0.3, style.DIM[3])], "Image"),
        anim.alpha("SafeArea/Header", [(0, 0), (0.1, 0), (0.3, 1)]),
        *anim.pop("SafeArea/Header", 0.1, 0.4, 1.12, 0.5),
        anim.alpha("SafeArea/Art", [(0, 0), (0.15, 0), (0.35, 1)]),
        *anim.pop("SafeArea/Art/Splat", 0.15, 0.35, 1.1, 0.3),
        *anim.pop("SafeArea/Art/Star", 0.3, 0.4, 1.2, 0.2),
        anim.alpha("SafeArea/Score", [(0, 0), (0.3, 0), (0.5, 1)]),
        anim.alpha("SafeArea/RetryButton", [(0, 0), (0.4, 0), (0.6, 1)]),
        *anim.pop("SafeArea/RetryButton", 0.4, 0.3, 1.12, 0.5),
    ])
    lose_out = anim.clip(0.35, [anim.alpha("", [(0, 1), (0.35, 0)]),
                                *anim.scale("SafeArea/RetryButton", [(0, 1), (0.35, 0.85)])],
                         [(0.35, "ScreenDismissed")])
    pulse = anim.clip(1.2, [*anim.scale("SafeArea/RetryButton/Label", [(0, 1), (0.6, 1.07), (1.2, 1)]),
                            *anim.scale("SafeArea/RetryButton/Icon", [(0, 1), (0.6, 1.07), (1.2, 1)])], loop=True)
    return {ID: anim.controller(ID, [("Base", "LoseIn", {"LoseIn": lose_in, "LoseOut": lose_out}),
                                     ("Pulse", "RetryPulse", {"RetryPulse": pulse})])}
