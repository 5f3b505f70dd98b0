"""The lose screen: header, "Score: {0}" and a big retry button."""
from . import anim, style
from .ui import button, fill, group, icon, image, label, obj, pill, rect, rgba, safe_area, screen_root, shadowed, touch_area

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
            obj("Header", rect((0.5, 1), pos=(0, -420), size=(1000, 220)), group(), children=[
                shadowed("Title", rect((0.5, 1), pos=(0, -60), size=(1000, 130)), "SO CLOSE!", 110, style.RETRY),
                label("Subtitle", rect((0.5, 0), pos=(0, 20), size=(1000, 70)), "Give it another go", 46,
                      rgba(1, 1, 1, 0.75)),
            ]),
            label("Score", rect(pos=(0, 120), size=(900, 130)), "Score: {0}", 90, fit=(30, 90), extra=[group()]),
            pill("RetryButton", rect((0.5, 0), pos=(0, 520), size=(600, 170)), style.RETRY, group(), touch_area(),
                 button("@:LoseScreen", "LoseScreen.OnNextScreen"), children=[
                     icon("Icon", rect((0, 0.5), pos=(130, 0), size=(100, 100)), "replay"),
                     label("Label", fill(170, 0, 50, 0), "RETRY", 76),
                 ]),
        ]),
    ]
    return screen_root(ID, ID, fields, anim.controller_path(ID), children)


def animations():
    lose_in = anim.clip(0.7, [
        anim.track("Veil", "color.a", [(0, 0), (0.3, style.DIM[3])], "Image"),
        anim.alpha("SafeArea/Header", [(0, 0), (0.1, 0), (0.3, 1)]),
        *anim.pop("SafeArea/Header", 0.1, 0.4, 1.12, 0.5),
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
