"""The in-game display: progress bar between level circles, score, perfect badges, steering hints, replay."""
from . import anim, style
from .ui import (button, disc, fill, group, icon, image, label, obj, outlined, pill, rect, rgba, safe_area, screen_root,
                 touch_area, animator)

ID = "GameScreen"
TOP, BOTTOM = "SafeArea/Top", "SafeArea/Bottom"
STAGE_NAMES = ["PERFECT!", "SUPER PERFECT!", "MEGA PERFECT!"]
# The bar and its circles stay clear of the replay button down to a 9:21 screen (966 canvas units wide).
BAR_W, BAR_H, CIRCLE = 516, 44, 124
HAND_Y, CHEVRON_X = 20, 170
PAD, PAD_HELD = style.BACKING[:3] + [0.55], style.BACKING[:3] + [0.85]


def _progress():
    bar = "Top/Progress/Bar"
    fill_rect = rect((0, 0.18), (0, 0.82))
    return obj("Progress", rect((0.5, 1), pos=(0, -110), size=(BAR_W + CIRCLE, CIRCLE)), children=[
        obj("Bar", rect(size=(BAR_W, BAR_H)),
            {"type": "Slider", "fields": {"interactable": False, "value": 0,
                                           "fillRect": f"@SafeArea/{bar}/FillArea/Fill:RectTransform"}},
            children=[
                pill("Track", fill(-20, 0, -20, 0), rgba(0.05, 0.06, 0.12, 0.65), height=BAR_H),
                obj("FillArea", fill(), children=[obj("Fill", fill_rect, image(style.GO))]),
            ]),
        disc("Current", rect((0, 0.5), pos=(CIRCLE / 2, 0), size=(CIRCLE, CIRCLE)), style.ui_white(), children=[
            label("Value", fill(10, 10, 10, 10), "1", 58, style.INK, fit=(20, 58)),
        ]),
        disc("Next", rect((1, 0.5), pos=(-CIRCLE / 2, 0), size=(CIRCLE, CIRCLE)), rgba(0.07, 0.08, 0.16, 0.9),
             children=[
                 icon("Rim", fill(), "ring", rgba(1, 1, 1, 0.9)),
                 label("Value", fill(10, 10, 10, 10), "2", 58, fit=(20, 58)),
             ]),
    ])


def _stage(i):
    colour = style.STAGES[i]
    return obj(f"Stage{i + 1}", rect(size=(560, 104)), group(0), animator(anim.controller_path(ID + "Combo")),
               active=False, children=[
                   pill("Badge", fill(), colour, height=104, children=[
                       label("Title", fill(40, 0, 130, 0), STAGE_NAMES[i], 46, fit=(20, 46)),
                   ]),
                   disc("Multiplier", rect((1, 0.5), pos=(-30, 0), size=(128, 128)), style.ui_white(), children=[
                       icon("Rim", fill(), "ring", colour),
                       label("Value", fill(14, 14, 14, 14), "x2", 50, style.INK, fit=(18, 50)),
                   ]),
               ])


def _hint(side):
    sign = -1 if side == "Left" else 1
    anchor = (0, 0) if side == "Left" else (0.5, 0)
    return obj(side, rect(anchor, (anchor[0] + 0.5, 1)), group(0.85), children=[
        disc("Pad", rect(pos=(0, 0), size=(250, 250)), PAD),
        icon("Hand", rect(pos=(0, HAND_Y), size=(150, 150)), "hand"),
        icon("Chevron", rect(pos=(sign * CHEVRON_X, 0), size=(90, 90)), "chevron_l" if sign < 0 else "chevron_r"),
    ])


def template():
    def stage_field(i, what):
        return f"@{TOP}/Stages/Stage{i}" + {"root": "", "animator": ":Animator",
                                             "label": "/Multiplier/Value:Text"}[what]

    fields = {
        "_blocksVisibility": False,
        "_screenOutAnimationName": "GameOut",
        "_scoreLabel": f"@{TOP}/Score:Text",
        "_currentLevelLabel": f"@{TOP}/Progress/Current/Value:Text",
        "_nextLevelLabel": f"@{TOP}/Progress/Next/Value:Text",
        "_progressBar": f"@{TOP}/Progress/Bar:Slider",
        "_showNextScreenOnDismissed": True,
        "_sliderFillImage": f"@{TOP}/Progress/Bar/FillArea/Fill:Image",
        "_bottomUI": f"@{BOTTOM}:CanvasGroup",
        "_stickyUntilLevel": 3,
        "_fadeOutAfterSeconds": 2,
        "_reappearSecondsOfInactivity": 5,
        "_inGameDisappearTimeOut": 1.5,
        "_bottomAnimator": f"@{BOTTOM}:Animator",
        "_bottomIdleAnimation": "SteerIdle",
        "_bottomTurnLeftAnimation": "SteerLeft",
        "_bottomTurnRightAnimation": "SteerRight",
        "_comboInAnimationName": "ComboIn",
        "_comboOutAnimationName": "ComboOut",
        "_comboPulseAnimationName": "ComboPulse",
        "_comboInAnimationDuration": 0.25,
        "_highScoreRootObjects": [f"@{TOP}/NewBest"],
    }
    for i in (1, 2, 3):
        fields[f"_stage{i}Animator"] = stage_field(i, "animator")
        fields[f"_stage{i}Root"] = stage_field(i, "root")
        fields[f"_stage{i}MultiplierLabel"] = stage_field(i, "label")
    children = [
        obj("TopShade", rect((0, 1), (1, 1), (0, -400), (0, 800)), image(style.SHADE, "shade_top")),
        safe_area([
            obj("Top", rect((0, 1), (1, 1), (0, -330), (0, 660)), children=[
                _progress(),
                label("Score", rect((0.5, 1), pos=(0, -270), size=(900, 160)), "0", 130, fit=(40, 130)),
                pill("NewBest", rect((0.5, 1), pos=(0, -390), size=(320, 70)), style.GOLD, active=False, children=[
                    label("Label", fill(), "NEW BEST!", 38, style.INK),
                ]),
                obj("Stages", rect((0.5, 1), pos=(0, -500), size=(560, 104)), children=[_stage(i) for i in range(3)]),
            ]),
            disc("ReplayButton", rect((0, 1), pos=(90, -110), size=(110, 110)), style.BACKING, touch_area(),
                 button("@:GameScreen", "GameScreen.ReplayLevel"), children=[
                     icon("Icon", fill(18, 18, 18, 18), "replay"),
                 ]),
            obj("Bottom", rect((0, 0), (1, 0), (0, 200), (0, 400)), group(), animator(anim.controller_path(ID + "Steer")),
                children=[
                    obj("Shade", rect((0, 0), (1, 0), (0, 200), (0, 560)), image(style.STRIP_SHADE, "shade_bottom")),
                    _hint("Left"), _hint("Right"),
                    obj("Divider", rect((0.5, 0), (0.5, 0), (0, 200), (5, 220)), image(rgba(1, 1, 1, 0.3))),
                    outlined("Caption", rect((0.5, 1), (0.5, 1), (0, -20), (900, 60)), "HOLD A SIDE TO STEER", 40,
                             width=3),
                ]),
        ]),
    ]
    return screen_root(ID, ID, fields, anim.controller_path(ID), children)


def _steer(held):
    """Pose of the hints with `held` ("Left", "Right" or None) pressed."""
    tracks = []
    for side in ("Left", "Right"):
        sign = -1 if side == "Left" else 1
        on = held == side
        a = 1.0 if on else (0.85 if held is None else 0.35)
        tracks += [anim.alpha(f"{side}", [(0, a), (0.15, a)]),
                   *anim.scale(f"{side}/Pad", [(0, 1), (0.15, 1.18 if on else 1)]),
                   anim.track(f"{side}/Pad", "color.a", [(0, PAD[3]), (0.15, PAD_HELD[3] if on else PAD[3])], "Image"),
                   anim.move(f"{side}/Hand", "y", [(0, HAND_Y), (0.15, HAND_Y - 16 if on else HAND_Y)]),
                   anim.move(f"{side}/Chevron", "x", [(0, sign * CHEVRON_X), (0.15, sign * (CHEVRON_X + (30 if on else 0)))])]
    return anim.clip(0.15, tracks)


def _steer_idle():
    tracks = []
    for side in ("Left", "Right"):
        sign = -1 if side == "Left" else 1
        tracks += [anim.alpha(side, [(0, 0.85), (1.6, 0.85)]),
                   *anim.scale(f"{side}/Pad", [(0, 1), (1.6, 1)]),
                   anim.track(f"{side}/Pad", "color.a", [(0, PAD[3]), (1.6, PAD[3])], "Image"),
                   anim.move(f"{side}/Hand", "y", [(0, HAND_Y), (0.4, HAND_Y - 16), (0.8, HAND_Y), (1.6, HAND_Y)]),
                   anim.move(f"{side}/Chevron", "x", [(0, sign * CHEVRON_X), (0.8, sign * (CHEVRON_X + 28)),
                                                     (1.6, sign * CHEVRON_X)])]
    return anim.clip(1.6, tracks, loop=True)


def animations():
    game_in = anim.clip(0.4, [
        anim.alpha("", [(0, 0), (0.2, 1)]),
        anim.move(TOP, "y", [(0, -80), (0.4, -330)]),
        anim.move(BOTTOM, "y", [(0, -220), (0.4, 200)]),
        *anim.pop("SafeArea/ReplayButton", 0.1, 0.3),
    ], [(0.4, "GameScreenPresented")])
    game_out = anim.clip(0.35, [
        anim.alpha("", [(0, 1), (0.35, 0)]),
        anim.move(TOP, "y", [(0, -330), (0.35, -80)]),
        anim.move(BOTTOM, "y", [(0, 200), (0.35, -220)]),
    ], [(0.35, "GameScreenDismissed")])
    screen, files = anim.controller(ID, [("Base", "GameIn", {"GameIn": game_in, "GameOut": game_out})])
    combo, combo_files = anim.controller(ID + "Combo", [("Base", None, {
        "ComboIn": anim.clip(0.25, [anim.alpha("", [(0, 0), (0.12, 1)]), *anim.pop("", 0, 0.25, 1.2, 0.3)]),
        "ComboOut": anim.clip(0.25, [anim.alpha("", [(0, 1), (0.25, 0)]), *anim.scale("", [(0, 1), (0.25, 0.6)])]),
        "ComboPulse": anim.clip(0.2, [anim.alpha("", [(0, 1), (0.2, 1)]),
                                      *anim.scale("", [(0, 1), (0.08, 1.12), (0.2, 1)])]),
    })])
    steer, steer_files = anim.controller(ID + "Steer", [("Base", "SteerIdle", {
        "SteerIdle": _steer_idle(), "SteerLeft": _steer("Left"), "SteerRight": _steer("Right")})])
    return {ID: (screen, files), ID + "Combo": (combo, combo_files), ID + "Steer": (steer, steer_files)}
