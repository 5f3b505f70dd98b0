"""The menu: "Level N", the best score, a pulsing tap prompt, the settings gear, privacy and the
cross-promotion panel."""
from . import anim, style
from .ui import button, fill, group, icon, image, label, obj, pill, rect, rgba, outlined, safe_area, screen_root, shadowed, touch_area

ID = "MenuScreen"
TITLE_Y = -380


def template():
    fields = {
        "_blocksVisibility": True,
        "_levelLabel": "@SafeArea/Title/Level:Text",
        # eNone: the level starts from a press on the start area, so the gear and privacy
        # buttons above it take their own presses without starting the level.
        "_inputToStartGame": 0,
        "_startLevelButton": "@SafeArea/StartArea:ButtonPressedState",
        "_requiredMouseDeltaToStartGame": 0,
        "_menuOutAnimationName": "MenuOut",
        "_showGameScreenOnDismissed": True,
        "_toggleAudioButton": None,
        "_toggleAudioButtonEnabled": False,
        "_minPresentationTimeBeforeMovingOn": 0.25,
        "_highscoreRootObj": "@SafeArea/HighScore",
        "_highscoreLabel": "@SafeArea/HighScore/Value:Text",
        "_canShowAdOnDismiss": True,
    }
    children = [
        obj("TopShade", rect((0, 1), (1, 1), (0, -450), (0, 900)), image(style.SHADE, "shade_top")),
        obj("BottomShade", rect((0, 0), (1, 0), (0, 400), (0, 800)), image(style.SHADE, "shade_bottom")),
        safe_area([
            obj("StartArea", fill(), touch_area(), {"type": "ButtonPressedState"}),
            obj("Title", rect((0.5, 1), pos=(0, TITLE_Y), size=(1000, 360)), group(), children=[
                shadowed("Game", rect((0.5, 1), (0.5, 1), (0, -40), (900, 90)), "TUMBLEROO", 64, style.GOLD,
                         offset=4),
                pill("LevelBacking", rect((0.5, 0), (0.5, 0), (0, 150), (700, 210)), style.BACKING),
                label("Level", rect((0.5, 0), (0.5, 0), (0, 150), (640, 200)), "Level 1", 150, fit=(60, 150)),
            ]),
            pill("HighScore", rect((0.5, 1), pos=(0, TITLE_Y - 270), size=(470, 110)), style.BACKING, children=[
                icon("Crown", rect((0, 0.5), pos=(75, 4), size=(70, 70)), "crown", style.GOLD),
                label("Caption", rect((0, 0.5), pos=(185, 0), size=(130, 80)), "BEST", 40, style.GOLD),
                label("Value", rect((1, 0.5), pos=(-120, 0), size=(220, 90)), "0", 54, align=5, fit=(24, 54)),
            ]),
            obj("Prompt", rect((0.5, 0), pos=(0, 470), size=(900, 420)), group(), children=[
                obj("Ripple", rect((0.5, 1), pos=(34, -85), size=(170, 170)), image(rgba(1, 1, 1, 0.6), "ring")),
                icon("HandShadow", rect((0.5, 1), pos=(44, -176), size=(206, 206)), "hand", rgba(0.03, 0.04, 0.1, 0.45)),
                icon("Hand", rect((0.5, 1), pos=(40, -170), size=(190, 190)), "hand"),
                outlined("Label", rect((0.5, 0), pos=(0, 60), size=(900, 120)), "TAP TO START", 84, width=5),
            ]),
            {"template": "asset:templates/ui/SettingsMenu.json"},
            pill("PrivacyButton", rect((0, 0), pos=(160, 90), size=(260, 90)), style.BACKING,
                 touch_area(), button("@:MenuScreen", "MenuScreen.ShowGdprSettings"), children=[
                     label("Label", fill(), "Privacy", 38, rgba(1, 1, 1, 0.9)),
                 ]),
            {"template": "asset:templates/ui/CrossPromoPanel.json"},
        ]),
    ]
    return screen_root(ID, ID, fields, anim.controller_path(ID), children)


def animations():
    title, prompt = "SafeArea/Title", "SafeArea/Prompt"
    menu_in = anim.clip(0.5, [
        anim.alpha("", [(0, 0), (0.25, 1)]),
        anim.move(title, "y", [(0, TITLE_Y + 180), (0.45, TITLE_Y)]),
        anim.alpha(title, [(0, 0), (0.3, 1)]),
        *anim.pop("SafeArea/HighScore", 0.15, 0.35, 1.1),
        anim.alpha(prompt, [(0, 0), (0.2, 0), (0.5, 1)]),
        *anim.scale(prompt, [(0, 1), (0.5, 1)]),
    ], [(0.5, "MenuScreenPresented")])
    menu_out = anim.clip(0.35, [
        anim.alpha("", [(0, 1), (0.35, 0)]),
        anim.move(title, "y", [(0, TITLE_Y), (0.35, TITLE_Y + 260)]),
        anim.alpha(prompt, [(0, 1), (0.25, 0)]),
        *anim.scale(prompt, [(0, 1), (0.25, 1.25)]),
    ], [(0.35, "MenuScreenDismissed")])
    pulse = anim.clip(1.4, [
        *anim.scale(prompt + "/Label", [(0, 1), (0.7, 1.07), (1.4, 1)]),
        anim.move(prompt + "/Hand", "y", [(0, -170), (0.35, -200), (0.7, -170), (1.4, -170)]),
        anim.move(prompt + "/HandShadow", "y", [(0, -176), (0.35, -206), (0.7, -176), (1.4, -176)]),
        *anim.scale(prompt + "/Ripple", [(0, 0.3), (0.35, 0.3), (1.1, 1.5), (1.4, 1.5)], ease=False),
        anim.track(prompt + "/Ripple", "color.a", [(0, 0), (0.35, 0.9), (1.1, 0), (1.4, 0)], "Image"),
    ], loop=True)
    return {ID: anim.controller(ID, [("Base", "MenuIn", {"MenuIn": menu_in, "MenuOut": menu_out}),
                                     ("Pulse", "PromptPulse", {"PromptPulse": pulse})])}
